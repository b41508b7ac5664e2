// The frame every duel screen shares: accessors, the layout key, rebuild or refresh in place,
// header, footer, sidebar, seat avatars and the fit.
#include "features/duel/dream_view.h"

#include <algorithm>

#include "engine/gui/scroll_container.h"
#include "features/duel/dream_runner.h"
#include "model/text.h"
#include "shell/main.h"
#include "ui/kit/profile_image.h"
#include "ui/kit/readable_text.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

dream_view::dream_view() { set_name("dream_view"); }

dream_mobile_view::dream_mobile_view() { set_name("dream_mobile_view"); }

// The shell pointer is stored first because sync returns at once without it and shell()
// dereferences it. The layout key is still empty on a fresh view, so the closing sync always takes
// the rebuild path and draws the first screen.
void dream_view::build(vaq::shell::main& shell) {
  m_shell = &shell;
  setup(vaq::ui::shell_host::of(shell));
  if (mobile_landscape) set_meta("mobile_landscape", true);
  sync();
}

// ======================= Accessors =======================

bool dream_view::ready() const {
  // Outside a room nobody is ready. Inside one, the answer is the flag of the player's own seat:
  // seat "b" reads "b_ready", and a record without a seat counts as "a".
  if (room.empty()) return false;
  return vaq::model::get_bool(room, vaq::model::get_text(room, "seat", "a") + "_ready", false);
}

std::string dream_view::other_seat() const { return vaq::model::get_text(room, "seat", "a") == "b" ? "a" : "b"; }

// Ids the player may put in a deck, taken from the room's own list inside a room and from the
// lobby reply otherwise. A missing list gives an empty array, never null.
Json dream_view::eligible_ids() const {
  Json ids = Json::array();
  const Json* list = room.empty() ? vaq::model::get_array(data, "deck_eligible") : vaq::model::get_array(room, "eligible");
  if (!list) return ids;
  // Entries are records, and only their id is kept. A numeric id is turned into text so callers
  // compare strings: {"id":"x1"}, {"id":7} and {} give "x1" and "7".
  for (const Json& entry : *list) {
    const Json* id = entry.is_object() ? vaq::model::find(entry, "id") : nullptr;
    if (id && id->is_string()) ids.push_back(*id);
    else if (id && id->is_number()) ids.push_back(id->dump());
  }
  return ids;
}

// Card records keyed by id, from the same two sources as eligible_ids, so an id and its record
// belong together. The result is a copy.
Json dream_view::catalog() const {
  const Json* records = room.empty() ? vaq::model::get_object(data, "deck_catalog") : vaq::model::get_object(room, "cards");
  return records ? *records : Json::object();
}

// Returns a reference into the shell's own fields, so picks outlive a rebuild of this view. The
// lobby edits the saved-deck draft and a room edits the room deck; the two never mix. Anything
// that is not an array is replaced by an empty one first, so callers can append straight away.
Json& dream_view::current_selection() {
  Json& list = room.empty() ? shell().dream_preset_cards : shell().dream_deck;
  if (!list.is_array()) list = Json::array();
  return list;
}

std::string dream_view::echo_name(const std::string& value) {
  return value.empty() ? "未佩戴回响名" : "回响名 · " + value;
}

std::string dream_view::seat_name(const std::string& seat) const {
  const std::string name = vaq::model::get_text(room, seat + "_name", "");
  return name.empty() ? "旅人" : name;
}

// ======================= Sync and rebuild =======================

