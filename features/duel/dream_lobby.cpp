// Outside rooms: the lobby (start or return, join by code, public rooms page by page), the
// "我的套牌" and "最近对局" tabs, and the list mechanism the three share.
#include <cstdio>

#include "engine/gui/scroll_container.h"
#include "features/duel/dream_runner.h"
#include "features/duel/dream_view.h"
#include "model/text.h"
#include "shell/main.h"
#include "ui/kit/mobile_paging.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

namespace {

// Any value other than null counts as an active room, whether it is a string or a number.
bool has_active(const Json& data) {
  const Json* active = vaq::model::find(data, "active_id");
  return active && !active->is_null();
}

// A string id is taken without its JSON quotes and another type is written out as JSON, so the
// number 42 becomes "42".
std::string active_text(const Json& data) {
  const Json* active = vaq::model::find(data, "active_id");
  if (!active || active->is_null()) return "";
  return active->is_string() ? active->get<std::string>() : active->dump();
}

// Checks the length alone, after trimming: ten characters with a space on either side still pass.
bool joinable_code(const std::string& typed) {
  return vaq::model::text::length(vaq::model::text::trim(typed)) == 10;
}

}  // namespace

// Builds the widgets and keeps pointers to those that change later: the join button, the pager and
// the list root. The rows come from sync_list, which has to run last because it needs these
// pointers and m_list_tab.
void dream_view::build_lobby() {
  const bool active = has_active(data);
  const float top = mobile_landscape ? 170 : 290;
  Rect2 start{cx, top, cw, 220}, join{cx, top + 240, cw, 220};
  if (mobile_landscape) {
    // The two panels share the column less a gap of 24, so a column of 1000 gives 488 each. The
    // tight layout below therefore applies to columns narrower than 1064.
    const float w = (cw - 24) / 2;
    start = {cx, top, w, 230};
    join = {cx + w + 24, top, w, 230};
  }
  // Side by side panels of a narrow landscape window: a smaller hint, the field over its button.
  const bool tight = mobile_landscape && start.size.x < 520;
  panel(*canvas, start).set_name("DreamStartPanel");
  text_at(*canvas, active ? "你有一场未结束的梦境" : "发起一场梦境", {start.position.x + 30, start.position.y + 20, start.size.x - 60, 56}, 36);
  text_at(*canvas, active ? "请先返回当前房间" : "创建房间，等待另一位旅人。",
          {start.position.x + 30, start.position.y + 80, start.size.x - 60, 44}, tight ? 20 : 26, MUTED());
  // The width is capped at 300 and shrinks with the panel, keeping a margin of 30 on both sides.
  const Rect2 start_button{start.position.x + 30, start.position.y + 134, std::min(300.0f, start.size.x - 60),
                           mobile_landscape ? 90.0f : 72.0f};
  if (active) {
    // The id is copied into the action, so the button opens the room that was active when the page
    // was built, even if data is replaced meanwhile.
    const std::string id = active_text(data);
    filled(*canvas, "返回我的房间", start_button, kit_action([this, id] { shell().start(_dream_open(shell(), id)); }))
        .set_name("DreamReturn");
  } else {
    filled(*canvas, "创建房间", start_button, kit_action([this] {
             Json args = Json::object();
             args["mode"] = "collection";
             shell().start(_dream_run(shell(), "create", args));
           })).set_name("DreamCreate");
  }

  panel(*canvas, join).set_name("DreamJoinPanel");
  text_at(*canvas, "凭房间码加入", {join.position.x + 30, join.position.y + 20, join.size.x - 60, 56}, 36);
  auto& field = canvas->add<LineEdit>();
  field.set_name("DreamRoomCode");
  field.set_placeholder("输入 10 位房间码");
  if (mobile_landscape) field.set_max_length(10);
  // The typed code is kept in the shell, not in the field, so a page built anew shows it again.
  field.set_text(shell().dream_code);
  field.set_editable(!active);
  field.set_font_size(30);
  if (tight) place(*canvas, field, {join.position.x + 30, join.position.y + 76, join.size.x - 60, 58});
  else place(*canvas, field, {join.position.x + 30, join.position.y + 100, join.size.x - 290, 72});
  code_field = &field;
  const Rect2 go_rect = tight ? Rect2{join.position.x + 30, join.position.y + 140, 210, 80}
                              : Rect2{join.position.x + join.size.x - 240, join.position.y + 100, 210, mobile_landscape ? 90.0f : 72.0f};
  auto& go = filled(*canvas, "加入", go_rect, kit_action([this] { join_code(); }));
  go.set_name("DreamJoin");
  // The same three conditions are applied again on every edit below, and join_code tests them once
  // more because submitting the field does not go through this button.
  go.set_disabled(busy() || active || !joinable_code(shell().dream_code));
  join_button = &go;
  field.text_changed.connect([this](const std::string& text) {
    shell().dream_code = text;
    if (join_button) join_button->set_disabled(busy() || has_active(data) || !joinable_code(text));
  });
  field.text_submitted.connect([this](const std::string&) { join_code(); });

  // Both orientations leave 20 below the panels: landscape panels end at top + 230, and the
  // portrait join panel ends at top + 460.
  const float list_top = mobile_landscape ? top + 250 : top + 480;
  section("公开房间", list_top);
  if (!mobile_landscape)
    text_at(*canvas, "无需好友，即可加入。", {cx + 220, list_top + 10, cw - 220, 44}, 26, MUTED());
  const float pager_y = mobile_landscape ? 772 : 1700;
  // The list starts 70 under its heading and stops 20 above the pager. In portrait, list_top is
  // 290 + 480 = 770, so the area is 840 high and ends at 1680 with the pager at 1700.
  list_root = &scroll_area({cx, list_top + 70, cw, pager_y - list_top - 90});
  if (mobile_landscape) {
    auto& previous = button(*canvas, "上一页", {cx, pager_y, 130, 56}, kit_action([this] { _dream_page_change(shell(), -1); }));
    auto& page = canvas->add<LineEdit>();
    page.set_name("DreamPage");
    page.set_alignment(TextAlign::Center);
    place(*canvas, page, {cx + 146, pager_y, 86, 56});
    vaq::ui::mobile_paging::apply(page, vaq::ui::mobile_paging::kind::field);
    page.text_submitted.connect([this, &page](const std::string& text) {
      int wanted = 0;
      // Only a plain positive number is accepted. Comparing it with the trimmed text rejects what
      // sscanf lets through, such as "3x" or "03", and the field then goes back to the current
      // page.
      if (std::sscanf(text.c_str(), "%d", &wanted) == 1 && wanted >= 1 && std::to_string(wanted) == vaq::model::text::trim(text)) {
        // The change is passed as a difference, and pages are stored from 0 but shown from 1.
        // Typing 3 on the first page gives 3 - 1 - 0 = 2.
        _dream_page_change(shell(), wanted - 1 - shell().dream_page);
      } else {
        page.set_text(std::to_string(shell().dream_page + 1));
      }
    });
    // Landscape sets this field and portrait sets page_label instead, which is why sync_list tests
    // both pointers before use.
    lobby_page_input = &page;
    auto& next = button(*canvas, "下一页", {cx + 248, pager_y, 130, 56}, kit_action([this] { _dream_page_change(shell(), 1); }));
    previous_button = &previous;
    next_button = &next;
  } else {
    auto& previous = button(*canvas, "上一页", {cx, pager_y, 220, 76}, kit_action([this] { _dream_page_change(shell(), -1); }));
    auto& label = text_at(*canvas, "", {cx + 240, pager_y, cw - 480, 76}, 28);
    label.set_name("DreamPage");
    label.set_horizontal_alignment(TextAlign::Center);
    page_label = &label;
    auto& next = button(*canvas, "下一页", {cx + cw - 220, pager_y, 220, 76}, kit_action([this] { _dream_page_change(shell(), 1); }));
    previous_button = &previous;
    next_button = &next;
  }
  previous_button->set_name("DreamPrevious");
  next_button->set_name("DreamNext");
  // Has to be set before sync_list, which picks the data member, the empty text and the row
  // builder by this name.
  m_list_tab = "大厅";
  sync_list();
}

