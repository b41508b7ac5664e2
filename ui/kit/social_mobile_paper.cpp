/*
 * Lays a social page out on a canvas 900 units high, scaled to the height of the safe rectangle,
 * when the window is wide, and falls back to the portrait base otherwise. setup() makes that
 * choice and records the safe rectangle and the logical width; header, sheets and cards are then
 * placed from those recorded values, not from fresh measurements. _fit() compares the record with
 * the current window and, on a mismatch, asks the host for a re-render instead of moving parts.
 * Pages therefore have to run setup() before placing anything.
 */
#include "ui/kit/social_mobile_paper.h"

#include <algorithm>

#include "ui/kit/readable_text.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::ui {

using namespace vaq::engine;

social_mobile_paper::social_mobile_paper() { set_name("social_mobile_paper"); }

void social_mobile_paper::setup(kit_host& h) {
  social_paper::setup(h);
  // The base setup has just measured the window into narrow, so this has to come after it.
  mobile_landscape = !narrow;
  layout_safe = _home_safe_rect();
  if (mobile_landscape) {
    logical_height = 900.0f;
    // The width is what remains visible when 900 units fill the safe height: a safe rectangle of
    // 1920 x 1080 has scale 1.2 and gives 1600 units. The 0.001 floor avoids a division by zero
    // for an empty rectangle.
    logical_width = layout_safe.size.x / std::max(layout_safe.size.y / 900.0f, 0.001f);
    if (const ThemeRef& theme = this->theme()) {
      theme->set_default_font_size(28);
      propagate_theme_changed();
    }
    // The base sized the canvas before the landscape measures were known, so the size is applied
    // again.
    size_canvas();
  }
  touch_scroll::queue_configure(*page_scroll);
}

void social_mobile_paper::_fit() {
  if (!mobile_landscape) {
    social_paper::_fit();
    return;
  }
  if (!canvas || !extent) return;
  // The page was built for the recorded shape and safe rectangle, so a change in either needs a
  // new build. layout_pending keeps further resizes from queueing another render.
  if (!is_wide_window(size()) || layout_safe != _home_safe_rect()) {
    if (!layout_pending) {
      layout_pending = true;
      request_render();
    }
    return;
  }
  // Anchored to the top-left corner, so that later layouts keep it on the safe rectangle.
  const Vec2 end = layout_safe.end();
  // With all anchors at zero the offsets are plain distances from the top-left corner, which is
  // why the right and bottom offsets take the rectangle's end point.
  page_scroll->set_anchors(0, 0, 0, 0);
  page_scroll->set_offsets(layout_safe.position.x, layout_safe.position.y, end.x, end.y);
  page_scroll->set_rect(layout_safe);
  const float scale = layout_safe.size.y / 900.0f;
  canvas->set_scale({scale, scale});
  canvas->set_position({0, 0});
  size_canvas();
  // The extent carries the scaled size for the scroll container. At 900 units it equals the safe
  // height; a page that raises logical_height to 1350 at scale 1.2 gets 1620 pixels to scroll
  // through.
  extent->set_custom_minimum_size({layout_safe.size.x, logical_height * scale});
}

Button& social_mobile_paper::flow_button(Node& parent, const std::string& title, kit_action callback) {
  Button& b = social_paper::flow_button(parent, title, std::move(callback));
  if (mobile_landscape) {
    b.set_custom_minimum_size({300, 65});
    b.set_font_size(28);
  }
  return b;
}

float social_mobile_paper::modal_content_width() const {
  if (!mobile_landscape) return 800.0f;
  // Must stay equal to the scroll width set in modal(): a logical width of 1600 gives 1280 - 64 =
  // 1216, and 1200 gives 1120 - 64 = 1056.
  return std::min(1280.0f, logical_width - 80.0f) - 64.0f;
}

VBoxContainer& social_mobile_paper::modal(const std::string& title) {
  if (!mobile_landscape) return social_paper::modal(title);
  // The panel is centred, at most 1280 units wide, with at least 40 units free on each side. A
  // logical width of 1600 puts it at x = 160.
  const float w = std::min(1280.0f, logical_width - 80.0f);
  const float x = (logical_width - w) * 0.5f;
  sheet_layout layout;
  layout.panel = {x, 30, w, 840};
  layout.title = {x + 32, 48, w - 270, 70};
  layout.title_font = 38;
  layout.close = {x + w - 190, 50, 155, 65};
  layout.scroll = {x + 32, 150, w - 64, 680};
  layout.gap = 24;
  return open_safe_sheet("PaperModal", layout_safe, layout, title);
}

