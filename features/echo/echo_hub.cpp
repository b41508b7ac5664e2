// Sections: frame · draw · held names and their actions · fusion · market · recycle · history.
#include "features/echo/echo_hub.h"

#include <algorithm>
#include <set>

#include "engine/gui/option_button.h"
#include "features/echo/echo_runner.h"
#include "features/echo/name_widgets.h"
#include "shell/main.h"
#include "shell/selection_memory.h"
#include "ui/kit/shell_host.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

namespace {

// Becomes logical_height for every layout. The narrow content area takes 640 off it, so it runs
// from 550 to 1510 and leaves 90 below.
constexpr float PORTRAIT_HEIGHT = 1600;
// Held names per page. In the two-column layout this is four rows of two, and in the narrow one
// eight rows.
constexpr std::size_t OWNED_PAGE = 8;
// Page size shared by the material picker, the recycle page and its confirmation dialog. The
// button that selects a page recomputes its slice from this same value, so drawing and selecting
// must keep using one constant.
constexpr std::size_t FOUR = 4;
// Orders drawn per page. In the two browsing modes a reply longer than this is also the sign that
// another page exists, so the data has to carry at least one row more than is drawn for the next
// button to open.
constexpr std::size_t MARKET_PAGE = 30;
// Upper bound for a typed price and for the balance after a recycle. Its ten digits are why the
// price fields accept ten characters.
constexpr std::int64_t BALANCE_MAX = 1'000'000'000;

// The value is both what echo_tab stores and what build() compares to choose a workspace, so
// changing one here means changing the matching branch there, and the market one in
// switch_workspace() as well.
struct tab_button {
  const char* caption;
  const char* value;  // empty: the auction page
};
constexpr tab_button TAB_BAR[7] = {{"遇见回响", "抽取"},   {"我的回响名", "持有"}, {"锁字合成", "合成"},
                                   {"回响名集市", "集市"}, {"批量回收", "出售"},   {"操作记录", "记录"},
                                   {"回响拍卖", ""}};

std::string n(std::int64_t value) { return std::to_string(value); }
Json seven_blanks() { return Json::array({"", "", "", "", "", "", ""}); }

// A record that is not an object, a missing key and a value that is not a string all come back as
// an empty string, so callers can read partial records without checking them first.
std::string text_of(const Json& record, const char* key)
{
  if (!record.is_object()) return {};
  auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Takes any JSON number, including a fractional one, which loses its fraction. A number sent as
// text does not count and gives the fallback.
std::int64_t int_of(const Json& record, const char* key, std::int64_t fallback = 0)
{
  if (!record.is_object()) return fallback;
  auto it = record.find(key);
  return it != record.end() && it->is_number() ? it->get<std::int64_t>() : fallback;
}

// A record without a status counts as freely held, which opens every action that asks for "owned".
std::string status_of(const Json& item) { return item.value("status", std::string("owned")); }

// Prints a value that may arrive as a number or as text. The integer 50 and the float 50.0 both
// give "50", 2.5 goes through dump(), text is passed on unchanged and null gives an empty string.
std::string quote_text(const Json& v)
{
  if (v.is_number_integer() || (v.is_number() && v.get<double>() == static_cast<double>(v.get<std::int64_t>())))
    return n(v.get<std::int64_t>());
  if (v.is_string()) return v.get<std::string>();
  return v.is_null() ? std::string() : v.dump();
}

// Equal buttons in as few rows as hold every caption whole, rows as even as they go; the height
// they take.
float button_rows(const std::vector<Button*>& buttons, Vec2 at, float width, float gap, float height, float row_gap)
{
  // Without buttons the row count below would divide by zero.
  if (buttons.empty()) return 0;
  float widest = 0;
  for (Button* b : buttons) widest = std::max(widest, b->combined_minimum_size().x);
  const int n = static_cast<int>(buttons.size());
  // Starts with everything in one row and drops one button at a time until the widest caption fits
  // in each cell. It stops at one per row even if that caption is wider than the space.
  int per_row = n;
  while (per_row > 1 && per_row * widest + (per_row - 1) * gap > width) --per_row;
  // Both divisions round up. If six of seven buttons would fit in a row, two rows are needed, and
  // the second division then lowers the row length to four, which gives 4 + 3 instead of 6 + 1.
  const int rows = (n + per_row - 1) / per_row;
  per_row = (n + rows - 1) / rows;
  // The width comes from the evened-out row length, so a full row fills the whole space. A shorter
  // last row keeps the same cell width and ends early.
  const float w = (width - (per_row - 1) * gap) / per_row;
  for (int i = 0; i < n; ++i)
    buttons[i]->set_rect({at.x + (i % per_row) * (w + gap), at.y + (i / per_row) * (height + row_gap), w, height});
  // There is no gap after the last row: two rows of 90 with a gap of 10 take 190.
  return rows * height + (rows - 1) * row_gap;
}

}  // namespace

echo_hub::echo_hub() { set_name("echo_hub"); }

// Each further lock costs twice the one before, starting at 200, on top of a base of 50. The shift
// gives the running sum directly: no locks cost 50, one 250, three 50 + 200 * 7 = 1450 and seven
// 25450. The clamp keeps the shift within range for any argument.
std::int64_t echo_hub::fusion_fee(int locks) { return 50 + 200 * ((std::int64_t{1} << std::clamp(locks, 0, 7)) - 1); }

std::int64_t echo_hub::coins() const { return m_shell->game->state.value("coins", std::int64_t{0}); }

// Reads one entry of the "rules" object in data(). The fallback matters while that object is
// absent: a limit of 0 keeps the draw buttons disabled and a price of 0 keeps recycling disabled,
// while the fusion count falls back to 3.
std::int64_t echo_hub::rule(const char* key, std::int64_t fallback) const {
  return int_of(data().value("rules", Json::object()), key, fallback);
}

// The page's named actions, from "draw" to "sell", are sent through here. The args are moved into
// the task given to the shell, so a caller has to put everything into them before the call.
void echo_hub::run(const std::string& action, Json args) { m_shell->start(echo_run(*m_shell, action, std::move(args))); }

// --------------------------------------------------------------------------------------- frame

void echo_hub::build(vaq::shell::main& shell) {
  // Has to come before anything that reads the game state, since coins() and the handlers made
  // below go through this pointer.
  m_shell = &shell;
  m_auction = false;
  logical_height = PORTRAIT_HEIGHT;
  setup(vaq::ui::shell_host::of(shell));
  m_width = logical_width;
  (void)ui();
  const Json& d = data();
  // The presence of "owned" is what marks the data as loaded. Until then the header shows a dash
  // for the tickets and the content area holds the loading line, but the tab bar is already drawn
  // and usable.
  const bool have = d.is_object() && d.contains("owned");
  frame(TITLE, "七个字符，留下你的回响。",
        n(coins()) + " 碎片 · " + (have ? quote_text(d.value("tickets", Json())) : std::string("—")) + " 张券");

  // The tab bar: one row in a wide window that holds every caption, else two; three to a row in
  // a narrow one.
  const std::string tab = shell.echo_tab;
  // Collected so that button_rows() can place all the tabs together once their captions can be
  // measured.
  std::vector<Button*> tabs;
  for (int i = 0; i < 7; ++i) {
    Rect2 r;
    if (narrow) {
      // Three tabs and two gaps of 16 share 852, about 273 each. The seventh tab starts a third
      // row at 250 + 2 * 95 = 440 and ends at 520, just above the content area at 550.
      const float w = (852 - 2 * 16) / 3.0f;
      r = {24 + (i % 3) * (w + 16), 250 + (i / 3) * 95.0f, w, 80};
    } else {
      // A provisional rectangle. In a wide window button_rows() replaces it after the loop.
      r = {30, 140, 100, 90};
    }
    const std::string value = TAB_BAR[i].value;
    // The entry with an empty value leaves for the auction title, while the others stay on this
    // page and change the workspace. The value is captured by copy because the string ends with
    // this pass of the loop.
    kit_action act = value.empty() ? kit_action::go_to(*host, vaq::shell::titles::AUCTION)
                                   : kit_action([this, value] { switch_workspace(value); });
    // The check for an empty value keeps the auction tab from being highlighted when echo_tab
    // itself is empty.
    auto& b = button(*canvas, TAB_BAR[i].caption, r, act, !value.empty() && value == tab);
    b.set_font_size(28);
    // Named after the caption and not the value, since the auction entry has no value to tell it
    // apart.
    b.set_name(std::string("EchoTab_") + TAB_BAR[i].caption);
    if (value.empty()) b.set_disabled(busy());
    tabs.push_back(&b);
  }
  float top = 250;
  // One row of tabs puts the content at 140 + 90 + 20 = 250, two rows at 140 + 190 + 20 = 350.
  if (!narrow) top = 140 + button_rows(tabs, {30, 140}, m_width - 60, 14, 90, 10) + 20;
  // The wide area keeps its bottom edge at 835 and gives up height when the tabs need a second
  // row: 585 high under one row, 485 under two.
  const Rect2 area = narrow ? Rect2(24, 550, 852, PORTRAIT_HEIGHT - 640) : Rect2(30, top, m_width - 60, 835 - top);
  Control& body = content_area(area, 600);
  const float w = area.size.x - 40;
  // Each workspace reports how far down it drew through this member. One that returns early has to
  // set it too, or the body is sized as if it were empty.
  m_body_height = 0;
  if (!have) {
    hint(body, "正在载入回响名…", 120, w).set_name("EchoLoading");
    m_body_height = 300;
  } else if (tab == "抽取") {
    draw_workspace(body, w);
  } else if (tab == "持有") {
    owned_workspace(body, w);
  } else if (tab == "合成") {
    fusion_workspace(body, w);
  } else if (tab == "集市") {
    market_workspace(body, w);
  } else if (tab == "出售") {
    sell_page(body, w);
  } else {
    // Also the fallback for any stored tab value that none of the branches above recognises.
    history_workspace(body, w);
  }
  // Can only be set now, because the height depends on what the workspace drew. The extra 40 is
  // room below the last element.
  body.set_custom_minimum_size({w, m_body_height + 40});
  _fit();
}

// The tab is stored first, so whatever is drawn next already uses it. The market starts a browse
// instead of rendering here, because its rows depend on the current filters and page; the other
// tabs draw from data that is already held.
void echo_hub::switch_workspace(const std::string& value) {
  m_shell->echo_tab = value;
  if (value == "集市") {
    market_refresh();
    return;
  }
  m_shell->_render();
}

// One held name as a single large button, with the characters and the caption line drawn on top of
// it. At the usual height of 140 the characters get 80 and the caption starts at 92.
float echo_hub::named_row(Node& parent, const Json& item, const Rect2& rect) {
  const std::string id = text_of(item, "id");
  // The handler needs its own copy: callers pass records that live in local lists or loop
  // variables and are gone by the time the button is pressed.
  Json copy = item;
  auto& b = button(parent, "", rect, kit_action([this, copy] { asset_modal(copy); }));
  b.set_name("EchoName_" + id);
  seven(b, text_of(item, "name"), {16, 12, std::min(rect.size.x - 32, 560.0f), rect.size.y - 60});
  const std::string caption = (item.value("starred", false) ? std::string("★ 收藏 · ") : std::string()) + flags(item);
  auto& line = text_at(b, caption, {16, rect.size.y - 48, rect.size.x - 32, 40}, 24, MUTED());
  line.set_name("EchoNameCaption");
  return rect.size.y;
}

// ---------------------------------------------------------------------------------------- draw

void echo_hub::draw_workspace(Node& body, float w) {
  const Json& d = data();
  heading(body, "遇见新的回响", 0, w);
  text_at(body, "每日赠送 " + n(rule("daily_demo_tickets", 0)) + " 张回响名抽取券", {10, 64, w - 20, 44}, 28, MUTED())
      .set_name("EchoDaily");
  const Json receipt = d.value("receipt", Json());
  if (receipt.is_object()) {
    // Only receipts that produce names are kept. A later receipt for starring or selling leaves
    // the last drawn result on the page instead of blanking it.
    const std::string action = text_of(receipt, "action");
    if (action == "draw" || action == "draw_ten" || action == "fuse" || action == "shuffle") ui()["last_draw_receipt"] = receipt;
  }
  const Json last = ui().value("last_draw_receipt", Json());
  const std::int64_t tickets = int_of(d, "tickets");
  // Every entry of "owned" takes up a slot, whatever its status, and reserved slots are added to
  // this in the checks below.
  const std::int64_t held = static_cast<std::int64_t>(d.value("owned", Json::array()).size());
  const std::int64_t reserved = int_of(d, "reserved_slots");
  const std::int64_t limit = rule("owned_limit", 0);
  const bool claimed = d.value("claimed_today", false);
  // The three rectangles start out identical and are spread by button_rows() further down, which
  // needs all the captions and fonts set before it measures.
  auto& one = button(body, "抽取一次 · 1 张券", {10, 120, 100, 90}, kit_action([this] { run("draw"); }));
  one.set_name("EchoDrawOne");
  one.set_font_size(27);
  // The new name must still fit under the limit. With a limit of 100, 95 held and 4 reserved, one
  // draw reaches exactly 100 and is allowed, while ten would reach 109 and is not.
  one.set_disabled(busy() || tickets < 1 || held + reserved + 1 > limit);
  auto& ten = button(body, "十连抽 · 10 张券", {10, 120, 100, 90}, kit_action([this] { run("draw_ten"); }), true);
  ten.set_name("EchoDrawTen");
  ten.set_font_size(27);
  // Kept in a variable because the repeat button below the results follows the same condition.
  const bool ten_off = busy() || tickets < 10 || held + reserved + 10 > limit;
  ten.set_disabled(ten_off);
  auto& claim = button(body, claimed ? "今日已领取" : "领取今日赠券", {10, 120, 100, 90}, kit_action([this] { run("claim"); }));
  claim.set_name("EchoClaim");
  claim.set_font_size(27);
  claim.set_disabled(busy() || claimed);
  // Side by side where the captions fit, else two above and one below.
  float y = 120 + button_rows({&one, &ten, &claim}, {10, 120}, w - 20, 10, 90, 10) + 30;
  // No result has been kept yet, so a placeholder of seven question marks and a hint stand where
  // the names would go. The height is set here because the normal end of the method is skipped.
  if (!last.is_object()) {
    seven(body, "???????", {10, y, std::min(w - 20, 640.0f), 90});
    text_at(body, "轻点抽取，让七个字符与你相遇。", {10, y + 110, w - 20, 50}, 28, MUTED()).set_name("EchoDrawHint");
    m_body_height = y + 180;
    return;
  }
  std::vector<Json> names;
  // A ten-fold receipt carries its results in a "names" list. For the other kept actions the
  // receipt itself is the one name record, with its id and name at the top level.
  if (text_of(last, "action") == "draw_ten") {
    for (const Json& r : last.value("names", Json::array())) names.push_back(r);
  } else {
    names.push_back(last);
  }
  const int columns = narrow ? 1 : 2;
  const float cw = (w - 20 - (columns - 1) * 20) / columns;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The current record is preferred, so a star or status changed since the draw shows correctly.
    // A name that is no longer held is shown from the receipt instead.
    Json shown = find_asset(text_of(names[i], "id"));
    if (shown.empty()) shown = names[i];
    named_row(body, shown, {10 + (i % columns) * (cw + 20), y + (i / columns) * 150.0f, cw, 140});
  }
  // The row count rounds up: ten names in two columns take five rows, or 760 with the space below
  // them.
  y += ((names.size() + columns - 1) / columns) * 150.0f + 10;
  auto& again = button(body, "再抽十次 · 10 张券", {10, y, std::min(w - 20, 420.0f), 90}, kit_action([this] { run("draw_ten"); }), true);
  again.set_name("EchoDrawAgain");
  again.set_disabled(ten_off);
  m_body_height = y + 100;
}