// Serves both list tabs, with the tab name as heading. The deck tab adds a hint and a button, so
// its list starts 40 lower.
void dream_view::build_list_page() {
  const std::string tab = shell().dream_tab;
  const float top = mobile_landscape ? 170 : 290;
  section(tab, top);
  float list_top = top + 80;
  if (tab == "我的套牌") {
    text_at(*canvas, "收藏里的 15 种记忆，组成你自己的梦。", {cx, top + 64, cw - 320, 44}, 26, MUTED());
    // Finds the lowest unused slot from 1 to 12, and 0 means that all are taken. With decks in
    // slots 1, 2 and 4 the result is 3, and without a deck list it is 1.
    std::int64_t free_slot = 0;
    const Json* decks = vaq::model::get_array(data, "decks");
    for (std::int64_t slot = 1; slot <= 12 && free_slot == 0; ++slot) {
      bool taken = false;
      if (decks)
        for (const Json& d : *decks) taken = taken || vaq::model::get_int(d, "slot", 0) == slot;
      if (!taken) free_slot = slot;
    }
    // The slot is fixed when the page is built, as the action captures its value. At 0 the button
    // is disabled just below, so 0 is not offered as a slot.
    auto& add = filled(*canvas, "＋ 新建套牌", {cx + cw - 300, top, 300, mobile_landscape ? 90.0f : 76.0f},
                       kit_action([this, free_slot] { _dream_edit_preset(shell(), free_slot); }));
    add.set_name("DreamNewDeck");
    if (free_slot == 0) add.set_disabled(true);
    list_top = top + 120;
  }
  const float bottom = mobile_landscape ? 830 : PORTRAIT_HEIGHT - 100;
  list_root = &scroll_area({cx, list_top, cw, bottom - list_top});
  m_list_tab = tab;
  sync_list();
}

