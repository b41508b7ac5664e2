// Sections: build · rows · shelf · refresh · choices · sheets · per frame.
#include "features/collection/bag_view.h"
#include "ui/kit/text_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/button.h"
#include "features/collection/bag_listing.h"
#include "shell/main.h"
#include "shell/selection_memory.h"
#include "ui/kit/card_detail.h"
#include "ui/kit/mobile_paging.h"
#include "ui/kit/set_picker.h"
#include "ui/kit/readable_text.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/status_style.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;
using vaq::ui::kit_host;

namespace {

// Vertical budget of one row: at the widest, a card is 190 units across and so 190 * 16 / 9 =
// about 338 high; the caption starts 6 below it and takes 84, which ends near 428, just inside
// ROW. Raising the card width cap or the caption height means raising ROW too.
constexpr float GAP = 28;
constexpr float ROW = 430;
constexpr float CARD_RATIO = 16.0f / 9.0f;
// Four rows of two cards make a full portrait page: the shelf takes all four and the rows
// under it move down, so the page scrolls instead of hiding cards under the footer.
constexpr float PORTRAIT_SHELF = 4 * ROW + 3 * GAP;
// 1320 is the shelf height that a 2060-unit page holds, and a taller shelf adds its excess to the
// page. With 4 * 430 + 3 * 28 = 1804 the page becomes 2060 + 484 = 2544 units high.
constexpr float PORTRAIT_HEIGHT = 2060 + (PORTRAIT_SHELF - 1320);

std::string n(std::int64_t value) { return std::to_string(value); }

// Serves both a first visit and clear_filters, so clearing also drops the selection and goes back
// to the first page. "sort" is an index into SORTS and "page" counts from 0.
Json default_options() {
  return Json{{"set", "all"}, {"rarity", "all"}, {"query", ""}, {"sort", 0}, {"page", 0}, {"selected", Json::array()}};
}

// The value is what `bag_filter` stores and the listing tests. The title is also part of the tab's
// control name, by which choose_filter finds it again.
const struct {
  const char* title;
  const char* value;
} TABS[] = {{"全部", "all"}, {"普通", "normal"}, {"镭射", "foil"}};

// The current version tab takes the theme's selected fill.
void style_tab(Button& tab, bool current) {
  // The fill goes on every one of these states, or the current tab would lose its highlight while
  // hovered, pressed or disabled.
  for (const char* state : {"normal", "hover", "pressed", "disabled"}) {
    StyleBox box = StyleBox::flat(Color::from_hex(current ? "edf0e4" : "ffffff"), Color::from_hex("afb7a0"), 2.0f, 18.0f);
    box.content_margin = Margins::symmetric(10, 6);
    tab.add_theme_stylebox_override(state, box);
  }
}

// The position is the stored sort value, so reordering these titles changes what an already chosen
// sort is called.
const char* const SORTS[] = {"名称", "面额从高到低", "持有数量从多到少", "获得顺序从后到先", "获得顺序从先到后"};

}  // namespace

bag_view::bag_view() {
  set_name("bag_view");
  pins_footer = true;
}

// ----------------------------------------------------------------------------------- build

void bag_view::build(vaq::shell::main& shell) {
  // The order matters: the row builders read m_shell, and the canvas, `narrow` and the width come
  // from setup. The options are put in shape before the rows read them, and refresh runs after all
  // rows because it writes to their labels and buttons.
  m_shell = &shell;
  // A wide window replaces this with its 900-high canvas.
  logical_height = PORTRAIT_HEIGHT;
  setup(vaq::ui::shell_host::of(shell));
  m_width = logical_width;
  // Portrait positions follow from the shelf: it ends at 400 + 1804 = 2204, the footer row starts
  // at 2234 and the action row at 2434. The 65-unit buttons then end at 2499 on the 2544-unit
  // page. A landscape page keeps the defaults in the header, whose action row ends at 890 of 900.
  if (narrow) {
    m_shift = 110;
    m_columns = 2;
    m_shelf_y = 400;
    m_shelf_h = PORTRAIT_SHELF;
    m_footer_y = m_shelf_y + m_shelf_h + 30;
    m_action_y = m_footer_y + 200;
  }
  // The options outlive this view, so existing ones are kept and only an unusable shape is
  // replaced. selection() looks up a key, so the object check has to come before the array check.
  if (!shell.bag_options.is_object()) shell.bag_options = default_options();
  if (!selection().is_array()) selection() = Json::array();
  build_header();
  build_filter_row();
  m_summary = &text_at(*canvas, "", {24, 242 + m_shift, m_width - 48, 44}, 28, MUTED());
  m_summary->set_name("BagSummary");
  m_summary->set_vertical_alignment(VAlign::Center);
  build_footer_row();
  build_action_row();
  refresh();
  _fit();
}

