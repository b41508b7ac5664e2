// Sections: build · rows · own row and pager · per frame.
#include "features/space/ranking_view.h"

#include <algorithm>
#include <cstdio>

#include "engine/gui/button.h"
#include "features/space/ranking_runner.h"
#include "shell/main.h"
#include "ui/kit/shell_host.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;
using vaq::ui::kit_host;

namespace {

// rows() lays cards and rows out with these heights while build() and build_landscape() add them
// up beforehand to size the page and the scroll body. The gaps of 24 and 16 after the podium are
// repeated in both places, so a changed gap has to change in both.
constexpr float PODIUM_H = 300;
constexpr float WIDE_PODIUM_H = 306;
constexpr float PORTRAIT_ROW_H = 100;
constexpr float WIDE_ROW_H = 84;
constexpr const char* OWN_TINT = "edf0e5";

// A row that is no object, a missing key and a value that is no number all end in the fallback, so
// a malformed reply still gives a page.
std::int64_t whole(const Json& row, const char* key, std::int64_t fallback = 0) {
  const Json value = row.is_object() ? row.value(key, Json()) : Json();
  return value.is_number() ? value.get<std::int64_t>() : fallback;
}

std::string text_of(const Json& row, const char* key, const std::string& fallback = "") {
  const Json value = row.is_object() ? row.value(key, Json()) : Json();
  return value.is_string() && !value.get<std::string>().empty() ? value.get<std::string>() : fallback;
}

std::string name_of(const Json& row) { return text_of(row, "player_name", "旅人"); }

// Keeps a long name or value inside its own box: without the clip and the ellipsis it would run
// into the column beside it.
void one_line(Label& label) {
  label.set_wrap(TextWrap::None);
  label.set_clip_text(true);
  label.set_overrun(TextOverrun::Ellipsis);
}

// The parent owns the panel; the reference is for adding children. The panel ignores the mouse so
// that presses are left to the profile button laid over it.
Panel& tinted(Node& parent, const Rect2& rect, const char* hex, float radius = 18) {
  auto& box = parent.add<Panel>();
  box.add_theme_stylebox_override("panel", StyleBox::flat(Color::from_hex(hex), Color::from_hex(hex), 0.0f, radius));
  box.set_mouse_filter(MouseFilter::Ignore);
  box.set_rect(rect);
  return box;
}

// The tint follows the rank, not the card's place: tied ranks 1, 1, 3 give two cards of the first
// tint. Any rank other than 1 and 2 gets the third.
const char* podium_tint(std::int64_t rank) {
  if (rank == 1) return "f4eedb";
  if (rank == 2) return "eef1ef";
  return "f4e8df";
}

}  // namespace

ranking_view::ranking_view() { set_name("ranking_view"); }

// A row without a level reads as Lv.1 and one without coins as 0. 1234567 coins become "1,234,567
// 碎片".
std::string ranking_view::value_text(const Json& row, bool level) {
  if (level) return "Lv." + std::to_string(whole(row, "level", 1));
  return grouped(whole(row, "coins")) + " 碎片";
}

// Pads to two digits and cuts nothing: 7 gives "07" and 123 gives "123". The buffer has room for
// the longest 64-bit value with its sign.
std::string ranking_view::rank_text(std::int64_t rank) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(rank));
  return text;
}

// False before build() has set the shell, and every kind other than "level" is drawn as the coins
// board.
bool ranking_view::level_board() const { return m_shell && m_shell->ranking_kind == "level"; }

// ----------------------------------------------------------------------------------- build

