// The round reveal over a room screen when a round has settled, and the round report "逐轮战报".
#include <algorithm>

#include "engine/gui/box_container.h"
#include "engine/gui/flow_container.h"
#include "features/duel/dream_view.h"
#include "shell/device_settings.h"
#include "shell/main.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

namespace {

// The value goes through double, so both 3 and 3.0 read as round 3. A missing or non-numeric
// "round" yields the fallback, which the reveal passes as 0 and the report as the entry's position
// plus one.
std::int64_t round_of(const Json& entry, std::int64_t fallback) {
  const Json* r = vaq::model::find(entry, "round");
  return r && r->is_number() ? static_cast<std::int64_t>(r->get<double>()) : fallback;
}

// Hands out a reference without copying: either into result, which must then outlive it, or to a
// static empty object, so a seat with no outcome still reads as one with no cards, marks or
// rating.
const Json& outcome_of(const Json& result, const std::string& seat) {
  static const Json none = Json::object();
  const Json* o = vaq::model::get_object(result, seat);
  return o ? *o : none;
}

bool non_empty_list(const Json& outcome, const char* key) {
  const Json* list = vaq::model::get_array(outcome, key);
  return list && !list->empty();
}

}  // namespace

// An empty or unlisted rating falls through to the normal ink colour, so callers can pass the text
// straight from the outcome.
Color dream_view::rating_color(const std::string& rating) {
  if (rating == "碎梦") return Color::from_hex("73808a");
  if (rating == "浅梦") return Color::from_hex("4d8064");
  if (rating == "成梦") return Color::from_hex("3674b4");
  if (rating == "深梦") return Color::from_hex("8752af");
  if (rating == "恒梦") return Color::from_hex("ae761b");
  return INK();
}

// The stored winner is a seat or "tie", and it is compared with the viewer's own seat. A result
// won by seat "a" therefore reads as a win for the player in "a" and a loss for the one in "b".
std::string dream_view::verdict(const Json& result) const {
  const std::string winner = vaq::model::get_text(result, "winner", "");
  if (winner == "tie") return "本回合平局";
  if (winner == vaq::model::get_text(room, "seat", "a")) return "你赢得了这一回合";
  return "本回合对方胜出";
}

// Server marks come first, then the two flags. With marks ["A"] and auto set, the line is "A ·
// 超时代选"; with nothing to tell it is an empty string.
std::string dream_view::outcome_marks(const Json& outcome) {
  std::vector<std::string> parts;
  if (const Json* marks = vaq::model::get_array(outcome, "marks"))
    for (const Json& m : *marks)
      if (m.is_string()) parts.push_back(m.get<std::string>());
  if (vaq::model::get_bool(outcome, "auto", false)) parts.push_back("超时代选");
  if (non_empty_list(outcome, "unstable")) parts.push_back("不稳定共鸣");
  std::string line;
  for (const std::string& p : parts) line += (line.empty() ? "" : " · ") + p;
  return line;
}

// ======================= The reveal =======================

void dream_view::check_reveal() {
  // Decides between three cases: a newly seen room, a newly settled round, and a reveal whose
  // layer has gone before its time ran out.
  const std::string id = vaq::model::get_text(room, "id", "");
  const Json* history = vaq::model::get_array(room, "history");
  const std::int64_t latest = history && !history->empty() ? round_of(history->back(), 0) : 0;
  // On first sight of a room its existing history is just noted as seen, so entering at round 4
  // does not replay round 3. The stored result is emptied too, or the last room's reveal could be
  // resumed here.
  if (id != seen_room) {
    seen_room = id;
    last_history = latest;
    reveal_result = Json::object();
    reveal_deadline = 0;
    return;
  }
  // The round is marked as seen before it is shown. With last_history at 2, a history ending in
  // round 3 opens the reveal once; the next call compares 3 with 3 and does not open it again. If
  // two rounds settle between calls, just the later one is revealed.
  if (history && !history->empty() && latest > last_history) {
    last_history = latest;
    close_modal();
    reveal(history->back());
  } else if (!reveal_result.empty() && !reveal_layer.get() && shell().now() < reveal_deadline) {
    // The argument is the member itself, so reveal() must not empty reveal_result before it has
    // finished reading its parameter.
    reveal(reveal_result, true);
  }
}

