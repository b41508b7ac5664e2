// The battle board of a playing room, and what serves every room screen: the lock of the page's
// buttons while a foreground duel request runs, the page's modals, the room menu and the rules.
#include <numbers>

#include "engine/gui/flow_container.h"
#include "engine/gui/scroll_container.h"
#include "features/duel/dream_runner.h"
#include "features/duel/dream_view.h"
#include "shell/device_settings.h"
#include "shell/main.h"
#include "ui/kit/readable_text.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

namespace {

// Lays out the battle controls once per build and afterwards only refreshes them: build_battle()
// creates them for the landscape or portrait layout and stores pointers, and sync_battle() fills
// them from the room data. Picks collect in the shell's dream_pick through the hand's chosen
// signal until lock_picks() sends them; from then on the room's my_pick takes their place.
// set_pending() disables the page's buttons during a request and gives each its earlier state back
// afterwards. Opening a modal stops the hands from scanning for hover, and closing it starts them
// again.
constexpr const char* REMEMBERED = "dream_pending_disabled";

// Finds a label for any id: the card's name, else the id itself when the record is missing or its
// name empty, else the raw JSON when the id is not a string.
std::string name_of(const Json& cards, const Json& id) {
  if (!id.is_string()) return id.dump();
  const Json* record = vaq::model::find(cards, id.get<std::string>());
  const std::string name = record ? vaq::model::get_text(*record, "name", "") : "";
  return name.empty() ? id.get<std::string>() : name;
}

// Walks the tree depth first and calls fn on a button before going into its children. The starting
// node itself is not passed. fn must not add or remove children, because the child lists are being
// iterated.
void each_button(Node& node, const std::function<void(Button&)>& fn) {
  for (const auto& child : node.children()) {
    if (auto* b = dynamic_cast<Button*>(child.get())) fn(*b);
    each_button(*child, fn);
  }
}

}  // namespace