// Works in two steps. The pager is refreshed on every call, because the busy state and page number
// are not part of the fingerprint, and the rows are rebuilt only when the fingerprint differs from
// the last one.
void dream_view::sync_list() {
  if (!list_root) return;
  const std::string tab = m_list_tab;
  if (tab == "大厅") {
    const bool more_pages = vaq::model::get_bool(data, "room_has_more", false);
    if (previous_button) previous_button->set_disabled(busy() || shell().dream_page <= 0);
    if (next_button) next_button->set_disabled(busy() || !more_pages);
    if (page_label) page_label->set_text("第 " + std::to_string(shell().dream_page + 1) + " 页");
    // While the player is typing a page number the field is left alone, or a refresh would
    // overwrite the input.
    if (lobby_page_input && !lobby_page_input->has_focus())
      lobby_page_input->set_text(std::to_string(shell().dream_page + 1));
  }
  const char* member = tab == "大厅" ? "rooms" : tab == "我的套牌" ? "decks" : "recent";
  const Json* listed = vaq::model::get_array(data, member);
  // A missing list is treated as an empty one, so it leads to the empty text and not to an error.
  const Json rows = listed ? *listed : Json::array();
  // The active id and the deck catalog are included because rows depend on them: an active room
  // disables the join buttons, and the catalog supplies the card faces. A change in either must
  // rebuild rows that are themselves unchanged.
  const std::string fingerprint =
      Json::array({rows, data.value("active_id", Json()), data.value("deck_catalog", Json::object())}).dump();
  if (fingerprint == list_fingerprint) return;
  list_fingerprint = fingerprint;
  list_root->queue_free_children();
  if (rows.empty()) {
    const char* text = tab == "大厅" ? (mobile_landscape ? "大厅还很安静，创建房间邀请朋友吧。" : "大厅还很安静，创建一个房间邀请朋友吧。")
                       : mobile_landscape ? "暂无记录。"
                       : tab == "我的套牌" ? "还没有套牌，先保存一套常用组合吧。"
                                           : "还没有最近对局。";
    // The minimum width of the list root serves as the column width here and in the row builders.
    // Code that sets the minimum size must therefore pass the same width on and change only the
    // height.
    auto& label = text_at(*list_root, text, {0, 40, list_root->custom_minimum_size().x, 80}, mobile_landscape ? 30 : 32, MUTED());
    label.set_name("DreamListEmpty");
    label.set_horizontal_alignment(TextAlign::Center);
    list_root->set_custom_minimum_size({list_root->custom_minimum_size().x, mobile_landscape ? 200.0f : 300.0f});
  } else if (tab == "大厅") {
    room_rows(rows);
  } else if (tab == "我的套牌") {
    deck_rows(rows);
  } else {
    recent_rows(rows);
  }
  if (mobile_landscape)
    if (auto* scroll = dynamic_cast<ScrollContainer*>(list_root->parent())) vaq::ui::touch_scroll::queue_configure(*scroll);
}