// Replaces whatever reveal is up. The old tween is stopped before its layer is released, and the
// result is kept so that check_reveal can build the layer again.
void dream_view::reveal(const Json& result, bool resume) {
  if (reveal_tween) reveal_tween->kill();
  if (Control* layer = reveal_layer.get()) layer->queue_free();
  reveal_result = result;
  // A resumed reveal keeps the first deadline; setting it anew would prolong the display with each
  // rebuild.
  if (!resume) reveal_deadline = shell().now() + REVEAL_SECONDS;
  build_reveal_layer(result, resume);
  Control* layer = reveal_layer.get();
  if (!layer) return;
  layer->set_z_index(1100);
  // A fresh layer fades in over 0.2 seconds, while a resumed one appears at full opacity, since
  // the player has already seen it arrive.
  if (!resume) {
    layer->set_opacity(0.0f);
    reveal_tween = Tween::create(*layer);
    reveal_tween->tween_opacity(*layer, 1.0f, 0.2);
  }
}

// Lays the result out in a fixed logical space that the holder scales to the screen: 900 units
// high in landscape, 900 wide in portrait. Both branches must fill reveal_layer and reveal_button,
// because reveal() and skip_reveal() reach the built controls through these handles.
void dream_view::build_reveal_layer(const Json& result, bool resume) {
  const std::string mine = vaq::model::get_text(room, "seat", "a");
  const std::string title = "第 " + std::to_string(round_of(result, 0)) + " 回合 · " + verdict(result);
  auto& holder = add<Control>();
  holder.set_name("DreamReveal");
  // The full-size holder lets the pointer through and the back panel stops it, so it is the
  // panel's area that shields the room screen beneath.
  holder.set_mouse_filter(MouseFilter::Ignore);
  reveal_layer = &holder;
  if (mobile_landscape) {
    const float scale = layout_safe.size.y / 900.0f;
    holder.set_position(layout_safe.position);
    holder.set_scale({scale, scale});
    holder.set_size({logical_width, 900});
    // The panel is at most 1280 units wide and keeps 40 units free on each side. A logical width
    // of 1600 gives w = 1280 and x = 160; a width of 1200 gives 1120 and 40.
    const float w = std::min(1280.0f, logical_width - 80);
    const float x = (logical_width - w) / 2;
    auto& back = panel(holder, {x, 150, w, 680});
    back.set_mouse_filter(MouseFilter::Stop);
    text_at(holder, title, {x + 32, 168, w - 320, 56}, 36).set_name("RevealTitle");
    auto& skip = button(holder, "跳过（3 秒）", {x + w - 262, 162, 230, 64}, kit_action([this] { skip_reveal(); }));
    skip.set_disabled(false);
    skip.set_name("RevealSkip");
    reveal_button = &skip;
    result_board(holder, result, x + 32, 250, w - 64);
    return;
  }
  const Vec2 view = size();
  // The lower bound of 1 keeps the scale above zero for a view that has no width yet, since the
  // next line divides by it. A 450 by 800 view gives scale 0.5, h = 1600 and top = 350.
  const float scale = std::max(view.x, 1.0f) / 900.0f;
  const float h = view.y / scale;
  holder.set_scale({scale, scale});
  holder.set_size({900, h});
  const float top = std::max(20.0f, (h - 900) / 2);
  auto& back = panel(holder, {20, top, 860, 880});
  back.set_mouse_filter(MouseFilter::Stop);
  // Cards slide in on a fresh reveal unless reduced motion is asked for by the shell's meta value
  // or the device settings. The meta value is tested for presence before it is read.
  const bool slide = !resume && !((shell().meta_as<bool>("dream_reduced_motion") && *shell().meta_as<bool>("dream_reduced_motion")) ||
                                  vaq::shell::device_settings::reduced());
  const Json cards = room.value("cards", Json::object());
  // Builds one player's rating, cards and marks from y downwards. The sign of from sets the side
  // the cards enter from: -110 starts them to the left of their place, 110 to the right.
  auto seat_row = [&](const std::string& seat, float y, float from) {
    const Json& outcome = outcome_of(result, seat);
    const std::string rating = vaq::model::get_text(outcome, "rating", "");
    auto& line = text_at(holder, seat_name(seat) + " · " + rating, {20, y, 860, 50}, 32, rating_color(rating));
    line.set_horizontal_alignment(TextAlign::Center);
    line.set_name("RevealSeat_" + seat);
    int k = 0;
    if (const Json* played = vaq::model::get_array(outcome, "cards"))
      for (const Json& id : *played) {
        // An id without a record still gets a card face built from an empty object, so the cards
        // after it keep their places.
        const Json* record = id.is_string() ? vaq::model::find(cards, id.get<std::string>()) : nullptr;
        // The second card is centred on 450, half the logical width. For k = 0, 1 and 2 the left
        // edges are 165, 380 and 595.
        const float cx_card = 450 + static_cast<float>(k - 1) * 215 - 70;
        auto& face = card(holder, record ? *record : Json::object(), {cx_card, y + 60, 140, 249});
        face.set_mouse_filter(MouseFilter::Ignore);
        if (slide) {
          // The face was created at its resting place, so without the slide nothing more is
          // needed; with it, the face is moved aside first and then tweened back.
          face.set_position({cx_card + from, y + 60});
          Tween::create(face)->tween_position(face, {cx_card, y + 60}, 0.25).set_trans(Trans::Cubic).set_ease(Ease::Out);
        }
        ++k;
      }
    auto& marks = text_at(holder, outcome_marks(outcome), {20, y + 318, 860, 40}, 24, MUTED());
    marks.set_horizontal_alignment(TextAlign::Center);
    marks.set_name("RevealMarks_" + seat);
  };
  // The offsets stack without overlap: the opponent's marks end at top + 378, the heading fills
  // 380 to 436, the player's row runs from 446 to 804, and the button ends at 872 inside the
  // 880-unit panel.
  seat_row(other_seat(), top + 20, -110);
  auto& heading = text_at(holder, title, {20, top + 380, 860, 56}, 36);
  heading.set_horizontal_alignment(TextAlign::Center);
  heading.set_name("RevealTitle");
  seat_row(mine, top + 446, 110);
  auto& skip = button(holder, "跳过（3 秒）", {300, top + 808, 300, 64}, kit_action([this] { skip_reveal(); }));
  skip.set_disabled(false);
  skip.set_name("RevealSkip");
  reveal_button = &skip;
}

