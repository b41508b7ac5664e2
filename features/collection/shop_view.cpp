// Sections: build · offers · footer and rules · per frame.
#include "features/collection/shop_view.h"
#include "ui/kit/text_fit.h"

#include <algorithm>

#include "engine/gui/button.h"
#include "shell/main.h"
#include "shell/selection_memory.h"
#include "ui/kit/card_detail.h"
#include "ui/kit/mobile_paging.h"
#include "ui/kit/set_picker.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/status_style.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;
using vaq::ui::kit_host;

namespace {

// Height per unit of width: a 260-wide card is about 462.2 high. `offer` uses the same ratio, so
// the portrait constants below and the real cards agree.
constexpr float CARD_RATIO = 16.0f / 9.0f;
// Used both in the portrait footer sum and in `offer`'s row step; a gap changed in only one of
// them would let the third row run into the footer or drift away from it.
constexpr float ROW_GAP = 28;
// A portrait offer: a 260-wide card, its line and its button.
constexpr float PORTRAIT_OFFER_H = 260 * CARD_RATIO + 12 + 44 + 12 + 65;
// Three portrait rows reach past the footer row at 1660: the footer moves under them and the
// page scrolls.
constexpr float PORTRAIT_FOOTER = 360 + 3 * PORTRAIT_OFFER_H + 2 * ROW_GAP + 40;
// Keeps the 175 units between footer row and page end: the footer lands near 2241.7, so the page
// is about 2416.7 high.
constexpr float PORTRAIT_HEIGHT = 1835 + (PORTRAIT_FOOTER - 1660);

std::string n(std::int64_t value) { return std::to_string(value); }

}  // namespace

shop_view::shop_view() {
  set_name("shop_view");
  pins_footer = true;
}

// ----------------------------------------------------------------------------------- build

void shop_view::build(vaq::shell::main& shell) {
  // Set first because the later steps reach the game, the coins and the busy flags through it.
  // `narrow` and `logical_width` are read only after `setup`, and the offers must be resolved
  // before any section is drawn from them.
  m_shell = &shell;
  logical_height = PORTRAIT_HEIGHT;
  setup(vaq::ui::shell_host::of(shell));
  m_width = logical_width;
  m_footer_y = narrow ? PORTRAIT_FOOTER : 765;
  m_offers = shop_offers::of(*shell.game, shell.shop_set_id, shell.shop_page_index);
  // The set and page actually resolved go back to the shell, so a stale request doesn't survive
  // into the next build and `turn_to` counts from the page on screen.
  shell.shop_set_id = m_offers.set_id;
  shell.shop_page_index = m_offers.page;
  build_header();
  build_set_choice();
  build_offers();
  build_footer();
  update_controls();
  _fit();
}

void shop_view::build_header() {
  const float L = m_width;
  const std::int64_t coins = m_shell->game->state.value("coins", std::int64_t{0});
  if (narrow) {
    header(TITLE, "");
    // The cast gives null when no such label is found, so a header without a subtitle passes
    // through unchanged.
    if (auto* subtitle = dynamic_cast<Label*>(canvas->find_child("HeaderSubtitle", false))) subtitle->hide();
    auto& wallet = text_at(*canvas, "记忆碎片 " + n(coins), {520, 70, 356, 70}, 32);
    wallet.set_name("ShopCoins");
    wallet.set_horizontal_alignment(TextAlign::Right);
  } else {
    auto& home = button(*canvas, "", {30, 24, 100, 100}, kit_action::go_to(*host, kit_host::HOME), false, true);
    home.set_name("HeaderHome");
    home.set_tooltip_text("返回主页");
    _doodle(home, "home", {12, 12, 76, 76});
    text_at(*canvas, TITLE, {150, 30, 520, 90}, 46).set_name("HeaderTitle");
    _home_counter({L - 580, 20, 260, 122}, coins, false, kit_action());
    _home_counter({L - 290, 20, 260, 122}, m_shell->game->station_status().value("packs", std::int64_t{0}), true,
                  kit_action::go_to(*host, "神秘车站"));
  }
}

