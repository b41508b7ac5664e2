// The friends page. Sections: build, the list panel, the friend list, sheets, per frame.
#include "features/social/friends_view.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/tween.h"
#include "engine/core/scene_tree.h"
#include "features/social/chat_panel.h"
#include "features/social/chat_runner.h"
#include "features/social/friends_runner.h"
#include "shell/main.h"
#include "ui/kit/chat_fonts.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/status_style.h"
#include "ui/kit/text_fit.h"
#include "ui/kit/touch_scroll.h"
#include "ui/kit/unread_badge.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::model::Json;
using vaq::ui::kit_action;
namespace titles = vaq::shell::titles;

namespace {
std::string text_of(const Json& record, const char* key) { return vaq::model::get_text(record, key, ""); }

// Missing or non-numeric values count as 0, which the list reads as "no messages" and "nothing
// unread".
std::int64_t whole(const Json& record, const char* key) {
  const Json* v = record.is_object() ? vaq::model::find(record, key) : nullptr;
  return v && v->is_number() ? static_cast<std::int64_t>(v->get<double>()) : 0;
}

// Changes A to Z only. Bytes of multi-byte UTF-8 characters lie outside that range, so "Ab好"
// becomes "ab好" with the Chinese character intact.
std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// One line cut with an ellipsis.
Label& one_line(Node& parent, const std::string& text, const Rect2& rect, float font, Color color) {
  auto& label = parent.add<Label>(text);
  label.set_overrun(TextOverrun::Ellipsis);
  label.set_max_lines(1);
  label.set_clip_text(true);
  label.set_vertical_alignment(VAlign::Center);
  label.set_font_size(font);
  label.set_font_color(color);
  // The label sits on top of the row's button; ignoring the mouse leaves the press to the button.
  label.set_mouse_filter(MouseFilter::Ignore);
  label.set_rect(rect);
  return label;
}

// The kit sizes a button for its own larger font; a smaller caption set afterwards would leave it
// grown over its neighbours, so the caption is fitted to the rect instead.
Button& fitted(Button& button, const Rect2& rect, float font) {
  // The caption may shrink to three quarters of the wanted font, rounded down: 28 can go to 21,
  // and 26 to 19.
  vaq::ui::text_fit::tighten(button, 14);
  return vaq::ui::text_fit::fit(button, rect, font, std::floor(font * 0.75f));
}

// "2026-12-31T08:05:00Z" as "2026-12-31 08:05".
std::string minute_text(const std::string& iso) {
  // Text shorter than 16 characters comes back whole, an empty one stays empty. The time zone is
  // not converted; the hour shown is the one stored.
  std::string t = iso;
  std::replace(t.begin(), t.end(), 'T', ' ');
  return t.substr(0, 16);
}
}  // namespace

friends_view::friends_view() { set_name("friends_view"); }

// ======================= Build =======================