// ----------------------------------------------------------------------- held names and actions

void echo_hub::owned_workspace(Node& body, float w) {
  Json& memo = ui();
  heading(body, "我的回响名", 0, w - 300);
  const bool stars = memo.value("stars_only", false);
  auto& toggle = small_button(body, stars ? "★ 只看收藏" : "全部 / 收藏", {w - 260, 0, 250, 64}, kit_action([this, stars] {
                                ui()["stars_only"] = !stars;
                                // The list changes length with the toggle, so the old page number
                                // no longer means the same names.
                                ui()["owned_page"] = 0;
                                m_shell->_render();
                              }),
                              stars);
  toggle.set_name("EchoStarsOnly");
  // The compact filter row.
  Json& draft = memo["owned_draft"];
  // The fields and their change handlers index positions 0 to 6, so anything that is not an array
  // of seven is replaced before they are built.
  if (!draft.is_array() || draft.size() != 7) draft = seven_blanks();
  // Seven fields with six gaps of 10 and a margin of 10 on each side, capped at 100. In the narrow
  // layout w is 812, which would allow about 104, so the cap applies.
  const float fw = std::min(100.0f, (w - 20 - 6 * 10) / 7);
  for (int i = 0; i < 7; ++i) {
    auto& field = body.add<LineEdit>();
    field.set_name("PositionFilter_owned_" + n(i));
    field.set_max_length(1);
    field.set_minimum_characters(1.0f);
    field.set_placeholder("第" + n(i + 1) + "位");
    field.set_alignment(TextAlign::Center);
    field.set_font_size(26);
    field.set_text(draft[i].is_string() ? draft[i].get<std::string>() : "");
    field.set_rect({10 + i * (fw + 10), 80, fw, 66});
    field.set_editable(!busy());
    // Typing updates the draft without rendering, so the field is not rebuilt under the player's
    // cursor and its text is still there after the next redraw.
    field.text_changed.connect([this, i](const std::string& text) { ui()["owned_draft"][i] = text; });
    // Runs after the field's own signal has returned, since applying the filters may rebuild the
    // page that holds the field.
    field.text_submitted.connect([this](const std::string&) { call_deferred([this] { apply_position_filters("owned"); }); });
  }
  text_at(body, "留空不限 · 空格匹配空格", {10, 156, w - 400, 44}, 24, MUTED());
  small_button(body, "筛选", {w - 380, 150, 180, 60}, kit_action([this] { apply_position_filters("owned"); }), true)
      .set_name("ApplyFilter_owned");
  small_button(body, "清空", {w - 190, 150, 180, 60}, kit_action([this] { clear_position_filters("owned"); }))
      .set_name("ClearFilter_owned");

  std::vector<Json> list;
  // The star filter is applied on top of the position filter and before paging, so the page count
  // below matches the names that can actually be shown.
  for (const Json& item : filtered_names("owned"))
    if (!stars || item.value("starred", false)) list.push_back(item);
  int count = 1;
  const int index = stored_page("owned_page", list.size(), OWNED_PAGE, &count);
  float y = 230;
  if (list.empty()) {
    hint(body, "没有符合筛选的回响名。", y + 20, w).set_name("EchoOwnedEmpty");
    y += 120;
  }
  const int columns = narrow ? 1 : 2;
  const float cw = (w - 20 - (columns - 1) * 20) / columns;
  const std::size_t first = static_cast<std::size_t>(index) * OWNED_PAGE;
  const std::size_t last = std::min(list.size(), first + OWNED_PAGE);
  for (std::size_t i = first; i < last; ++i) {
    const std::size_t k = i - first;
    named_row(body, list[i], {10 + (k % columns) * (cw + 20), y + (k / columns) * 150.0f, cw, 140});
  }
  // Counts only the rows on this page, rounded up, so a short last page pulls the pager up. An
  // empty list adds no rows and just the 10 of spacing.
  y += ((last - first + columns - 1) / columns) * 150.0f + 10;
  y += pager(body, index, count, "owned_page", y, w);
  m_body_height = y;
}