void dream_view::sync() {
  if (!m_shell) return;
  // The reply is copied, and a reply or room of the wrong type becomes an empty object. An empty
  // room is how the rest of the view recognises the lobby.
  const Json& reply = shell().cloud->dream_data;
  data = reply.is_object() ? reply : Json::object();
  const Json* record = vaq::model::get_object(data, "room");
  room = record ? *record : Json::object();
  // Holds what decides which widgets exist. The player's own readiness is here because the waiting
  // room changes its buttons and chooser with it. A value that only alters text or enabled states
  // belongs in the sync methods instead, since a change here discards the whole canvas.
  const Json key = Json::array({shell().server_mode(), data.empty(), vaq::model::get_text(room, "id", ""),
                                vaq::model::get_text(room, "status", ""), shell().dream_tab, shell().dream_editing,
                                shell().dream_preset_slot, narrow, ready(), data.value("active_id", Json())});
  if (key.dump() != layout_key) {
    layout_key = key.dump();
    rebuild();
  } else {
    // With the same key the widgets still stand, so only the methods of the shown screen run. A
    // room that is neither playing nor waiting has no refresh here.
    const std::string status = vaq::model::get_text(room, "status", "");
    if (status == "playing") {
      sync_battle();
    } else if (status == "waiting") {
      sync_editor();
      sync_waiting();
    } else if (room.empty() && shell().dream_editing) {
      sync_editor();
    } else if (room.empty()) {
      sync_list();
    }
  }
  // These run after either path, once the data and widgets are current. Avatars need their own
  // pass because their addresses are not part of the layout key.
  check_reveal();
  sync_avatars();
  _fit();
}

void dream_view::rebuild() {
  // The tween is stopped before the layer it belongs to goes away. The card detail is looked up on
  // the view itself, not the canvas, so it is removed separately.
  if (reveal_tween) reveal_tween->kill();
  close_modal();
  if (Control* detail = dynamic_cast<Control*>(find_child(CARD_DETAIL, false))) detail->queue_free();
  canvas->queue_free_children();
  // These raw pointers refer to children of the canvas just emptied. They must be null before
  // building, because each screen sets only its own and the refresh methods use null to tell that
  // a widget is absent. A new pointer field to a canvas child needs resetting here too.
  list_root = grid_root = room_preview = nullptr;
  code_field = nullptr;
  join_button = previous_button = next_button = save_button = lock_button = clear_button = nullptr;
  quick_button = clear_deck_button = editor_extra = manage_button = nullptr;
  card_previous = card_next = nullptr;
  card_page_input = lobby_page_input = nullptr;
  page_label = selection_label = selection_names = opponent_state = round_label = score_label = nullptr;
  waiting_info = card_total = nullptr;
  room_presets = nullptr;
  own_hand = other_hand = nullptr;
  selected_card_rows.clear();
  variant_buttons.clear();
  grid_cards.clear();
  // Cleared fingerprints make the next refresh fill the new, empty containers even if the data did
  // not change.
  list_fingerprint.clear();
  grid_fingerprint.clear();
  preset_fingerprint.clear();
  preview_fingerprint.clear();
  report_time = nullptr;
  reveal_layer = nullptr;
  reveal_button = nullptr;
  room_avatars.clear();
  m_locked.clear();
  m_list_tab.clear();

  // The frame comes first: it sets cx, cw and the logical height that the screens below use for
  // their positions.
  build_frame();
  const std::string status = vaq::model::get_text(room, "status", "");
  // The order matters: without a reply there is nothing to list, and an open editor takes
  // precedence over the selected tab. Any room status other than playing or waiting lands on the
  // finished screen.
  if (room.empty()) {
    build_sidebar();
    if (data.empty()) empty(dream_text::CONNECTING);
    else if (shell().dream_editing) build_editor(false);
    else if (shell().dream_tab != "大厅") build_list_page();
    else build_lobby();
  } else if (status == "playing") {
    build_battle();
  } else if (status == "waiting") {
    build_waiting();
  } else {
    build_finished();
  }
}

// ======================= Header, footer, sidebar =======================

