// The waiting room: both seats, the room code, the deck for this room and ready / unready. The
// portrait room builds its deck in the card editor or takes a saved deck; the landscape room only
// takes a saved deck and previews it.
#include "features/duel/dream_runner.h"
#include "features/duel/dream_view.h"
#include "shell/main.h"
#include "shell/selection_memory.h"
#include "ui/kit/set_picker.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

namespace {

// Keeps string ids only. A room without the list gives an empty array.
Json room_eligible(const Json& room) {
  Json ids = Json::array();
  if (const Json* list = vaq::model::get_array(room, "eligible"))
    for (const Json& e : *list)
      if (const Json* id = e.is_object() ? vaq::model::find(e, "id") : nullptr; id && id->is_string()) ids.push_back(*id);
  return ids;
}

}  // namespace

void dream_view::seat_labels(Node& parent, const std::string& seat, const Rect2& rect) {
  // At most 110, so panels 200 and 130 high both get a 110 avatar, centred with 45 or 10 units
  // above and below.
  const float side = std::min(rect.size.y - 20, 110.0f);
  room_avatar(parent, seat, {rect.position.x + 14, rect.position.y + (rect.size.y - side) / 2, side, side});
  // The text begins 20 units right of the avatar, and its width leaves 14 units free at the
  // panel's right edge.
  const float x = rect.position.x + side + 34;
  const float w = rect.size.x - side - 48;
  // One line each: a long name ends in an ellipsis rather than growing into the echo line.
  auto& name = text_at(parent, "", {x, rect.position.y + rect.size.y / 2 - 52, w, 50}, 32);
  // sync_waiting finds both labels by these names and writes their text, which is why they are
  // created empty. The name ends 2 units above the panel's middle and the echo line starts 4 below
  // it.
  name.set_name("WaitingName_" + seat);
  auto& echo = text_at(parent, "", {x, rect.position.y + rect.size.y / 2 + 4, w, 40}, 24, MUTED());
  echo.set_name("WaitingEcho_" + seat);
  for (Label* label : {&name, &echo}) {
    label->set_wrap(TextWrap::None);
    label->set_overrun(TextOverrun::Ellipsis);
  }
}

void dream_view::build_waiting() {
  const std::string mine = vaq::model::get_text(room, "seat", "a");
  const std::string code = vaq::model::get_text(room, "code", "");
  // The code is captured by value, so the button does not depend on the room record that sync
  // replaces. Both layouts use this one action.
  auto copy = kit_action([this, code] {
    shell()._clipboard().set_text(code);
    shell().set_status("房间码已复制。");
  });
  if (mobile_landscape) {
    const float w = (cw - 24) / 2;
    panel(*canvas, {cx, 170, w, 200});
    seat_labels(*canvas, mine, {cx, 170, w, 200});
    panel(*canvas, {cx + w + 24, 170, w, 200});
    seat_labels(*canvas, other_seat(), {cx + w + 24, 170, w, 200});
    // Sits left of the two room buttons of the landscape header: it ends 20 units before the 370
    // they occupy.
    button(*canvas, "复制房间码", {logical_width - 24 - 370 - 260, 30, 240, 90}, copy).set_name("DreamCopyCode");
    // Below 1300 units the buttons take a row of their own under the chooser.
    const bool tight = cw < 1300;
    // The button row at 475 pushes the info line from 480 to 560 and the preview from 540 to 620.
    // The preview gives up the same 80 in height, so it ends at 800 in both cases.
    const float below = tight ? 80.0f : 0.0f;
    text_at(*canvas, "选择已保存的套牌", {cx, 395, 260, 70}, 28);
    auto& chooser = canvas->add<OptionButton>();
    chooser.set_name("RoomPreset");
    chooser.set_clip_contents(true);
    // On one row the chooser ends 20 units before the manage button; on a tight window it runs to
    // the content's right edge.
    place(*canvas, chooser, {cx + 270, 395, cw - 270 - (tight ? 0.0f : 520.0f), 70});
    room_presets = &chooser;
    OptionButton* c = &chooser;
    chooser.item_selected.connect([this, c](int index) {
      // Row 0 is the prompt and carries no deck. The pointer form of any_cast returns null for
      // another type instead of throwing.
      if (index <= 0) return;
      const auto* preset = std::any_cast<Json>(&c->item_metadata(index));
      if (preset) _dream_apply_preset(shell(), *preset);
    });
    fill_presets(chooser, "选择一套已保存的套牌", true);
    vaq::shell::selection_memory::bind(chooser, "dream_mobile_view/build_waiting/room_presets");
    vaq::ui::set_picker::attach(chooser);
    const Rect2 manage_rect = tight ? Rect2{cx, 475, 240, 70} : Rect2{cx + cw - 500, 395, 240, 70};
    auto& manage = button(*canvas, "管理我的套牌", manage_rect, kit_action([this] { manage_presets(); }));
    manage.set_name("DreamManageDecks");
    manage.set_disabled(busy() || ready());
    manage_button = &manage;
    const Rect2 lock_rect = tight ? Rect2{cx + 260, 475, 240, 70} : Rect2{cx + cw - 240, 395, 240, 70};
    // The caption is fixed when built, which is enough because a change of readiness alters the
    // layout key and rebuilds the screen. The action still checks readiness at the moment of the
    // press.
    auto& lock = filled(*canvas, ready() ? "取消准备" : "准备", lock_rect, kit_action([this] {
                          if (ready()) shell().start(_dream_run(shell(), "unready"));
                          else ready_deck();
                        }));
    lock.set_name("DreamReady");
    lock_button = &lock;
    auto& info = text_at(*canvas, "", {cx, 480 + below, cw, 44}, 26, MUTED());
    info.set_name("RoomDeckInfo");
    waiting_info = &info;
    auto& preview = canvas->add<Control>();
    preview.set_name("RoomDeckPreview");
    preview.set_mouse_filter(MouseFilter::Pass);
    place(*canvas, preview, {cx, 540 + below, cw, 260 - below});
    room_preview = &preview;
    // Fills the empty seat labels, the info line and the preview, and sets the button states. It
    // must come after the pointers above are stored.
    sync_waiting();
    return;
  }
  section("准备一场梦境", 290);
  button(*canvas, "复制房间码", {cx + cw - 250, 285, 250, 72}, copy).set_name("DreamCopyCode");
  panel(*canvas, {cx, 380, cw, 130});
  seat_labels(*canvas, mine, {cx, 380, cw, 130});
  panel(*canvas, {cx, 530, cw, 130});
  seat_labels(*canvas, other_seat(), {cx, 530, cw, 130});
  auto& lock = filled(*canvas, ready() ? "取消准备" : "准备", {cx, 690, 300, 80}, kit_action([this] {
                        if (ready()) shell().start(_dream_run(shell(), "unready"));
                        else ready_deck();
                      }));
  lock.set_name("DreamReady");
  lock_button = &lock;
  // A ready player gets no chooser in portrait, and room_presets stays null as rebuild left it.
  if (!ready()) {
    auto& chooser = canvas->add<OptionButton>();
    chooser.set_name("RoomPreset");
    chooser.set_clip_contents(true);
    place(*canvas, chooser, {cx + 320, 690, cw - 320, 80});
    room_presets = &chooser;
    OptionButton* c = &chooser;
    chooser.item_selected.connect([this, c](int index) {
      if (index <= 0) return;
      const auto* preset = std::any_cast<Json>(&c->item_metadata(index));
      if (preset) _dream_apply_preset(shell(), *preset);
    });
    fill_presets(chooser, "选用已保存的套牌", true);
    chooser.set_disabled(busy());
    vaq::shell::selection_memory::bind(chooser, "dream_view/build_waiting/presets");
  }
  // The card editor fills the rest of the portrait screen, and the sync after it writes the seat
  // labels.
  build_editor(true);
  sync_waiting();
}