// Lists what can be done with one held name. The record is the one captured when its row was
// drawn, while worn state and the shuffle cost are read as the dialog opens.
void echo_hub::asset_modal(const Json& item) {
  VBoxContainer& body = modal("回响名 · " + text_of(item, "name"));
  const float w = modal_content_width();
  auto& holder = body.add<Control>();
  holder.set_mouse_filter(MouseFilter::Ignore);
  holder.set_custom_minimum_size({w, 96});
  seven(holder, text_of(item, "name"), {0, 4, std::min(w, 700.0f), 88});
  flow_text(body, "「" + m_shell->game->state.value("player_name", std::string()) + "」 · " + text_of(item, "name"));
  // A name in the market or at auction gets the notice and no action buttons at all.
  if (status_of(item) != "owned") {
    flow_text(body, "此回响名正在托管，撤回后可进行操作。").set_name("EchoHeldText");
    return;
  }
  const std::string id = text_of(item, "id");
  const bool starred = item.value("starred", false);
  const bool worn = equipped(item);
  Json copy = item;
  // The reference captures are fine because add is used only while this method runs. The actions
  // handed to it outlive the method, so those capture their values by copy.
  auto add = [&](const std::string& caption, const char* name, std::function<void()> act, bool off) {
    Button& b = flow_button(body, caption, kit_action(std::move(act)));
    b.set_name(name);
    b.set_size_flags_horizontal(size_flags::EXPAND_FILL);
    b.set_disabled(busy() || off);
  };
  add(starred ? "取消星标收藏" : "★ 星标收藏", "EchoStar", [this, id, starred] {
    Json args = Json::object();
    args["id"] = id;
    // Sends the state that is wanted, not a request to flip it, so the result matches the caption
    // the player pressed.
    args["starred"] = !starred;
    run("star", args);
  }, false);
  add(worn ? "卸下回响名" : "佩戴回响名", "EchoWear", [this, id, worn] {
    Json args = Json::object();
    // Taking a name off sends no id; putting one on has to say which.
    if (!worn) args["id"] = id;
    run(worn ? "unequip" : "equip", args);
  }, false);
  // Without a known cost the caption shows a dash, and shuffle_confirm() then returns without
  // opening its dialog.
  const Json cost = data().value("shuffle_cost", Json());
  // The next dialog opens after the press has been handled, not from inside the handler of a
  // button that belongs to the current dialog. The following actions do the same.
  add("随机打乱七个位置 · " + (cost.is_null() ? std::string("—") : quote_text(cost)) + " 碎片", "EchoShuffle",
      [this, copy] { call_deferred([this, copy] { shuffle_confirm(copy); }); }, false);
  // A worn name cannot be gifted or put on the market from here until it is taken off. Starring
  // and shuffling stay open to it.
  add("赠送给好友", "EchoGift", [this, copy] { call_deferred([this, copy] { gift_picker(copy); }); }, worn);
  add("到集市上架", "EchoSell", [this, copy] { call_deferred([this, copy] { publish_sale(copy); }); }, worn);
  add("拿去拍卖", "EchoToAuction", [this, id] {
    // The deferred call carries the shell and the id but not this page, so it needs nothing from
    // the page when it finally runs.
    vaq::shell::main* shell = m_shell;
    call_deferred([shell, id] { auction_from_echo(*shell, id); });
  }, false);
}

void echo_hub::shuffle_confirm(const Json& item) {
  const Json& d = data();
  if (!d.is_object() || d.value("shuffle_cost", Json()).is_null()) return;
  // The cost and the day are fixed as text when the dialog opens and sent back with the request,
  // so the request states exactly the price and day the player was shown, even if data() changes
  // while the dialog is open.
  const std::string cost = quote_text(d["shuffle_cost"]);
  const std::string day = quote_text(d.value("shuffle_day", Json()));
  const std::string id = text_of(item, "id");
  confirm_action("确认打乱", {text_of(item, "name")},
                 "本次花费 " + cost + " 记忆碎片，今日已成功打乱 " + n(int_of(d, "shuffle_count")) +
                     " 次。\n每天随着打乱次数的增加，每次的花费也会增加。\n随机重新排列这七个字符；无法生成不同的新排列时不扣费、不计次数。",
                 [this, id, cost, day] {
                   Json args = Json::object();
                   args["id"] = id;
                   args["shuffle_cost"] = cost;
                   args["shuffle_day"] = day;
                   run("shuffle", args);
                 });
}

// Two steps: choosing a friend opens a confirmation, and only that sends the gift. The strings are
// copied into each handler because the friend list is local to this method.
void echo_hub::gift_picker(const Json& item) {
  const std::string name = text_of(item, "name");
  VBoxContainer& body = modal("赠送「" + name + "」给好友");
  const Json friends = data().value("friends", Json::array());
  if (friends.empty()) {
    flow_text(body, "还没有可以赠送的好友。").set_name("EchoNoFriends");
    return;
  }
  const std::string id = text_of(item, "id");
  for (const Json& f : friends) {
    const std::string code = text_of(f, "code"), friend_name = text_of(f, "name");
    Button& b = flow_button(body, friend_name, kit_action([this, id, name, code, friend_name] {
                              call_deferred([this, id, name, code, friend_name] {
                                confirm_action("确认赠送", {name}, "赠送给 " + friend_name + "，赠送后回响名将归好友所有。",
                                               [this, id, code] {
                                                 Json args = Json::object();
                                                 args["id"] = id;
                                                 args["code"] = code;
                                                 run("gift", args);
                                               });
                              });
                            }));
    b.set_name("EchoGiftTo_" + code);
    b.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  }
}

