/*
 * Takes a picture from a file on disk to the player's space on the server. _profile_pick opens the
 * dialog and remembers the owner and media revision of that moment; the chosen file passes
 * read_picture and goes to the profile view's crop step. picture_crop keeps a zoom and a centre in
 * source pixels, and crop_rect() derives the rectangle from them on each call, so display and
 * encoding agree. _profile_upload sends the JPEG with the remembered revision and reads the space
 * again.
 */
#include "features/space/profile_pictures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/scene_tree.h"
#include "engine/image/image_codec.h"
#include "engine/platform/file_dialog_node.h"
#include "features/space/profile_runner.h"
#include "features/space/profile_view.h"
#include "shell/main.h"

namespace vaq::features {

using vaq::engine::Image;
using vaq::engine::ImageCodec;
using vaq::engine::ImageOps;
using vaq::engine::PixelRect;
using vaq::engine::Task;
using vaq::shell::main;

std::string& picture_dialog_program() {
  static std::string program = "zenity";
  return program;
}

// The size on disk is checked before decoding, so an oversized file is refused without being read
// into memory. A file whose size cannot be read gets the same refusal; one of exactly 10485760
// bytes passes.
picked_picture read_picture(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > static_cast<std::uintmax_t>(PICTURE_FILE_LIMIT)) return {{}, PICTURE_TOO_LARGE};
  vaq::engine::ImageLimits limits;
  limits.max_bytes = PICTURE_FILE_LIMIT;
  auto decoded = ImageCodec::decode_file(path, limits);
  // The side and pixel limits are separate: 8192 × 8192 passes the first but has 67 million
  // pixels, while 8000 × 4000 is exactly 32 million and passes both.
  if (!decoded.ok() || decoded.value.empty() || decoded.value.width() > 8192 || decoded.value.height() > 8192 ||
      decoded.value.pixel_count() > 32000000)
    return {{}, PICTURE_UNREADABLE};
  return {std::move(decoded.value), ""};
}

picture_crop::picture_crop(Image source, int out_width, int out_height)
    : m_source(std::move(source)), m_out_w(out_width), m_out_h(out_height), m_cx(m_source.width() / 2.0),
      m_cy(m_source.height() / 2.0) {}

namespace {

// The crop of a source w × h for an output of shape out_w : out_h at one zoom and centre.
PixelRect rect_for(int w, int h, int out_w, int out_h, double zoom, double cx, double cy) {
  const double ratio = static_cast<double>(out_w) / out_h;
  // The tallest crop of the output's shape that fits. For 4000 × 3000 and a 3:1 cover it is
  // 1333.3, giving 3999 × 1333 at zoom 1 and 1998 × 666 at zoom 2.
  const double most = std::min<double>(h, w / ratio);
  const int height = std::max(1, static_cast<int>(most / zoom));
  const int width = std::max(1, static_cast<int>(height * ratio));
  const int x = std::clamp(static_cast<int>(std::lround(cx - width / 2.0)), 0, std::max(0, w - width));
  const int y = std::clamp(static_cast<int>(std::lround(cy - height / 2.0)), 0, std::max(0, h - height));
  return {x, y, width, height};
}

}  // namespace

PixelRect picture_crop::crop_rect() const {
  return rect_for(m_source.width(), m_source.height(), m_out_w, m_out_h, m_zoom, m_cx, m_cy);
}

// The centre stays within the reachable range. It is kept fractional: snapping it to the whole
// pixels of the rectangle after every small pointer step made a drag lag behind the pointer.
void picture_crop::settle() {
  const PixelRect r = crop_rect();
  const double half_w = r.width / 2.0, half_h = r.height / 2.0;
  // With a crop 1998 wide in a source 4000 wide the centre stays within 999 to 3001. The inner max
  // keeps the upper bound from falling under the lower one, which std::clamp does not allow.
  m_cx = std::clamp(m_cx, half_w, std::max(half_w, m_source.width() - half_w));
  m_cy = std::clamp(m_cy, half_h, std::max(half_h, m_source.height() - half_h));
}

void picture_crop::set_zoom(double value) {
  // Zooming out widens the crop, so the centre may have to move back from an edge.
  m_zoom = std::clamp(value, 1.0, 4.0);
  settle();
}