void dream_view::build_frame() {
  logical_height = PORTRAIT_HEIGHT;
  size_canvas();
  cx = 40;
  cw = 820;
  auto& home = button(*canvas, "", {40, 40, 100, 100}, kit_action::go_to(*host, vaq::ui::kit_host::HOME), false, true);
  home.set_name("DreamHome");
  _doodle(home, "home", {8, 8, 84, 84});
  text_at(*canvas, "梦境对决", {160, 36, 380, 70}, 50).set_name("DreamTitle");
  const std::string subtitle =
      room.empty() ? std::string("在梦里，让收藏相遇。") : "房间码  " + vaq::model::get_text(room, "code", "");
  text_at(*canvas, subtitle, {162, 116, 390, 40}, 26, MUTED()).set_name("DreamSubtitle");
  if (room.empty()) {
    button(*canvas, "玩法说明", {640, 40, 220, 72}, kit_action([this] { rules(); }), false, true).set_name("DreamRules");
    std::string season = "梦境试演";
    if (const Json* settings = vaq::model::get_object(data, "settings"))
      season = vaq::model::get_text(*settings, "season", "梦境试演");
    // Cuts the suffix out of the caption, so "梦境试演 · 第一季" shows as "梦境试演". Position and length are
    // both in bytes, which keeps the UTF-8 text whole.
    if (const auto at = season.find(" · 第一季"); at != std::string::npos) season.erase(at, std::string(" · 第一季").size());
    auto& caption = text_at(*canvas, season, {640, 116, 220, 36}, 22, MUTED());
    caption.set_name("DreamSeason");
    caption.set_horizontal_alignment(TextAlign::Center);
  } else {
    button(*canvas, "战报", {560, 40, 140, 72}, kit_action([this] { open_report(); })).set_name("DreamReport");
    button(*canvas, "更多", {720, 40, 140, 72}, kit_action([this] { more(); })).set_name("DreamMore");
  }
  auto& footer = text_at(*canvas, shell().status(), {cx, logical_height - 70, cw, 50}, 23, MUTED());
  footer.set_name("DreamStatus");
  set_status(&footer);
  footer.set_font_size(23);
}

void dream_view::build_sidebar() {
  // Each pair is the caption and the value kept in dream_tab. The value is compared in rebuild and
  // also forms the button's node name, so it cannot be changed here alone.
  static const std::pair<const char*, const char*> tabs[] = {
      {"对战大厅", "大厅"}, {"我的套牌", "我的套牌"}, {"最近对局", "最近对局"}};
  // Three buttons of 260 with gaps of 20 start at 40, 320 and 600, and the last ends at 860, the
  // right edge of the content.
  float x = cx;
  for (const auto& [caption, value] : tabs) {
    std::string tab = value;
    auto& b = button(*canvas, caption, {x, 180, 260, 80}, kit_action([this, tab] { _dream_tab_change(shell(), tab); }),
                     shell().dream_tab == tab);
    b.set_name(std::string("DreamTab_") + value);
    x += 280;
  }
}

void dream_mobile_view::build_frame() {
  logical_height = 900;
  size_canvas();
  // The content starts right of the 220-wide sidebar column and ends 24 short of the canvas edge,
  // since 280 + (logical_width - 304) is logical_width - 24.
  cx = 280;
  cw = logical_width - 304;
  const float right = logical_width - 24;
  // The landscape header of the kit, its title and subtitle kept clear of the buttons at the right.
  auto& home = button(*canvas, "", {24, 24, 90, 90}, kit_action::go_to(*host, vaq::ui::kit_host::HOME), false, true);
  home.set_name("DreamHome");
  _doodle(home, "home", {8, 8, 74, 74});
  text_at(*canvas, "梦境对战", {145, 24, 200, 80}, 46).set_name("HeaderTitle");
  // Left edge of the header buttons less a gap of 16. At a logical width of 1600, right is 1576;
  // in a room this gives 1576 - 370 - 16 = 1190, leaving the subtitle 1045 from its start at 145.
  const float buttons_left = right - (room.empty() ? 220.0f : 370.0f) - 16;
  text_at(*canvas, room.empty() ? std::string("在梦里，让收藏相遇。") : "房间码  " + vaq::model::get_text(room, "code", ""),
          {145, 122, std::max(200.0f, buttons_left - 145), 40}, 26, MUTED())
      .set_name("DreamSubtitle");
  if (room.empty()) {
    button(*canvas, "玩法说明", {right - 220, 30, 220, 90}, kit_action([this] { rules(); }), false, true).set_name("DreamRules");
  } else {
    button(*canvas, "战报", {right - 370, 30, 170, 90}, kit_action([this] { open_report(); })).set_name("DreamReport");
    button(*canvas, "更多", {right - 180, 30, 180, 90}, kit_action([this] { more(); })).set_name("DreamMore");
  }
  auto& footer = text_at(*canvas, shell().status(), {24, 850, logical_width - 450, 40}, 24, MUTED());
  footer.set_name("DreamStatus");
  set_status(&footer);
  footer.set_font_size(24);
  vaq::ui::touch_scroll::queue_configure(*page_scroll);
}