// Stacks rows of fixed height and adds up y, which at the end gives the height the list needs to
// scroll: four portrait rows make 600.
void dream_view::room_rows(const Json& rows) {
  const float w = list_root->custom_minimum_size().x;
  const float h = mobile_landscape ? 130 : 150;
  const bool active = has_active(data);
  float y = 0;
  int index = 0;
  for (const Json& row : rows) {
    auto& holder = list_root->add<Control>();
    holder.set_name("DreamRoomRow_" + std::to_string(index++));
    holder.set_mouse_filter(MouseFilter::Pass);
    holder.set_rect({{0, y}, {w, h}});
    // The avatar is a square 30 smaller than the row and starts at x = 10. Text starting at x = h
    // is thus 20 clear of it in both orientations.
    avatar(holder, vaq::model::get_text(row, "host_avatar_url", ""), {10, 15, h - 30, h - 30});
    const std::string host_name = vaq::model::get_text(row, "host_name", "");
    text_at(holder, host_name.empty() ? "旅人" : host_name, {h, 10, w * 0.45f, 44}, 30);
    text_at(holder, echo_name(vaq::model::get_text(row, "host_echo", "")), {h, 56, w * 0.45f, 36}, 22, MUTED());
    const std::string code = vaq::model::get_text(row, "code", "");
    text_at(holder, code, {h + w * 0.45f, 10, w * 0.3f, 44}, 28).set_name("DreamRoomCodeText");
    const bool playing = vaq::model::get_text(row, "status", "") == "playing";
    const bool full = vaq::model::get_bool(row, "full", false);
    const std::int64_t players = vaq::model::get_int(row, "players", 1);
    // Playing is tested before full, here and in the caption, so a full room whose game has begun
    // reads as playing and not as waiting.
    const std::string state = std::to_string(players) + " / 2 人 · " + (playing ? "对战中" : full ? "等待准备" : "等待玩家");
    text_at(holder, state, {h + w * 0.45f, 56, w * 0.3f, 36}, 22, MUTED());
    const std::string caption = playing ? "对战中" : full ? "已满" : "加入房间";
    const bool joinable = !playing && !full;
    // The code is captured by value because row refers to a list that is local to sync_list and is
    // gone by the time the button is pressed.
    auto& b = button(holder, caption, {w - 220, (h - 72) / 2, 210, 72}, kit_action([this, code] {
                       Json args = Json::object();
                       args["code"] = code;
                       shell().start(_dream_run(shell(), "join", args));
                     }),
                     mobile_landscape || joinable);
    b.set_name("DreamJoinRoom");
    // A player with an active room cannot join another, and join_code applies the same rule to
    // typed codes.
    b.set_disabled(!joinable || busy() || active);
    if (!mobile_landscape) line(holder, {0, h - 1}, {w, h - 1});
    y += h;
  }
  list_root->set_custom_minimum_size({w, std::max(y, mobile_landscape ? 200.0f : 300.0f)});
}

void dream_view::recent_rows(const Json& rows) {
  const float w = list_root->custom_minimum_size().x;
  const float h = mobile_landscape ? 100 : 110;
  float y = 0;
  for (const Json& row : rows) {
    auto& holder = list_root->add<Control>();
    holder.set_name("DreamRecentRow");
    holder.set_mouse_filter(MouseFilter::Pass);
    holder.set_rect({{0, y}, {w, h}});
    text_at(holder, "房间  " + vaq::model::get_text(row, "code", ""), {10, 0, w - 260, h}, 30);
    const Json* raw = vaq::model::find(row, "id");
    // As in active_text, an id that is not a string is written out as JSON, and a missing one
    // becomes an empty string.
    const std::string id = !raw ? "" : raw->is_string() ? raw->get<std::string>() : raw->dump();
    button(holder, "查看对局", {w - 240, (h - 72) / 2, 230, 72}, kit_action([this, id] { shell().start(_dream_open(shell(), id)); }))
        .set_name("DreamViewRoom");
    if (!mobile_landscape) line(holder, {0, h - 1}, {w, h - 1});
    y += h;
  }
  list_root->set_custom_minimum_size({w, std::max(y, mobile_landscape ? 200.0f : 300.0f)});
}