void picture_crop::reset() {
  m_cx = m_source.width() / 2.0;
  m_cy = m_source.height() / 2.0;
  m_zoom = 1;
}

void picture_crop::pan(double dx, double dy, double control_width) {
  if (control_width <= 0) return;
  // Source pixels per control unit. A crop 1998 wide shown 999 wide gives 2, so dragging 10 to the
  // right moves the centre 20 pixels to the left.
  const double scale = crop_rect().width / control_width;
  m_cx -= dx * scale;
  m_cy -= dy * scale;
  settle();
}

Image picture_crop::cropped_image() const {
  const Image part = ImageOps::crop(m_source, crop_rect());
  return ImageOps::composite_over(ImageOps::resize_lanczos3(part, m_out_w, m_out_h));
}

std::string picture_crop::encode(std::string& error) const {
  const Image out = cropped_image();
  // The lower quality is tried when the first result fails or exceeds the upload limit. error is
  // written only when both are refused, so callers pass it in empty.
  for (const double quality : {0.88, 0.7}) {
    auto bytes = ImageCodec::encode_jpeg(out, quality);
    if (bytes.ok() && bytes.value.size() <= UPLOAD_LIMIT) return bytes.value;
  }
  error = "图片压缩后仍超过 2 MB，请换一张图片。";
  return {};
}

bool picture_crop::small() const { return picture_small(m_source.width(), m_source.height(), m_out_w, m_out_h); }

// The limit is half the output width: 256 of 512, or 960 of 1920. An 800 × 600 picture yields a
// cover crop 798 wide and counts as small.
bool picture_small(int width, int height, int out_width, int out_height) {
  return rect_for(width, height, out_width, out_height, 1, width / 2.0, height / 2.0).width < (out_width == out_height ? 256 : 960);
}

void _profile_pick(main& shell, const std::string& kind) {
  if (shell.busy() || !profile_mine(shell) || shell.find_child(PICKER_NODE, false)) return;
  if (kind != "avatar" && kind != "background") return;
  // Owner and revision are taken now, not when a file is chosen, because the account or the stored
  // reply may change while the dialog is open.
  const std::string owner = shell.cloud->user_id;
  const std::int64_t revision = profile_reply(shell).value("media_revision", std::int64_t{0});
  vaq::engine::FileDialogOptions options;
  options.title = kind == "avatar" ? "选择头像" : "选择个人空间背景";
  options.filters = {vaq::engine::FileFilter::parse("*.png,*.jpg,*.jpeg,*.webp ; 图片")};
  options.start_folder = "/";
  if (shell.tree()) {
    options.width = static_cast<int>(shell.tree()->window_size().x * 0.8f);
    options.height = static_cast<int>(shell.tree()->window_size().y * 0.8f);
  }
  auto& picker = shell.add<vaq::engine::FileDialogNode>(picture_dialog_program(), options);
  picker.set_name(PICKER_NODE);
  main* host = &shell;
  picker.file_selected.connect([host, kind, revision, owner](const std::string& path) {
    // A file chosen after signing out or changing account is dropped without a message.
    if (!host->cloud || host->cloud->user_id.empty() || host->cloud->user_id != owner) return;
    picked_picture picked = read_picture(path);
    if (!picked.error.empty()) {
      host->_result(picked.error, "");
      return;
    }
    auto* view = dynamic_cast<profile_view*>(host->view("profile_view"));
    if (!view) return;
    view->crop(std::move(picked.image), kind, revision, owner);
  });
}

Task<void> _profile_upload(main& shell, std::string bytes, std::string kind, std::int64_t revision_before,
                           std::string owner_id) {
  // Cropping takes time too, so the account is compared again just before sending.
  if (shell.busy() || !shell.cloud || shell.cloud->user_id.empty() || shell.cloud->user_id != owner_id) co_return;
  shell.cloud_busy = true;
  shell._render();
  const std::string upload_error = co_await shell.cloud->profile_upload(kind, bytes, revision_before);
  // The re-read runs after a failed upload as well, bringing in the current media revision; the
  // upload's own error is still the one reported.
  const std::string reread_error = co_await shell.cloud->profile_action(shell.profile_code);
  shell.cloud_busy = false;
  shell._result(upload_error.empty() ? reread_error : upload_error, "图片已更新，好友打开你的空间即可看到。");
}

}  // namespace vaq::features