void ranking_view::build(vaq::shell::main& shell) {
  // Kept for the frame updates and copied into the button handlers, so the shell has to outlive
  // this view.
  m_shell = &shell;
  const Json found = shell.ranking_data.is_object() ? shell.ranking_data.value("rows", Json()) : Json();
  m_rows = found.is_array() ? found : Json::array();
  // Podium cards take the first three of page 0; every other row is a list row.
  const std::size_t podium = shell.ranking_page == 0 ? std::min<std::size_t>(3, m_rows.size()) : 0;
  // Ten rows on the first page need 300 + 24 + 7 × 100 = 1024, which makes the page 470 + 1024 +
  // 380 = 1874 high. With no rows the 240 of the empty notice counts instead, and the sum of 1090
  // is raised to 1440. The subtraction can't wrap, as podium is at most the row count.
  const float rows_h = (podium ? PODIUM_H + 24 : 0) + (m_rows.size() - podium) * PORTRAIT_ROW_H;
  logical_height = std::max(1440.0f, 470 + std::max(rows_h, 240.0f) + 380);
  setup(vaq::ui::shell_host::of(shell));
  m_width = logical_width;
  if (narrow) build_portrait();
  else build_landscape();
  // Has to follow the layout, which creates the pager; it gives the buttons their right state at
  // once instead of on the next frame.
  update_controls();
  _fit();
}

// The step alone decides the direction: {290, 0} puts the portrait tabs side by side at x 24, 314
// and 604, {0, 90} stacks the landscape ones at y 180, 270 and 360.
void ranking_view::tabs(const Rect2& first, Vec2 step) {
  static const std::pair<const char*, const char*> kinds[] = {
      {"coins", "金币排行榜"}, {"level", "等级排行榜"}, {"echo", "回响名名人榜"}};
  Rect2 at = first;
  vaq::shell::main* shell = m_shell;
  for (const auto& [kind, caption] : kinds) {
    // The handler gets its own copy of the kind and the shell pointer, and does not hold this
    // view, whose page is rebuilt when the ranking changes.
    const std::string k = kind;
    Button& tab = button(*canvas, caption, at, kit_action([shell, k] { _ranking_open(*shell, k); }),
                         m_shell->ranking_kind == k);
    tab.set_name(std::string("RankTab_") + kind);
    tab.set_font_size(28);
    at.position += step;
  }
}

// Everything below the heading hangs on a running y. With ten rows on the first page it goes from
// 440 to 1484 for the own row, 1608 for the pager and 1688 for the footer, which ends at 1732,
// inside the 1874 that build() reserved.
void ranking_view::build_portrait() {
  const bool level = level_board();
  header(level ? "等级排行榜" : "金币排行榜", "每一份积累，都留下了自己的印记。");
  tabs({24, 215, 272, 70}, {290, 0});
  auto& heading = text_at(*canvas, level ? "全服造梦师" : "全服珍藏", {24, 310, 852, 60}, 40);
  heading.set_name("RankHeading");
  heading.set_horizontal_alignment(TextAlign::Left);
  auto& rule = text_at(*canvas, level ? "等级优先 · 同等级按本级投入记忆碎片排序" : "按当前持有记忆碎片数量排序",
                       {24, 372, 852, 44}, 26, MUTED());
  rule.set_name("RankRule");
  rule.set_horizontal_alignment(TextAlign::Left);
  float y = 440;
  if (m_rows.empty()) {
    empty_rows(*canvas, {24, y, 852, 240});
    y += 260;
  } else {
    y += rows(*canvas, y, 852) + 20;
  }
  own_row(*canvas, {24, y, 852, PORTRAIT_ROW_H});
  y += PORTRAIT_ROW_H + 24;
  pager_at(y, 24, 852);
  y += 80;
  // Only a failure with rows still on show is told here; with no rows empty_rows() carries the
  // message.
  const bool failed = !m_shell->ranking_error.empty() && !m_rows.empty();
  auto& foot = text_at(*canvas, failed ? "暂时无法更新，已保留上次榜单，稍后自动重试。" : "同分并列 · 榜单自动更新",
                       {24, y, 852, 44}, 26, MUTED());
  foot.set_name("RankFooter");
}