void friends_view::build(vaq::shell::main& shell) {
  // Stored first because tab(), the panels and the list all reach the shell through it.
  m_shell = &shell;
  auto& host = vaq::ui::shell_host::of(shell);
  setup(host);
  if (!mobile_landscape) {
    // The page fills a tall window and scrolls in a short one.
    const Vec2 view = size();
    // Keeps the window's proportions, with 1400 as the least height. At a logical width of 900, a
    // 1000 by 2000 view gives 1800; a 1000 by 1200 view would give 1080 and gets 1400. A width of
    // 0, before layout, also gets 1400 and avoids the division.
    logical_height = std::max(1400.0f, view.x > 0 ? view.y * logical_width / view.x : 1400.0f);
    size_canvas();
  }
  header("好友", "和同行的人，分享一段记忆。");
  const bool chat_page = shell.page == titles::FRIEND_CHAT;
  // Font and row height have to be set before the panels, because building the list panel already
  // creates rows with them.
  m_font = mobile_landscape ? 26 : 30;
  m_row_height = mobile_landscape ? 104 : 128;
  // Landscape shows list and chat side by side; portrait shows one of them, depending on the page.
  if (mobile_landscape) {
    // At a logical width of 1600 the list is 576 wide and ends at 600. The right panel starts at
    // 624 and is 952 wide, so the gap and both outer margins are 24.
    const float list_w = std::clamp(logical_width * 0.36f, 480.0f, 620.0f);
    build_list_panel({24, 175, list_w, 665});
    build_right({list_w + 48, 175, logical_width - list_w - 72, 665});
  } else if (chat_page) {
    build_right({30, 220, 840, logical_height - 320});
  } else {
    build_list_panel({30, 220, 840, logical_height - 320});
  }
  Label& line = text_at(*canvas, shell.status(), {30, logical_height - (mobile_landscape ? 50 : 90), logical_width - 60, 44},
                        mobile_landscape ? 24 : 26);
  line.set_name("FriendsStatus");
  set_status(&line);
  _fit();
  // A lookup's result shows after the re-render that ends it.
  if (shell.memos["friend_lookup_open"] == true && shell.cloud->social_data.is_object() &&
      shell.cloud->social_data.contains("lookup"))
    call_deferred([this] { open_lookup(); });
}

// Any value other than "requests", including none on a first visit, means the friends tab.
std::string friends_view::tab() const {
  const Json& t = m_shell->memos["friend_tab"];
  return t.is_string() && t.get<std::string>() == "requests" ? "requests" : "friends";
}

// ======================= The list panel =======================