// Refills the chooser from the reply's saved decks. Row 0 is the prompt, so the first deck is row
// 1, and every deck row carries its whole record for the selection handler.
void dream_view::fill_presets(OptionButton& option, const char* first, bool select_deck) {
  option.clear();
  option.add_item(first);
  option.set_item_metadata(0, Json());
  const Json eligible = room_eligible(room);
  int index = 1;
  int chosen = 0;
  if (const Json* decks = vaq::model::get_array(data, "decks"))
    for (const Json& preset : *decks) {
      std::string name = vaq::model::get_text(preset, "name", "");
      option.add_item(name.empty() ? "套牌" : name);
      option.set_item_metadata(index, preset);
      const Json cards = preset.value("cards", Json::array());
      // A deck that breaks the rule for this room stays listed but cannot be picked, which keeps
      // row numbers in step with the saved decks.
      option.set_item_disabled(index, !dream_valid_deck(shell(), cards, eligible));
      // Marks the first deck whose cards equal the room deck. JSON arrays compare in order, so the
      // same cards in another order do not match. An empty room deck matches nothing and leaves
      // the prompt selected.
      if (select_deck && chosen == 0 && !shell().dream_deck.empty() && cards == shell().dream_deck) chosen = index;
      ++index;
    }
  option.select(chosen);
}