void bag_view::build_header() {
  const float L = m_width;
  if (narrow) {
    header(TITLE, "");
  } else {
    auto& home = button(*canvas, "", {30, 24, 100, 100}, kit_action::go_to(*host, kit_host::HOME), false, true);
    home.set_name("HeaderHome");
    home.set_tooltip_text("返回主页");
    _doodle(home, "home", {12, 12, 76, 76});
    text_at(*canvas, TITLE, {150, 22, 520, 84}, 46).set_name("HeaderTitle");
    const Json station = m_shell->game->station_status();
    // The two counters are 260 wide and end at L - 320 and L - 30, which leaves 30 units between
    // them and 30 at the right edge.
    _home_counter({L - 580, 20, 260, 122}, m_shell->game->state.value("coins", std::int64_t{0}), false,
                  kit_action::go_to(*host, "定型屋"));
    _home_counter({L - 290, 20, 260, 122}, station.value("packs", std::int64_t{0}), true,
                  kit_action::go_to(*host, "神秘车站"));
  }
  // The status line stays under the title; the waiting caption covers it there.
  // 4 units lower than the title's box in portrait: its 55-unit line reaches past the box.
  const Rect2 line = narrow ? Rect2(217, 132, 659, 40) : Rect2(150, 108, L - 750, 44);
  // In landscape the line runs from 150 to L - 600, 20 units short of the first counter. Longer
  // messages are cut with an ellipsis instead of running into it.
  auto& status = canvas->add<Label>(host->feedback());
  status.set_name("BagStatus");
  status.set_mouse_filter(MouseFilter::Ignore);
  status.set_meta(std::string(vaq::ui::status_style::INLINE_STATUS), true);
  status.set_rect(line);
  status.set_clip_text(true);
  status.set_overrun(TextOverrun::Ellipsis);
  set_status(&status);
  // The portrait header makes a subtitle of its own; it is hidden because the status line takes
  // over the place under the title.
  if (narrow)
    if (auto* subtitle = dynamic_cast<Label*>(canvas->find_child("HeaderSubtitle", false))) subtitle->hide();
}

// -------------------------------------------------------------------------------------- rows

void bag_view::build_filter_row() {
  const std::string& filter = m_shell->bag_filter;
  float x = 24;
  for (const auto& tab : TABS) {
    // The handler holds its own copy of the value, since it runs long after this loop has ended.
    auto& b = button(*canvas, tab.title, {x, 170, 130, 60}, kit_action([this, v = std::string(tab.value)] {
                       choose_filter(v);
                     }));
    b.set_name(std::string("BagTab ") + tab.title);
    b.set_font_size(28);
    b.set_size({130, 60});
    // Colours are set here from the stored filter, so a rebuilt page shows the tab that was
    // current before.
    style_tab(b, filter == tab.value);
    x += 160;
  }
  auto& filters = button(*canvas, "筛选 / 排序", {x, 170, 220, 60}, kit_action([this] { open_filters(); }));
  filters.set_name("BagFilters");
  filters.set_font_size(28);
  filters.set_size({220, 60});

  auto& sets = canvas->add<OptionButton>();
  sets.set_name("BagSetChoice");
  // In narrow landscape windows the drop-down starts after 筛选 / 排序 instead of under it.
  const float sets_x = std::max(m_width - 24 - 520, x + 220 + 24);
  // The tabs and the filter button end at 724, so the drop-down starts no further left than 748.
  // It is 520 wide from a canvas width of 1292 up; at 1200 it runs from 748 to 1176 and is 428
  // wide.
  sets.set_rect(narrow ? Rect2(24, 270, 852, 72) : Rect2(sets_x, 160, m_width - 24 - sets_x, 72));
  sets.set_font_size(28);
  const std::string current = vaq::model::get_text(m_shell->bag_options, "set", "all");
  sets.add_item("全部套牌");
  // Item metadata has to be a std::string: the casts below and in choose_set ask for exactly that
  // type, and a bare literal would make any_cast throw.
  sets.set_item_metadata(0, std::string("all"));
  const Json list = m_shell->game->card_sets();
  if (list.is_array()) {
    for (const auto& set : list) {
      const std::string id = vaq::model::get_text(set, "id", "");
      sets.add_item(vaq::model::get_text(set, "name", id));
      sets.set_item_metadata(sets.item_count() - 1, id);
    }
  }
  // Restores the stored set by id, not by position, so a changed set list still selects the right
  // entry. The handler is connected after this, so restoring cannot run choose_set and reset the
  // page.
  for (int i = 0; i < sets.item_count(); ++i)
    if (std::any_cast<std::string>(sets.item_metadata(i)) == current) sets.select(i);
  sets.set_disabled(busy());
  sets.item_selected.connect([this](int index) { choose_set(index); });
  m_sets = &sets;
  // Long set lists open as the searchable picker.
  vaq::ui::set_picker::attach(sets);
  if (!busy()) vaq::shell::selection_memory::bind(sets, PICKER_SCOPE);
}