void friends_view::build_list_panel(const Rect2& rect) {
  vaq::shell::main& shell = *m_shell;
  panel(*canvas, rect).set_name("FriendListPanel");
  // A second control over the panel with the same rect; the positions below are relative to it. It
  // ignores the mouse itself and merely groups the children.
  auto& box = canvas->add<Control>();
  box.set_name("FriendListBox");
  box.set_mouse_filter(MouseFilter::Ignore);
  box.set_rect(rect);
  const float w = rect.size.x, h = rect.size.y;
  const bool land = mobile_landscape;
  const float avatar_size = land ? 80 : 96;
  avatar(box, text_of(shell.home_profile, "avatar_url"), {20, 20, avatar_size, avatar_size}).set_name("OwnAvatar");
  const float x = 40 + avatar_size;
  one_line(box, text_of(shell.game->state, "player_name"), {x, 18, w - x - 20, 44}, land ? 30 : 34, INK())
      .set_name("OwnName");
  const float by = land ? 64 : 72, bh = land ? 52 : 58, bf = land ? 22 : 26;
  const float space_w = land ? 140 : 190, copy_w = land ? 140 : 220;
  auto& space = button(box, land ? "我的空间" : "我的空间 ›", {x, by, space_w, bh},
                       kit_action([&shell] { shell.pages.follow(vaq::shell::links::PROFILE, shell, ""); }), false, true);
  space.set_name("OwnSpace");
  fitted(space, {x, by, space_w, bh}, bf);
  auto& copy = button(box, land ? "复制编号" : "复制好友编号", {x + space_w + 12, by, copy_w, bh},
                      kit_action([&shell] {
                        // The code is read when the button is pressed, so a reply that arrived
                        // after the page was built is taken into account.
                        shell._clipboard().set_text(vaq::model::get_text(shell.cloud->social_data, "my_code", ""));
                        shell.set_status("好友编号已复制。");
                      }),
                      false, true);
  copy.set_name("CopyFriendCode");
  fitted(copy, {x + space_w + 12, by, copy_w, bh}, bf);

  // Continues below the taller of avatar and buttons, using the buttons' real heights since
  // fitting may change them. In portrait, with buttons at their requested 58, that is max(116,
  // 130) + 14 = 144.
  float y = std::max(20 + avatar_size, by + std::max(space.size().y, copy.size().y)) + 14;
  auto& field = box.add<LineEdit>();
  field.set_name("FriendSearch");
  field.set_placeholder("搜索昵称 / 备注 / 回响名");
  // The text is restored before the signal is connected, so this does not call refresh_list while
  // the list is still to be built.
  field.set_text(shell.memos["friend_query"].is_string() ? shell.memos["friend_query"].get<std::string>() : "");
  field.set_font_size(land ? 24 : 28);
  // Typing rebuilds the rows but not the page, so the field being typed in is not replaced. The
  // memo brings the text back after a full render.
  field.text_changed.connect([this](const std::string& text) {
    m_shell->memos["friend_query"] = text;
    refresh_list();
  });
  place(box, field, {20, y, w - 40, land ? 56.0f : 68.0f});
  y += std::max(field.size().y, land ? 56.0f : 68.0f) + (land ? 12 : 16);

  const float th = land ? 54 : 62;
  const std::string current = tab();
  // The inner handler captures the key pointer by value, which is fine for the string literals
  // passed below; a temporary string's buffer would be gone by the time of the press. Switching
  // renders the whole page, which also moves the highlight.
  auto tab_button = [&](const char* caption, const char* key, float tx, const char* name) {
    const Rect2 rect{tx, y, land ? 110.0f : 150.0f, th};
    auto& b = button(box, caption, rect, kit_action([this, key] {
                       m_shell->memos["friend_tab"] = key;
                       m_shell->_render();
                     }),
                     current == key);
    b.set_name(name);
    fitted(b, rect, land ? 24 : 28);
  };
  tab_button("好友", "friends", 20, "FriendTabFriends");
  tab_button("申请", "requests", land ? 142 : 182, "FriendTabRequests");
  const Rect2 add_rect{w - 20 - (land ? 110 : 160), y, land ? 110.0f : 160.0f, th};
  auto& add = button(box, land ? "添加" : "＋ 添加", add_rect, kit_action([this] { open_lookup(); }));
  add.set_name("AddFriend");
  fitted(add, add_rect, land ? 24 : 28);
  y += th + 14;

  const float footer = land ? 72 : 82;
  auto& scroll = box.add<ScrollContainer>();
  scroll.set_name("FriendList");
  scroll.set_horizontal_enabled(false);
  // The list takes the height left between the tabs and the footer. In a portrait panel 1080 high,
  // with controls at their requested sizes, y is 304, so the list is 1080 - 304 - 82 - 16 = 678
  // high and ends 16 above the footer button.
  scroll.set_rect({20, y, w - 40, h - y - footer - 16});
  auto& list = scroll.add<VBoxContainer>();
  list.set_name("FriendRows");
  list.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  list.add_theme_constant_override("separation", 10);
  // Both pointers must be set before the refresh_list call at the end, which returns early without
  // a list and takes the row width from the scroll container.
  m_list = &list;
  m_list_scroll = &scroll;

  const Rect2 gifts_rect{20, h - footer, land ? 170.0f : 220.0f, footer - 16};
  auto& gifts = button(box, "赠卡记录", gifts_rect, kit_action([this] { gift_history(); }));
  gifts.set_name("GiftHistory");
  fitted(gifts, gifts_rect, land ? 24 : 28);
  refresh_list();
}

void friends_view::build_right(const Rect2& rect) {
  vaq::shell::main& shell = *m_shell;
  if (shell.page == titles::FRIEND_CHAT) {
    auto& chat = canvas->add<chat_panel>();
    chat.set_rect(rect);
    chat.build(shell, *this);
    m_chat = &chat;
    // Registers the panel under the name that the chat runner looks up when a reply has to refresh
    // it.
    shell.set_view("chat_view", &chat);
    return;
  }
  panel(*canvas, rect).set_name("ChatPlaceholder");
  // The text ends 30 above the middle of the panel, where the button starts.
  text_at(*canvas, "选一位好友，聊聊今天的记忆", {rect.position.x, rect.position.y + rect.size.y * 0.5f - 90, rect.size.x, 60},
          30, MUTED())
      .set_horizontal_alignment(TextAlign::Center);
  auto& add = button(*canvas, "添加好友", {rect.position.x + rect.size.x * 0.5f - 120, rect.position.y + rect.size.y * 0.5f,
                                        240, 70},
                     kit_action([this] { open_lookup(); }), true);
  add.set_name("AddFriendWide");
}

