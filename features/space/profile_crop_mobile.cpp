/*
 * Shows a window-wide crop overlay and hands the encoded picture back through a callback. setup()
 * lays a fixed design sheet over the shaded backdrop, gives the picture to the crop control and
 * wires the zoom buttons to it. _fit() then scales that sheet as one piece into the safe area, so
 * the children keep their design coordinates. submit() encodes what the control frames, marks the
 * overlay submitted, calls confirmed and queues the overlay for deletion. The caller sets
 * confirmed after setup(); without it the bytes are dropped.
 */
#include "features/space/profile_crop_mobile.h"

#include <algorithm>

#include "engine/core/scene_tree.h"
#include "engine/gui/button.h"
#include "engine/gui/texture_rect.h"
#include "shell/main.h"
#include "ui/kit/shell_host.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

// profile_view::crop looks the overlay up by this name to drop an earlier one, and the high z
// index draws it over the shell's other children.
profile_crop_mobile::profile_crop_mobile() {
  set_name(NAME);
  set_z_index(1000);
}

void profile_crop_mobile::setup(vaq::shell::main& host, Image picture, const std::string& kind) {
  const bool avatar_kind = kind == "avatar";
  if (host.tree()) set_rect({{0, 0}, host.tree()->window_size()});
  vaq::ui::social_mobile_paper::setup(vaq::ui::shell_host::of(host));
  set_mouse_filter(MouseFilter::Stop);
  if (auto* backdrop = dynamic_cast<ColorRect*>(find_child("Backdrop", false))) {
    backdrop->set_color({0, 0, 0, 0.25f});
    backdrop->set_mouse_filter(MouseFilter::Stop);
  }
  if (page_scroll) page_scroll->hide();
  const Rect2 safe = _home_safe_rect();
  // The width follows the safe area's shape at a height of 900: 1920 × 1080 gives 1600, 1024 × 768
  // gives 1200. Below 1000 the two columns would crowd each other, so it stops there.
  m_design_width = safe.has_area() ? std::max(1000.0f, safe.size.x * 900.0f / safe.size.y) : 1600.0f;
  const float W = m_design_width;

  m_sheet = &add<Control>();
  m_sheet->set_name("ProfileCropSheet");
  m_sheet->set_mouse_filter(MouseFilter::Ignore);
  panel(*m_sheet, {0, 0, W, 900}).set_name("ProfileCropPanel");
  text_at(*m_sheet, avatar_kind ? "裁剪头像" : "裁剪背景图 · 3:1", {40, 30, W - 80, 64}, 40).set_name("ProfileCropTitle");

  // The crop on the left, in the room beside the 520-wide column of controls.
  const Rect2 area{40, 120, W - 520 - 40, 740};
  const int out_w = avatar_kind ? 512 : 1920, out_h = avatar_kind ? 512 : 640;
  // Measured here because the picture is moved into the crop control two lines down.
  const bool small = picture_small(picture.width(), picture.height(), out_w, out_h);
  auto& framing = m_sheet->add<avatar_crop>();
  framing.setup(std::move(picture), out_w, out_h);
  framing.set_name("ProfileCropPreview");
  // At a width of 1600 the area is 1040 × 740: an avatar is framed at 610 × 610, a cover at 1040 ×
  // 347.
  Vec2 size = avatar_kind ? Vec2(std::min({610.0f, area.size.x, area.size.y}), 0) : Vec2(std::min(1050.0f, area.size.x), 0);
  size.y = avatar_kind ? size.x : size.x / 3;
  framing.set_custom_minimum_size(size);
  framing.set_rect({area.position + (area.size - size) * 0.5f, size});
  m_crop = &framing;

  const float x = W - 480, w = 440;
  text_at(*m_sheet, "拖动图片调整位置", {x, 130, w, 48}, 30).set_name("ProfileCropDrag");
  text_at(*m_sheet, "双指或下方滑块缩放", {x, 186, w, 48}, 30).set_name("ProfileCropPinch");
  const crop_zoom zoom = add_crop_zoom(*m_sheet, framing);
  zoom.slider->set_rect({x, 256, w, 56});
  button(*m_sheet, "－", {x, 336, 130, 80}, kit_action([zoom] { zoom.nudge(-0.2); })).set_name("ProfileCropOut");
  button(*m_sheet, "＋", {x + 150, 336, 130, 80}, kit_action([zoom] { zoom.nudge(0.2); })).set_name("ProfileCropIn");
  button(*m_sheet, "重置", {x + 300, 336, 140, 80}, kit_action([zoom] { zoom.reset(); })).set_name("ProfileCropReset");
  m_hint = &text_at(*m_sheet,
                    std::string(avatar_kind ? "圆内为最终头像，确认后立即保存。" : "预览即最终封面，确认后立即保存。") +
                        (small ? " 图片较小，保存后可能模糊。" : ""),
                    {x, 440, w, 200}, 28, MUTED());
  m_hint->set_name("ProfileCropHint");
  m_hint->set_wrap(TextWrap::Word);
  Button& cancel = button(*m_sheet, "取消", {x, 760, 200, 90}, kit_action([this] {
    if (!m_submitted) queue_free();
  }));
  cancel.set_name("ProfileCropCancel");
  Button& send = button(*m_sheet, "裁剪并上传", {x + 220, 760, 220, 90}, kit_action([this] { submit(); }), true);
  send.set_name("ProfileCropSubmit");
  _fit();
}

void profile_crop_mobile::_fit() {
  // Until setup() has made the sheet there is nothing of its own to scale, so the base fit stands
  // in.
  if (!m_sheet) {
    social_mobile_paper::_fit();
    return;
  }
  if (tree()) set_rect({{0, 0}, tree()->window_size()});
  const Rect2 safe = _home_safe_rect();
  if (!safe.has_area()) return;
  const Vec2 sheet{m_design_width, 900};
  // The smaller ratio wins. A safe area of 800 × 900 has a design width of 1000, so the scale is
  // 0.8 and the sheet is centred with room above and below.
  const float scale = std::min(safe.size.y / sheet.y, safe.size.x / sheet.x);
  m_sheet->set_size(sheet);
  m_sheet->set_scale({scale, scale});
  m_sheet->set_position(safe.center() - sheet * scale * 0.5f);
}

// Runs once: a second press after the bytes went out finds the overlay gone or submitted.
void profile_crop_mobile::submit() {
  if (m_submitted || !m_crop) return;
  std::string error;
  std::string bytes = m_crop->state().encode(error);
  // A refusal leaves m_submitted false, so the player can adjust the crop and press again.
  if (!error.empty()) {
    m_hint->set_text(error);
    return;
  }
  m_submitted = true;
  hide();
  if (confirmed) confirmed(std::move(bytes));
  queue_free();
}

}  // namespace vaq::features