// Every label and button that sync_battle() uses must be created here in both layouts, since that
// method checks only the two hands for null. The pick rows are appended and not cleared, so a
// rebuild needs that list to be empty.
void dream_view::build_battle() {
  const std::string mine = vaq::model::get_text(room, "seat", "a");
  const std::string theirs = other_seat();
  // A fan of five needs about 820 units; a narrower band shows the whole fan smaller.
  auto make_hand = [this](const Rect2& rect, const char* name) -> dream_hand& {
    auto& hand = canvas->add<dream_hand>(host);
    hand.set_name(name);
    place(*canvas, hand, rect);
    // The size is divided by the same factor that scales the hand, so it still covers its rect. A
    // band 615 wide gives scale 0.75 and an inner width of 615 / 0.75 = 820.
    const float scale = std::min(1.0f, rect.size.x / 820.0f);
    if (scale < 1.0f) {
      hand.set_scale({scale, scale});
      hand.set_size(rect.size / scale);
    }
    return hand;
  };
  auto centred = [this](const std::string& text, const Rect2& rect, float font, const char* name) -> Label& {
    auto& label = text_at(*canvas, text, rect, font);
    label.set_name(name);
    label.set_horizontal_alignment(TextAlign::Center);
    return label;
  };
  Label* clock = nullptr;
  if (mobile_landscape) {
    // Round and score head the right column, clear of the header's title and buttons.
    const float rx = logical_width - 300;
    round_label = &centred("", {rx, 128, 276, 44}, 30, "DreamRound");
    score_label = &centred("", {rx, 172, 276, 40}, 26, "DreamScore");
    // The band starts at 240, right of the players' column, and ends at logical_width - 330, which
    // leaves 30 units before the right column at logical_width - 300.
    const float band_w = logical_width - 570;
    // The first pass draws the opponent at the top, the second the player below.
    for (int k = 0; k < 2; ++k) {
      const std::string seat = k == 0 ? theirs : mine;
      const float top = k == 0 ? 160 : 500;
      room_avatar(*canvas, seat, {24, top, 90, 90});
      text_at(*canvas, seat_name(seat), {24, top + 98, 216, 44}, 28).set_name("BattleName_" + seat);
      text_at(*canvas, "回响名", {24, top + 142, 216, 32}, 22, MUTED());
      const std::string echo = vaq::model::get_text(room, seat + "_echo", "");
      auto& echo_label = text_at(*canvas, echo.empty() ? std::string("未佩戴") : echo, {24, top + 174, 216, 36}, 24);
      echo_label.set_overrun(TextOverrun::Ellipsis);
      echo_label.set_name("BattleEcho_" + seat);
    }
    // Each band holds a fan with its tilt, lift and badge (28 units above to 312 below the band's
    // top at full size): the other fan below the subtitle, the own one below the clock.
    const float fan = std::min(1.0f, band_w / 820.0f);
    // At full size this band starts at 136 and its 312 units end at 448, where the clock begins.
    // The own band runs from 500 to 812, just above the hint at 814.
    other_hand = &make_hand({240, 164 - 28 * fan, band_w, 312}, "OtherHand");
    own_hand = &make_hand({240, 500, band_w, 312}, "OwnHand");
    clock = &centred("同步倒计时…", {240, 448, band_w, 40}, 30, "DreamClock");
    auto& hint = centred("点击选中三张 · 锁定后不可更改", {240, 814, band_w, 32}, 22, "DreamPickHint");
    hint.add_theme_color_override("font_color", MUTED());
    opponent_state = &text_at(*canvas, "", {rx, 224, 276, 50}, 26);
    opponent_state->set_name("DreamOpponentState");
    selection_label = &text_at(*canvas, "", {rx, 280, 276, 44}, 26);
    selection_label->set_name("DreamPickCount");
    // The rows start at 330, 384 and 438, so the last one ends at 486, above the lock button at
    // 510.
    for (int i = 0; i < 3; ++i) {
      text_at(*canvas, std::to_string(i + 1) + ".", {rx, 330 + 54.0f * i, 40, 48}, 26);
      auto& row = text_at(*canvas, "——", {rx + 44, 330 + 54.0f * i, 232, 48}, 26);
      row.set_overrun(TextOverrun::Ellipsis);
      row.set_name("DreamPickRow_" + std::to_string(i + 1));
      selected_card_rows.push_back(&row);
    }
    // This layout shows the picks in separate rows. The combined label exists but stays hidden,
    // because sync_battle() writes to it in both layouts.
    selection_names = &text_at(*canvas, "", {rx, 330, 276, 160}, 26);
    selection_names->set_visible(false);
    lock_button = &filled(*canvas, "锁定三张", {rx, 510, 276, 90}, kit_action([this] { lock_picks(); }));
    clear_button = &button(*canvas, "清空选择", {rx, 620, 276, 90}, kit_action([this] { clear_picks(); }), false, true);
  } else {
    round_label = &centred("", {cx, 180, cw, 56}, 38, "DreamRound");
    score_label = &centred("", {cx, 236, cw, 46}, 30, "DreamScore");
    for (int k = 0; k < 2; ++k) {
      const std::string seat = k == 0 ? theirs : mine;
      const float top = k == 0 ? 300 : 890;
      room_avatar(*canvas, seat, {cx, top, 100, 100});
      text_at(*canvas, seat_name(seat), {cx + 120, top, 420, 50}, 32).set_name("BattleName_" + seat);
      text_at(*canvas, echo_name(vaq::model::get_text(room, seat + "_echo", "")), {cx + 120, top + 54, 420, 40}, 24, MUTED())
          .set_name("BattleEcho_" + seat);
    }
    opponent_state = &text_at(*canvas, "", {cx + 560, 320, 260, 56}, 28);
    opponent_state->set_name("DreamOpponentState");
    other_hand = &make_hand({30, 410, 840, 360}, "OtherHand");
    auto& box = panel(*canvas, {250, 790, 400, 80});
    box.add_theme_stylebox_override("panel", StyleBox::flat(SAGE(), Color::transparent(), 0.0f, 40.0f));
    clock = &centred("同步倒计时…", {250, 800, 400, 60}, 32, "DreamClock");
    own_hand = &make_hand({30, 1000, 840, 360}, "OwnHand");
    button(*canvas, "查看手牌", {700, 1338, 160, 56}, kit_action([this] { inspect_hand(); }), false, true)
        .set_name("DreamInspectHand");
    panel(*canvas, {cx, 1400, cw, 420});
    selection_label = &text_at(*canvas, "", {cx + 30, 1420, cw - 60, 50}, 30);
    selection_label->set_name("DreamPickCount");
    selection_names = &text_at(*canvas, "", {cx + 30, 1480, cw - 60, 170}, 28);
    selection_names->set_name("DreamPickNames");
    lock_button = &filled(*canvas, "锁定三张", {cx + 30, 1680, 380, 84}, kit_action([this] { lock_picks(); }));
    clear_button = &button(*canvas, "清空选择", {cx + 430, 1680, 300, 84}, kit_action([this] { clear_picks(); }), false, true);
  }
  lock_button->set_name("DreamLock");
  clear_button->set_name("DreamClearPicks");
  // The label is handed to the shell, as sync_battle() never writes the countdown text.
  shell().dream_clock = clock;
  // The false marks a pick from the battle hand; the deck editor calls the same function with
  // true.
  own_hand->chosen.connect([this](const std::string& id) { _dream_toggle(shell(), id, false); });
  // Portrait does not connect this signal and offers the inspect button instead.
  if (mobile_landscape) {
    auto inspect = [this](const std::string& id) {
      // The cards are read when the signal arrives, so the detail shows the room's current data.
      // An id without a record opens nothing.
      const Json cards = room.value("cards", Json::object());
      if (const Json* record = vaq::model::find(cards, id)) show_card(*record);
    };
    own_hand->inspected.connect(inspect);
    other_hand->inspected.connect(inspect);
  }
  sync_battle();
}