void bag_view::build_footer_row() {
  const float y = m_footer_y;
  auto& all = canvas->add<CheckBox>("全选本页");
  all.set_name("BagSelectPage");
  all.set_font_size(28);
  all.set_rect({24, y, 220, 56});
  all.toggled.connect([this](bool on) { select_page(on); });
  m_page_all = &all;

  vaq::ui::pager::layout where;
  where.prev = {270, y, 130, 56};
  where.field = Rect2{430, y, 86, 56};
  where.count = {530, y, 110, 56};
  where.next = {650, y, 130, 56};
  where.name = "Bag";
  where.field_name = "BagPageField";
  // Busy is passed as a function, so the pager can ask for the state at that moment instead of the
  // one at build time.
  page_turner.build(*this, *canvas, where, [this](int wanted) { turn_to(wanted); }, [this] { return busy(); });

  // Right of 下一页 however narrow the window; the count shrinks to the room left there.
  const float line_x = std::max(m_width - 24 - 520, where.next.position.x + where.next.size.x + 24);
  // The pager ends at 780, so the count starts no further left than 804; below a canvas width of
  // 1348 its box gets narrower than 520. Portrait gives it a line of its own, 100 units lower.
  const Rect2 line = narrow ? Rect2(24, y + 100, 852, 56) : Rect2(line_x, y, m_width - 24 - line_x, 56);
  m_selected_box = line;
  m_selected = &text_at(*canvas, "", line, 28);
  // Stored before the first fitting. refresh fits from this size each time, so a text that was
  // shrunk once can return to full size when it gets shorter.
  m_selected_font = m_selected->theme_font_size();
  m_selected->set_name("BagSelection");
  m_selected->set_horizontal_alignment(narrow ? TextAlign::Left : TextAlign::Right);
}

void bag_view::build_action_row() {
  vaq::shell::main& shell = *m_shell;
  // 168 is two margins of 24 and three gaps of 40. At width 900 each button is 732 / 4 = 183 wide
  // and the row starts at 24; from 1048 up the width stays 220 and the row is centred, for example
  // from 300 at width 1600.
  const float w = std::min(220.0f, (m_width - 168) / 4);
  const float left = (m_width - (4 * w + 3 * 40)) / 2;
  const auto action = [&](const char* title, const char* icon, const char* name, float x, kit_action run) {
    Button& b = compact_button(title, {x, m_action_y, w, 65}, std::move(run), icon);
    b.set_name(name);
    return &b;
  };
  // The handlers read the selection when pressed, not when built, so one set of buttons serves
  // every later choice. No single selected id, or an id without a card, makes this one do nothing.
  m_view = action("查看", "search", "BagView", left, kit_action([this] {
                    const std::string id = selected_only();
                    if (const Json* card = id.empty() ? nullptr : m_shell->game->cards.find(id))
                      vaq::ui::card_detail::show(*this, *card);
                  }));
  // The shell gets a deep copy, so a later tap or prune on the live selection cannot change the
  // list being confirmed.
  m_decompose = action("分解", "cut", "BagDecompose", left + (w + 40), kit_action([this, &shell] {
                         shell._bag_confirm_decompose(vaq::model::deep_copy(selection()));
                       }));
  m_gift = action("赠送", "gift", "BagGift", left + 2 * (w + 40), kit_action([this, &shell] {
                    const std::string id = selected_only();
                    if (!id.empty()) shell.pages.follow(vaq::shell::links::GIFT, shell, id);
                  }));
  m_list = action("上架", "upload", "BagList", left + 3 * (w + 40), kit_action([this, &shell] {
                    const std::string id = selected_only();
                    if (!id.empty()) vaq::shell::_market_from_bag(shell, id);
                  }));
}

