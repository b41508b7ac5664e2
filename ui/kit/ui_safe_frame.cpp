/*
 * Keeps content inside a padded, centred core by turning that rectangle into margins of a
 * full-size container, and scales a picture to cover its parent. The frame recomputes on entering
 * the tree, on resizing, on resuming and on a timer. The background follows its parent's resized
 * signal instead.
 */
#include "ui/kit/ui_safe_frame.h"

#include <algorithm>
#include <cmath>

#include "ui/kit/mobile_safe_area.h"

namespace vaq::ui {

using namespace vaq::engine;

ui_safe_frame::ui_safe_frame(kit_host* host) : m_host(host) {
  set_name("SafeFrame");
  set_mouse_filter(MouseFilter::Ignore);
  set_anchors_preset(AnchorPreset::FullRect);
  auto& content = add<MarginContainer>();
  content.set_name("Content");
  content.set_anchors_preset(AnchorPreset::FullRect);
  content.set_mouse_filter(MouseFilter::Ignore);
  content_container = &content;
  set_process_callback([this](double dt) {
    // The timer catches a safe area that changes without a resize, and does nothing where the
    // display is not read.
    if (!mobile_safe_area::reads_display(*this)) return;
    elapsed += dt;
    if (elapsed < POLL_SECONDS) return;
    elapsed = 0.0;
    update_frame();
  });
}

Rect2 ui_safe_frame::core_rect(const Rect2& bounds, const Rect2& safe) {
  Rect2 available = bounds.intersection(safe);
  if (!available.has_area()) available = bounds;
  // With bounds of 2400 × 1080 and a safe area starting at x 100, 2300 remain, centred on 1250.
  // The core spans 290 to 2210, and after padding 314 to 2186.
  const Vec2 core(std::min(CORE.x, available.size.x), std::min(CORE.y, available.size.y));
  Rect2 rect(available.center() - core * 0.5f, core);
  rect.position += Vec2(PADDING, PADDING);
  rect.size -= Vec2(2 * PADDING, 2 * PADDING);
  return rect;
}

void ui_safe_frame::update_frame() {
  if (!content_container) return;
  const Rect2 bounds({0, 0}, size());
  Rect2 safe = bounds;
  if (m_host && mobile_safe_area::reads_display(*this)) {
    const DisplayMetrics metrics = m_host->display();
    if (metrics.safe_area.has_area())
      safe = mobile_safe_area::from_screen(*this, metrics.safe_area, metrics.screen_transform);
  }
  const Rect2 core = core_rect(bounds, safe);
  // Margins are distances from each edge, so a core ending at 2186 in a width of 2400 gives 214 on
  // the right. Rounding up moves the edges inward, never past the core.
  content_container->set_margins(std::ceil(core.position.x), std::ceil(core.position.y),
                                 std::ceil(size().x - core.end().x), std::ceil(size().y - core.end().y));
}

void ui_safe_frame::resumed() {
  call_deferred([this] { update_frame(); });
}

void ui_safe_frame::on_enter_tree() { update_frame(); }

ui_background::ui_background() {
  set_name("Background");
  set_mouse_filter(MouseFilter::Ignore);
  set_ignore_texture_size(true);
  set_stretch_mode(StretchMode::KeepAspectCovered);
}

void ui_background::set_artwork_canvas(Vec2 size) {
  m_artwork_canvas = size;
  if (tree()) fit_background();
}

void ui_background::fit_background() {
  set_mouse_filter(MouseFilter::Ignore);
  set_stretch_mode(StretchMode::KeepAspectCovered);
  const Vec2 art(std::max(m_artwork_canvas.x, 1.0f), std::max(m_artwork_canvas.y, 1.0f));
  const Control* parent = parent_control();
  if (!parent) return;
  const Vec2 p = parent->size();
  // The larger ratio covers both axes: 2560 × 1440 art in a 3200 × 1440 parent grows by 1.25 to
  // 3200 × 1800 and sits at y -180. A smaller parent leaves the factor at 1 and the picture
  // overhangs.
  const float factor = std::max({1.0f, p.x / art.x, p.y / art.y});
  const Vec2 size = art * factor;
  set_size(size);
  set_position((p - size) * 0.5f);
}

void ui_background::on_enter_tree() {
  // The flag keeps a second entry into the tree from connecting the signal again.
  if (Control* parent = parent_control(); parent && !m_parent_connected) {
    m_parent_connected = true;
    // The parent may outlive the picture.
    Weak<Control> self(*this);
    parent->resized.connect([self] {
      if (auto* picture = dynamic_cast<ui_background*>(self.get())) picture->fit_background();
    });
  }
  fit_background();
}

}  // namespace vaq::ui