void shop_view::build_set_choice() {
  // With no sets the heading becomes a notice and the drop-down stays empty and disabled; the
  // offers and footer sections are still built.
  const bool none = m_offers.sets.empty();
  const std::string heading = none ? "暂无可定型的回响" : m_offers.set_name();
  // In landscape the heading stops short of the drop-down: at a width of 1280 it ends at 710 and
  // the drop-down starts at 736. Longer names end in an ellipsis.
  const Rect2 line = narrow ? Rect2(24, 160, 852, 70) : Rect2(30, 160, m_width - 600, 70);
  auto& title = text_at(*canvas, heading, line, 40);
  title.set_name("ShopSetName");
  title.set_wrap(TextWrap::None);
  title.set_clip_text(true);
  title.set_overrun(TextOverrun::Ellipsis);
  title.set_horizontal_alignment(TextAlign::Left);

  auto& sets = canvas->add<OptionButton>();
  sets.set_name("ShopSetChoice");
  sets.set_rect(narrow ? Rect2(24, 240, 852, 90) : Rect2(m_width - 24 - 520, 160, 520, 70));
  sets.set_font_size(28);
  // Each entry carries its set id as metadata, so the handler never has to map a row number back
  // to a set. The current set is selected here, before the handler is connected, so this selection
  // can't trigger a render.
  for (const auto& set : m_offers.sets) {
    sets.add_item(set.name);
    sets.set_item_metadata(sets.item_count() - 1, set.id);
    if (set.id == m_offers.set_id) sets.select(sets.item_count() - 1);
  }
  sets.set_disabled(blocked() || none);
  vaq::shell::main* shell = m_shell;
  sets.item_selected.connect([this, shell](int index) {
    // Guards the metadata read against an index of -1 or one past the list. The `any_cast` below
    // throws on any other type, so the loop above must store ids as `std::string`.
    if (!m_sets || index < 0 || index >= m_sets->item_count()) return;
    const std::string id = std::any_cast<std::string>(m_sets->item_metadata(index));
    // The shell re-renders this page; the drop-down is freed with it.
    call_deferred([shell, id] { shell->_select_set("shop", id); });
  });
  m_sets = &sets;
  // Long set lists open as the searchable picker.
  vaq::ui::set_picker::attach(sets);
  // A drop-down that starts out disabled isn't tied to the remembered choice, so no stored set is
  // applied while the shell is blocked or there is nothing to choose.
  if (!sets.is_disabled()) vaq::shell::selection_memory::bind(sets, PICKER_SCOPE);
}

// ----------------------------------------------------------------------------------- offers

void shop_view::build_offers() {
  const int columns = narrow ? 2 : 6;
  const float offer_w = (m_width - 48 - (columns - 1) * 24) / columns;
  // The landscape cap of 200 keeps the single row above the footer: 250 + 355.6 + 133 ends near
  // 738.6, and the footer row starts at 765.
  const float card_w = narrow ? 260.0f : std::min(200.0f, offer_w - 24);
  const float top = narrow ? 360 : 250;
  if (m_offers.offers.empty()) {
    auto& empty = text_at(*canvas, "当前没有可定型的卡牌。", {24, top, m_width - 48, 200}, 32);
    empty.set_name("ShopEmpty");
    empty.set_horizontal_alignment(TextAlign::Center);
    return;
  }
  // With six offers a page and eight in the list, page 1 starts at 6 and shows offers 6 and 7 in
  // slots 0 and 1. The loop's first bound ends a short last page.
  const std::size_t first = static_cast<std::size_t>(m_offers.page) * shop_offers::PAGE_SIZE;
  for (std::size_t i = first; i < m_offers.offers.size() && i < first + shop_offers::PAGE_SIZE; ++i)
    offer(m_offers.offers[i], static_cast<int>(i - first), offer_w, card_w, top);
}