void dream_mobile_view::build_sidebar() {
  static const std::pair<const char*, const char*> tabs[] = {
      {"对战大厅", "大厅"}, {"我的套牌", "我的套牌"}, {"最近对局", "最近对局"}};
  // The buttons stand at 170, 270 and 370, so the last ends at 460, above the picture at 480.
  float y = 170;
  for (const auto& [caption, value] : tabs) {
    std::string tab = value;
    auto& b = button(*canvas, caption, {24, y, 220, 90}, kit_action([this, tab] { _dream_tab_change(shell(), tab); }),
                     shell().dream_tab == tab);
    b.set_name(std::string("DreamTab_") + value);
    y += 100;
  }
  _picture(*canvas, "梦境对决看板.png", {110, 132, 374, 230}, {24, 480, 220, 135});
  std::string season = "梦境试演";
  if (const Json* settings = vaq::model::get_object(data, "settings"))
    season = vaq::model::get_text(*settings, "season", "梦境试演");
  if (const auto at = season.find(" · 第一季"); at != std::string::npos) season.erase(at, std::string(" · 第一季").size());
  text_at(*canvas, season, {24, 625, 220, 40}, 26).set_name("DreamSeason");
  text_at(*canvas, "15 张组牌 · 5 回合\n每回合选择 3 张", {24, 670, 220, 90}, 22, MUTED());
  text_at(*canvas, "胜利奖励 50 碎片", {24, 765, 220, 40}, 22, MUTED());
}

// Recognises the page fields by node name, so such a field must be named before it is placed or it
// gets the larger size.
void dream_mobile_view::place(Node& parent, Control& node, const Rect2& rect) {
  Rect2 r = rect;
  // Single-line fields take the landscape field size; the two page fields keep theirs.
  if (auto* field = dynamic_cast<LineEdit*>(&node); field && node.name() != "DreamPage" && node.name() != "DreamCardPage") {
    r.size.y = 58;
    field->set_font_size(28);
  }
  dream_view::place(parent, node, r);
}

// ======================= Common pieces =======================

void dream_view::empty(const std::string& message) {
  const float top = mobile_landscape ? 180 : 300;
  auto& label = text_at(*canvas, message, {cx, top, cw, 120}, mobile_landscape ? 32 : 34, MUTED());
  label.set_name("DreamEmpty");
  label.set_horizontal_alignment(TextAlign::Center);
}

Label& dream_view::section(const std::string& title, float y) {
  // As wide as its words, so what stands beside it on the same line keeps clear.
  const float width = std::min(cw, 42.0f * static_cast<float>(vaq::model::text::length(title)) + 24.0f);
  auto& label = text_at(*canvas, title, {cx, y, width, 60}, 42);
  label.set_name("Section");
  return label;
}

// Returns the inner content node, which is where rows are added. Its width leaves 20 units free
// beside it, and its minimum height starts at 0.
Control& dream_view::scroll_area(const Rect2& rect) {
  auto& scroll = canvas->add<ScrollContainer>();
  scroll.set_name("DreamScroll");
  scroll.set_horizontal_enabled(false);
  place(*canvas, scroll, rect);
  auto& content = scroll.add<Control>();
  content.set_name("DreamScrollContent");
  content.set_mouse_filter(MouseFilter::Pass);
  content.set_custom_minimum_size({rect.size.x - 20, 0});
  if (mobile_landscape) vaq::ui::touch_scroll::queue_configure(scroll);
  return content;
}

Button& dream_view::filled(Node& parent, const std::string& title, const Rect2& rect, kit_action callback) {
  return button(parent, title, rect, std::move(callback), true);
}