// Emptying the result and the deadline matters as much as removing the layer, as check_reveal
// would otherwise treat the missing layer as one to resume. last_history stays, so the same round
// is not announced again.
void dream_view::skip_reveal() {
  if (reveal_tween) reveal_tween->kill();
  reveal_tween.reset();
  if (Control* layer = reveal_layer.get()) layer->queue_free();
  reveal_layer = nullptr;
  reveal_button = nullptr;
  reveal_result = Json::object();
  reveal_deadline = 0;
}

// Shows both players side by side, the opponent on the left half. The landscape reveal and the
// landscape report share it, which is why position and width come from the caller.
Control& dream_view::result_board(Node& parent, const Json& result, float x, float y, float width) {
  auto& board = parent.add<Control>();
  board.set_name("ResultBoard");
  board.set_mouse_filter(MouseFilter::Ignore);
  place(parent, board, {x, y, width, 480});
  const Json cards = room.value("cards", Json::object());
  const float half = width / 2;
  const std::string seats[2] = {other_seat(), vaq::model::get_text(room, "seat", "a")};
  for (int side = 0; side < 2; ++side) {
    const Json& outcome = outcome_of(result, seats[side]);
    const std::string rating = vaq::model::get_text(outcome, "rating", "");
    const float left = half * static_cast<float>(side);
    auto& line = text_at(board, seat_name(seats[side]) + " · " + (rating.empty() ? std::string("暂无评级") : rating),
                         {left, 10, half, 50}, 30, rating_color(rating));
    line.set_horizontal_alignment(TextAlign::Center);
    line.set_name("BoardSeat_" + seats[side]);
    int k = 0;
    if (const Json* played = vaq::model::get_array(outcome, "cards"))
      for (const Json& id : *played) {
        // Cards are 130 wide with a step of 145, the second one centred in its half. With half =
        // 608 the left edges on the left side are 94, 239 and 384.
        const Json* record = id.is_string() ? vaq::model::find(cards, id.get<std::string>()) : nullptr;
        auto& face = card(board, record ? *record : Json::object(),
                          {left + half / 2 + static_cast<float>(k - 1) * 145 - 65, 80, 130, 231});
        face.set_mouse_filter(MouseFilter::Ignore);
        ++k;
      }
    auto& marks = text_at(board, outcome_marks(outcome), {left, 330, half, 44}, 24, MUTED());
    marks.set_horizontal_alignment(TextAlign::Center);
    marks.set_name("BoardMarks_" + seats[side]);
  }
  return board;
}