void echo_hub::publish_sale(const Json& item) {
  const std::string name = text_of(item, "name"), id = text_of(item, "id");
  VBoxContainer& body = modal("上架回响名");
  flow_text(body, "「" + name + "」\n上架后由集市托管，未成交可撤回。");
  auto& price = body.add<LineEdit>();
  price.set_name("EchoSalePrice");
  price.set_text("100");
  // Just enough for 1000000000, the largest price accepted below.
  price.set_max_length(10);
  price.set_font_size(30);
  price.set_custom_minimum_size({modal_content_width(), 72});
  // The handler may run when the dialog and its field no longer exist. The weak handle then gives
  // null, and the press does nothing.
  Weak<LineEdit> field(price);
  Button& go = flow_button(body, "核对并上架", kit_action([this, field, name, id] {
                             LineEdit* f = field.get();
                             std::int64_t value = 0;
                             // Text that is not a whole number, zero and anything above
                             // BALANCE_MAX leave the dialog open with no request sent. 1 and
                             // 1000000000 are both accepted.
                             if (!f || !whole_text(f->text(), value) || value < 1 || value > BALANCE_MAX) return;
                             call_deferred([this, name, id, value] {
                               confirm_action("确认上架", {name}, "售价 " + n(value) + " 记忆碎片，成交后全额到账。", [this, id, value] {
                                 Json args = Json::object();
                                 // The "publish" action serves both directions. A sale names the
                                 // held item by id, while a wanted order from publish_request()
                                 // uses "buy" and describes the name instead.
                                 args["kind"] = "sale";
                                 args["id"] = id;
                                 args["price"] = value;
                                 run("publish", args);
                               });
                             });
                           }));
  go.set_name("EchoReviewSale");
}

// -------------------------------------------------------------------------------------- fusion

Json echo_hub::locks() {
  // The stored value is repaired in place so that later writes by index find seven entries. What
  // is returned is a copy, so a change to it has to be written to ui()["fusion_locks"] to last.
  Json& stored = ui()["fusion_locks"];
  if (!stored.is_array() || stored.size() != 7) stored = seven_blanks();
  return stored;
}

void echo_hub::fusion_workspace(Node& body, float w) {
  heading(body, "锁字合成", 0, w);
  auto& intro = text_at(body,
                        "未锁定的位置从材料同一位置随机继承。每次合成锁第 1～7 个字分别加收 200、400、800、1600、3200、6400、12800 "
                        "碎片，费用累加。",
                        {10, 64, w - 20, 90}, 24, MUTED());
  // Wrapping has to be on before the height is measured on the next lines, because the rows below
  // are placed from that height.
  intro.set_wrap(TextWrap::Smart);
  // The explanation takes the lines it wraps to at this width.
  const float intro_h = std::max(90.0f, intro.combined_minimum_size().y);
  intro.set_size({w - 20, intro_h});
  // With the minimum height of 90 the pickers start at 64 + 90 + 16 = 170, and lower when the text
  // wraps to more lines.
  const float picks_y = 64 + intro_h + 16;
  const Json chosen = m_shell->echo_selected.is_array() ? m_shell->echo_selected : Json::array();
  std::vector<std::vector<std::string>> chars;
  // Builds one list of characters per selected material. A selected id that is no longer held has
  // no name, and the length check below then skips it for positions it lacks.
  for (const Json& id : chosen) {
    const Json item = find_asset(id.is_string() ? id.get<std::string>() : std::string());
    chars.push_back(name_filters::characters(text_of(item, "name")));
  }
  // A snapshot to read from while the loop writes corrected locks back into ui().
  Json stored = locks();
  int locked = 0;
  std::vector<OptionButton*> picks;
  std::vector<Label*> captions;
  for (int i = 0; i < 7; ++i) {
    // The first choice, an empty string, means the position is left random. After it come the
    // characters the materials have in this position, each once: materials with 甲, 乙 and 甲 there
    // offer random, 甲 and 乙.
    std::vector<std::string> choices{""};
    for (const auto& c : chars)
      if (i < static_cast<int>(c.size()) && std::find(choices.begin(), choices.end(), c[i]) == choices.end())
        choices.push_back(c[i]);
    std::string lock = stored[i].is_string() ? stored[i].get<std::string>() : "";
    // A lock is dropped when the material that offered its character has left the selection.
    // Writing the result back keeps the fee shown here and the locks read later by
    // confirm_fusion() in agreement.
    if (std::find(choices.begin(), choices.end(), lock) == choices.end()) lock.clear();
    ui()["fusion_locks"][i] = lock;
    if (!lock.empty()) ++locked;
    auto& pick = body.add<OptionButton>();
    pick.set_name("LockPosition_" + n(i));
    pick.set_font_size(28);
    for (const std::string& c : choices) {
      pick.add_item(c.empty() ? "随机" : c == " " ? "空格" : c);
      // The metadata holds the real character, because the visible label differs from it for the
      // random choice and for a space.
      pick.set_item_metadata(pick.item_count() - 1, c);
      if (c == lock) pick.select(pick.item_count() - 1);
    }
    pick.set_disabled(busy());
    Weak<OptionButton> weak(pick);
    pick.item_selected.connect([this, weak, i](int index) {
      OptionButton* p = weak.get();
      if (!p || index < 0 || index >= p->item_count()) return;
      // The metadata has to remain a std::string, since any_cast throws for any other type.
      const std::string c = std::any_cast<std::string>(p->item_metadata(index));
      // Rendering rebuilds the page, including the picker that is sending this signal, so both the
      // store and the redraw wait until the signal is done.
      call_deferred([this, i, c] {
        ui()["fusion_locks"][i] = c;
        m_shell->_render();
      });
    });
    if (!pick.is_disabled()) vaq::shell::selection_memory::bind(pick, "echo_hub/fusion_workspace/pick" + n(i));
    auto& caption = text_at(body, "第 " + n(i + 1) + " 位", {0, 0, 100, 36}, 22, MUTED());
    caption.set_horizontal_alignment(TextAlign::Center);
    picks.push_back(&pick);
    captions.push_back(&caption);
  }
  // Seven in a row where they fit, else four above and three below.
  float widest = 0;
  for (OptionButton* p : picks) widest = std::max(widest, p->combined_minimum_size().x);
  const float gap = 10;
  // The narrow layout uses four per row without measuring. A wide one uses seven only if the
  // widest picker, taken seven times with six gaps, fits.
  const int per_row = !narrow && 7 * widest + 6 * gap <= w - 20 ? 7 : 4;
  const float dw = (w - 20 - (per_row - 1) * gap) / per_row;
  const float row_h = 135;
  for (int i = 0; i < 7; ++i) {
    const float x = 10 + (i % per_row) * (dw + gap), top = picks_y + (i / per_row) * row_h;
    picks[i]->set_rect({x, top, dw, 80});
    captions[i]->set_rect({x, top + 85, dw, 36});
  }
  // The division gives one row for seven across and two for four across, so the material list
  // starts 140 or 275 below the pickers' top.
  float y = picks_y + ((6 / per_row) + 1) * row_h + 5;
  for (const Json& id : chosen) {
    const std::string sid = id.is_string() ? id.get<std::string>() : std::string();
    const Json item = find_asset(sid);
    // A selected id with no matching held name gets no row.
    if (item.empty()) continue;
    seven(body, text_of(item, "name"), {10, y, std::min(w - 200, 560.0f), 80});
    small_button(body, "移除", {w - 170, y + 10, 160, 60}, kit_action([this, sid] { echo_select(*m_shell, sid); }))
        .set_name("RemoveMaterial_" + sid);
    y += 95;
  }
  const std::int64_t most = rule("fusion_count", 3);
  auto& choose = button(body, "选择材料 · " + n(static_cast<std::int64_t>(chosen.size())) + " / " + n(most),
                        {10, y, std::min(w - 20, 420.0f), 80}, kit_action([this] { material_picker(); }));
  choose.set_name("EchoPickMaterials");
  y += 100;
  const std::int64_t fee = fusion_fee(locked);
  // Shows the two parts of the fee: two locks cost 650, shown as 50 plus 600.
  text_at(body, "本次费用 " + n(fee) + " 记忆碎片（合成 50 + 锁字 " + n(fee - 50) + "）", {10, y, w - 20, 50}, 28)
      .set_name("EchoFusionFee");
  y += 64;
  auto& go = button(body, "核对并合成", {10, y, std::min(w - 20, 420.0f), 90}, kit_action([this] { confirm_fusion(); }), true);
  go.set_name("EchoConfirmFusion");
  // Needs exactly the number of materials the rules ask for, not at least that many, as well as
  // enough coins for the fee with the current locks.
  go.set_disabled(busy() || static_cast<std::int64_t>(chosen.size()) != most || coins() < fee);
  m_body_height = y + 100;
}