// ======================= The friend list =======================

void friends_view::refresh_list() {
  // The portrait chat page builds no list, yet a refresh may still be asked for.
  if (!m_list || !m_shell) return;
  vaq::shell::main& shell = *m_shell;
  // Must come before the old rows are hidden and the badge map is cleared: it copies position and
  // look from the old badges.
  fade_badges();
  // Hidden at once, so the old rows take no room while they wait for the end of the frame.
  for (const auto& child : m_list->children()) {
    child->hide();
    child->queue_free();
  }
  m_badges.clear();

  // The requests tab shows pending relations in both directions; list_row tells them apart by
  // "outgoing".
  const std::string wanted = tab() == "requests" ? "pending" : "accepted";
  const Json& query_memo = shell.memos["friend_query"];
  const std::string query = lower(query_memo.is_string() ? query_memo.get<std::string>() : "");
  struct Row {
    std::int64_t last;
    std::string code;
    Json relation;
  };
  std::vector<Row> rows;
  for (const Json& r : social_relations(shell)) {
    if (!r.is_object() || text_of(r, "status") != wanted) continue;
    const std::string code = text_of(r, "code");
    // The inbox supplies what the relation lacks: the last message, the echo name and the unread
    // count.
    const Json entry = inbox_entry(shell, code);
    // One search over name, note and echo joined together, with both sides in lower case. An empty
    // query lets every row through.
    if (!query.empty() && lower(text_of(r, "name") + text_of(r, "note") + text_of(entry, "echo")).find(query) ==
                              std::string::npos)
      continue;
    rows.push_back({whole(entry, "last_id"), code, r});
  }
  // Latest message first, then by code. Friends without messages have 0 and come last: 50, then 0
  // with code A1, then 0 with code B2. Deciding ties by code keeps rows from changing places
  // between refreshes.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.last != b.last ? a.last > b.last : a.code < b.code;
  });
  for (const Row& row : rows) list_row(*m_list, row.relation);
  if (rows.empty()) {
    Label& empty = empty_flow(*m_list, wanted == "pending" ? EMPTY_REQUESTS : EMPTY_FRIENDS);
    empty.set_name("FriendListEmpty");
  }
  vaq::ui::touch_scroll::queue_configure(*m_list_scroll);
}

