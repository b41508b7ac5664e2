/*
 * Lays pages out for wide windows on a canvas 900 units high and leaves narrow ones to
 * social_paper. setup fixes the safe rectangle and the logical size, the drawing methods then
 * place content in those units, and _fit scales the canvas to the window. A layout that no longer
 * suits the window is not stretched: _fit asks the host for a new render instead.
 */
#include "ui/kit/landscape_paper.h"

#include <algorithm>
#include <cmath>

#include "ui/kit/mobile_paging.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::ui {

using namespace vaq::engine;

bool is_paging_title(const std::string& title) {
  return title == "上一页" || title == "下一页" || title == "跳转";
}

landscape_paper::landscape_paper() { set_name("landscape_paper"); }

void landscape_paper::setup(kit_host& h) {
  social_paper::setup(h);
  layout_safe = safe_rect();
  if (!narrow) {
    logical_height = 900.0f;
    // The width follows the safe rectangle's shape: 1600 × 720 gives a scale of 0.8 and a logical
    // width of 2000. The lower bound avoids a division by zero when the rectangle has no height.
    logical_width = layout_safe.size.x / std::max(layout_safe.size.y / 900.0f, 0.001f);
    if (const ThemeRef& theme = this->theme()) {
      theme->set_default_font_size(34);
      propagate_theme_changed();
    }
    size_canvas();
  }
  touch_scroll::queue_configure(*page_scroll);
}

Rect2 landscape_paper::safe_rect() const { return _home_safe_rect(); }

void landscape_paper::_fit() {
  if (narrow) {
    social_paper::_fit();
    return;
  }
  if (!canvas || !extent) return;
  const Rect2 now = safe_rect();
  // Content was placed for layout_safe, so another rectangle or a window no longer wide needs a
  // rebuild. layout_pending stays set, which limits this view to one request however often it is
  // fitted, and the old canvas placement stays meanwhile.
  if (!is_wide_window(size()) || (layout_safe.has_area() && layout_safe != now)) {
    if (!layout_pending) {
      layout_pending = true;
      request_render();
    }
    return;
  }
  const float scale = layout_safe.size.y / 900.0f;
  canvas->set_scale({scale, scale});
  canvas->set_position(layout_safe.position);
  canvas->set_size({logical_width, 900.0f});
  extent->set_custom_minimum_size(size());
}

Label& landscape_paper::text_at(Node& parent, const std::string& value, const Rect2& rect, float font, Color color) {
  return social_paper::text_at(parent, value, rect, narrow ? font : std::max(font, 32.0f), color);
}

Button& landscape_paper::button(Node& parent, const std::string& title, const Rect2& rect, kit_action callback,
                                bool selected, bool quiet) {
  Rect2 r = rect;
  if (!narrow) r.size.y = std::max(r.size.y, 90.0f);
  Button& b = social_paper::button(parent, title, r, std::move(callback), selected, quiet);
  if (!narrow) b.set_font_size(34);
  if (is_paging_title(title)) mobile_paging::apply(b);
  return b;
}

Control& landscape_paper::scroll_panel(const Rect2& rect, float content_height) {
  auto& frame = panel(*canvas, rect);
  auto& scroll = frame.add<ScrollContainer>();
  scroll.set_name("PanelScroll");
  scroll.set_horizontal_enabled(false);
  scroll.set_rect({{8, 8}, rect.size - Vec2(16, 16)});
  auto& body = scroll.add<Control>();
  body.set_name("PanelBody");
  body.set_mouse_filter(MouseFilter::Ignore);
  // The body is 24 units narrower than the scroll area: a 600 wide panel has a 584 wide scroll and
  // a 560 wide body.
  body.set_custom_minimum_size({rect.size.x - 40, content_height});
  touch_scroll::queue_configure(scroll);
  return body;
}

float landscape_paper::modal_content_width() const {
  if (narrow) return 740.0f;
  // Must use the same sheet width as modal. At a logical width of 1200 the sheet is 1100 wide and
  // its content 1010, 30 less than the scroll area.
  return std::min(1280.0f, logical_width - 100.0f) - 90.0f;
}

VBoxContainer& landscape_paper::modal(const std::string& title) {
  if (narrow) return portrait_sheet(title, true);
  const float w = std::min(1280.0f, logical_width - 100.0f);
  const float x = (logical_width - w) * 0.5f;
  sheet_layout layout;
  layout.panel = {x, 30, w, 840};
  layout.title = {x + 30, 45, w - 260, 115};
  layout.title_font = 38;
  layout.close = {x + w - 205, 50, 175, 100};
  layout.close_font = 34;
  layout.scroll = {x + 30, 185, w - 60, 650};
  layout.gap = 24;
  return open_safe_sheet("PaperModal", layout_safe, layout, title);
}

Button& landscape_paper::flow_button(Node& parent, const std::string& title, kit_action callback) {
  Button& b = social_paper::flow_button(parent, title, std::move(callback));
  if (!narrow) {
    b.set_custom_minimum_size({280, 65});
    b.set_font_size(28);
  }
  return b;
}

Button& landscape_paper::compact_button(const std::string& title, const Rect2& bounds, kit_action callback,
                                        const std::string& icon_name) {
  Button& b = button(*canvas, title, bounds, std::move(callback));
  b.set_font_size(30);
  if (!icon_name.empty()) {
    // The button draws its icon at the texture's own size: at most 32 wide.
    b.set_icon(doodle_texture(icon_name, 32, 32));
    b.set_text_alignment(TextAlign::Right);
    // Half of what 106 units leave of the width, but at least 12: a 260 wide button gets 77 on
    // both sides. The margins go into a copy set as this button's override.
    const float inner = std::max(12.0f, (bounds.size.x - 106.0f) * 0.5f);
    for (const char* state : {"normal", "hover", "pressed", "disabled"}) {
      if (const StyleBoxRef box = b.theme_stylebox(state)) {
        StyleBox copy = *box;
        copy.content_margin.left = copy.content_margin.right = inner;
        b.add_theme_stylebox_override(state, copy);
      }
    }
  }
  // In a wide window button() may have raised the height to 90, so the requested size is set
  // again. The paging look follows because font and size have changed since button() applied it.
  b.set_size(bounds.size);
  if (is_paging_title(title)) mobile_paging::apply(b);
  return b;
}

}  // namespace vaq::ui