void echo_hub::confirm_fusion() {
  const Json lock_copy = locks();
  int locked = 0;
  // Any non-empty entry counts as a lock, so a locked space is charged like any other character.
  for (const Json& l : lock_copy) locked += l.is_string() && !l.get<std::string>().empty();
  std::vector<std::string> names;
  for (const Json& id : m_shell->echo_selected)
    names.push_back(text_of(find_asset(id.is_string() ? id.get<std::string>() : std::string()), "name"));
  // The ids and locks are copied when the dialog opens, so the request sends the selection as it
  // stood when the names and the fee were shown.
  const Json ids = m_shell->echo_selected;
  confirm_action("确认锁字合成", names,
                 "费用：" + n(fusion_fee(locked)) + " 记忆碎片。成功后材料将永久消耗，佩戴中的材料会自动卸下。",
                 [this, ids, lock_copy] {
                   Json args = Json::object();
                   args["ids"] = ids;
                   args["locks"] = lock_copy;
                   run("fuse", args);
                 });
}

// The dialog is not updated in place. Picking a name, turning a page or changing a filter alters
// the stored state and then opens this method again, so anything that must survive has to live in
// ui() or on the shell.
void echo_hub::material_picker() {
  const Json chosen = m_shell->echo_selected.is_array() ? m_shell->echo_selected : Json::array();
  const std::int64_t most = rule("fusion_count", 3);
  VBoxContainer& body = modal("选择合成材料 · " + n(static_cast<std::int64_t>(chosen.size())) + " / " + n(most));
  const float w = modal_content_width();
  auto& filters = body.add<Control>();
  filters.set_mouse_filter(MouseFilter::Pass);
  const float fh = position_filters(filters, w, "material", 0);
  const bool stars = ui().value("material_stars_only", false);
  small_button(filters, "★ 收藏", {10, fh, 200, 60}, kit_action([this, stars] {
                 // Only the filter flag and the page are reset here; the materials already picked
                 // are left alone, even if the filter now hides them.
                 ui()["material_stars_only"] = !stars;
                 ui()["material_page"] = 0;
                 call_deferred([this] { material_picker(); });
               }),
               stars)
      .set_name("MaterialFavoritesFilter");
  filters.set_custom_minimum_size({w, fh + 70});
  const std::vector<Json> list = filtered_names("material");
  int count = 1;
  // Pages are counted over the filtered list, not over everything held.
  const int index = stored_page("material_page", list.size(), FOUR, &count);
  if (list.empty()) flow_text(body, "没有符合位置筛选的回响名。");
  for (std::size_t i = static_cast<std::size_t>(index) * FOUR; i < list.size() && i < (index + 1) * FOUR; ++i) {
    const Json& item = list[i];
    const std::string id = text_of(item, "id");
    const bool picked = std::find(chosen.begin(), chosen.end(), Json(id)) != chosen.end();
    const std::string status = status_of(item);
    auto& row = body.add<Control>();
    row.set_mouse_filter(MouseFilter::Pass);
    row.set_custom_minimum_size({w, 150});
    seven(row, text_of(item, "name"), {0, 10, std::min(w - 220, 520.0f), 80});
    // The status comes before the picked mark, so a selected name that has since gone to auction
    // or to the market shows where it is.
    const std::string caption = status == "auction" ? "拍卖中" : status == "market" ? "托管中" : picked ? "已选 ✓" : "选择";
    auto& b = small_button(row, caption, {w - 200, 20, 190, 64}, kit_action([this, id] {
                             echo_select(*m_shell, id);
                             call_deferred([this] { material_picker(); });
                           }),
                           picked);
    b.set_name("MaterialPick_" + id);
    // At the limit the unpicked names are disabled but the picked ones stay active, so a choice
    // can still be undone and exchanged for another.
    b.set_disabled(busy() || status != "owned" ||
                   (!picked && static_cast<std::int64_t>(chosen.size()) >= most));
    text_at(row, flags(item), {0, 100, w, 40}, 24, MUTED());
  }
  auto& footer = body.add<Control>();
  footer.set_mouse_filter(MouseFilter::Pass);
  footer.set_custom_minimum_size({w, 260});
  // Shared by the two page buttons and the page jump. It holds only the lower bound itself; the
  // next button is disabled on the last page.
  auto turn = [this](int target) {
    ui()["material_page"] = std::max(0, target);
    call_deferred([this] { material_picker(); });
  };
  auto& prev = small_button(footer, "上一页", {0, 0, 180, 64}, kit_action([turn, index] { turn(index - 1); }));
  prev.set_name("MaterialPrev");
  prev.set_disabled(busy() || index <= 0);
  text_at(footer, n(index + 1) + " / " + n(count), {190, 0, 160, 64}, 28).set_horizontal_alignment(TextAlign::Center);
  auto& next = small_button(footer, "下一页", {360, 0, 180, 64}, kit_action([turn, index, count] { turn(index + 1); }));
  next.set_name("MaterialNext");
  next.set_disabled(busy() || index >= count - 1);
  // There is nothing to commit, because each pick was stored as it was made. Rendering brings the
  // fusion workspace up to date with the selection.
  small_button(footer, "完成", {560, 0, 180, 64}, kit_action([this] { m_shell->_render(); }), true).set_name("MaterialDone");
  page_jump(footer, {0, 90, w, 64}, index, count, turn);
}

// -------------------------------------------------------------------------------------- market

void echo_hub::market_refresh() { run("browse", echo_market_args(*m_shell)); }