// ------------------------------------------------------------------------------------ shelf

void bag_view::fill_shelf(const std::vector<std::string>& ids) {
  // The old shelf is queued for deletion instead of deleted here because a tap on one of its cards
  // leads to this point through toggle and refresh, while that button's handler is still running.
  // Hiding it keeps it from showing over the new shelf until it is gone.
  if (m_shelf) {
    m_shelf->hide();
    m_shelf->queue_free();
  }
  auto& shelf = canvas->add<Control>();
  shelf.set_name("BagShelf");
  shelf.set_mouse_filter(MouseFilter::Ignore);
  const float rows = narrow ? 4 : 1;
  shelf.set_rect({24, m_shelf_y, m_width - 48, m_shelf_h});
  shelf.set_custom_minimum_size({m_width - 48, rows * ROW});
  m_shelf = &shelf;
  if (ids.empty()) {
    auto& empty = text_at(shelf, EMPTY_TEXT, {0, 0, m_width - 48, std::min(m_shelf_h, ROW)}, 32);
    empty.set_name("BagEmpty");
    empty.set_horizontal_alignment(TextAlign::Center);
    return;
  }
  // The index is the place on this page, not in the whole match list, so each page fills from the
  // top left.
  for (std::size_t i = 0; i < ids.size(); ++i) cell(shelf, ids[i], static_cast<int>(i));
}

void bag_view::cell(Control& shelf, const std::string& id, int index) {
  const Json* found = m_shell->game->cards.find(id);
  // The place comes from the index, so an id without a card leaves its slot blank and the other
  // cards do not move.
  if (!found) return;
  const Json data = *found;
  // Width 900 with two columns gives cells of (900 - 48 - 28) / 2 = 412 and the full 190-unit
  // card. Width 1600 with eight columns gives cells of 169.5 and a card of 161.5. Index 3 in two
  // columns is column 1, row 1, so x = 440 and y = 458.
  const float cell_w = (m_width - 48 - (m_columns - 1) * GAP) / m_columns;
  const float card_w = std::min(190.0f, cell_w - 8), card_h = card_w * CARD_RATIO;
  const float x = (index % m_columns) * (cell_w + GAP), y = (index / m_columns) * (ROW + GAP);

  auto& box = shelf.add<Control>();
  box.set_name("BagCell " + id);
  box.set_mouse_filter(MouseFilter::Ignore);
  box.set_rect({x, y, cell_w, ROW});
  // The fallback pattern goes into a copy made for drawing, so the held card's own data stays as
  // it is.
  Json shown = data;
  if (!shown.contains("foil_pattern") || !shown["foil_pattern"].is_string()) shown["foil_pattern"] = "rainbow";
  vaq::ui::memory_card& c = card(box, shown, {(cell_w - card_w) / 2, 0, card_w, card_h});
  c.set_name("BagCard " + id);
  const Json& chosen = selection();
  c.set_selected(std::find(chosen.begin(), chosen.end(), Json(id)) != chosen.end());
  // The card face is one tap target; a drag on it still scrolls the page.
  c.set_mouse_filter(MouseFilter::Ignore);
  auto& tap = c.add<Button>();
  tap.set_name("CardTapTarget");
  const StyleBox none = StyleBox::none();
  // The tap target lies over the card face, so its state boxes are made empty to keep the picture
  // visible. Focus keeps an outline, for use without a pointer.
  for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "disabled"})
    tap.add_theme_stylebox_override(state, none);
  tap.add_theme_stylebox_override("focus", StyleBox::flat(Color::transparent(), INK(), 3.0f, 16.0f));
  tap.set_rect({{0, 0}, {card_w, card_h}});
  // Busy is tested at the press because refresh disables the buttons around the shelf but not
  // these targets.
  tap.on_pressed = [this, id] {
    if (!busy()) toggle(id);
  };

  const std::string caption = vaq::model::get_text(data, "name", id) + "\n持有 " + n(m_shell->game->count_card(id)) + " 张";
  auto& label = text_at(box, caption, {0, card_h + 6, cell_w, 84}, 24);
  label.set_name("BagCaption " + id);
  label.set_horizontal_alignment(TextAlign::Center);
  label.set_clip_text(true);
  label.set_overrun(TextOverrun::Ellipsis);
}

