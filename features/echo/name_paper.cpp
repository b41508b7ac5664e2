// Sections: frame · seven cells · filters · paging · confirmation · lookups · auction page.
#include "features/echo/name_paper.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/option_button.h"
#include "engine/gui/texture_rect.h"
#include "engine/text/text_shaper.h"
#include "features/echo/echo_runner.h"
#include "features/echo/name_widgets.h"
#include "shell/main.h"
#include "shell/selection_memory.h"
#include "ui/kit/pager.h"
#include "ui/kit/readable_text.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/status_style.h"
#include "ui/kit/text_fit.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;
using vaq::ui::kit_host;

namespace {

constexpr float PORTRAIT_HEIGHT = 1600;
// Rows per page for the lists that are paged locally. The hall does not use it, because its reply
// holds just one page.
constexpr std::size_t AUCTION_LOCAL_PAGE = 20;

std::string n(std::int64_t value) { return std::to_string(value); }

Json seven_blanks() { return Json::array({"", "", "", "", "", "", ""}); }

// Gives an empty string when the record is no object, the key is missing or the value is not a
// string, so rows with gaps can be drawn without a check at each use.
std::string text_of(const Json& record, const char* key)
{
  if (!record.is_object()) return {};
  auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The counterpart of text_of for numbers: whatever is missing or not numeric reads as 0, which
// callers such as auction_rows take as "no bid".
std::int64_t int_of(const Json& record, const char* key)
{
  if (!record.is_object()) return 0;
  auto it = record.find(key);
  return it != record.end() && it->is_number() ? it->get<std::int64_t>() : 0;
}

// The paging buttons leave the page number at least a third of a narrow row.
float pager_button_width(float w) { return std::min(200.0f, (w - 40) / 3); }

// snprintf cuts the text at 63 characters and ends it with a null, so an extreme value cannot
// overrun the buffer.
std::string two_places(double v)
{
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace

name_paper::name_paper() {
  set_name("name_paper");
  pins_footer = true;
}

// Looks the record up afresh on each call, which repeats the owner check. Callbacks call this
// instead of capturing a reference, since they run long after the page was built.
Json& name_paper::ui() const { return names_ui(*m_shell); }

// The last reply of the side this page was built for. It can be null or empty before the first
// request has returned, so callers test is_object() before reading fields.
const Json& name_paper::data() const {
  return m_auction ? m_shell->cloud->auction_data : m_shell->cloud->echo_data;
}

// --------------------------------------------------------------------------------------- frame

void name_paper::build(vaq::shell::main& shell, bool auction) {
  // Both members are set first because ui() and data() depend on them. The shell is kept as a
  // plain pointer and has to outlive the page.
  m_shell = &shell;
  m_auction = auction;
  logical_height = PORTRAIT_HEIGHT;
  setup(vaq::ui::shell_host::of(shell));
  m_width = logical_width;
  (void)ui();  // the owner check: another account starts with an empty memory
  if (auction) auction_frame();
  _fit();
}

void name_paper::_fit() {
  landscape_paper::_fit();
}

// Draws the top of the page and the status line. A narrow page uses the shared header with the
// balance at a fixed place under it; a wide one places home button, title, subtitle and balance
// itself and has to keep the last two apart.
void name_paper::frame(const std::string& title, const std::string& subtitle, const std::string& balance) {
  const float W = m_width;
  if (narrow) {
    header(title, subtitle);
    auto& b = text_at(*canvas, balance, {217, 190, 659, 50}, 30);
    b.set_name("NameBalance");
  } else {
    auto& home = button(*canvas, "", {30, 24, 100, 100}, kit_action::go_to(*host, kit_host::HOME), false, true);
    home.set_name("HeaderHome");
    home.set_tooltip_text("返回主页");
    _doodle(home, "home", {12, 12, 76, 76});
    text_at(*canvas, title, {150, 22, 520, 70}, 46).set_name("HeaderTitle");
    text_at(*canvas, subtitle, {152, 88, 700, 40}, 26, MUTED()).set_name("HeaderSubtitle");
    // In a narrow window the balance would reach over the subtitle: it moves up beside the title.
    using vaq::ui::text_fit::line_width;
    // The balance is right-aligned to W - 30, so its left edge is W - 30 minus its width. With W =
    // 1600, a subtitle 400 wide and a balance 1100 wide, that edge is 470, left of 152 + 400 + 20
    // = 572, so the row is crowded. A balance 500 wide starts at 1070 and fits.
    const bool crowded = W - 30 - line_width(*canvas, balance, 32) < 152 + line_width(*canvas, subtitle, 32) + 20;
    // The start of the free space right of the title: a title 240 wide gives 410. The title's
    // width is capped at 520, the width of its box.
    const float left = 150 + 20 + std::min(520.0f, line_width(*canvas, title, 46));
    auto& b = crowded ? fitted(*canvas, balance, {left, 20, W - 30 - left, 60}, 32, 26)
                      : text_at(*canvas, balance, {W - 30 - 900, 40, 900, 60}, 32);
    b.set_name("NameBalance");
    b.set_horizontal_alignment(TextAlign::Right);
  }
  // The line sits just under the content. On a narrow page that ends at 450 + 1060 = 1510 and the
  // line starts at 1530; on a wide page the panels end at 835 and the line starts at 852.
  const Rect2 line = narrow ? Rect2(24, PORTRAIT_HEIGHT - 70, 852, 50) : Rect2(30, 852, W - 60, 40);
  // The label starts with the host's current feedback, so a message survives a rebuild of the
  // page. Clipping and the ellipsis keep a long one inside its line.
  auto& status = canvas->add<Label>(host->feedback());
  status.set_name("NameStatus");
  status.set_mouse_filter(MouseFilter::Ignore);
  status.set_rect(line);
  status.set_clip_text(true);
  status.set_overrun(TextOverrun::Ellipsis);
  if (narrow) status.set_meta(std::string(vaq::ui::status_style::INLINE_STATUS), true);
  set_status(&status);
}

// Returns the scrolled body, while the name goes to its parent, the scroll control. A page with
// two such areas renames one of them, as auction_frame does for the detail side.
Control& name_paper::content_area(const Rect2& rect, float height) {
  Control& body = scroll_panel(rect, height);
  body.parent_control()->set_name("NameScroll");
  return body;
}

Label& name_paper::heading(Node& parent, const std::string& value, float y, float w) {
  auto& l = text_at(parent, value, {10, y, w - 20, 60}, 42);
  l.set_name("NameHeading");
  return l;
}

// The text wraps in a box 140 high, so hints stacked in one area need offsets further apart than
// that: auction_lists uses 90 and 260.
Label& name_paper::hint(Node& parent, const std::string& value, float y, float w) {
  auto& l = text_at(parent, value, {10, y, w - 20, 140}, 27, MUTED());
  l.set_horizontal_alignment(TextAlign::Center);
  l.set_wrap(TextWrap::Smart);
  return l;
}

// A wide page starts from at least 32, a narrow one from the given font. The floor is capped at
// that starting size, so it cannot exceed it: on a narrow page font 20 with floor 24 gives floor
// 20.
Label& name_paper::fitted(Node& parent, const std::string& value, const Rect2& rect, float font, float floor,
                          Color color) {
  const float size = narrow ? font : std::max(font, 32.0f);
  auto& l = text_at(parent, value, rect, size, color);
  return vaq::ui::text_fit::fit(l, rect, size, std::min(floor, size));
}

Button& name_paper::small_button(Node& parent, const std::string& caption, const Rect2& rect, kit_action callback,
                                 bool selected) {
  Button& b = button(parent, caption, rect, std::move(callback), selected);
  b.set_font_size(26);
  // The size is set again after the font change, so the button ends up with the size of rect.
  b.set_size(rect.size);
  return b;
}

// --------------------------------------------------------------------------------- seven cells

Control& name_paper::seven(Node& parent, const std::string& value, const Rect2& rect) {
  auto& row = parent.add<Control>();
  row.set_name("SevenSlots");
  row.set_mouse_filter(MouseFilter::Ignore);
  row.set_rect(rect);
  const auto chars = name_filters::characters(value);
  const float gap = 8;
  // The cells are squares bounded by height and width. In 560 by 80 the width allows (560 - 48) /
  // 7 = 73.1, so the cell is 73.1; in 700 by 88 the height decides and it is 88.
  const float cell = std::min(rect.size.y, (rect.size.x - 6 * gap) / 7);
  // The font follows the cell up to 40. A cell of 38.9 gives 22.1 on a narrow page, while a wide
  // page keeps its least font of 32.
  const float font = std::max(narrow ? 1.0f : 32.0f, std::min(40.0f, cell * 0.57f));
  for (int i = 0; i < 7; ++i) {
    auto& box = row.add<Panel>();
    box.set_name("SevenCell_" + n(i));
    box.set_mouse_filter(MouseFilter::Ignore);
    box.add_theme_stylebox_override("panel", StyleBox::flat(Color::white(), Color::from_hex("a3a79d"), 2.0f, 10.0f));
    box.set_rect({i * (cell + gap), (rect.size.y - cell) / 2, cell, cell});
    const std::string c = i < static_cast<int>(chars.size()) ? chars[i] : std::string("?");
    if (c == " ") {
      // An open box: left side, bottom and right side, no top.
      const Color ink = INK();
      // Three thin panels form the sign. In a cell of 80 it is 32 wide and 17.6 high: the left
      // stroke stands at x = 24, the right one at 53 and the bottom one at y = 64.2.
      const float w = cell * 0.4f, h = cell * 0.22f, x = (cell - w) / 2, y = cell * 0.62f, t = 3;
      for (const Rect2& r : {Rect2(x, y, t, h), Rect2(x, y + h - t, w, t), Rect2(x + w - t, y, t, h)}) {
        auto& stroke = box.add<Panel>();
        stroke.set_mouse_filter(MouseFilter::Ignore);
        stroke.add_theme_stylebox_override("panel", StyleBox::flat(ink, ink, 0.0f, 0.0f));
        stroke.set_rect(r);
      }
      // This cell has no label, so the character is kept as meta data instead.
      box.set_meta("char", std::string(" "));
      continue;
    }
    auto& label = box.add<Label>(c);
    label.set_name("SevenChar");
    label.set_mouse_filter(MouseFilter::Ignore);
    label.add_theme_font_size_override("font_size", font);
    label.add_theme_color_override("font_color", INK());
    label.set_horizontal_alignment(TextAlign::Center);
    label.set_vertical_alignment(VAlign::Center);
    label.set_rect({0, 0, cell, cell});
  }
  return row;
}

// ------------------------------------------------------------------------------------- filters

float name_paper::position_filters(Node& parent, float w, const std::string& scope, float y) {
  Json& memo = ui();
  Json& draft = memo[scope + "_draft"];
  // The loop below indexes seven entries, so a draft of any other shape is replaced by blanks.
  if (!draft.is_array() || draft.size() != 7) draft = seven_blanks();
  const float gap = 12;
  // Fields share the width left by two margins of 10 and six gaps, up to 110 each: w = 812 gives
  // about 102.9 and w = 715 gives 89. Below w = 652 they fall under 80 and get tighter margins.
  const float field_w = std::min(110.0f, (w - 20 - 6 * gap) / 7);
  // A wide window draws captions at its larger least font: their fields stand below the text.
  const float caption_h = narrow ? 36 : 48;
  for (int i = 0; i < 7; ++i) {
    const float x = 10 + i * (field_w + gap);
    auto& cap = text_at(parent, narrow ? "第 " + n(i + 1) + " 位" : n(i + 1), {x, y, field_w, caption_h}, 24, MUTED());
    cap.set_horizontal_alignment(TextAlign::Center);
    auto& field = parent.add<LineEdit>();
    field.set_name("PositionFilter_" + scope + "_" + n(i));
    field.set_max_length(1);
    field.set_minimum_characters(1.0f);
    field.set_placeholder("不限");
    field.set_alignment(TextAlign::Center);
    field.set_font_size(30);
    field.set_text(draft[i].is_string() ? draft[i].get<std::string>() : "");
    // A half-width panel leaves each field less than its usual inner margins need.
    if (field_w < 80) vaq::ui::text_fit::tighten(field, 4);
    field.set_rect({x, y + caption_h + 2, field_w, 72});
    field.set_editable(!busy());
    field.text_changed.connect([this, scope, i](const std::string& text) { ui()[scope + "_draft"][i] = text; });
    // Deferred so that the field's signal finishes first: applying the filter re-renders the page
    // that holds this field.
    field.text_submitted.connect([this, scope](const std::string&) {
      call_deferred([this, scope] { apply_position_filters(scope); });
    });
  }
  float row_y = y + caption_h + 86;
  // In a half-width panel the explanation takes a line of its own above the buttons.
  const bool stacked = w - 460 < 300;
  text_at(parent, scope == "auction_bids" ? "最近 100 项 · 留空不限" : "留空不限 · 空格匹配空格",
          {10, row_y, stacked ? w - 20 : w - 460, 50}, 24, MUTED());
  if (stacked) row_y += 56;
  auto& apply = small_button(parent, "筛选", {w - 440, row_y, 200, 60},
                             kit_action([this, scope] { apply_position_filters(scope); }), true);
  apply.set_name("ApplyFilter_" + scope);
  auto& clear = small_button(parent, "清空筛选", {w - 225, row_y, 215, 60},
                             kit_action([this, scope] { clear_position_filters(scope); }));
  clear.set_name("ClearFilter_" + scope);
  // Turns the running position back into a height. A narrow page with w = 812 uses 36 + 86 + 80 =
  // 202; a wide one with w = 715 uses 48 + 86 + 56 + 80 = 270.
  return row_y + 80 - y;
}

// Copies the draft into the applied filters and resets what depended on the old result: the page,
// the names picked for sale, or the chosen lot. The hall then asks the server again, while the
// other scopes filter rows already held and need just a render.
void name_paper::apply_position_filters(const std::string& scope) {
  Json& memo = ui();
  Json draft = memo.value(scope + "_draft", seven_blanks());
  memo[scope + "_filters"] = draft.is_array() ? draft : seven_blanks();
  memo[scope + "_page"] = 0;
  if (scope == "sell") memo["sell_ids"] = Json::array();
  if (scope.rfind("auction_", 0) == 0) {
    memo.erase("lot_id");
    memo.erase("detail_open");
    if (scope == "auction_listings") {
      // The filters are stored by now, which matters because auction_run reads
      // "auction_listings_filters" from the memory for a browse. The page goes back to 0 because
      // the old number belonged to another result.
      m_shell->auction_page = 0;
      m_shell->start(auction_run(*m_shell, "browse"));
      return;
    }
  }
  m_shell->_render();
}

// Clearing takes the same path as applying: the draft becomes blank first and is then copied over
// the applied filters, so both end up equal.
void name_paper::clear_position_filters(const std::string& scope) {
  Json& memo = ui();
  if (scope == "material") memo["material_stars_only"] = false;
  memo[scope + "_draft"] = seven_blanks();
  apply_position_filters(scope);
}

// Returns copies of the owned names that match the applied filters, in the order of the reply. The
// stars switch counts for the "material" scope alone; the other scopes ignore it.
std::vector<Json> name_paper::filtered_names(const std::string& scope) {
  const Json filters = ui().value(scope + "_filters", seven_blanks());
  const bool stars = scope == "material" && ui().value("material_stars_only", false);
  std::vector<Json> out;
  const Json& reply = m_shell->cloud->echo_data;
  if (!reply.is_object()) return out;
  for (const Json& item : reply.value("owned", Json::array())) {
    if (!name_filters::matches(text_of(item, "name"), filters)) continue;
    if (stars && !item.value("starred", false)) continue;
    out.push_back(item);
  }
  return out;
}

// -------------------------------------------------------------------------------------- paging

int name_paper::stored_page(const std::string& key, std::size_t count, std::size_t size, int* pages) {
  // The list may have shrunk since the page was stored, through a filter or a sale for instance,
  // so the number is clamped against the present count and written back. The page count goes out
  // through pages.
  const long long stored = ui().value(key, std::int64_t{0});
  const int index = name_filters::clamp_page(stored, count, size, pages);
  ui()[key] = index;
  return index;
}

// The buttons capture the index shown at build time, so each press leads to a neighbour of the
// visible page. The returned 170 covers the button row of 70, a gap of 15, the jump row of 70 and
// 15 below.
float name_paper::pager(Node& parent, int index, int count, const std::string& key, float y, float w) {
  const float bw = pager_button_width(w);
  auto& prev = button(parent, "上一页", {10, y, bw, 70}, kit_action([this, key, index] { local_page(key, index - 1); }));
  prev.set_name("PrevPage_" + key);
  prev.set_disabled(busy() || index <= 0);
  auto& label = fitted(parent, n(index + 1) + " / " + n(count), {20 + bw, y, w - 40 - 2 * bw, 70}, 30, 24);
  label.set_name("PageCount_" + key);
  label.set_horizontal_alignment(TextAlign::Center);
  auto& next = button(parent, "下一页", {w - 10 - bw, y, bw, 70}, kit_action([this, key, index] { local_page(key, index + 1); }));
  next.set_name("NextPage_" + key);
  next.set_disabled(busy() || index >= count - 1);
  page_jump(parent, {10, y + 85, w - 20, 70}, index, count, [this, key](int target) { local_page(key, target); });
  return 170;
}

// The index counts from 0 and the field shows it from 1. A count of 0 stands for an unknown
// length: the total is then not drawn and the upper limit is the fixed one below.
void name_paper::page_jump(Node& parent, const Rect2& rect, int index, int count, std::function<void(int)> callback) {
  text_at(parent, "跳至", {rect.position.x, rect.position.y, 80, rect.size.y}, 28);
  auto& field = parent.add<LineEdit>();
  field.set_name("PageNumber");
  field.set_max_length(6);
  field.set_alignment(TextAlign::Center);
  field.set_font_size(28);
  field.set_text(n(index + 1));
  field.set_rect({rect.position.x + 90, rect.position.y, 150, rect.size.y});
  // The submit runs deferred after Enter, and the field may be gone by then; the weak reference
  // turns that case into a plain return.
  Weak<LineEdit> weak(field);
  auto submit = [this, weak, index, count, callback] {
    LineEdit* f = weak.get();
    if (!f || busy()) return;
    // A list of unknown length takes any page up to 100001.
    const std::optional<int> wanted = vaq::ui::page_number(f->text(), count > 0 ? count : 100001);
    // Input that gives no valid page puts the current number back and sends nothing.
    if (!wanted) {
      f->set_text(n(index + 1));
      return;
    }
    callback(*wanted);
  };
  field.text_submitted.connect([this, submit](const std::string&) { call_deferred(submit); });
  auto& go = button(parent, "跳转", {rect.position.x + 255, rect.position.y, 150, rect.size.y}, kit_action(submit));
  go.set_name("PageJump");
  if (count > 0) text_at(parent, "共 " + n(count) + " 页", {rect.position.x + 420, rect.position.y, 200, rect.size.y}, 28);
}

void name_paper::local_page(const std::string& key, int value) {
  // Just the lower end is bounded here. A number past the last page is brought back by stored_page
  // during the next render.
  ui()[key] = std::max(0, value);
  m_shell->_render();
}

// -------------------------------------------------------------------------------- confirmation

Label& name_paper::flow_text(Node& parent, const std::string& value) {
  Label& l = flow_label(parent, value, 29);
  l.set_wrap(TextWrap::Smart);
  l.set_custom_minimum_size({0, 65});
  return l;
}

// Shows the names involved as cells above the message and runs the action after the player
// confirms. The action is held by value in the callback, so it outlasts the caller.
void name_paper::confirm_action(const std::string& caption, const std::vector<std::string>& names,
                                const std::string& message, std::function<void()> action) {
  VBoxContainer& body = modal(caption);
  const float w = modal_content_width();
  for (const std::string& name : names) {
    auto& holder = body.add<Control>();
    holder.set_mouse_filter(MouseFilter::Ignore);
    holder.set_custom_minimum_size({w, 96});
    seven(holder, name, {0, 4, std::min(w, 700.0f), 88});
  }
  flow_text(body, message).set_name("ConfirmNameMessage");
  // Deferred because closing the dialog takes away the button whose press is being handled. The
  // dialog closes before the action runs, so one that the action opens is not closed along with
  // it.
  Button& ok = flow_button(body, "确认", kit_action([this, action] {
                             call_deferred([this, action] {
                               close_modal();
                               action();
                             });
                           }));
  ok.set_name("ConfirmNameAction");
  ok.set_disabled(busy());
}

// ------------------------------------------------------------------------------------- lookups

Json name_paper::find_asset(const std::string& id) const {
  const Json& reply = m_shell->cloud->echo_data;
  if (reply.is_object())
    for (const Json& item : reply.value("owned", Json::array()))
      if (text_of(item, "id") == id) return item;
  return Json::object();
}

// Compared by name, not by id, because the game state holds the worn name. An empty worn name
// matches nothing, not even an item without a name.
bool name_paper::equipped(const Json& item) const {
  const std::string worn = m_shell->game->state.value("echo_name", std::string());
  return !worn.empty() && text_of(item, "name") == worn;
}

// The two marks are independent and can appear together, as in "佩戴中  拍卖中". A missing status counts
// as owned and adds no mark.
std::string name_paper::flags(const Json& item) const {
  std::string out = equipped(item) ? "佩戴中  " : "";
  const std::string status = item.value("status", std::string("owned"));
  if (status == "auction") out += "拍卖中";
  else if (status == "market") out += "集市托管中";
  return out;
}

// -------------------------------------------------------------------------------- auction page

namespace {

// Maps a tab to its list key, which names the field in the reply and also forms the memory keys,
// such as "auction_mine_page". An unknown tab falls through to "leaders".
const char* list_of(const std::string& tab) {
  if (tab == "拍卖大厅") return "listings";
  if (tab == "发起拍卖") return "available";
  if (tab == "我的拍卖") return "mine";
  if (tab == "我的竞价") return "bids";
  if (tab == "成交记录") return "history";
  return "leaders";
}

// Has to agree with the test in filtered_auction_rows, which leaves out "history" and "leaders". A
// tab listed in one place and not in the other would show fields without effect or filter without
// fields.
bool filtered_tab(const std::string& tab) { return tab == "拍卖大厅" || tab == "发起拍卖" || tab == "我的拍卖" || tab == "我的竞价"; }

}  // namespace

std::string name_paper::tab_key() const { return list_of(m_shell->auction_tab); }

// Takes the first of the three keys that holds a string or a number, since the lists name their
// rows differently. select_lot stores this text and auction_lists compares against it, so both
// sides need the same function. A row with none of the keys gives "".
std::string name_paper::row_id(const Json& row) const {
  for (const char* key : {"id", "auction_id", "echo_name"}) {
    if (!row.is_object() || !row.contains(key)) continue;
    const Json& v = row[key];
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return n(v.get<std::int64_t>());
  }
  return {};
}

std::vector<Json> name_paper::filtered_auction_rows(const std::string& list) {
  std::vector<Json> out;
  const Json& reply = data();
  if (!reply.is_object()) return out;
  const Json filters = ui().value("auction_" + list + "_filters", seven_blanks());
  const bool filtered = list != "history" && list != "leaders";
  for (const Json& row : reply.value(list, Json::array())) {
    // Some rows carry the name as "name" and others as "echo_name"; auction_rows makes the same
    // choice when it draws them.
    const std::string name = row.contains("name") ? text_of(row, "name") : text_of(row, "echo_name");
    if (filtered && !name_filters::matches(name, filters)) continue;
    out.push_back(row);
  }
  return out;
}

void name_paper::change_tab(const std::string& value) {
  // The chosen lot belongs to the old tab's list, so both keys go before auction_tab renders the
  // new one.
  ui().erase("detail_open");
  ui().erase("lot_id");
  auction_tab(*m_shell, value);
}

void name_paper::refresh_data() {
  m_shell->start(auction_run(*m_shell, "browse"));
}

void name_paper::select_lot(const std::string& id) {
  ui()["lot_id"] = id;
  ui()["detail_open"] = true;
  m_shell->_render();
}

void name_paper::auction_page(int delta) {
  ui().erase("lot_id");
  m_shell->start(auction_next(*m_shell, delta));
}

void name_paper::jump_auction_page(int index) {
  // The chosen row may not be on the new page, so the choice is dropped. The page is set before
  // the request because auction_run sends shell.auction_page.
  ui().erase("lot_id");
  m_shell->auction_page = index;
  refresh_data();
}

void name_paper::back_to_list() {
  // The lot stays chosen, so its row is still marked when the list returns.
  ui()["detail_open"] = false;
  m_shell->_render();
}

// Draws the header and tabs, then one of three states: a login hint, a waiting text, or the lists.
// A wide page shows list and detail side by side; a narrow one shows one at a time, as
// "detail_open" says.
void name_paper::auction_frame() {
  vaq::shell::main& s = *m_shell;
  const std::int64_t coins = s.game->state.value("coins", std::int64_t{0});
  const std::int64_t escrow = data().is_object() ? int_of(data(), "escrow") : 0;
  const std::string balance = narrow ? "可用金币  " + n(coins) + "     │     竞价托管  " + n(escrow)
                                     : "可用金币 " + n(coins) + " · 竞价托管 " + n(escrow);
  frame(AUCTION_TITLE, "让一个名字，遇见珍惜它的人。", balance);
  const float W = m_width;
  auction_tabs(narrow ? 250 : 140);

  const bool signed_in = s.server_mode();
  const bool no_reply = !data().is_object() || data().empty();
  // While a sync is due the rows are held back even if an older reply exists, because names and
  // bids in it may be out of date.
  const bool needs_sync = s.cloud->auction_needs_sync;
  if (narrow) {
    Control& list = content_area({24, 450, 852, PORTRAIT_HEIGHT - 540}, 1000);
    const float w = 852 - 40;
    if (!signed_in) {
      hint(list, "登录后，让七个字符成为你的回响。", 80, w).set_name("AuctionLoginHint");
      button(list, "前往登录", {(w - 300) / 2, 240, 300, 80}, kit_action::go_to(*host, vaq::shell::titles::LOGIN), true)
          .set_name("AuctionLogin");
      return;
    }
    small_button(list, "刷新", {w - 130, 0, 120, 60}, kit_action([this] { refresh_data(); })).set_name("AuctionRefresh");
    if (no_reply || needs_sync) {
      hint(list, no_reply ? "正在读取回响…" : "正在自动确认最新资产和上次操作结果…", 120, w).set_name("AuctionWaiting");
      return;
    }
    const bool detail = ui().value("detail_open", false);
    if (detail) {
      button(list, "返回列表", {10, 0, 240, 70}, kit_action([this] { back_to_list(); })).set_name("AuctionBack");
      auto& box = list.add<Control>();
      box.set_name("AuctionDetail");
      box.set_rect({0, 90, w, 900});
      // auction_lists fills both a list and a detail. A narrow page shows just one of them, so the
      // other is built into a hidden control.
      auto& dummy = list.add<Control>();
      dummy.hide();
      auction_lists(dummy, w, box, w);
    } else {
      auto& dummy = list.add<Control>();
      dummy.hide();
      auction_lists(list, w, dummy, w);
    }
    return;
  }
  // Two equal panels with 30 at the sides and between them: W = 1600 gives 755 each, the second
  // from 815 to 1570.
  const float panel_w = (W - 90) / 2;
  Control& list = content_area({30, 250, panel_w, 585}, 1200);
  Control& detail = content_area({60 + panel_w, 250, panel_w, 585}, 900);
  detail.parent_control()->set_name("AuctionDetailScroll");
  if (!signed_in) {
    hint(list, "登录后，让七个字符成为你的回响。", 80, panel_w - 40).set_name("AuctionLoginHint");
    button(list, "前往登录", {(panel_w - 340) / 2, 240, 300, 90}, kit_action::go_to(*host, vaq::shell::titles::LOGIN), true)
        .set_name("AuctionLogin");
    return;
  }
  if (no_reply || needs_sync) {
    hint(list, no_reply ? "正在读取回响…" : "正在自动确认最新资产和上次操作结果…", 120, panel_w - 40).set_name("AuctionWaiting");
    return;
  }
  small_button(list, "刷新", {panel_w - 170, 0, 120, 60}, kit_action([this] { refresh_data(); })).set_name("AuctionRefresh");
  auction_lists(list, panel_w - 40, detail, panel_w - 40);
}

void name_paper::auction_tabs(float y) {
  vaq::shell::main& s = *m_shell;
  if (narrow) {
    auto& pick = canvas->add<OptionButton>();
    pick.set_name("AuctionTabs");
    pick.set_rect({24, y, 560, 90});
    pick.set_font_size(30);
    for (const char* tab : TABS) {
      pick.add_item(tab);
      if (s.auction_tab == tab) pick.select(pick.item_count() - 1);
    }
    pick.set_disabled(busy());
    pick.item_selected.connect([this](int index) {
      // The bound of 6 goes with the entries of TABS that the loop above adds; an index outside it
      // would read past them.
      if (index < 0 || index >= 6) return;
      const std::string value = TABS[index];
      // Deferred so the picker finishes its own signal first, since change_tab renders the page
      // again.
      call_deferred([this, value] { change_tab(value); });
    });
    if (!pick.is_disabled()) vaq::shell::selection_memory::bind(pick, "name_paper/navigation_panel/picker" + std::string("true"));
    button(*canvas, "返回回响名", {604, y, 272, 90}, kit_action::go_to(*host, vaq::shell::titles::ECHO)).set_name("AuctionToEcho");
    return;
  }
  // Six tabs and the way back share the row as seven equal columns. At m_width = 1600 each is 208;
  // from 1544 up each has at least 200 and keep leaves the caption alone.
  const float gap = 14, w = (m_width - 60 - 6 * gap) / 7;
  // Seven captions share the row: in a narrow window each keeps to its seventh.
  const auto keep = [&](Button& b, const Rect2& r) {
    const float font = b.theme_font_size();
    if (w >= 200) return;
    vaq::ui::text_fit::tighten(b, 6);
    vaq::ui::text_fit::fit(b, r, font, 24);
  };
  for (int i = 0; i < 6; ++i) {
    const std::string tab = TABS[i];
    const Rect2 r{30 + i * (w + gap), y, w, 90};
    auto& b = button(*canvas, tab, r, kit_action([this, tab] { change_tab(tab); }), s.auction_tab == tab);
    b.set_name("AuctionTab_" + tab);
    keep(b, r);
  }
  const Rect2 r{30 + 6 * (w + gap), y, w, 90};
  auto& back = button(*canvas, "返回回响名", r, kit_action::go_to(*host, vaq::shell::titles::ECHO));
  back.set_name("AuctionToEcho");
  keep(back, r);
}

// Fills the list side with heading, filters and rows, then the detail side with the chosen row or
// a hint. The publish tab has a layout of its own and leaves early.
void name_paper::auction_lists(Node& list, float w, Node& detail, float dw) {
  vaq::shell::main& s = *m_shell;
  const std::string tab = s.auction_tab;
  if (tab == "发起拍卖") {
    publish_page(list, w, detail, dw);
    return;
  }
  float y = 0;
  // The heading stops at w - 150, which leaves room for the refresh button that auction_frame puts
  // at w - 130.
  heading(list, tab, y, w - 140);
  y += 70;
  const std::string key = list_of(tab);
  if (filtered_tab(tab)) y += position_filters(list, w, "auction_" + key, y);
  y = auction_rows(list, w, y, tab);
  // The height follows the rows drawn, so the last of them and the paging below can be scrolled
  // into view.
  if (auto* body = dynamic_cast<Control*>(&list)) body->set_custom_minimum_size({w, y + 40});

  // The detail area: the chosen row when it is shown, else the hint.
  const std::string chosen = ui().value("lot_id", std::string());
  Json row;
  // The search covers the whole filtered list, not just the visible page, so a lot stays open
  // while the list is paged locally. A lot that is filtered out leaves row null and the hint
  // appears. The row is copied because the list is a temporary.
  if (!chosen.empty())
    for (const Json& r : filtered_auction_rows(key))
      if (row_id(r) == chosen) row = r;
  if (row.is_null()) {
    heading(detail, "拍卖详情", 0, dw);
    hint(detail, "选择一项回响，查看详情。\n\n不限时竞价，主人决定成交。", 90, dw).set_name("AuctionDetailHint");
    if (!s._trade_unlocked()) hint(detail, "造梦师 7 级解锁拍卖交易。", 260, dw).set_name("AuctionLockHint");
    return;
  }
  if (tab == "名人榜") leader_detail(detail, dw, row);
  else auction_detail(detail, dw, row);
}

// Draws the rows of one tab and its paging, and returns the position below them. The hall draws
// its whole reply, which is already one page; the other lists are cut locally.
float name_paper::auction_rows(Node& parent, float w, float y, const std::string& tab) {
  vaq::shell::main& s = *m_shell;
  const std::string key = list_of(tab);
  std::vector<Json> rows = filtered_auction_rows(key);
  int index = 0, count = 1;
  std::size_t first = 0, last = rows.size();
  const bool hall = tab == "拍卖大厅";
  const std::string page_key = "auction_" + key + "_page";
  if (!hall) {
    index = stored_page(page_key, rows.size(), AUCTION_LOCAL_PAGE, &count);
    // With 45 rows and index 2 this takes rows 40 to 44: first is 40 and last is the smaller of 45
    // and 60.
    first = static_cast<std::size_t>(index) * AUCTION_LOCAL_PAGE;
    last = std::min(rows.size(), first + AUCTION_LOCAL_PAGE);
  }
  const std::string chosen = ui().value("lot_id", std::string());
  if (rows.empty()) {
    hint(parent, "这里暂时没有拍卖记录。", y + 20, w).set_name("AuctionEmpty");
    y += 120;
  }
  for (std::size_t i = first; i < last; ++i) {
    const Json& row = rows[i];
    const std::string id = row_id(row);
    auto& b = button(parent, "", {10, y, w - 20, 190}, kit_action([this, id] { select_lot(id); }), id == chosen);
    b.set_name("AuctionRow_" + id);
    const std::string name = row.contains("name") ? text_of(row, "name") : text_of(row, "echo_name");
    seven(b, name, {20, 14, std::min(560.0f, w - 60), 80});
    std::string sub;
    if (tab == "名人榜") {
      // The rank counts i over the whole list, so the second page starts at 21 and not at 1 again.
      sub = "第 " + n(static_cast<std::int64_t>(i) + 1) + " 名 · " + text_of(row, "player_name") + "\n回响名分数 " +
            two_places(row.value("score", 0.0)) + " · " + n(int_of(row, "bidders")) + " 人竞价";
    } else {
      const std::int64_t high = int_of(row, "highest_bid");
      sub = "主人  " + text_of(row, "seller_name") + " · " +
            (high > 0 ? "最高报价 " + n(high) : "起拍价 " + n(int_of(row, "start_price"))) + " 金币\n";
      const std::string status = text_of(row, "status");
      // The order decides the text: a closed auction is named first, then the player's own lead,
      // then a bid that no longer leads. A missing status is treated like "open".
      if (status == "cancelled") sub += "已撤拍";
      else if (!status.empty() && status != "open") sub += "已成交";
      else if (row.value("leading", false)) sub += "你当前领先 · 已托管 " + n(high);
      else if (int_of(row, "my_bid") > 0) sub += "已被超过 · 原托管已退回";
      else sub += n(int_of(row, "bidders")) + " 人竞价";
    }
    auto& line = text_at(b, sub, {20, 100, w - 60, 84}, 24, MUTED());
    line.set_name("AuctionRowLine");
    // The row grows with its lines (a long seller name wraps in a narrow panel).
    const float lines = std::max(84.0f, std::ceil(line.layout().size.y) + 6);
    Label* l = &line;
    const Vec2 size{w - 60, lines};
    line.set_size(size);
    line.call_deferred([l, size] { l->set_size(size); });
    b.set_size({w - 20, 106 + lines});
    y += 121 + lines;
  }
  // The hall is paged by the server, so its buttons start requests, and "has_more" decides whether
  // there is a next page.
  if (hall) {
    const Json& reply = data();
    const bool filtered = reply.contains("filtered_total");
    const float bw = pager_button_width(w);
    auto& prev = button(parent, "上一页", {10, y, bw, 70}, kit_action([this] { auction_page(-1); }));
    prev.set_name("AuctionPrev");
    prev.set_disabled(busy() || s.auction_page <= 0);
    auto& label = fitted(parent, "第 " + n(s.auction_page + 1) + " 页", {20 + bw, y, w - 40 - 2 * bw, 70}, 30, 24);
    label.set_name("AuctionPageNumber");
    label.set_horizontal_alignment(TextAlign::Center);
    auto& next = button(parent, "下一页", {w - 10 - bw, y, bw, 70}, kit_action([this] { auction_page(1); }));
    next.set_name("AuctionNext");
    next.set_disabled(busy() || !reply.value("has_more", false));
    // Rounds up at 50 to a page: a total of 120 gives 169 / 50 = 3, and 0 still gives one page.
    // Without a total the count is 0, which page_jump takes as unknown.
    const int pages =
        filtered ? static_cast<int>(std::max<std::int64_t>(1, (int_of(reply, "filtered_total") + 49) / 50)) : 0;
    page_jump(parent, {10, y + 85, w - 20, 70}, static_cast<int>(s.auction_page), pages,
              [this](int target) { jump_auction_page(target); });
    return y + 170;
  }
  return y + pager(parent, index, count, page_key, y, w);
}

}  // namespace vaq::features