// Shows orders in three modes that share one row layout. The mode, the search text, the filters
// and the page all live in ui(), and changing the mode or pressing search starts a new browse
// instead of filtering the rows already here.
void echo_hub::market_workspace(Node& body, float w) {
  Json& memo = ui();
  const std::string mode = memo.value("market_mode", std::string("sale"));
  heading(body, "回响名集市", 0, w - 300);
  auto& request = small_button(body, "发布求购单", {w - 260, 0, 250, 64}, kit_action([this] { publish_request(); }), true);
  request.set_name("EchoPublishRequest");
  const float mw = (w - 40) / 3;
  const std::pair<const char*, const char*> modes[3] = {{"逛集市", "sale"}, {"求购大厅", "buy"}, {"我的订单", "mine"}};
  for (int i = 0; i < 3; ++i) {
    const std::string value = modes[i].second;
    auto& b = button(body, modes[i].first, {10 + i * (mw + 10), 80, mw, 76}, kit_action([this, value] {
                       ui()["market_mode"] = value;
                       // The three modes share "market_page", so it starts from zero whenever the
                       // mode changes.
                       ui()["market_page"] = 0;
                       market_refresh();
                     }),
                     mode == value);
    b.set_name(std::string("EchoMarketMode_") + modes[i].second);
  }
  auto& chars = body.add<LineEdit>();
  chars.set_name("EchoMarketCharacters");
  chars.set_placeholder("包含哪些字（不限定位置）");
  chars.set_max_length(7);
  chars.set_font_size(28);
  chars.set_text(memo.value("market_characters", std::string()));
  chars.set_rect({10, 170, w - 300, 72});
  chars.set_editable(!busy());
  // Only stores the text. The search runs when a button starts a browse, not on each key.
  chars.text_changed.connect([this](const std::string& t) { ui()["market_characters"] = t; });
  small_button(body, "搜索 / 刷新", {w - 280, 176, 270, 60}, kit_action([this] { market_refresh(); })).set_name("EchoMarketSearch");
  small_button(body, "位置与价格筛选", {10, 256, 300, 60}, kit_action([this] { market_filter_modal(); })).set_name("EchoMarketFilters");
  small_button(body, "清空筛选", {320, 256, 200, 60}, kit_action([this] { clear_position_filters("market"); }))
      .set_name("EchoMarketClear");

  const Json& d = data();
  const bool mine_mode = mode == "mine";
  // The player's own orders come as one complete list that is cut into pages here. The other modes
  // get rows already fetched for one page, of which at most MARKET_PAGE are drawn.
  const Json rows = d.value(mine_mode ? "orders" : "market", Json::array());
  std::size_t first = 0, last = std::min<std::size_t>(rows.size(), MARKET_PAGE);
  int index = 0, count = 1;
  if (mine_mode) {
    index = stored_page("market_page", rows.size(), MARKET_PAGE, &count);
    first = static_cast<std::size_t>(index) * MARKET_PAGE;
    last = std::min(rows.size(), first + MARKET_PAGE);
  }
  float y = 336;
  if (rows.empty()) {
    hint(body, "暂无符合条件的订单。", y + 20, w).set_name("EchoMarketEmpty");
    y += 120;
  }
  const std::string me = m_shell->cloud->user_id;
  for (std::size_t i = first; i < last; ++i) {
    const Json& o = rows[i];
    const std::string kind = text_of(o, "kind"), status = text_of(o, "status");
    // Either sign is enough: the order's own flag or an owner id equal to the current user's.
    const bool own = o.value("mine", false) || text_of(o, "owner_id") == me;
    // The id may be a number or text. This printed form is used only for widget names, and
    // order_action() sends the original value.
    std::string oid = o.contains("id") ? quote_text(o["id"]) : std::string();
    auto& box = panel(body, {10, y, w - 20, 200});
    box.set_name("EchoOrder_" + oid);
    if (kind == "buy") {
      text_at(box, "求购 · 包含「" + text_of(o, "characters") + "」", {16, 6, w - 300, 40}, 26);
      std::string shown;
      const Json positions = o.value("positions", seven_blanks());
      for (int p = 0; p < 7; ++p) {
        const std::string c = p < static_cast<int>(positions.size()) && positions[p].is_string() ? positions[p].get<std::string>() : "";
        shown += c.empty() ? "?" : c;
      }
      // A required space shows as the open box; a free position as "?".
      seven(box, shown, {16, 50, std::min(w - 300, 520.0f), 76});
    } else {
      seven(box, text_of(o, "name"), {16, 16, std::min(w - 300, 560.0f), 100});
    }
    const std::string owner = text_of(o, "owner_name");
    text_at(box, n(int_of(o, "price")) + " 碎片 · " + (owner.empty() ? std::string("我的订单") : owner), {16, 136, w - 300, 44}, 26,
            MUTED());
    // The order of the tests matters. A finished order shows its outcome whoever owns it, an open
    // one of the player's own offers withdrawal, and only then does the kind decide between buying
    // and delivering.
    std::string caption = status == "filled" ? "已成交" : status == "cancelled" ? "已撤回" : own ? "撤回" : kind == "sale" ? "购买" : "交付回响名";
    Json copy = o;
    auto& act = small_button(box, caption, {w - 270, 60, 230, 70}, kit_action([this, copy, own] { order_action(copy, own); }));
    act.set_name("EchoOrderAction_" + oid);
    // Filled and cancelled orders keep their button as a label for the outcome, but it cannot be
    // pressed.
    act.set_disabled(busy() || status != "open");
    y += 215;
  }
  if (mine_mode) {
    y += pager(body, index, count, "market_page", y, w);
  } else {
    // Here the page number is part of the query, so turning a page stores the new number and
    // browses again. The total is unknown, which is why there is no page count.
    const std::int64_t page = memo.value("market_page", std::int64_t{0});
    auto& prev = button(body, "上一页", {10, y, 200, 70}, kit_action([this, page] {
                          ui()["market_page"] = std::max<std::int64_t>(0, page - 1);
                          market_refresh();
                        }));
    prev.set_name("EchoMarketPrev");
    prev.set_disabled(busy() || page <= 0);
    auto& next = button(body, "下一页", {w - 210, y, 200, 70}, kit_action([this, page] {
                          ui()["market_page"] = page + 1;
                          market_refresh();
                        }));
    next.set_name("EchoMarketNext");
    // Exactly 30 rows mean this is the last page; a 31st, which is not drawn, shows that there is
    // more.
    next.set_disabled(busy() || rows.size() <= MARKET_PAGE);
    y += 90;
  }
  m_body_height = y;
}

// The fields write straight into ui() as they are edited, so the draft is kept even if the dialog
// is closed without applying. The apply button only goes back to the first page and browses.
void echo_hub::market_filter_modal() {
  VBoxContainer& body = modal("位置与价格筛选");
  flow_text(body, "逐位输入，留空不限；价格以记忆碎片计。");
  Json& draft = ui()["market_draft"];
  if (!draft.is_array() || draft.size() != 7) draft = seven_blanks();
  const float w = modal_content_width();
  auto& row = body.add<Control>();
  row.set_mouse_filter(MouseFilter::Pass);
  row.set_custom_minimum_size({w, 90});
  const float fw = std::min(100.0f, (w - 60) / 7);
  for (int i = 0; i < 7; ++i) {
    auto& f = row.add<LineEdit>();
    f.set_name("MarketPosition_" + n(i));
    f.set_max_length(1);
    f.set_minimum_characters(1.0f);
    f.set_placeholder(n(i + 1));
    f.set_alignment(TextAlign::Center);
    f.set_font_size(28);
    f.set_text(draft[i].is_string() ? draft[i].get<std::string>() : "");
    f.set_rect({i * (fw + 10), 0, fw, 76});
    f.text_changed.connect([this, i](const std::string& t) { ui()["market_draft"][i] = t; });
  }
  for (const char* key : {"min_price", "max_price"}) {
    auto& f = body.add<LineEdit>();
    f.set_name(std::string("Market_") + key);
    f.set_placeholder(std::string(key) == "min_price" ? "最低价" : "最高价");
    f.set_font_size(28);
    // The price bounds are kept as the text that was typed, and an empty one means no bound.
    f.set_text(ui().value(key, std::string()));
    f.set_custom_minimum_size({w, 72});
    const std::string k = key;
    f.text_changed.connect([this, k](const std::string& t) { ui()[k] = t; });
  }
  flow_button(body, "应用筛选", kit_action([this] {
                ui()["market_page"] = 0;
                call_deferred([this] {
                  // The dialog is closed before the browse starts, and both wait until the
                  // button's press has been handled.
                  close_modal();
                  market_refresh();
                });
              }))
      .set_name("EchoMarketApply");
}

// Unlike the market filters, nothing typed here is stored in ui(). The fields are read once, when
// the review button is pressed, so closing the dialog discards the draft.
void echo_hub::publish_request() {
  VBoxContainer& body = modal("发布求购单");
  flow_text(body, "包含字不限顺序；重复输入同一个字，会要求名字中包含相同数量。逐位条件可留空。");
  const float w = modal_content_width();
  auto& chars = body.add<LineEdit>();
  chars.set_name("RequestCharacters");
  chars.set_placeholder("必须包含的字，最多七个");
  chars.set_max_length(7);
  chars.set_font_size(28);
  chars.set_custom_minimum_size({w, 72});
  auto& row = body.add<Control>();
  row.set_mouse_filter(MouseFilter::Pass);
  row.set_custom_minimum_size({w, 90});
  const float fw = std::min(100.0f, (w - 60) / 7);
  // One weak handle per position, in order, since the handler reads the fields long after this
  // method has returned.
  std::vector<Weak<LineEdit>> positions;
  for (int i = 0; i < 7; ++i) {
    auto& f = row.add<LineEdit>();
    f.set_name("RequestPosition_" + n(i));
    f.set_max_length(1);
    f.set_minimum_characters(1.0f);
    f.set_placeholder(n(i + 1));
    f.set_alignment(TextAlign::Center);
    f.set_font_size(28);
    f.set_rect({i * (fw + 10), 0, fw, 76});
    positions.emplace_back(f);
  }
  flow_text(body, "愿付价格（记忆碎片）· 发布时全额托管，撤回后退还");
  auto& price = body.add<LineEdit>();
  price.set_name("RequestPrice");
  price.set_text("100");
  price.set_max_length(10);
  price.set_font_size(28);
  price.set_custom_minimum_size({w, 72});
  Weak<LineEdit> chars_field(chars), price_field(price);
  flow_button(body, "核对并发布", kit_action([this, chars_field, price_field, positions] {
                LineEdit* c = chars_field.get();
                LineEdit* p = price_field.get();
                std::int64_t value = 0;
                // The same price limits as for a sale: a whole number from 1 to BALANCE_MAX,
                // otherwise the press does nothing.
                if (!c || !p || !whole_text(p->text(), value) || value < 1 || value > BALANCE_MAX) return;
                Json pos = Json::array();
                // A blank field is sent as an empty string in its place, so the array has seven
                // entries and each index still means its position.
                for (const auto& f : positions) pos.push_back(f.get() ? f.get()->text() : std::string());
                const std::string wanted = c->text();
                // By now all input has been copied out of the fields, so the confirmation does not
                // depend on this dialog still being there.
                call_deferred([this, wanted, pos, value] {
                  confirm_action("确认求购", {}, "托管 " + n(value) + " 记忆碎片，等待其他玩家交付符合条件的回响名。",
                                 [this, wanted, pos, value] {
                                   Json args = Json::object();
                                   args["kind"] = "buy";
                                   args["characters"] = wanted;
                                   args["positions"] = pos;
                                   args["price"] = value;
                                   run("publish", args);
                                 });
                });
              }))
      .set_name("RequestReview");
}