void ranking_view::build_landscape() {
  const float W = m_width;
  auto& home = button(*canvas, "", {30, 24, 100, 100}, kit_action::go_to(*host, kit_host::HOME), false, true);
  home.set_name("HeaderHome");
  home.set_tooltip_text("返回主页");
  _doodle(home, "home", {12, 12, 76, 76});
  text_at(*canvas, TITLE, {150, 22, 520, 76}, 46).set_name("HeaderTitle");
  auto& line = text_at(*canvas, "同分并列 · 榜单自动更新", {152, 98, 520, 36}, 24, MUTED());
  line.set_name("RankFooter");
  line.set_horizontal_alignment(TextAlign::Left);
  tabs({30, 180, 250, 70}, {0, 90});

  const float panel_x = 310, panel_w = W - panel_x - 30;
  const std::size_t podium = m_shell->ranking_page == 0 ? std::min<std::size_t>(3, m_rows.size()) : 0;
  // The leading 60 is the same top that rows() is given below, room for the rule line. Ten rows on
  // the first page make 60 + 322 + 588 + 16 = 986, which scrolls inside the 590 high panel.
  const float body_h = 60 + (podium ? WIDE_PODIUM_H + 16 : 0) + (m_rows.size() - podium) * WIDE_ROW_H + 16;
  Control& body = scroll_panel({panel_x, 150, panel_w, 590}, std::max(body_h, 560.0f));
  const float inner = panel_w - 40;
  auto& rule = text_at(body, level_board() ? "等级优先 · 同等级按本级投入排序" : "按当前持有记忆碎片数量排序",
                       {12, 8, inner - 24, 40}, 24, MUTED());
  rule.set_name("RankRule");
  rule.set_horizontal_alignment(TextAlign::Left);
  if (m_rows.empty()) empty_rows(body, {12, 120, inner - 24, 200});
  else rows(body, 60, inner);
  // The own row and the pager go on the canvas, not into the scroll body, so they stay in view
  // while the list moves.
  own_row(*canvas, {panel_x, 752, panel_w, 64});
  pager_at(828, panel_x, panel_w);
}

// ------------------------------------------------------------------------------------- rows

void ranking_view::empty_rows(Node& parent, const Rect2& rect) {
  std::string message;
  // The error is asked first, so it wins over the loading text when both are set.
  if (!m_shell->ranking_error.empty()) message = narrow ? "暂时无法读取排行榜，稍后会自动重试。" : "暂时无法读取排行榜，稍后重试。";
  else if (m_shell->ranking_loading) message = "正在翻开排行榜…";
  else message = "排行榜暂时没有记录。";
  auto& label = text_at(parent, message, rect, 30, MUTED());
  label.set_name("RankEmpty");
  label.set_horizontal_alignment(TextAlign::Center);
}

// Returns the height used, including the gap under the podium, so that the portrait page can go on
// below. The portrait width already leaves out the margins, while the landscape one still loses 12
// on each side.
float ranking_view::rows(Node& parent, float top, float width) {
  const float x0 = narrow ? 24 : 12;
  const float row_h = narrow ? PORTRAIT_ROW_H : WIDE_ROW_H;
  const float usable = narrow ? width : width - 24;
  float y = top;
  std::size_t i = 0;
  if (m_shell->ranking_page == 0) {
    const std::size_t cards = std::min<std::size_t>(3, m_rows.size());
    // In portrait (852 - 32) / 3 gives cards about 273 wide. The width is a third even when there
    // are only one or two cards, so those stand at the left.
    const float gap = 16, card_w = (usable - 2 * gap) / 3, card_h = narrow ? PODIUM_H : WIDE_PODIUM_H;
    for (; i < cards; ++i) podium(parent, m_rows[i], {x0 + i * (card_w + gap), y, card_w, card_h});
    if (cards) y += card_h + (narrow ? 24 : 16);
  }
  // Goes on from where the podium stopped: the fourth row on the first page, the first row on any
  // later one.
  for (; i < m_rows.size(); ++i) {
    list_row(parent, m_rows[i], {x0, y, usable, row_h}, false);
    y += row_h;
  }
  return y - top;
}

