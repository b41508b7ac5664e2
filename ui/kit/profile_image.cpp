/*
 * Shows remote pictures through a cache shared by the views. show_url tests the address, then the
 * cache, and only then starts fetch, which checks the reply and the decoded picture before showing
 * and storing it. A refusal or failure returns early and leaves the view as it was. Set the client
 * and project address first: without a client only cached pictures appear, and without a loopback
 * project only https addresses are accepted.
 */
#include "ui/kit/profile_image.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/image/image_codec.h"
#include "engine/image/image_ops.h"
#include "engine/io/paths.h"
#include "engine/net/http_client.h"
#include "engine/render/effect.h"

namespace vaq::ui {

using vaq::engine::TextureRef;

namespace {

struct picture_cache {
  vaq::engine::HttpClient* http = nullptr;
  std::string project_url;
  std::vector<std::pair<std::string, TextureRef>> pictures;  // oldest first
};

// One object behind the static set-up methods and the views. It has no lock, so they have to run
// on the same thread.
picture_cache& shared() {
  static picture_cache cache;
  return cache;
}

TextureRef to_texture(const vaq::engine::Image& image) {
  return vaq::engine::Texture::from_pixels(vaq::engine::RgbaPixels(image.width(), image.height(), image.data()));
}

// "http://127.0.0.1:<port>" with a port from 1 to 65535 without leading zeros, nothing after it.
bool is_loopback_project(const std::string& url) {
  static const std::string prefix = "http://127.0.0.1:";
  if (url.rfind(prefix, 0) != 0) return false;
  const std::string port = url.substr(prefix.size());
  // Five digits at most also keep stoi within range: 99999 is still read and then refused as too
  // large. Refusing a leading zero rules out port 0 as well.
  if (port.empty() || port.size() > 5 || port[0] == '0') return false;
  for (char c : port)
    if (c < '0' || c > '9') return false;
  return std::stoi(port) <= 65535;
}

bool from_loopback_project(const std::string& url) {
  const std::string& project = shared().project_url;
  // The slash closes the port number, so a project on port 80 does not match an address on port
  // 8080.
  return is_loopback_project(project) && url.rfind(project + "/", 0) == 0;
}

TextureRef find(const std::string& url) {
  for (const auto& [address, picture] : shared().pictures)
    if (address == url) return picture;
  return nullptr;
}

void store(const std::string& url, TextureRef picture) {
  auto& pictures = shared().pictures;
  std::erase_if(pictures, [&](const auto& entry) { return entry.first == url; });
  // The same address was removed above, so replacing a picture does not push out another. Lookups
  // do not reorder the list: the entry dropped is the one stored longest ago, even if it was shown
  // a moment ago.
  if (pictures.size() >= profile_image::CACHE_LIMIT) pictures.erase(pictures.begin());
  pictures.emplace_back(url, std::move(picture));
}

}  // namespace

profile_image::profile_image() { set_name("ProfileImage"); }

TextureRef profile_image::default_avatar() {
  static const TextureRef avatar = [] () -> TextureRef {
    vaq::engine::ImageLimits limits;
    auto image = vaq::engine::ImageCodec::decode_file(vaq::engine::Paths::resolve(AVATAR_PICTURE), limits);
    // The picture must hold the whole cropped region: 1041 + 400 = 1441 across and 559 + 400 = 959
    // down. A null result is kept like a good one, so a missing file is not tried again.
    if (!image.ok() || image.value.width() < 1441 || image.value.height() < 959) return nullptr;
    // Its own texture, so filtering never reaches pixels outside the region.
    return to_texture(vaq::engine::ImageOps::crop(image.value, {1041, 559, 400, 400}));
  }();
  return avatar;
}

void profile_image::make_round() { set_effect(vaq::engine::Effect::make(vaq::engine::effects::ROUND_AVATAR)); }

void profile_image::set_http(vaq::engine::HttpClient* http) { shared().http = http; }
void profile_image::set_project_url(std::string url) { shared().project_url = std::move(url); }

bool profile_image::accepts(const std::string& url) {
  return url.rfind("https://", 0) == 0 || from_loopback_project(url);
}

bool profile_image::cached(const std::string& url) { return find(url) != nullptr; }
std::size_t profile_image::cache_size() { return shared().pictures.size(); }
void profile_image::clear_cache() { shared().pictures.clear(); }

void profile_image::show_url(const std::string& url) {
  if (url.empty() || !accepts(url)) return;
  if (TextureRef picture = find(url)) {
    set_texture(picture);
    return;
  }
  if (!shared().http) return;
  start(fetch(url));
}

// Takes the address by value, because it is used again after the wait, when the caller's string
// may be gone.
vaq::engine::Task<void> profile_image::fetch(std::string url) {
  vaq::engine::HttpRequest request;
  request.url = url;
  request.timeout_seconds = TIMEOUT_SECONDS;
  request.max_body_bytes = MAX_BODY_BYTES;
  // Plain http is granted per request, and only below the loopback project address.
  request.allow_plain_http = from_loopback_project(url);
  vaq::engine::HttpClient* http = shared().http;
  if (!http) co_return;
  // Owned by this view: freeing it drops the task, which cancels the exchange.
  const vaq::engine::HttpResponse reply = co_await http->fetch(std::move(request));
  if (!reply.ok() || reply.status != 200) co_return;
  vaq::engine::ImageLimits limits;
  limits.max_bytes = MAX_BODY_BYTES;
  limits.max_width = MAX_SIDE;
  limits.max_height = MAX_SIDE;
  // The format is fixed here and not taken from the reply, so a picture in another format is
  // refused.
  auto image = vaq::engine::ImageCodec::decode_as(reply.body, vaq::engine::ImageFormat::jpeg, limits);
  if (!image.ok() || image.value.empty() || image.value.width() > MAX_SIDE || image.value.height() > MAX_SIDE)
    co_return;
  TextureRef picture = to_texture(image.value);
  // Shown before it is stored, since storing moves the reference away.
  set_texture(picture);
  store(url, std::move(picture));
}

}  // namespace vaq::ui