// A key present in the room wins even when its text is empty. Only when the key is absent does the
// player's own seat fall back to the home profile; the other seat then has no address.
std::string dream_view::avatar_url(const std::string& seat) const {
  const std::string key = seat + "_avatar_url";
  if (room.contains(key)) return vaq::model::get_text(room, key, "");
  if (seat == vaq::model::get_text(room, "seat", "a")) return vaq::model::get_text(shell().home_profile, "avatar_url", "");
  return "";
}

void dream_view::room_avatar(Node& parent, const std::string& seat, const Rect2& rect) {
  const std::string url = avatar_url(seat);
  Control& made = avatar(parent, url, rect);
  made.set_name("SeatAvatar_" + seat);
  // Remembers the address shown, for sync_avatars to compare. One entry is kept per seat, so a
  // second avatar for the same seat takes over the refresh.
  room_avatars[seat] = {Weak<Control>(made), url};
}

void dream_view::sync_avatars() {
  for (auto& [seat, shown] : room_avatars) {
    const std::string url = avatar_url(seat);
    if (url == shown.second) continue;
    shown.second = url;
    Control* ring = shown.first.get();
    if (!ring) continue;
    for (const auto& child : ring->children())
      if (auto* picture = dynamic_cast<vaq::ui::profile_image*>(child.get())) {
        // The default picture goes in first, so the previous face does not stay while the new one
        // loads or when the address is now empty.
        picture->set_texture(vaq::ui::profile_image::default_avatar());
        if (!url.empty()) picture->show_url(url);
      }
  }
}

// ======================= Fit and per frame =======================

void dream_view::_fit() {
  if (!canvas) return;
  const bool wide_now = vaq::ui::is_wide_window(size());
  // The portrait view cannot lay itself out for a wide window, so it asks the shell for a
  // re-render and skips the fit. The flag keeps repeated fits from asking again.
  if (!mobile_landscape) {
    if (wide_now) {
      if (!m_render_asked) {
        m_render_asked = true;
        request_render();
      }
      return;
    }
    // Names the portrait base class on purpose, passing over the landscape fit of the direct base.
    social_paper::_fit();
    return;
  }
  if (!wide_now) {
    if (!m_render_asked) {
      m_render_asked = true;
      request_render();
    }
    return;
  }
  if (layout_safe != _home_safe_rect()) {
    // Rebuilt in place at the new width, without a re-render of the shell.
    layout_safe = _home_safe_rect();
    // Scales the safe area to a height of 900: a 2400 × 1080 area has scale 1.2 and a logical
    // width of 2000. The lower bound prevents division by zero for an area without height.
    logical_width = layout_safe.size.x / std::max(layout_safe.size.y / 900.0f, 0.001f);
    // An empty key forces the next sync to rebuild. That sync is deferred because this fit may
    // itself be running inside one, and the weak reference covers a view destroyed in the
    // meantime.
    layout_key.clear();
    Weak<dream_view> self(this);
    call_deferred([self] {
      if (dream_view* v = self.get()) v->sync();
    });
  }
  social_mobile_paper::_fit();
}

void dream_view::frame_step(double seconds) {
  social_mobile_paper::frame_step(seconds);
  // The reveal's countdown.
  if (reveal_layer.get()) {
    // Rounded up, so 0.1 seconds left still counts as 1 and the reveal ends only once the deadline
    // is reached. With 3.2 seconds left the result is 4, which the caption caps at 3.
    const double left = std::max(0.0, std::ceil(reveal_deadline - shell().now()));
    if (left <= 0) {
      skip_reveal();
    } else if (Button* skip = reveal_button.get()) {
      const std::string caption = "跳过（" + std::to_string(static_cast<int>(std::min(3.0, left))) + " 秒）";
      if (skip->text() != caption) skip->set_text(caption);
    }
  }
  // The report's clock line while the room plays.
  if (Label* line = report_time.get()) {
    // Copies the text of the shell's clock label instead of computing the time again, so both show
    // the same value.
    Label* clock = shell().dream_clock.get();
    if (vaq::model::get_text(room, "status", "") == "playing" && clock) {
      const std::string text = clock->text() + " · 当前回合计时继续，请及时返回选牌。";
      if (line->text() != text) line->set_text(text);
    }
  }
}

}  // namespace vaq::features