void ranking_view::podium(Node& parent, const Json& row, const Rect2& rect) {
  const std::int64_t rank = whole(row, "rank");
  Panel& card = tinted(parent, rect, podium_tint(rank), 22);
  card.set_name("RankPodium_" + std::to_string(rank));
  const float w = rect.size.x;
  // Wide pages draw text at 32 units at least, so their cards give each line more room.
  struct lines {
    float place, avatar_y, avatar, name, value, sub, line, font, sub_font;
  };
  // The values go by position into the fields above. In portrait the avatar spans 62 to 158, the
  // name starts at 166 and the last line ends at 294 of 300; in landscape that line ends at 296 of
  // 306.
  const lines at = narrow ? lines{12, 62, 96, 166, 210, 252, 42, 28, 24} : lines{8, 60, 80, 146, 196, 246, 50, 32, 32};
  auto& place_label = text_at(card, "第 " + std::to_string(rank) + " 名", {8, at.place, w - 16, at.line}, narrow ? 30 : 32);
  place_label.set_name("RankPlace");
  avatar(card, text_of(row, "avatar_url"), {(w - at.avatar) / 2, at.avatar_y, at.avatar, at.avatar});
  auto& name = text_at(card, name_of(row), {8, at.name, w - 16, at.line}, at.font);
  name.set_name("RankName");
  one_line(name);
  const bool level = level_board();
  auto& value = text_at(card, value_text(row, level), {8, at.value, w - 16, at.line}, at.font);
  value.set_name("RankValue");
  one_line(value);
  auto& sub = text_at(card, level ? "本级投入 " + grouped(whole(row, "invested")) : "记忆碎片",
                      {8, at.sub, w - 16, at.line}, at.sub_font, MUTED());
  sub.set_name("RankSub");
  one_line(sub);
  for (Label* centred : {&place_label, &name, &value, &sub}) centred->set_horizontal_alignment(TextAlign::Center);
  // Added last so that the button lies over the avatar and the labels and takes the press anywhere
  // on the card.
  profile_link(card, row);
}

void ranking_view::list_row(Node& parent, const Json& row, const Rect2& rect, bool own) {
  // Only a real true marks a row as the player's; a missing field or a 1 does not. The pinned row
  // counts as the player's whatever its data say.
  const bool mine = own || row.value("mine", Json()) == Json(true);
  const std::int64_t rank = whole(row, "rank");
  Control* box = nullptr;
  // The player's own tint goes before the rank tint. A list row can have rank 3 or better through
  // ties: with ranks 1, 2, 3, 3 the fourth row is no podium card but is tinted in landscape.
  if (mine) box = &tinted(parent, rect, OWN_TINT, 14);
  else if (!narrow && rank >= 1 && rank <= 3) box = &tinted(parent, rect, "f7f2e6", 14);
  else {
    auto& plain = parent.add<Control>();
    plain.set_mouse_filter(MouseFilter::Ignore);
    plain.set_rect(rect);
    box = &plain;
    if (narrow) line(plain, {0, rect.size.y - 1}, {rect.size.x, rect.size.y - 1});
  }
  box->set_name(own ? std::string("RankMine") : "RankRow_" + std::to_string(rank) + "_" + name_of(row));
  const float w = rect.size.x, h = rect.size.y;
  const bool level = level_board();
  const float font = narrow ? 28 : 26;
  auto& rank_label = text_at(*box, own ? "我 · " + std::to_string(rank) : rank_text(rank), {10, 0, own ? 120.0f : 80.0f, h}, font);
  rank_label.set_name("RankNumber");
  one_line(rank_label);
  // The pinned row starts its avatar further right because "我 · " widens the rank. For a portrait
  // row of 852 × 100 the avatar is 76 at x 100, the name runs from 192 to 456 and the value,
  // capped at 380, starts at 460.
  const float av = h - 24, ax = own ? 138.0f : 100.0f;
  avatar(*box, text_of(row, "avatar_url"), {ax, 12, av, av});
  std::string value = value_text(row, level);
  if (level) value += (narrow ? "  ·  已投入 " : " · 投入 ") + grouped(whole(row, "invested"));
  const float value_w = std::min(narrow ? 380.0f : 360.0f, w * 0.45f);
  const float name_x = ax + av + 16;
  auto& name = text_at(*box, name_of(row) + (narrow && mine && !own ? " · 我" : ""), {name_x, 0, w - name_x - value_w - 16, h}, font);
  name.set_name("RankName");
  name.set_horizontal_alignment(TextAlign::Left);
  one_line(name);
  auto& value_label = text_at(*box, value, {w - value_w - 12, 0, value_w, h}, font);
  value_label.set_name("RankValue");
  value_label.set_horizontal_alignment(TextAlign::Right);
  one_line(value_label);
  profile_link(*box, row);
}