// ---------------------------------------------------------------------------------- refresh

void bag_view::refresh() {
  // Every change of filter, page or selection ends here. The steps depend on each other: the
  // matches decide what stays selected and how many pages there are, the clamped page decides
  // which ids are shown, and the texts and buttons come from the results.
  vaq::shell::main& shell = *m_shell;
  const bag_listing::listing found = bag_listing::list(*shell.game, shell.bag_filter, shell.bag_options);
  m_matches = found.ids;
  m_copies = found.copies;
  // A selected card that the filter now hides is deselected, so the actions cannot reach a card
  // that is no longer listed. Pruning uses all matches and not just this page, which is how a
  // selection spans pages.
  selection() = bag_listing::prune(selection(), m_matches);
  m_pages = bag_listing::page_count(m_matches.size());
  // The stored page may be past the end after cards have left the list. It is clamped and written
  // back before page_ids reads it.
  set_page(bag_listing::clamp_page(vaq::model::get_int(shell.bag_options, "page", 0), m_pages));
  const std::vector<std::string> shown = page_ids();
  fill_shelf(shown);

  const bool idle = !busy();
  const std::size_t chosen = selection().size();
  m_summary->set_text(vaq::ui::readable_text::format("共 " + n(static_cast<std::int64_t>(m_matches.size())) +
                                                     " 种记忆  /  " + n(m_copies) + " 张卡牌     ·     点击卡牌选中"));
  m_selected->set_text(vaq::ui::readable_text::format("已选 " + n(static_cast<std::int64_t>(chosen)) + " 种（各 1 张）"));
  vaq::ui::text_fit::fit(*m_selected, m_selected_box, m_selected_font, 22);
  const Json& sel = selection();
  // all_of is true for an empty range, so without the first test an empty shelf would show the box
  // as ticked.
  const bool whole_page = !shown.empty() && std::all_of(shown.begin(), shown.end(), [&](const std::string& id) {
    return std::find(sel.begin(), sel.end(), Json(id)) != sel.end();
  });
  m_page_all->set_pressed(whole_page, false);
  m_page_all->set_disabled(!idle || shown.empty());
  page_turner.show(page(), m_pages, idle);
  // Viewing, gifting and listing take exactly one card, and the last two also need server mode.
  // Decomposing takes one or more and works without it.
  m_view->set_disabled(!idle || chosen != 1);
  m_decompose->set_disabled(!idle || chosen < 1);
  m_gift->set_disabled(!idle || !shell.server_mode() || chosen != 1);
  m_list->set_disabled(!idle || !shell.server_mode() || chosen != 1);
}

std::vector<std::string> bag_view::page_ids() const {
  // The first index is the page times 8: with 20 matches, page 2 starts at 16 and returns the 4
  // ids from 16 to 19. The page must not be negative, since it is converted to an unsigned type;
  // refresh clamps it before calling this.
  const std::size_t first = static_cast<std::size_t>(page()) * bag_listing::PAGE_SIZE;
  std::vector<std::string> out;
  for (std::size_t i = first; i < m_matches.size() && i < first + bag_listing::PAGE_SIZE; ++i)
    out.push_back(m_matches[i]);
  return out;
}

// Returns the live array inside the shell's options, so writes through it persist. Do not keep the
// reference across clear_filters, which replaces the whole object.
Json& bag_view::selection() { return m_shell->bag_options["selected"]; }

int bag_view::page() const { return static_cast<int>(vaq::model::get_int(m_shell->bag_options, "page", 0)); }

void bag_view::set_page(int page) { m_shell->bag_options["page"] = page; }

// Gives the id when exactly one is selected and an empty string otherwise; callers take empty as
// nothing to do.
std::string bag_view::selected_only() const {
  const Json& sel = m_shell->bag_options["selected"];
  return sel.is_array() && sel.size() == 1 && sel[0].is_string() ? sel[0].get<std::string>() : std::string();
}

// ---------------------------------------------------------------------------------- choices

void bag_view::choose_filter(const std::string& filter) {
  // A new filter makes a new list, so the old page number means nothing and the first page is
  // shown. The tabs are restyled here because refresh does not touch them.
  m_shell->bag_filter = filter;
  set_page(0);
  for (const auto& tab : TABS)
    if (auto* b = dynamic_cast<Button*>(canvas->find_child(std::string("BagTab ") + tab.title, false)))
      style_tab(*b, filter == tab.value);
  refresh();
}