// ======================= The report =======================

void dream_view::open_report(int index) {
  // Any running reveal is ended first, so it neither covers the report nor comes back by way of
  // check_reveal.
  skip_reveal();
  auto& body = modal("逐轮战报");
  if (Control* layer = overlay.get()) layer->set_meta("dream_report", true);
  // The requested index is stored, not the clamped one, so -1 keeps its meaning of "newest round".
  report_index = index;
  // Just the round and the history go in, so a change elsewhere in the room, such as its deadline,
  // leaves the fingerprint the same.
  report_fingerprint = Json::array({room.value("round", Json()), room.value("history", Json::array())}).dump();
  const bool playing = vaq::model::get_text(room, "status", "") == "playing";
  auto& clock = flow_label(body, playing ? "当前回合计时继续，请及时返回选牌。" : "对局已结束。", 26);
  clock.set_name("ReportClock");
  report_time = &clock;
  const Json history = room.value("history", Json::array());
  // build_report indexes the history directly, so an empty one has to end here.
  if (!history.is_array() || history.empty()) {
    flow_label(body, "还没有已结算的回合。").set_name("ReportEmpty");
    return;
  }
  const int count = static_cast<int>(history.size());
  // With three settled rounds, -1 and 7 both select index 2, while 1 stays 1.
  const int selected = index >= 0 ? std::min(index, count - 1) : count - 1;
  build_report(body, history, selected);
}