// Both conditions must hold: the characters fixed to a position, and those that may stand anywhere
// in the name. An order without "positions" puts no fixed characters into the check.
bool echo_hub::matches_request(const std::string& value, const Json& order) const {
  return name_filters::matches(value, order.value("positions", Json::array())) &&
         name_filters::contains_all(value, text_of(order, "characters"));
}

// One button leads to three flows. The player's own order is withdrawn, someone else's sale is
// bought, and for a wanted order the player picks one of their matching names to hand over.
void echo_hub::order_action(const Json& order, bool mine) {
  // Kept as the original JSON value, so the id goes back with the type it came with.
  const Json oid = order.value("id", Json());
  // Captures the id by copy and takes the args by value, so the confirmation handlers can hold it
  // after this method has returned.
  auto with_order = [oid](Json args) {
    args["order_id"] = oid;
    return args;
  };
  // Tested before the kind, otherwise the player's own sale would lead to the purchase dialog.
  if (mine) {
    confirm_action("撤回订单", {}, "未成交商品将退回；求购托管碎片将全额返还。",
                   [this, with_order] { run("cancel", with_order(Json::object())); });
    return;
  }
  if (text_of(order, "kind") == "sale") {
    confirm_action("确认购买", {text_of(order, "name")}, "花费 " + n(int_of(order, "price")) + " 记忆碎片购买这个回响名。",
                   [this, with_order] { run("purchase", with_order(Json::object())); });
    return;
  }
  VBoxContainer& body = modal("选择符合求购条件的回响名");
  bool any = false;
  for (const Json& item : data().value("owned", Json::array())) {
    // Close to can_sell(), except that a starred name may be delivered here while recycling
    // refuses it.
    if (status_of(item) != "owned" || equipped(item) || !matches_request(text_of(item, "name"), order)) continue;
    any = true;
    const std::string id = text_of(item, "id"), name = text_of(item, "name");
    const std::int64_t price = int_of(order, "price");
    Button& b = flow_button(body, name, kit_action([this, id, name, price, with_order] {
                              call_deferred([this, id, name, price, with_order] {
                                confirm_action("确认交付", {name}, "交付后获得 " + n(price) + " 记忆碎片；名字归求购者所有。",
                                               [this, id, with_order] {
                                                 Json args = Json::object();
                                                 args["id"] = id;
                                                 run("fulfill", with_order(args));
                                               });
                              });
                            }));
    b.set_name("Deliver_" + id);
  }
  if (!any) flow_text(body, "没有符合条件且可交付的回响名。").set_name("EchoNothingToDeliver");
}

void echo_hub::clear_position_filters(const std::string& scope) {
  // The other scopes are handled by the base class. The market also has search text, two price
  // bounds and a page to reset, and needs a new browse to show the result.
  if (scope != "market") {
    name_paper::clear_position_filters(scope);
    return;
  }
  Json& memo = ui();
  memo["market_draft"] = seven_blanks();
  memo["market_characters"] = "";
  memo["min_price"] = "";
  memo["max_price"] = "";
  memo["market_page"] = 0;
  market_refresh();
}

void echo_hub::apply_position_filters(const std::string& scope) {
  // The material filter belongs to a dialog, so after the draft is copied into the active filters
  // the picker is reopened instead of the page being rendered. The page goes back to zero because
  // the filtered list may be shorter.
  if (scope == "material") {
    Json& memo = ui();
    memo["material_filters"] = memo.value("material_draft", seven_blanks());
    memo["material_page"] = 0;
    call_deferred([this] { material_picker(); });
    return;
  }
  name_paper::apply_position_filters(scope);
}

// ------------------------------------------------------------------------------------- recycle

bool echo_hub::can_sell(const Json& item) const {
  // An empty record is what find_asset() leaves for an id that is no longer held, so ids can be
  // checked without a separate lookup. This one rule decides selection, the final list and which
  // rows are enabled.
  return !item.empty() && status_of(item) == "owned" && !equipped(item) && !item.value("starred", false);
}

// Reading the selection also cleans it. Ids that have since been gifted, worn, starred or listed
// are dropped, and the shortened list is written back, so the count and total on the page cover
// only what can be recycled now.
std::vector<std::string> echo_hub::sell_ids() {
  Json& stored = ui()["sell_ids"];
  if (!stored.is_array()) stored = Json::array();
  Json kept = Json::array();
  std::vector<std::string> out;
  for (const Json& id : stored) {
    const std::string s = id.is_string() ? id.get<std::string>() : std::string();
    if (!can_sell(find_asset(s))) continue;
    kept.push_back(s);
    out.push_back(s);
  }
  stored = kept;
  return out;
}