void friends_view::list_row(VBoxContainer& list, const Json& relation) {
  vaq::shell::main& shell = *m_shell;
  const std::string code = text_of(relation, "code");
  const std::string name = text_of(relation, "name");
  const bool accepted = text_of(relation, "status") == "accepted";
  const bool outgoing = relation.value("outgoing", false);
  const Json entry = inbox_entry(shell, code);
  // The scroll container may have no width before its first layout; 500 stands in until then.
  const float w = m_list_scroll->size().x > 0 ? m_list_scroll->size().x : 500, h = m_row_height;

  Control* row = nullptr;
  // For a friend the whole row is one button that opens the chat. A pending request gets a plain
  // panel, because it carries its own buttons.
  if (accepted) {
    const bool open = shell.page == titles::FRIEND_CHAT && shell.chat_code == code;
    // The handler keeps its own copy of the code; the relation passed in does not outlive the
    // refresh.
    auto& b = button(list, "", {0, 0, w, h}, kit_action([&shell, code] { _chat_open(shell, code); }), open);
    b.set_tooltip_text(name);
    row = &b;
  } else {
    auto& p = list.add<Panel>();
    p.add_theme_stylebox_override("panel", _style(Color::white(), MUTED(), 16));
    row = &p;
  }
  row->set_name("FriendRow " + code);
  row->set_custom_minimum_size({w, h});
  row->set_size_flags_horizontal(size_flags::EXPAND_FILL);

  // The avatar is a square with a margin of 14, and the text starts 16 to its right: a row of 128
  // gives a 100 square and text at 130.
  const float a = h - 28;
  avatar(*row, text_of(entry, "avatar_url"), {14, 14, a, a});
  const float x = a + 30;
  const std::int64_t unread = whole(entry, "unread");
  float name_w = w - x - 16;
  // Pending rows leave room on the right: 150 for the single withdraw button, 250 for accept and
  // decline.
  if (!accepted) name_w = w - x - (outgoing ? 150 : 250);
  if (unread > 0) {
    auto& badge = row->add<Label>();
    badge.set_name("ChatUnreadBadge");
    // Has to run before the name is measured, since update places the badge and the name then ends
    // 10 short of its left edge. A name keeps at least 40 however wide the badge is.
    vaq::ui::unread_badge::update(badge, unread, w - 14, 10, 44, 28);
    name_w = std::max(40.0f, std::min(name_w, badge.position().x - x - 10));
    // Remembered by code so that the next refresh can fade this badge if its messages have been
    // read by then.
    m_badges[code] = &badge;
  }
  Label& title = one_line(*row, _friend_display(shell, code, name), {x, 10, name_w, h * 0.42f}, m_font + 2, INK());
  title.set_name("FriendName");
  // The title may show the player's own note, so the tooltip gives the friend's real name.
  title.set_tooltip_text(name);
  std::string preview = text_of(entry, "last_body");
  // Falls back from the last message to the echo name, then to a fixed phrase that fits the kind
  // of row.
  if (preview.empty()) preview = text_of(entry, "echo");
  if (preview.empty()) preview = accepted ? "还没有聊过天" : outgoing ? "发出的申请" : "想和你成为好友";
  // Line breaks would push text out of the single visible line. The font is picked from the
  // preview below, so the text has to be final here.
  std::replace(preview.begin(), preview.end(), '\n', ' ');
  Label& line = one_line(*row, preview, {x, h * 0.5f, (accepted ? w - x : name_w) - 16, h * 0.38f}, m_font - 4, MUTED());
  line.set_name("FriendPreview");
  line.set_font(vaq::ui::chat_fonts::get_font(preview));
  if (accepted) return;
  const float bw = mobile_landscape ? 104 : 116, bh = h * 0.48f, by = (h - bh) * 0.5f;
  if (outgoing) {
    const Rect2 rect{w - bw - 20, by, bw + 14, bh};
    // The handler owns a copy of the relation, because the row may be rebuilt from newer data. The
    // action sends the code and revision of the request as shown in this row.
    auto& cancel = button(*row, "撤回申请", rect,
                          kit_action([&shell, relation] { _social_relation(shell, "cancel", relation); }));
    fitted(cancel, rect, m_font - 6);
  } else {
    // Measured from the right edge: decline ends 14 before it, and accept ends 12 before decline
    // starts.
    const Rect2 accept_rect{w - 2 * bw - 26, by, bw, bh}, decline_rect{w - bw - 14, by, bw, bh};
    auto& accept = button(*row, "接受", accept_rect,
                          kit_action([&shell, relation] { _social_relation(shell, "accept", relation); }), true);
    fitted(accept, accept_rect, m_font - 6);
    auto& decline = button(*row, "拒绝", decline_rect,
                           kit_action([&shell, relation] { _social_relation(shell, "decline", relation); }));
    fitted(decline, decline_rect, m_font - 6);
  }
}