void bag_view::choose_set(int index) {
  // The set id is taken from the item's metadata because the visible text is a display name.
  if (!m_sets || index < 0 || index >= m_sets->item_count()) return;
  m_shell->bag_options["set"] = std::any_cast<std::string>(m_sets->item_metadata(index));
  set_page(0);
  refresh();
}

void bag_view::turn_to(int wanted) {
  if (busy()) return;
  // Clamps to the page count of the last refresh, so a number beyond the end lands on a valid
  // page; refresh then clamps again against the fresh list.
  set_page(bag_listing::clamp_page(wanted, m_pages));
  refresh();
}

void bag_view::toggle(const std::string& id) {
  // The selection keeps tap order: a new id goes to the end. The id is used before refresh, which
  // retires the cell whose handler passed it in.
  Json& sel = selection();
  const auto it = std::find(sel.begin(), sel.end(), Json(id));
  if (it != sel.end()) sel.erase(it);
  else sel.push_back(id);
  refresh();
}

void bag_view::select_page(bool on) {
  Json& sel = selection();
  // Touches this page's ids alone, so choices on other pages stay: with 3 selected on page 0,
  // ticking a page of 8 unselected cards gives 11. Adding checks for presence first, so a card
  // already tapped is not entered twice.
  for (const std::string& id : page_ids()) {
    const auto it = std::find(sel.begin(), sel.end(), Json(id));
    if (on && it == sel.end()) sel.push_back(id);
    if (!on && it != sel.end()) sel.erase(it);
  }
  // The check box's own state is set again once its signal has returned.
  call_deferred([this] { refresh(); });
}

void bag_view::sort_by(int sort) {
  // The check mark is part of the button text set when the sheet is built, so the sheet is opened
  // again to move it to the new order.
  m_shell->bag_options["sort"] = sort;
  set_page(0);
  refresh();
  open_filters();
}

void bag_view::clear_filters() {
  // The prefix covers PICKER_SCOPE, so the remembered set choice is forgotten together with the
  // stored one. Both have to be reset before the render, which builds the tabs, the drop-down and
  // the shelf from them.
  vaq::shell::selection_memory::forget_prefix("bag_view/");
  m_shell->bag_filter = "all";
  m_shell->bag_options = default_options();
  host->_render();
}

// ----------------------------------------------------------------------------------- sheets

void bag_view::open_filters() {
  VBoxContainer& body = modal("筛选与排序");
  flow_label(body, "搜索卡牌名称 / 编号");
  auto& search_field = body.add<LineEdit>();
  search_field.set_name("BagSearch");
  search_field.set_placeholder("输入名称或编号");
  search_field.set_text(vaq::model::get_text(m_shell->bag_options, "query", ""));
  search_field.set_font_size(28);
  search_field.set_custom_minimum_size({modal_content_width(), 72});
  search_field.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  // Filters with each keystroke. That works with the sheet open because refresh replaces the shelf
  // and leaves the sheet and its field alone.
  search_field.text_changed.connect([this](const std::string& text) {
    m_shell->bag_options["query"] = text;
    set_page(0);
    refresh();
  });
  // Closing is deferred because the sheet holds the very field whose signal is running; the 完成
  // button below waits for the same reason.
  search_field.text_submitted.connect([this](const std::string&) { call_deferred([this] { close_modal(); }); });
  search = &search_field;

  flow_label(body, "排序方式");
  const int sort = static_cast<int>(vaq::model::get_int(m_shell->bag_options, "sort", 0));
  // One button for each entry of SORTS, so the bound has to grow with that table. sort_by is
  // deferred because it opens the sheet again from a press inside it.
  for (int i = 0; i < 5; ++i) {
    Button& b = flow_button(body, (i == sort ? "✓ " : "") + std::string(SORTS[i]), kit_action([this, i] {
                              call_deferred([this, i] { sort_by(i); });
                            }));
    b.set_name("BagSort " + n(i));
    b.set_size_flags_horizontal(size_flags::EXPAND_FILL);
    b.set_disabled(false);
  }
  Button& clear = flow_button(body, "清空筛选", kit_action([this] { clear_filters(); }));
  clear.set_name("BagClearFilters");
  clear.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  clear.set_disabled(false);
  Button& done = flow_button(body, "完成", kit_action([this] { call_deferred([this] { close_modal(); }); }));
  done.set_name("BagFiltersDone");
  done.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  done.set_disabled(false);
}