// Does nothing without both hands, so it can be called when no battle board is built. It changes
// existing controls only, and may run after any change of the room, the picks or the busy state.
void dream_view::sync_battle() {
  if (!own_hand || !other_hand) return;
  const Json mine = room.value("my_pick", Json());
  // An array in my_pick is the sign that the picks are locked. It then replaces the local
  // selection, which may be empty after the player has returned to the room.
  const bool locked = mine.is_array();
  const Json selection = locked ? mine : shell().dream_pick;
  const bool* marker = shell().meta_as<bool>("dream_reduced_motion");
  // Either source can turn reduced motion on; a false marker does not override the device setting.
  const bool reduced = (marker && *marker) || vaq::shell::device_settings::reduced();
  own_hand->reduced_motion = other_hand->reduced_motion = reduced;
  const Json cards = room.value("cards", Json::object());
  // The last argument is true just while picking is open. The opponent's hand gets false and an
  // empty selection.
  own_hand->sync(room.value("my_hand", Json::array()), cards, selection, !locked && !busy());
  other_hand->sync(room.value("other_hand", Json::array()), cards, Json::array(), false);

  const std::int64_t round = vaq::model::get_int(room, "round", 1);
  round_label->set_text("第 " + std::to_string(round) + " / 5 回合");
  const Json* wins = vaq::model::get_object(room, "wins");
  const std::string seat = vaq::model::get_text(room, "seat", "a");
  const std::int64_t own = wins ? vaq::model::get_int(*wins, seat, 0) : 0;
  const std::int64_t other = wins ? vaq::model::get_int(*wins, other_seat(), 0) : 0;
  score_label->set_text("我方 " + std::to_string(own) + " : " + std::to_string(other) + " 对方");
  opponent_state->set_text(vaq::model::get_bool(room, "other_locked", false) ? "对方已锁定" : "对方正在选择…");
  const std::size_t count = selection.is_array() ? selection.size() : 0;
  selection_label->set_text(locked ? std::string("已锁定 3 张") : "选中卡牌  " + std::to_string(count) + " / 3");
  std::string lines;
  // Runs over three places whatever the count, so with two picks the third line reads "3.  ——".
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string name = i < count ? name_of(cards, selection[i]) : std::string("——");
    if (i > 0) lines += "\n";
    lines += std::to_string(i + 1) + ".  " + name;
    // The row list is filled only in landscape; the size check skips this step in portrait.
    if (i < selected_card_rows.size()) selected_card_rows[i]->set_text(name);
  }
  selection_names->set_text(lines);
  const bool needs_sync = shell().cloud->dream_needs_sync;
  // The order matters: a running pick request is named first, then a finished lock, then a missing
  // sync.
  lock_button->set_text(pending_action == "pick" ? "正在锁定…" : locked ? "已锁定，等待结算" : needs_sync ? "等待房间同步" : "锁定三张");
  // Exactly three picks are needed to lock. Clearing needs at least one pick and does not wait for
  // a room sync.
  lock_button->set_disabled(locked || busy() || needs_sync || count != 3);
  clear_button->set_disabled(locked || busy() || count == 0);

  // An open report is rebuilt only when the round or the history has changed, and at the same
  // index, so other updates do not disturb the reader.
  if (overlay.get() && overlay.get()->has_meta("dream_report")) {
    const std::string now = Json::array({room.value("round", Json()), room.value("history", Json::array())}).dump();
    if (now != report_fingerprint) open_report(report_index);
  }
}