// A badge whose friend has nothing unread any more shrinks and fades where it stood.
void friends_view::fade_badges() {
  // With reduced motion no copy is made, and the old badge simply disappears with its row.
  const bool moving = !vaq::shell::device_settings::reduced();
  for (auto& [code, weak] : m_badges) {
    Control* badge = weak.get();
    // The inbox already holds the new counts while the badges are still the old ones; a friend who
    // still has unread messages gets a fresh badge in the new row instead.
    if (!badge || !moving || whole(inbox_entry(*m_shell, code), "unread") > 0) continue;
    auto* old = dynamic_cast<Label*>(badge);
    if (!old) continue;
    // The copy belongs to the page, not to the row, because the row is hidden and freed right
    // after this.
    auto& copy = add<Label>(old->text());
    copy.set_name("FadingBadge");
    copy.set_mouse_filter(MouseFilter::Ignore);
    copy.add_theme_stylebox_override("normal", old->theme_stylebox("normal"));
    copy.set_font_size(old->theme_font_size());
    copy.set_font_color(old->theme_color("font_color"));
    copy.set_horizontal_alignment(TextAlign::Center);
    copy.set_vertical_alignment(VAlign::Center);
    // Converts the badge's place into page coordinates. The copy is outside the scaled canvas, so
    // it has to take over the canvas scale to look the same size.
    const Vec2 at = old->global_position() - global_position();
    const Vec2 scale = canvas->scale();
    copy.set_position(at);
    copy.set_size(old->size());
    copy.set_scale(scale);
    // With the pivot in the middle, the badge shrinks towards its centre rather than its corner.
    copy.set_pivot_offset(old->size() * 0.5f);
    auto tween = Tween::create(copy);
    // Scale and opacity run together for 0.18 seconds. The target is relative to the starting
    // scale: at a canvas scale of 0.8 the badge ends at 0.4.
    tween->set_parallel(true).set_trans(Trans::Quad).set_ease(Ease::In);
    tween->tween_scale(copy, scale * 0.5f, 0.18);
    tween->tween_opacity(copy, 0.0f, 0.18);
    // The page may be freed before the tween ends, taking the copy with it; the weak handle then
    // yields null and nothing is freed twice.
    Weak<Control> gone(copy);
    tween->finished.connect([gone] {
      if (Control* c = gone.get()) c->queue_free();
    });
  }
}

// ======================= Sheets =======================

void friends_view::close_modal() {
  // Clearing the memo keeps the next build from opening the lookup sheet again after the player
  // has closed it. The shell is checked because it is unknown until build has run.
  social_mobile_paper::close_modal();
  if (m_shell) m_shell->memos["friend_lookup_open"] = false;
}

void friends_view::open_lookup() {
  vaq::shell::main& shell = *m_shell;
  VBoxContainer& body = modal("添加好友");
  // Set after the sheet is opened: if opening it closes an earlier one through close_modal, the
  // flag would be cleared again. While it is set, build reopens this sheet after a render and so
  // brings the lookup's result into view.
  shell.memos["friend_lookup_open"] = true;
  flow_label(body, "输入好友编号，核对名字后发送申请。");
  auto& field = body.add<LineEdit>();
  field.set_name("FriendCodeField");
  field.set_placeholder("好友编号");
  field.set_max_length(20);
  // The typed code lives on the shell, so it survives the render that follows a lookup, and
  // _social_lookup reads it from there.
  field.set_text(shell.friend_search_code);
  field.set_font_size(28);
  field.set_custom_minimum_size({modal_content_width(), 72});
  field.text_changed.connect([&shell](const std::string& text) { shell.friend_search_code = text; });
  flow_button(body, "查找好友", kit_action([&shell] { _social_lookup(shell); })).set_name("LookupFriend");
  const Json& social = shell.cloud->social_data;
  const Json* lookup = social.is_object() ? vaq::model::get_object(social, "lookup") : nullptr;
  // Before any lookup result is stored, the sheet ends with the search field and its button.
  if (!lookup) return;
  flow_label(body, text_of(*lookup, "name") + " · " + text_of(*lookup, "code")).set_name("LookupResult");
  const std::string status = text_of(*lookup, "status");
  if (status == "none" || status == "closed") {
    // Copied for the handler, since the pointer leads into social_data, which later replies can
    // replace.
    const Json found = *lookup;
    flow_button(body, "发送好友申请", kit_action([&shell, found] { _social_relation(shell, "request", found); }))
        .set_name("SendFriendRequest");
  } else if (status == "accepted") {
    flow_label(body, "已经是好友");
  } else {
    // Every other status, such as "pending", ends here without offering a second request.
    flow_label(body, "好友申请等待处理中");
  }
}