// `index` is the slot on this page, not the position in the whole list. An id missing from the
// card table leaves its slot empty without moving the others, and gets no entry in `m_buys`.
void shop_view::offer(const shop_offers::offer& item, int index, float offer_w, float card_w, float top) {
  const Json* found = m_shell->game->cards.find(item.id);
  if (!found) return;
  // A copy, so the default pattern filled in below never reaches the shared card record.
  Json data = *found;
  if (!data.contains("foil_pattern") || !data["foil_pattern"].is_string()) data["foil_pattern"] = "rainbow";
  const int columns = narrow ? 2 : 6;
  const float card_h = card_w * CARD_RATIO;
  // Must stay the same sum as `PORTRAIT_OFFER_H`, from which the portrait footer position is
  // worked out.
  const float height = card_h + 12 + 44 + 12 + 65;
  // Integer division picks the row. In portrait at a width of 900, `offer_w` is 414, so slot 3 is
  // column 1, row 1: x = 462, y about 983.2.
  const float x = 24 + (index % columns) * (offer_w + 24), y = top + (index / columns) * (height + ROW_GAP);

  auto& box = canvas->add<Control>();
  box.set_name("ShopOffer " + item.id);
  box.set_mouse_filter(MouseFilter::Ignore);
  box.set_rect({x, y, offer_w, height});

  vaq::ui::memory_card& c = card(box, data, {(offer_w - card_w) / 2, 0, card_w, card_h});
  c.set_name("ShopCard " + item.id);
  c.set_mouse_filter(MouseFilter::Ignore);
  auto& tap = c.add<Button>();
  tap.set_name("CardTapTarget");
  // The tap button covers the whole card, so its states draw nothing over the artwork; only
  // keyboard focus shows, as an outline.
  const StyleBox none = StyleBox::none();
  for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "disabled"})
    tap.add_theme_stylebox_override(state, none);
  tap.add_theme_stylebox_override("focus", StyleBox::flat(Color::transparent(), INK(), 3.0f, 16.0f));
  tap.set_rect({{0, 0}, {card_w, card_h}});
  // Both press handlers hold their own copy of the id, so neither depends on `item` once this call
  // returns.
  const std::string id = item.id;
  tap.on_pressed = [this, id] { show_offer(id); };

  const std::string name = vaq::model::get_text(data, "name", item.id);
  auto& line = text_at(box, name + " · 持有 " + n(m_shell->game->count_card(item.id)) + " 张",
                       {0, card_h + 12, offer_w, 44}, 26);
  line.set_name("ShopHeld " + item.id);
  line.set_wrap(TextWrap::None);
  line.set_clip_text(true);
  line.set_overrun(TextOverrun::Ellipsis);
  line.set_horizontal_alignment(TextAlign::Center);

  const std::int64_t coins = m_shell->game->state.value("coins", std::int64_t{0});
  // Below 200 the side margins drop from 16 to 4. At a width of 1280 an offer is about 185.3 wide
  // and its button 177.3; at 1600 they are about 238.7 and 206.7.
  const float bw = offer_w < 200 ? offer_w - 8 : std::min(280.0f, offer_w - 32);
  vaq::shell::main* shell = m_shell;
  Button& buy = button(box, "定型 · " + n(item.price) + " 碎片", {(offer_w - bw) / 2, card_h + 68, bw, 65},
                       kit_action([shell, id] { shell->start(shell->_buy(id)); }));
  buy.set_name("ShopBuy " + item.id);
  // Six offers a row leave narrow landscape windows less room than the price text takes at 26:
  // the button's inner margins narrow first, then the text shrinks.
  if (offer_w < 200) vaq::ui::text_fit::tighten(buy, 4);
  vaq::ui::text_fit::fit(buy, {(offer_w - bw) / 2, card_h + 68, bw, 65}, narrow ? 28 : 26, 18);
  buy.set_tooltip_text(coins < item.price ? "记忆碎片不足" : "定型后自动存入随身记忆");
  buy.set_disabled(busy() || coins < item.price);
  // The weak handle lets `update_controls` skip a button that has been freed; the id lets it look
  // the price up again.
  m_buys.push_back({Weak<Button>(buy), item.id});
}