// Requires a non-empty history and a selected index inside it; open_report ensures both. The
// history belongs to the caller's frame, so the button callbacks capture plain indices and no
// reference to it.
void dream_view::build_report(VBoxContainer& body, const Json& history, int selected) {
  const bool playing = vaq::model::get_text(room, "status", "") == "playing";
  const std::int64_t current = vaq::model::get_int(room, "round", 1);
  const int count = static_cast<int>(history.size());
  const Json& result = history[static_cast<std::size_t>(selected)];
  if (mobile_landscape) {
    auto& row = body.add<HBoxContainer>();
    row.set_name("ReportRounds");
    row.set_separation(18);
    // The 72 units are the four gaps of 18 between five buttons. A content width of 1072 gives
    // buttons of 200.
    const float w = (modal_content_width() - 72) / 5;
    for (int r = 1; r <= 5; ++r) {
      // Matches by round number, not by position, and the loop stops at the first hit. A round
      // with no entry leaves -1, and its button is disabled because open_report would take -1 for
      // the newest round.
      int found = -1;
      for (int i = 0; i < count && found < 0; ++i)
        if (round_of(history[static_cast<std::size_t>(i)], i + 1) == r) found = i;
      auto& b = button(row, "第 " + std::to_string(r) + " 回合", {0, 0, w, 65}, kit_action([this, found] { open_report(found); }));
      b.set_custom_minimum_size({w, 65});
      b.set_name("ReportRound_" + std::to_string(r));
      b.set_disabled(found < 0);
    }
    flow_label(body, verdict(result), 32).set_name("ReportVerdict");
    auto& holder = body.add<Control>();
    holder.set_mouse_filter(MouseFilter::Ignore);
    // The board is placed by coordinates, so the holder reserves its 480 units of height in the
    // modal's flow.
    holder.set_custom_minimum_size({modal_content_width(), 480});
    result_board(holder, result, 0, 0, modal_content_width());
    return;
  }
  flow_button(body, playing ? "返回当前回合" : "返回房间", kit_action([this] { close_modal(); })).set_name("ReportBack");
  auto& rounds = body.add<FlowContainer>();
  rounds.set_name("ReportRounds");
  rounds.set_gaps(14, 14);
  rounds.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  for (int i = 0; i < 5; ++i) {
    std::string caption = "第 " + std::to_string(i + 1) + " 回合";
    const bool exists = i < count;
    if (!exists) caption += playing && i + 1 == current ? " · 进行中" : " · 未进行";
    // In this layout the position in the history stands for the round, index 0 being round 1.
    auto& b = button(rounds, caption, {0, 0, 250, 70}, kit_action([this, i] { open_report(i); }));
    b.set_custom_minimum_size({250, 70});
    b.set_name("ReportRound_" + std::to_string(i + 1));
    b.set_disabled(!exists);
  }
  flow_label(body, verdict(result), 32).set_name("ReportVerdict");
  const Json cards = room.value("cards", Json::object());
  for (const std::string& seat : {other_seat(), vaq::model::get_text(room, "seat", "a")}) {
    const Json& outcome = outcome_of(result, seat);
    const std::string rating = vaq::model::get_text(outcome, "rating", "");
    auto& line = flow_label(body, seat_name(seat) + " · 组合评级【" + (rating.empty() ? std::string("暂无评级") : rating) + "】", 30);
    line.add_theme_color_override("font_color", rating_color(rating));
    line.set_name("ReportSeat_" + seat);
    auto& row = body.add<HBoxContainer>();
    row.set_separation(16);
    row.set_alignment(BoxAlignment::Center);
    if (const Json* played = vaq::model::get_array(outcome, "cards"))
      for (const Json& id : *played) {
        const Json* record = id.is_string() ? vaq::model::find(cards, id.get<std::string>()) : nullptr;
        auto& face = card(row, record ? *record : Json::object(), {0, 0, 150, 267});
        face.set_mouse_filter(MouseFilter::Ignore);
      }
    // Marks are joined with " / " and the flags follow after " · ", as in "A / B · 超时代选". With
    // neither present the label is left out, so no blank line remains.
    std::string marks;
    if (const Json* list = vaq::model::get_array(outcome, "marks"))
      for (const Json& m : *list)
        if (m.is_string()) marks += (marks.empty() ? "" : " / ") + m.get<std::string>();
    if (vaq::model::get_bool(outcome, "auto", false)) marks += (marks.empty() ? "" : " · ") + std::string("超时代选");
    if (non_empty_list(outcome, "unstable")) marks += (marks.empty() ? "" : " · ") + std::string("出现不稳定共鸣");
    if (!marks.empty()) {
      auto& label = flow_label(body, marks, 24);
      label.set_horizontal_alignment(TextAlign::Center);
      label.add_theme_color_override("font_color", MUTED());
      label.set_name("ReportMarks_" + seat);
    }
  }
}

}  // namespace vaq::features