// Lays the decks out as a grid of three columns in landscape and one in portrait. A width of 1000
// gives landscape panels of (1000 - 40) / 3 = 320.
void dream_view::deck_rows(const Json& rows) {
  const float w = list_root->custom_minimum_size().x;
  const int per_row = mobile_landscape ? 3 : 1;
  const float gap = 20;
  const float pw = (w - gap * static_cast<float>(per_row - 1)) / static_cast<float>(per_row);
  const float ph = mobile_landscape ? 470 : 360;
  // Held for the whole loop because the record pointers below point into it.
  const Json records = catalog();
  int i = 0;
  for (const Json& preset : rows) {
    // Remainder and quotient of the index give column and row: with three columns, index 4 is the
    // second column of the second row.
    const float x = static_cast<float>(i % per_row) * (pw + gap);
    const float y = static_cast<float>(i / per_row) * (ph + gap);
    ++i;
    auto& holder = list_root->add<Control>();
    holder.set_name("DreamDeckRow");
    holder.set_mouse_filter(MouseFilter::Pass);
    holder.set_rect({{x, y}, {pw, ph}});
    panel(holder, {0, 0, pw, ph}).set_mouse_filter(MouseFilter::Ignore);
    const std::int64_t slot = vaq::model::get_int(preset, "slot", 0);
    char number[8];
    std::snprintf(number, sizeof number, "%02d", static_cast<int>(slot));
    std::string name = vaq::model::get_text(preset, "name", "");
    if (name.empty()) name = "未命名套牌";
    text_at(holder, std::string(number) + "  " + name, {24, 16, pw - 48, 50}, 32).set_name("DreamDeckTitle");
    const Json* cards = vaq::model::get_array(preset, "cards");
    const float card_w = mobile_landscape ? 110 : 120;
    const float card_h = card_w * 16 / 9;
    // Shows at most the first three cards, fewer if the deck has fewer, and none without a card
    // list.
    for (int k = 0; k < 3 && cards && k < static_cast<int>(cards->size()); ++k) {
      const Json& id = (*cards)[static_cast<std::size_t>(k)];
      const Json* record = id.is_string() ? vaq::model::find(records, id.get<std::string>()) : nullptr;
      // An id that is not in the catalog still gets a face, with the id itself as its name.
      Json shown = record ? *record : Json{{"name", id.is_string() ? id.get<std::string>() : std::string()}};
      // Landscape leaves 14 between the faces. Portrait overlaps them by 10, at 24, 134 and 244,
      // so the last ends at 364 before the text column at 400.
      const float left = mobile_landscape ? 24 + static_cast<float>(k) * (card_w + 14) : 24 + static_cast<float>(k) * (card_w - 10);
      auto& face = card(holder, shown, {left, 76, card_w, card_h});
      face.set_mouse_filter(MouseFilter::Ignore);
      if (!mobile_landscape) {
        face.set_pivot_offset({card_w / 2, card_h / 2});
        // The three faces turn by -5, 0 and 5 degrees, converted to radians. The pivot set above
        // keeps each turning about its own centre.
        face.set_rotation(static_cast<float>(k - 1) * 5.0f * 3.14159265f / 180.0f);
      }
    }
    const bool valid = vaq::model::get_bool(preset, "valid", false);
    const float info_x = mobile_landscape ? 24 : 400;
    const float info_y = mobile_landscape ? 76 + card_h + 12 : 90;
    text_at(holder, valid ? "15 种记忆 · 已保存" : "部分卡牌已不可用，请更新", {info_x, info_y, pw - info_x - 24, 44}, 24, MUTED())
        .set_name("DreamDeckState");
    const float by = mobile_landscape ? ph - 90 : 240;
    // In landscape the 72 covers the left margin, the gap between the buttons and the right margin
    // at 24 each, so a panel of 320 gives buttons of 124.
    const float bw = mobile_landscape ? (pw - 72) / 2 : 190;
    filled(holder, "编辑套牌", {info_x, by, bw, mobile_landscape ? 70.0f : 76.0f}, kit_action([this, slot] { _dream_edit_preset(shell(), slot); }))
        .set_name("DreamEditDeck");
    // The action outlives this loop, so it gets its own copy of the whole preset.
    Json copy = preset;
    button(holder, "删除", {info_x + bw + 24, by, bw, mobile_landscape ? 70.0f : 76.0f},
           kit_action([this, copy] { _dream_delete_preset(shell(), copy); }))
        .set_name("DreamDeleteDeck");
  }
  // Rounds up to full lines: four decks in three columns give (4 + 2) / 3 = 2, and two landscape
  // lines need 2 * 490 = 980.
  const int lines = (i + per_row - 1) / per_row;
  list_root->set_custom_minimum_size({w, std::max(static_cast<float>(lines) * (ph + gap), mobile_landscape ? 200.0f : 300.0f)});
}

// Reached from the join button and from submitting the field. It reads the code from the shell,
// which the text_changed handler keeps current.
void dream_view::join_code() {
  std::string code = vaq::model::text::trim(shell().dream_code);
  // Raises only the letters a to z, so "ab12" becomes "AB12". Bytes of other characters are
  // untouched and the length stays the same.
  for (char& c : code)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // Submitting the field can arrive while the button is disabled, so the conditions are checked
  // here before a request is started.
  if (vaq::model::text::length(code) != 10 || has_active(data) || busy()) return;
  Json args = Json::object();
  args["code"] = code;
  shell().start(_dream_run(shell(), "join", args));
}

}  // namespace vaq::features