void shop_view::show_offer(const std::string& card_id) {
  if (const Json* card = m_shell->game->cards.find(card_id)) vaq::ui::card_detail::show(*this, *card);
}

// ------------------------------------------------------------------------- footer and rules

void shop_view::build_footer() {
  const float y = m_footer_y;
  vaq::ui::pager::layout where;
  where.prev = {24, y, 130, 56};
  where.count = {174, y, 150, 56};
  where.next = {m_width - 24 - 130, y, 130, 56};
  where.name = "Shop";
  where.dim_disabled = true;
  page_turner.build(*this, *canvas, where, [this](int wanted) { turn_to(wanted); }, {});
  page_turner.show(m_offers.page, m_offers.pages, !blocked());
  // Centred between the page controls: at a width of 900 it spans 340 to 560, while the count ends
  // at 324 and the next button starts at 746.
  auto& rules = button(*canvas, "定型须知", {(m_width - 220) / 2, y, 220, 56}, kit_action([this] { show_rules(); }));
  rules.set_name("ShopRules");
  rules.set_font_size(28);
  rules.set_size({220, 56});

  // Portrait: under the footer row; landscape: the frame's footer strip.
  const Rect2 line = narrow ? Rect2(24, y + 80, 852, 44) : Rect2(30, 852, m_width - 60, 40);
  auto& status = canvas->add<Label>(host->feedback());
  status.set_name("ShopStatus");
  status.set_mouse_filter(MouseFilter::Ignore);
  status.set_rect(line);
  if (narrow) status.set_meta(std::string(vaq::ui::status_style::INLINE_STATUS), true);
  set_status(&status);
}

void shop_view::show_rules() {
  VBoxContainer& body = modal("定型须知");
  flow_label(body, "每次定型 1 张，自动存入随身记忆；同一卡牌可重复定型。");
  flow_label(body, "定型消耗记忆碎片；卡面面额为分解时可获得的记忆碎片数量。");
  // Closing is deferred because the pressed button sits inside the modal being closed.
  Button& ok = flow_button(body, "知道了", kit_action([this] { call_deferred([this] { close_modal(); }); }));
  ok.set_name("ShopRulesClose");
  ok.set_disabled(false);
}

// Pages count from zero, so three pages accept 0 to 2 and an empty list accepts none. Storing the
// index on the shell before rendering is what moves the page, since `build` reads it from there.
void shop_view::turn_to(int wanted) {
  if (blocked()) return;
  if (wanted < 0 || wanted >= m_offers.pages) return;
  m_shell->shop_page_index = wanted;
  m_shell->_render();
}

// A background sync doesn't block paging or the set choice. The buy buttons are stricter:
// `update_controls` disables them on `cloud_busy` alone, so during such a sync one can browse but
// not buy.
bool shop_view::blocked() const { return m_shell && m_shell->cloud_busy && !m_shell->background_sync; }

// -------------------------------------------------------------------------------- per frame

void shop_view::update_controls() {
  const bool is_busy = m_shell->cloud_busy;
  const std::int64_t coins = m_shell->game->state.value("coins", std::int64_t{0});
  for (const auto& b : m_buys)
    if (Button* button = b.button.get()) {
      // Coins and price are read afresh, so a button follows a changed balance without a new
      // render. The state is written only when it differs, as this runs every frame.
      const bool off = is_busy || coins < shop_offers::price(*m_shell->game, b.id);
      if (button->is_disabled() != off) button->set_disabled(off);
    }
  if (m_sets) {
    const bool off = blocked() || m_sets->item_count() == 0;
    if (m_sets->is_disabled() != off) m_sets->set_disabled(off);
  }
  page_turner.show(m_offers.page, m_offers.pages, !blocked());
}

void shop_view::frame_step(double seconds) {
  landscape_paper::frame_step(seconds);
  update_controls();
}

}  // namespace vaq::features
