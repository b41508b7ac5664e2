/*
 * Lays out the tarot page for landscape in a logical space 900 units high, whose width follows the
 * safe area's shape, and scales that canvas to the screen. While mobile_landscape is off, building
 * and fitting go to the base view. Otherwise rebuild_page places side column, spread and detail
 * panel from the logical width, and _fit keeps scale and scroll area in step with the window. When
 * the safe area changes, _fit stores the new measures and defers a sync; when the window is no
 * longer wide, it asks for a new render instead.
 */
#include "features/tarot/tarot_mobile_view.h"

#include <algorithm>

#include "engine/render/effect.h"
#include "model/text.h"
#include "shell/main.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

namespace {

constexpr float SIDE = 260, MARGIN = 24;

std::string first_characters(const std::string& text, std::size_t count) {
  // Cuts between decoded characters, not bytes, so a Chinese character is never split; a shorter
  // text is returned whole.
  const auto points = vaq::model::text::decode(text);
  return vaq::model::text::encode(points, 0, std::min(count, points.size()));
}

}  // namespace

tarot_mobile_view::tarot_mobile_view() { set_name("tarot_mobile_view"); }

void tarot_mobile_view::rebuild_page() {
  if (!mobile_landscape) {
    tarot_view::rebuild_page();
    return;
  }
  clear_page();
  const float L = logical_width;
  // With L = 1600 the spread is 707.4 wide, the detail panel starts at 991.4 and is 584.6 wide,
  // which ends at 1576, one MARGIN from the right edge.
  const float spread_w = 0.54f * (L - 290);
  const float detail_x = SIDE + spread_w + MARGIN;
  const float detail_w = L - SIDE - spread_w - 2 * MARGIN;
  header("每日占卜", "每天北京时间零点更新 · 留一个问题，听记忆回应。");

  button(*canvas, "今日占卜", {MARGIN, 180, 220, 70}, kit_action([this] { select_day(""); }), today_on_view())
      .set_name("TarotToday");
  button(*canvas, "往日占卜", {MARGIN, 262, 220, 70}, kit_action([this] { open_past_readings(); }), !today_on_view())
      .set_name("TarotPast");
  _picture(*canvas, "每日占卜.png", {1831, 970, 325, 272}, {MARGIN, 350, 220, 184})
      .set_effect(Effect::make(effects::INK_ONLY));
  text_at(*canvas, "有些事还没想清楚\n也可以先放在这里", {MARGIN, 550, 220, 90}, 24, MUTED());
  text_at(*canvas, "每天一次\n不消耗金币或卡牌", {MARGIN, 650, 220, 80}, 24, MUTED());

  text_at(*canvas, today_on_view() ? "今天的六块记忆" : "那天留下的牌", {SIDE, 170, spread_w, 50}, 34)
      .set_name("TarotHeading");
  text_at(*canvas, shown_day(), {SIDE, 222, spread_w, 36}, 24, MUTED()).set_name("TarotDay");
  // A third of the spread less 45 for each slot, at most 120: L = 1600 gives the full 120, L =
  // 1035 about 89.
  const float slot_w = std::min(120.0f, spread_w / 3 - 45);
  build_spread({SIDE, 270, spread_w, 570}, slot_w, std::min(22.0f, (spread_w / 3) / 9));
  detail_width = detail_w - 16;
  detail_area({detail_x, 170, detail_w, 660});
  footer({MARGIN, 852, L - 2 * MARGIN, 40});
}

void tarot_mobile_view::open_past_readings() {
  auto& body = modal("往日占卜 · 最近七次");
  const float width = modal_content_width();
  const Json* history = reply.is_object() && reply.contains("history") ? &reply["history"] : nullptr;
  int shown = 0;
  if (history && history->is_array())
    for (const Json& item : *history) {
      if (!item.is_object()) continue;
      // Copied into the button's action, since the item belongs to the reply, which may be
      // replaced while the window is open.
      const std::string day = vaq::model::get_text(item, "day", "");
      const std::string text = day + "  ·  " + first_characters(vaq::model::get_text(item, "question", ""), 28);
      Button& b = flow_button(body, text, kit_action([this, day] {
                                close_modal();
                                select_day(day);
                              }));
      b.set_name("TarotPastDay_" + std::to_string(shown++));
      b.set_custom_minimum_size({width, 72});
      b.set_size_flags_horizontal(size_flags::EXPAND_FILL);
      b.set_text_alignment(TextAlign::Left);
      b.set_clip_contents(true);
    }
  // Counts rows built, not entries received, so a history without a usable entry shows the empty
  // text too.
  if (shown == 0) empty_flow(body, "还没有往日的记录。");
}

void tarot_mobile_view::_fit() {
  if (!mobile_landscape) {
    tarot_view::_fit();
    return;
  }
  if (!canvas || !extent) return;
  if (!vaq::ui::is_wide_window(size())) {
    // Fitting can run repeatedly before the new render arrives; the flag lets the request go out
    // once.
    if (!render_asked) {
      render_asked = true;
      request_render();
    }
    return;
  }
  const Rect2 safe = _home_safe_rect();
  if (safe != layout_safe) {
    // Only the safe area moved: the page is laid out again in place on the next frame.
    layout_safe = safe;
    // A safe area of 1600 by 720 has scale 0.8 and a logical width of 2000. The lower limit avoids
    // dividing by zero at height 0.
    logical_width = safe.size.x / std::max(safe.size.y / 900.0f, 0.001f);
    layout_key.clear();
    if (!m_rebuild_asked) {
      m_rebuild_asked = true;
      call_deferred([this] {
        // Cleared before sync, so a change during that sync can ask for another one.
        m_rebuild_asked = false;
        sync();
      });
    }
  }
  const Vec2 end = layout_safe.end();
  page_scroll->set_anchors(0, 0, 0, 0);
  page_scroll->set_offsets(layout_safe.position.x, layout_safe.position.y, end.x, end.y);
  page_scroll->set_rect(layout_safe);
  const float scale = layout_safe.size.y / 900.0f;
  canvas->set_scale({scale, scale});
  canvas->set_position({0, 0});
  size_canvas();
  extent->set_custom_minimum_size({layout_safe.size.x, logical_height * scale});
}

}  // namespace vaq::features