void echo_hub::sell_page(Node& body, float w) {
  heading(body, "批量回收", 0, w);
  float y = 70 + position_filters(body, w, "sell", 70);
  const std::vector<Json> list = filtered_names("sell");
  // Taken once per draw, after pruning. The row marks, the summary and the review button all use
  // this list and so agree with each other.
  std::vector<std::string> chosen = sell_ids();
  auto is_chosen = [&](const std::string& id) { return std::find(chosen.begin(), chosen.end(), id) != chosen.end(); };
  int count = 1;
  const int index = stored_page("sell_page", list.size(), FOUR, &count);
  if (list.empty()) {
    hint(body, "没有符合位置筛选的回响名。", y + 20, w).set_name("EchoSellEmpty");
    y += 120;
  }
  for (std::size_t i = static_cast<std::size_t>(index) * FOUR; i < list.size() && i < (index + 1) * FOUR; ++i) {
    const Json& item = list[i];
    const std::string id = text_of(item, "id");
    const bool picked = is_chosen(id);
    auto& b = button(body, "", {10, y, w - 20, 150}, kit_action([this, id] {
                       // Checked again on the press, since the name may have changed after the row
                       // was drawn.
                       if (busy() || !can_sell(find_asset(id))) return;
                       Json& ids = ui()["sell_ids"];
                       if (!ids.is_array()) ids = Json::array();
                       // A second press on the same row removes the id, so the stored list holds
                       // each id at most once.
                       auto it = std::find(ids.begin(), ids.end(), Json(id));
                       if (it != ids.end()) ids.erase(it);
                       else ids.push_back(id);
                       m_shell->_render();
                     }),
                     picked);
    b.set_name("SellEcho_" + id);
    b.set_disabled(busy() || !can_sell(item));
    seven(b, text_of(item, "name"), {16, 10, std::min(w - 52, 560.0f), 86});
    const std::string status = status_of(item);
    // Shows one reason, the first that applies: a starred name listed on the market shows the star
    // line. The picked text comes near the end because a name with any of these obstacles cannot
    // be selected.
    const std::string line = status == "auction"           ? "拍卖中 · 请先撤拍"
                             : equipped(item)              ? "佩戴中 · 请先卸下"
                             : item.value("starred", false) ? "星标收藏 · 请先取消收藏"
                             : status == "market"          ? "集市托管中 · 请先撤回"
                             : picked                      ? "已选 ✓ · 再次点击取消"
                                                           : "点击选中回收";
    text_at(b, line, {16, 100, w - 52, 40}, 24, MUTED()).set_name("SellEchoLine");
    y += 165;
  }
  y += pager(body, index, count, "sell_page", y, w);

  const std::int64_t price = rule("sell_price", 0);
  const std::int64_t number = static_cast<std::int64_t>(chosen.size());
  text_at(body, "回收给系统", {10, y, w - 20, 50}, 34);
  auto& summary = text_at(body, "每个 " + n(price) + " 记忆碎片\n已选 " + n(number) + " 个\n预计获得 " + n(price * number) + " 碎片",
                          {10, y + 56, w - 20, 130}, 28);
  summary.set_name("EchoSellSummary");
  y += 200;
  const float bw = (w - 40) / 3;
  // The handler keeps its own copy of the filtered list and page index, so it selects the page
  // that was on screen.
  small_button(body, "选中本页可回收项", {10, y, bw, 64}, kit_action([this, list, index] {
                 Json& ids = ui()["sell_ids"];
                 if (!ids.is_array()) ids = Json::array();
                 for (std::size_t i = static_cast<std::size_t>(index) * FOUR; i < list.size() && i < (index + 1) * FOUR; ++i) {
                   const Json id = list[i].value("id", Json());
                   // Skips names that cannot be recycled and ids already in the selection, so that
                   // no name is counted or sent twice.
                   if (can_sell(list[i]) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
                 }
                 m_shell->_render();
               }))
      .set_name("SellSelectPage");
  small_button(body, "全选筛选结果（跨页）", {20 + bw, y, bw, 64}, kit_action([this, list] {
                 Json& ids = ui()["sell_ids"];
                 if (!ids.is_array()) ids = Json::array();
                 // Covers every page of the filtered list and adds to the current selection
                 // instead of replacing it.
                 for (const Json& item : list) {
                   const Json id = item.value("id", Json());
                   if (can_sell(item) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
                 }
                 m_shell->_render();
               }))
      .set_name("SellSelectAll");
  small_button(body, "取消全部选择", {30 + 2 * bw, y, bw, 64}, kit_action([this] {
                 ui()["sell_ids"] = Json::array();
                 m_shell->_render();
               }))
      .set_name("SellClear");
  y += 80;
  auto& note = text_at(body,
                       "翻页保留选择，更改筛选会清空。佩戴中、拍卖中、星标收藏及集市托管的回响名均会显示，但不能选中或全选。回收后不可恢复。",
                       {10, y, w - 20, 90}, 24, MUTED());
  note.set_wrap(TextWrap::Smart);
  y += 100;
  // Reaching the limit exactly is allowed. With 999999900 coins and a price of 50, two names end
  // at 1000000000 and pass, while three would end at 1000000050 and are blocked.
  const bool over = coins() + price * number > BALANCE_MAX;
  auto& review = button(body, "核对并回收…", {10, y, std::min(w - 20, 420.0f), 90}, kit_action([this, chosen] {
                          sell_confirmation(chosen, 0);
                        }),
                        true);
  review.set_name("ReviewEchoSale");
  // A missing price rule reads as 0 and keeps the button disabled, so nothing can be given away
  // for nothing.
  review.set_disabled(busy() || number == 0 || price <= 0 || over);
  y += 100;
  if (over) {
    text_at(body, "出售后余额超过上限，请减少选择。", {10, y, w - 20, 44}, 26).set_name("EchoSellOverCap");
    y += 50;
  }
  m_body_height = y;
}

// Opens again for each page turn and filters the ids each time, so a name that became unavailable
// in the meantime drops out of the list, the count and the total. If none are left, no dialog
// opens.
void echo_hub::sell_confirmation(const std::vector<std::string>& ids_in, int index) {
  std::vector<std::string> ids;
  for (const std::string& id : ids_in)
    if (can_sell(find_asset(id))) ids.push_back(id);
  if (ids.empty()) return;
  const std::int64_t price = rule("sell_price", 0);
  const std::int64_t number = static_cast<std::int64_t>(ids.size());
  // Rounds up, so nine ids make three pages of four, four and one.
  const int pages = static_cast<int>((ids.size() + FOUR - 1) / FOUR);
  // Needed because the list may have shrunk since the page was chosen. At least one id is left at
  // this point, so the upper bound is never below zero.
  index = std::clamp(index, 0, pages - 1);
  VBoxContainer& body = modal("核对回收 · " + n(number) + " 个 · 共 " + n(number * price) + " 碎片");
  flow_text(body, "以下为本次已选回响名，请翻页核对。确认后全部出售，无法撤销。");
  const float w = modal_content_width();
  for (std::size_t i = static_cast<std::size_t>(index) * FOUR; i < ids.size() && i < (index + 1) * FOUR; ++i) {
    auto& holder = body.add<Control>();
    holder.set_mouse_filter(MouseFilter::Ignore);
    holder.set_custom_minimum_size({w, 96});
    seven(holder, text_of(find_asset(ids[i]), "name"), {0, 4, std::min(w, 700.0f), 88});
  }
  auto& footer = body.add<Control>();
  footer.set_mouse_filter(MouseFilter::Pass);
  footer.set_custom_minimum_size({w, 170});
  // Passes on the filtered ids, not the ones that came in, so a name dropped once stays out on the
  // following pages.
  auto turn = [this, ids](int target) { call_deferred([this, ids, target] { sell_confirmation(ids, target); }); };
  auto& prev = small_button(footer, "上一页", {0, 0, 180, 64}, kit_action([turn, index] { turn(index - 1); }));
  prev.set_disabled(busy() || index <= 0);
  text_at(footer, n(index + 1) + " / " + n(pages), {190, 0, 160, 64}, 28).set_horizontal_alignment(TextAlign::Center);
  auto& next = small_button(footer, "下一页", {360, 0, 180, 64}, kit_action([turn, index] { turn(index + 1); }));
  next.set_disabled(busy() || index >= pages - 1);
  page_jump(footer, {0, 90, w, 64}, index, std::max(1, pages), turn);
  // Confirms all pages at once, not just the one in view, which is why the caption repeats the
  // full count and total.
  Button& ok = flow_button(body, "确认回收 " + n(number) + " 个 · 获得 " + n(number * price) + " 碎片", kit_action([this, ids] {
                             Json list = Json::array();
                             for (const std::string& id : ids) list.push_back(id);
                             call_deferred([this, list] {
                               close_modal();
                               Json args = Json::object();
                               args["ids"] = list;
                               run("sell", args);
                             });
                           }));
  ok.set_name("ConfirmEchoSale");
}

// ------------------------------------------------------------------------------------- history

void echo_hub::history_workspace(Node& body, float w) {
  heading(body, "操作记录", 0, w);
  // Built once and kept. An action that is not listed still gets a row, under a general caption.
  static const std::map<std::string, std::string> captions = {
      {"draw", "抽取"},         {"draw_ten", "十连抽"},   {"fuse", "合成"},         {"shuffle", "打乱"},
      {"star", "收藏变更"},     {"gift", "赠送"},         {"purchase", "购买"},     {"fulfill", "交付求购"},
      {"publish", "发布订单"}, {"cancel", "撤回订单"}, {"claim", "领取赠券"}, {"sell", "回收"},
      {"equip", "佩戴"},       {"unequip", "卸下"}};
  std::vector<Json> entries;
  const Json& d = data();
  // The two lists are joined before sorting, so entries from both appear in one sequence.
  for (const char* list : {"hub_history", "history"})
    for (const Json& e : d.value(list, Json::array())) entries.push_back(e);
  // Newest first. The times are compared as text, which follows time order as long as they share
  // one format with the largest unit first. Entries with equal times keep their joined order, with
  // hub_history ahead of history.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Json& a, const Json& b) { return text_of(a, "created_at") > text_of(b, "created_at"); });
  float y = 80;
  // The limit applies after sorting, so the 50 newest of both lists are shown.
  for (std::size_t i = 0; i < entries.size() && i < 50; ++i) {
    const Json& e = entries[i];
    const std::string action = text_of(e, "action");
    auto found = captions.find(action);
    std::string when = text_of(e, "created_at");
    std::replace(when.begin(), when.end(), 'T', ' ');
    // Keeps the date and the time to the second and cuts off fractions and zone. A shorter or
    // empty text is left whole, because substr from position 0 does not throw.
    when = when.substr(0, 19);
    auto& line = text_at(body, (found == captions.end() ? std::string("操作") : found->second) + " · " + text_of(e, "name") + "\n" + when,
                         {10, y, w - 20, 90}, 26);
    line.set_name("EchoHistory_" + n(static_cast<std::int64_t>(i)));
    y += 100;
  }
  m_body_height = y;
}

}  // namespace vaq::features