// Only the local picks are emptied and no request is sent. Locked picks stay as they are.
void dream_view::clear_picks() {
  if (busy() || room.value("my_pick", Json()).is_array()) return;
  shell().dream_pick = Json::array();
  sync_battle();
}

// Repeats the checks on lock, busy state and count instead of relying on the button's state. The
// round goes along with the cards, so the request says which round the picks were made for.
void dream_view::lock_picks() {
  const Json& picks = shell().dream_pick;
  if (busy() || room.value("my_pick", Json()).is_array() || !picks.is_array() || picks.size() != 3) return;
  Json args = Json::object();
  args["round"] = vaq::model::get_int(room, "round", 1);
  args["cards"] = picks;
  shell().start(_dream_run(shell(), "pick", args));
}

void dream_view::inspect_hand() {
  auto& body = modal("我的公开手牌");
  auto& flow = body.add<FlowContainer>();
  flow.set_name("HandInspector");
  flow.set_gaps(24, 24);
  flow.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  const Json cards = room.value("cards", Json::object());
  for (const Json& id : room.value("my_hand", Json::array())) {
    const Json* record = id.is_string() ? vaq::model::find(cards, id.get<std::string>()) : nullptr;
    // A card without a record still gets a cell, with an empty name, so the number of cells
    // matches the hand.
    Json shown = record ? *record : Json::object();
    auto& cell = flow.add<Control>();
    cell.set_mouse_filter(MouseFilter::Ignore);
    cell.set_custom_minimum_size({240, 480});
    // A card is 9 by 16, so a width of 240 gives a height of about 427; the name below ends at 476
    // inside the cell's 480.
    auto& face = card(cell, shown, {0, 0, 240, 427});
    face.set_mouse_filter(MouseFilter::Ignore);
    auto& name = text_at(cell, vaq::model::get_text(shown, "name", ""), {0, 432, 240, 44}, 24);
    name.set_horizontal_alignment(TextAlign::Center);
  }
}

// ======================= The pending lock =======================

void dream_view::set_pending(const std::string& action) {
  // Stored before the buttons are touched, because sync_battle() at the end reads it for the lock
  // button's caption.
  pending_action = action;
  auto touch = [&](Button& b) {
    // The way home stays usable during a request.
    if (is_home_escape(b)) return;
    if (!action.empty()) {
      // The state is remembered once only. If a second action begins before the release, the
      // button is already disabled, and storing that would leave it disabled for good.
      if (!b.has_meta(REMEMBERED)) b.set_meta(REMEMBERED, b.is_disabled());
      b.set_disabled(true);
    } else if (b.has_meta(REMEMBERED)) {
      // Buttons without the mark were not locked here, for instance those created since, and keep
      // their state.
      b.set_disabled(*b.meta_as<bool>(REMEMBERED));
      b.remove_meta(REMEMBERED);
    }
  };
  if (canvas) each_button(*canvas, touch);
  if (Control* layer = reveal_layer.get()) each_button(*layer, touch);
  // The restored states date from before the request, so the lock and clear buttons are worked out
  // again from the current room.
  if (own_hand) sync_battle();
}

// ======================= Modals, the room menu, the rules =======================