// A row without a code gets no button and can't be pressed. The parent must already have its rect,
// because the button copies its size.
void ranking_view::profile_link(Control& parent, const Json& row) {
  const std::string code = text_of(row, "code");
  if (code.empty()) return;
  auto& tap = parent.add<Button>();
  tap.set_name("RankProfile_" + code);
  const StyleBox none = StyleBox::none();
  // Every state needs the empty style, or the button would paint over the row it covers.
  for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "disabled", "focus"})
    tap.add_theme_stylebox_override(state, none);
  tap.set_tooltip_text("查看个人空间");
  tap.set_cursor_shape(CursorShape::PointingHand);
  tap.set_rect({{0, 0}, parent.size()});
  vaq::shell::main* shell = m_shell;
  // The code is captured by value, as the row belongs to data that the next build() replaces.
  tap.on_pressed = [shell, code] { shell->pages.follow(vaq::shell::links::PROFILE, *shell, code); };
}

// ------------------------------------------------------------------------- own row and pager

void ranking_view::own_row(Node& parent, const Rect2& rect) {
  // The own entry comes from the reply's "mine", apart from the page's rows, so it shows on every
  // page; any value that is no object gives the unranked notice.
  const Json mine = m_shell->ranking_data.is_object() ? m_shell->ranking_data.value("mine", Json()) : Json();
  if (mine.is_object()) {
    list_row(parent, mine, rect, true);
    return;
  }
  Panel& box = tinted(parent, rect, OWN_TINT, 14);
  box.set_name("RankMine");
  auto& label = text_at(box, "我的排名 · 暂未上榜", {16, 0, rect.size.x - 32, rect.size.y}, narrow ? 28 : 26);
  label.set_name("RankNumber");
  label.set_horizontal_alignment(TextAlign::Left);
}

void ranking_view::pager_at(float y, float left, float width) {
  vaq::ui::pager::layout where;
  where.prev = {left, y, 150, 56};
  where.count = {left + (width - 160) / 2, y, 160, 56};
  where.next = {left + width - 150, y, 150, 56};
  where.count_centred = true;
  where.name = "Rank";
  where.dim_disabled = true;
  vaq::shell::main* shell = m_shell;
  // The pager asks for a page, while _ranking_turn() takes a difference. The current page is read
  // at the press, not at the build: page 3 wanted from page 2 gives 1.
  page_turner.build(*this, *canvas, where,
                    [shell](int wanted) { _ranking_turn(*shell, wanted - static_cast<int>(shell->ranking_page)); }, {});
}

// -------------------------------------------------------------------------------- per frame

void ranking_view::update_controls() {
  // frame_step() can come before build(), when there is no shell to read.
  if (!m_shell) return;
  const int pages = static_cast<int>(ranking_pages(m_shell->ranking_data));
  const int page = static_cast<int>(m_shell->ranking_page);
  // Pages count from 0, so the total is never shown below the current page: on page 4 with a reply
  // of 3 pages it is 5.
  page_turner.show(page, std::max(pages, page + 1), !m_shell->ranking_loading);
  // The server's has_more decides the forward turn, not the count.
  if (Button* next = page_turner.next()) {
    const bool off = m_shell->ranking_loading || m_shell->ranking_data.value("has_more", Json()) != Json(true);
    // This runs every frame, so the button is written to only when its state differs.
    if (next->is_disabled() != off) next->set_disabled(off);
    Color tint = next->modulate();
    tint.a = off ? 0.25f : 1.0f;
    if (next->modulate() != tint) next->set_modulate(tint);
  }
}

void ranking_view::frame_step(double seconds) {
  // Updating each frame lets the buttons follow the loading flag without a rebuild.
  landscape_paper::frame_step(seconds);
  update_controls();
}

}  // namespace vaq::features