void social_mobile_paper::confirm_operation(const std::string& message, std::function<void()> action) {
  // Without a host the request is dropped: nothing is asked and the action does not run.
  if (host) host->_confirm(message, std::move(action));
}

void social_mobile_paper::header(const std::string& title, const std::string& subtitle) {
  if (!mobile_landscape) {
    social_paper::header(title, subtitle);
    return;
  }
  auto& home = button(*canvas, "", {24, 24, 90, 90}, host ? kit_action::go_to(*host, kit_host::HOME) : kit_action(),
                      false, true);
  home.set_name("HeaderHome");
  _doodle(home, "home", {8, 8, 74, 74});
  text_at(*canvas, title, {145, 24, 550, 80}, 46).set_name("HeaderTitle");
  text_at(*canvas, subtitle, {24, 115, logical_width - 48, 45}, 26, MUTED()).set_name("HeaderSubtitle");
}

memory_card& social_mobile_paper::card(Node& parent, const Json& data, const Rect2& rect) {
  memory_card& c = social_paper::card(parent, data, rect);
  if (!mobile_landscape) return c;
  // On touch screens the card's own input would fight the page scroll; a plain button takes the
  // tap and hands it to the card.
  c.set_mouse_filter(MouseFilter::Ignore);
  auto& tap = c.add<Button>();
  tap.set_name(CARD_TAP_TARGET);
  // Every state gets the empty box, so the button stays invisible over the card.
  const StyleBox none = StyleBox::none();
  for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "focus", "disabled"})
    tap.add_theme_stylebox_override(state, none);
  // The card lays out its own parts, so the target follows the card's size itself.
  tap.set_rect({{0, 0}, c.size()});
  // Both handlers use the card through a raw pointer, since one sits on the card's own signal and
  // the other on its child button. The button is held weakly because it can go before the card
  // does.
  memory_card* target = &c;
  Weak<Control> weak_tap(tap);
  c.resized.connect([weak_tap, target] {
    if (Control* t = weak_tap.get()) t->set_rect({{0, 0}, target->size()});
  });
  tap.on_pressed = [target] { target->pressed.emit(); };
  return c;
}

void social_mobile_paper::show_card(const Json& data) {
  if (!mobile_landscape) {
    social_paper::show_card(data);
    return;
  }
  // The card view does not touch overlay or modal_body, so an open sheet stays open beneath it.
  // The outer layer is in window pixels for the shade; the content layer inside it is in canvas
  // units.
  auto& layer = add<Control>();
  layer.set_name(CARD_DETAIL);
  layer.set_mouse_filter(MouseFilter::Ignore);
  layer.set_rect({{0, 0}, size()});
  shade(layer, {{0, 0}, size()}, 0.22f);
  const float scale = layout_safe.size.y / 900.0f;
  auto& content = layer.add<Control>();
  content.set_name("CardDetailContent");
  content.set_mouse_filter(MouseFilter::Ignore);
  content.set_position(layout_safe.position);
  content.set_scale({scale, scale});
  content.set_size({logical_width, 900});
  const float w = std::min(1120.0f, logical_width - 80.0f);
  const float x = (logical_width - w) * 0.5f;
  panel(content, {x, 40, w, 820});
  card(content, data, {x + 40, 100, 350, 622});
  text_at(content, vaq::model::get_text(data, "name", "卡牌"), {x + 440, 110, w - 480, 100}, 40);
  auto& scroll = content.add<ScrollContainer>();
  scroll.set_name("CardDetailScroll");
  scroll.set_horizontal_enabled(false);
  // The card ends at x + 390 and the text column starts at x + 440; a width of w - 480 leaves 40
  // units to the panel's right edge.
  scroll.set_rect({x + 440, 250, w - 480, 450});
  std::string description = vaq::model::get_text(data, "description", "");
  if (description.empty()) description = vaq::model::get_text(data, "desc", "");
  if (description.empty()) description = "这是一段等待被珍藏的记忆。";
  auto& paragraph = flow_label(scroll, readable_text::card_description(description), 28);
  paragraph.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  touch_scroll::queue_configure(scroll);
  Weak<Control> weak(layer);
  auto& back = button(content, "返回", {x + w - 220, 760, 180, 65}, kit_action([weak] {
                        if (Control* l = weak.get()) l->queue_free();
                      }));
  // Buttons can be created disabled while the host is busy; this one is enabled again so the view
  // can still be closed.
  back.set_disabled(false);
}

}  // namespace vaq::ui