void dream_view::sync_waiting() {
  // The lock button is null until a waiting screen has been built, so nothing is touched before
  // that.
  if (!lock_button) return;
  const bool has_guest = vaq::model::get_bool(room, "has_guest", false);
  for (const std::string seat : {"a", "b"}) {
    auto* name = dynamic_cast<Label*>(canvas->find_child("WaitingName_" + seat, false));
    auto* echo = dynamic_cast<Label*>(canvas->find_child("WaitingEcho_" + seat, false));
    // Seat "b" shows a waiting text until a guest has joined. Labels are written only when their
    // text differs.
    const std::string shown = seat == "b" && !has_guest ? std::string("等待另一位旅人") : seat_name(seat);
    const std::string text = shown + (vaq::model::get_bool(room, seat + "_ready", false) ? " · 已准备" : " · 未准备");
    if (name && name->text() != text) name->set_text(text);
    const std::string echo_text = echo_name(vaq::model::get_text(room, seat + "_echo", ""));
    if (echo && echo->text() != echo_text) echo->set_text(echo_text);
  }
  // What follows concerns the landscape chooser, info line and preview; portrait needs only the
  // seat labels from here.
  if (!mobile_landscape) return;
  const Json eligible = room_eligible(room);
  // Covers the decks, the eligible ids and the room deck, which decide the rows, their disabled
  // state and the marked one. The chooser is refilled only when this changes, not on every sync.
  const std::string fingerprint =
      Json::array({data.value("decks", Json::array()), eligible, shell().dream_deck, ready(), busy()}).dump();
  if (room_presets && fingerprint != preset_fingerprint) {
    preset_fingerprint = fingerprint;
    fill_presets(*room_presets, "选择一套已保存的套牌", true);
  }
  if (room_presets) room_presets->set_disabled(ready() || busy());
  const Json match = matching_preset();
  // A ready player can always cancel unless a request is running. A player who is not ready also
  // needs the room deck to match a usable saved deck.
  lock_button->set_disabled(busy() || (!ready() && match.empty()));
  if (manage_button) manage_button->set_disabled(busy() || ready());
  std::string info;
  const Json* decks = vaq::model::get_array(data, "decks");
  if (ready()) info = "已准备，等待双方进入对战。";
  else if (!decks || decks->empty()) info = "尚无可用套牌，请先到「我的套牌」组好并保存。";
  else if (match.empty()) info = "选择套牌后点击准备；这里仅预览，不修改卡牌。";
  else {
    std::string name = vaq::model::get_text(match, "name", "");
    info = "当前套牌：" + (name.empty() ? std::string("套牌") : name) + " · 15 张 · 普通与镭射同名算一种";
  }
  if (waiting_info && waiting_info->text() != info) waiting_info->set_text(info);
  sync_preview();
}

void dream_view::sync_preview() {
  if (!room_preview) return;
  // The deck is shown once the player is ready or while it matches a usable saved deck; otherwise
  // the prompt takes its place.
  const Json ids = ready() || !matching_preset().empty() ? shell().dream_deck : Json::array();
  // The room's card records are included, so a changed record redraws the faces even with the same
  // ids.
  const std::string fingerprint = Json::array({ids, room.value("cards", Json::object())}).dump();
  if (fingerprint == preview_fingerprint) return;
  preview_fingerprint = fingerprint;
  room_preview->queue_free_children();
  // Falls back to the content width while the control has no size yet.
  const float width = room_preview->size().x > 0 ? room_preview->size().x : cw;
  if (ids.empty()) {
    auto& label = text_at(*room_preview, "选择套牌后在这里预览 15 张卡牌", {0, 80, width, 60}, 28, MUTED());
    label.set_horizontal_alignment(TextAlign::Center);
    return;
  }
  const Json records = catalog();
  // Fifteen equal slots in one row. At a width of 1500 a slot is 100, the card min(94, 90) = 90
  // wide and 160 high, with 5 units free on each side.
  const float slot = width / 15;
  const float card_w = std::min(94.0f, slot - 10);
  const float card_h = card_w * 16 / 9;
  int i = 0;
  for (const Json& id : ids) {
    // An id missing from the catalog still gets a face, with the id as its name, so the other
    // cards keep their slots.
    const Json* found = id.is_string() ? vaq::model::find(records, id.get<std::string>()) : nullptr;
    Json record = found ? *found : Json{{"name", id.is_string() ? id.get<std::string>() : std::string()}};
    auto& face = card(*room_preview, record, {slot * static_cast<float>(i) + (slot - card_w) / 2, 20, card_w, card_h});
    // The record is captured by copy because it is local to this pass of the loop.
    face.pressed.connect([this, record] { show_card(record); });
    ++i;
  }
}

// The first saved deck with exactly the room deck's cards, in the same order, that also passes the
// room's deck rule. An empty object means none, which callers test with empty().
Json dream_view::matching_preset() const {
  const Json eligible = room_eligible(room);
  if (const Json* decks = vaq::model::get_array(data, "decks"))
    for (const Json& preset : *decks) {
      const Json cards = preset.value("cards", Json::array());
      if (cards == shell().dream_deck && dream_valid_deck(shell(), cards, eligible)) return preset;
    }
  return Json::object();
}

void dream_view::ready_deck() {
  // Landscape accepts saved decks only, so without a match it reports that and sends nothing.
  // Portrait sends the deck as it was picked in the editor.
  if (mobile_landscape && matching_preset().empty()) {
    shell().set_status("请先选择一套已保存且可用的套牌。");
    return;
  }
  Json args = Json::object();
  args["cards"] = shell().dream_deck;
  shell().start(_dream_run(shell(), "ready", args));
}

void dream_view::manage_presets() {
  // Does nothing while a request is running or the player is ready, matching the disabled state of
  // the button.
  if (busy() || ready()) return;
  // The shell's fields are set before the request starts, so the lobby opens on the saved decks.
  // Editing must be off because rebuild checks it before the tab.
  shell().dream_room.clear();
  shell().dream_tab = "我的套牌";
  shell().dream_editing = false;
  shell().start(_dream_run(shell(), "lobby"));
}

}  // namespace vaq::features