VBoxContainer& dream_view::modal(const std::string& title) {
  VBoxContainer& body = social_mobile_paper::modal(title);
  // Lifts the modal above the cards on the board; show_card() uses 1200 so that a card detail lies
  // above the modal too.
  if (Control* layer = overlay.get()) layer->set_z_index(1000);
  set_meta("overlay_open", true);
  for (dream_hand* hand : {own_hand, other_hand})
    if (hand) {
      // The hand drops its pointer state and is arranged again before scanning stops, so no card
      // stays raised behind the modal.
      hand->forget_pointer();
      hand->arrange();
      hand->set_hover_scan(false);
    }
  return body;
}

void dream_view::close_modal() {
  social_mobile_paper::close_modal();
  // Cleared at once, so that sync_battle() does not take the closed modal for an open report.
  overlay = nullptr;
  report_time = nullptr;
  set_meta("overlay_open", false);
  for (dream_hand* hand : {own_hand, other_hand})
    if (hand) hand->set_hover_scan(true);
}

void dream_view::show_card(const Json& data_record) {
  social_mobile_paper::show_card(data_record);
  if (auto* detail = dynamic_cast<Control*>(find_child(CARD_DETAIL, false))) detail->set_z_index(1200);
}

// The entries depend on the room's status: resigning is offered while playing, leaving while
// waiting, and in other states only the lobby and the rules remain.
void dream_view::more() {
  auto& body = modal("梦境对决");
  const std::string status = vaq::model::get_text(room, "status", "");
  flow_button(body, "返回大厅（保留房间）", kit_action([this] {
                close_modal();
                shell().start(_dream_open(shell(), ""));
              })).set_name("DreamMenuLobby");
  flow_button(body, "玩法说明", kit_action([this] { rules(); })).set_name("DreamMenuRules");
  if (status == "playing") flow_button(body, "认输", kit_action([this] { confirm_resign(); })).set_name("DreamMenuResign");
  if (status == "waiting")
    flow_button(body, "离开房间", kit_action([this] {
                  close_modal();
                  shell().start(_dream_run(shell(), "leave"));
                })).set_name("DreamMenuLeave");
}

// Nothing is sent until the confirm button is pressed. It closes the modal before starting the
// request.
void dream_view::confirm_resign() {
  auto& body = modal("结束这场梦境？");
  flow_label(body, "认输后对局立即结束，收藏与背包卡牌不会消耗。");
  flow_button(body, "确认认输", kit_action([this] {
                close_modal();
                shell().start(_dream_run(shell(), "resign"));
              })).set_name("DreamConfirmResign");
  flow_button(body, "继续对决", kit_action([this] { close_modal(); })).set_name("DreamKeepPlaying");
}

void dream_view::rules() {
  // The 5 rounds, 90 seconds and 50 coins are plain text here and are not read from the room, so a
  // change of the rules needs a change of these lines.
  static const char* paragraphs[] = {
      "组建套牌：在「我的套牌」编织 15 种不同卡牌，再到房间选择已保存的套牌。\n普通与镭射同名卡算同一种，属性相同。",
      "回合选择：每场 5 回合，每回合最多 5 张手牌，从中选择 3 张。\n双方手牌公开，所选卡牌在结算前保密。",
      "计时规则：每回合 90 秒，锁定后不可更改；超时由云端代选。\n断线后可返回房间继续。",
      "评级顺序：碎梦 → 浅梦 → 成梦 → 深梦 → 恒梦。\n结算以实际战报为准。",
      "对战奖励：每场获胜获得 50 记忆碎片，结算后自动到账。\n对战不消耗收藏或背包卡牌；平局和失败不发放奖励。",
  };
  auto& body = modal("梦境对决 · 玩法说明");
  for (const char* text : paragraphs) {
    // Shown as written: no readable-text spacing, only the paragraph style.
    auto& label = body.add<Label>(text);
    label.set_name("DreamRulesParagraph");
    label.set_font_size(30);
    label.set_font_color(INK());
    label.set_language("zh_CN");
    label.set_wrap(TextWrap::Smart);
    label.set_size_flags_horizontal(size_flags::EXPAND_FILL);
    label.set_line_spacing(8);
  }
}

}  // namespace vaq::features