void friends_view::gift_history() {
  vaq::shell::main& shell = *m_shell;
  VBoxContainer& body = modal("赠卡记录");
  const Json& social = shell.cloud->social_data;
  const Json* gifts = social.is_object() ? vaq::model::get_array(social, "gifts") : nullptr;
  if (!gifts || gifts->empty()) {
    flow_label(body, "还没有赠卡记录。").set_name("GiftHistoryEmpty");
    return;
  }
  for (const Json& g : *gifts) {
    if (!g.is_object()) continue;
    const bool sent = g.value("sent", false);
    // A gift without the member counts as claimed, so the claim button needs an explicit false.
    const bool claimed = !g.contains("claimed") || g.value("claimed", true);
    std::string line = std::string(sent ? "赠给 " : "来自 ") + text_of(g, "peer_name") + " · " + text_of(g, "card_name");
    // Recipe gifts are listed without an amount; other kinds show one, such as " ×3".
    if (text_of(g, "kind") != "recipes") line += " ×" + std::to_string(whole(g, "quantity"));
    flow_label(body, line).set_name("GiftLine");
    flow_label(body, claimed ? "已领取" : "待领取", 24).set_font_color(MUTED());
    // Gifts the player sent show whether they were claimed but get no button.
    if (!sent && !claimed) {
      const std::string id = text_of(g, "delivery_id");
      flow_button(body, "领取赠送", kit_action([&shell, id] { shell.start(_claim_delivery(shell, id)); }))
          .set_name("ClaimGift " + id);
    }
    flow_label(body, minute_text(text_of(g, "created_at")), 22).set_font_color(MUTED());
  }
}

void friends_view::peer_more(const std::string& code) {
  vaq::shell::main& shell = *m_shell;
  VBoxContainer& body = modal("好友操作");
  const Json relation = relation_of(shell, code, "accepted");
  // Looked up afresh by code, and only as an accepted friend. If the friendship has ended in the
  // meantime, the sheet shows its title and no actions.
  if (relation.is_null()) return;
  flow_label(body, "好友：" + text_of(relation, "name"));
  flow_label(body, "备注仅自己可见，留空即可清除。", 24).set_font_color(MUTED());
  auto& note = body.add<LineEdit>();
  note.set_name("FriendNote");
  note.set_max_length(24);
  note.set_placeholder("备注名字（最多24字）");
  note.set_text(text_of(relation, "note"));
  note.set_font_size(28);
  note.set_custom_minimum_size({modal_content_width(), 72});
  // A pointer is captured so that the note is read when the button is pressed, not when the sheet
  // is built. Field and button are children of the same sheet body.
  LineEdit* field = &note;
  flow_button(body, "保存备注", kit_action([&shell, code, field] {
                shell.start(_friend_note(shell, code, field->text()));
              }))
      .set_name("SaveFriendNote");
  flow_button(body, "移除好友", kit_action([&shell, relation] { _social_ask_remove(shell, relation); }))
      .set_name("RemoveFriend");
}

// ======================= Per frame =======================

void friends_view::frame_step(double seconds) {
  social_mobile_paper::frame_step(seconds);
  // Repeated each frame, so the footer follows changes of the status text and the page size.
  if (Label* line = status()) vaq::ui::status_style::fit_footer(*line, *this);
  const bool open = overlay.get() != nullptr;
  // Written on the first frame and then only when a sheet opens or closes. The has_meta test comes
  // first because the value is dereferenced right after it.
  if (!has_meta("overlay_open") || *meta_as<bool>("overlay_open") != open) set_meta("overlay_open", open);
}

}  // namespace vaq::features