void bag_view::open_gift_picker(const std::string& card_id, const Json& friends) {
  // An id without a card still gets a sheet, with the id standing in for the name.
  const Json* card = m_shell->game->cards.find(card_id);
  const std::string name = card ? vaq::model::get_text(*card, "name", card_id) : card_id;
  const std::int64_t held = m_shell->game->count_card(card_id);
  VBoxContainer& body = modal("赠送卡牌");
  flow_label(body, "赠送「" + name + "」 · 持有 " + n(held) + " 张").set_name("GiftCard");
  flow_label(body, "赠送数量（1～" + n(std::min<std::int64_t>(99, held)) + " 张）").set_name("GiftRange");
  auto& count = body.add<LineEdit>();
  count.set_text("1");
  count.set_name("GiftCount");
  count.set_meta("virtual_keyboard", std::string("number"));
  count.set_font_size(28);
  count.set_custom_minimum_size({modal_content_width(), 72});
  // Kept as members because gift_to reads the field and writes the error line later, when a friend
  // is pressed.
  m_gift_count = &count;
  flow_label(body, "选择好友后核对并确认。免费赠送，发送后不能自行撤回。");
  m_gift_error = &flow_label(body, "");
  m_gift_error->set_name("GiftError");
  // Without a list of friends the sheet still opens, but has nobody to choose.
  if (!friends.is_array()) return;
  for (const auto& peer : friends) {
    const std::string title = vaq::model::get_text(peer, "name", "") + " · " + vaq::model::get_text(peer, "code", "");
    // The friend's data is captured by value, since the caller's list may be gone when the button
    // is pressed.
    Button& b = flow_button(body, title, kit_action([this, card_id, peer] { gift_to(card_id, peer); }));
    b.set_name("GiftFriend " + vaq::model::get_text(peer, "code", ""));
    b.set_size_flags_horizontal(size_flags::EXPAND_FILL);
  }
}

void bag_view::gift_to(const std::string& card_id, const Json& peer) {
  if (!m_gift_count || !m_gift_error) return;
  // The held count is read again here because it can have changed since the sheet showed its
  // range. With none held the limit is 0 and any quantity is refused.
  const std::int64_t most = std::min<std::int64_t>(99, m_shell->game->count_card(card_id));
  // Only plain digits count: "2.5", "+3" and " 3" are not quantities.
  const std::string text = m_gift_count->text();
  std::int64_t quantity = 0;
  // At most three digits keeps stoll far from overflow. "007" is read as 7, "100" passes this test
  // but fails the limit of 99, and with 5 held "6" is refused as well.
  bool valid = !text.empty() && text.size() <= 3 && std::all_of(text.begin(), text.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  if (valid) quantity = std::stoll(text);
  if (!valid || quantity < 1 || quantity > most) {
    m_gift_error->set_text("请填写有效的赠送数量。");
    return;
  }
  // Removes the message of an earlier failed try before the dialog opens.
  m_gift_error->set_text("");
  const std::string friend_name = vaq::model::get_text(peer, "name", "");
  const std::string code = vaq::model::get_text(peer, "code", "");
  // The shell's gift dialog asks and sends; this sheet stays open under it.
  Json choice = Json::object();
  choice["card_id"] = card_id;
  choice["code"] = code;
  choice["name"] = friend_name;
  choice["quantity"] = quantity;
  // The link carries a single string, so the four values travel as JSON text.
  m_shell->pages.follow(vaq::shell::links::GIFT_CONFIRM, *m_shell, choice.dump());
}

// -------------------------------------------------------------------------------- per frame

void bag_view::frame_step(double seconds) {
  landscape_paper::frame_step(seconds);
  // The shell holds background re-renders back while a sheet of this page or the set list is open.
  const vaq::ui::set_picker* picker = m_sets ? vaq::ui::set_picker::of(*m_sets) : nullptr;
  const bool open = overlay.get() != nullptr || (picker && picker->is_open());
  // Written on the first frame and then just on a change. has_meta comes first because the value
  // can be read only once it exists. The collection module's interacting test reads this flag for
  // the bag page.
  if (!has_meta("overlay_open") || *meta_as<bool>("overlay_open") != open) set_meta("overlay_open", open);
}

}  // namespace vaq::features
