// The portrait page's two form tabs, "发布商品" and "发布收购", with their live receipts, and the
// card picker both open. Sections: fields · listing form · buy-order form · card picker.
#include "features/trade/market_runner.h"
#include "features/trade/market_view.h"
#include "features/trade/market_widgets.h"
#include "ui/kit/card_record.h"
#include "ui/kit/readable_text.h"
#include "ui/kit/touch_scroll.h"
#include "ui/kit/virtual_list.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

namespace {

// The left panel spans 600 to 1420 and the right one 1460 to 2500, leaving 40 between them and 60
// to the edge of the 2560 canvas. Both run from 410 to 1310.
constexpr float X = 600, LEFT_W = 820, RIGHT_X = 1460, RIGHT_W = 1040, TOP = 410, PANEL_H = 900;
// Five cells of 440 and four gaps of 25 make 2300, the width given to the picker's list; change
// them together.
constexpr float PICKER_CELL_W = 440, PICKER_CELL_H = 700;

std::string n(std::int64_t value) { return std::to_string(value); }

}  // namespace

// ---------------------------------------------------------------------------------------- fields

NumberField& market_view::number(Node& parent, const Rect2& rect, std::int64_t value, std::int64_t max,
                                 std::function<void(std::int64_t)> changed) {
  auto& field = parent.add<NumberField>();
  // The lowest value is 1, so a form cannot ask for zero cards or a price of zero through these
  // fields.
  field.set_range(1, static_cast<double>(max));
  field.set_step(1);
  field.set_value(static_cast<double>(value), false);
  field.set_font_size(34);
  field.set_editable(!busy());
  place(parent, field, rect);
  // Connected after the starting value is set, so building the field cannot run `changed`. Both
  // forms' callbacks refresh the receipt, whose labels are created later than the fields.
  field.value_changed.connect([changed](double v) { changed(static_cast<std::int64_t>(v)); });
  return field;
}

// ---------------------------------------------------------------------------------- listing form

void market_view::_publish() {
  market_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  // This is the entry for both form tabs; the page decides which form applies. Each check below
  // draws a single message and returns, so the receipt and publish pointers are set only when a
  // whole form is built.
  if (!p.listing_form()) {
    _publish_bounty();
    return;
  }
  if (!p.unlocked()) {
    text_at(*canvas, "造梦师达到 7 级后，即可摆摊上架。", {X, 330, 1900, 600}, 34).set_name("MarketFormLocked");
    return;
  }
  if (!p.settle_form(true)) {
    text_at(*canvas, "随身记忆里暂无可上架的卡牌。", {X, 330, 1900, 600}, 34).set_name("MarketFormEmpty");
    return;
  }
  // Read after settle_form, so the picture, the held count and the quantity limit below all speak
  // of the card the form settled on.
  const std::string id = shell.market_card;
  text_at(*canvas, "让闲置的记忆，遇见需要它的人。", {X, 330, 1900, 60}, 30, MUTED());
  panel(*canvas, {X, TOP, LEFT_W, PANEL_H});
  text_at(*canvas, "选择要上架的卡牌", {X + 40, TOP + 30, 740, 60}, 36);
  // The 300 wide box has 260 on either side in the 820 wide panel, which centres it; the button
  // beneath uses the same offset.
  market_widgets::card_picture(*this, p, *canvas, id, {X + 260, TOP + 110, 300, 533}, id);
  const std::int64_t held = p.held(id);
  auto& variant = text_at(*canvas, p.listing_variant(id) + " · 可用 " + n(held) + " 张", {X + 40, TOP + 660, 740, 60}, 30);
  variant.set_horizontal_alignment(TextAlign::Center);
  variant.set_name("MarketFormVariant");
  button(*canvas, "更换卡牌", {X + 260, TOP + 760, 300, 90}, kit_action([this] { _choose_card(); }))
      .set_name("MarketChooseCard");

  panel(*canvas, {RIGHT_X, TOP, RIGHT_W, PANEL_H});
  const float rx = RIGHT_X + 50, rw = RIGHT_W - 100;
  text_at(*canvas, "填写摊位信息", {rx, TOP + 30, rw, 60}, 36);
  text_at(*canvas, "上架数量", {rx, TOP + 120, 260, 80}, 30);
  // One value caps the field and is printed beside it, so the two cannot disagree.
  const std::int64_t most = p.quantity_limit(true);
  // The new value goes to the shell before the receipt is refreshed, because _receipt passes no
  // figures and the page has to find them. Kept on the shell, the value also outlives this form,
  // which is rebuilt on each render.
  number(*canvas, {rx + 280, TOP + 120, 300, 80}, shell.market_quantity, most, [this, &shell](std::int64_t v) {
    shell.market_quantity = v;
    _receipt();
  }).set_name("MarketQuantity");
  text_at(*canvas, "最多 " + n(most) + " 张", {rx + 610, TOP + 120, 330, 80}, 28, MUTED()).set_name("MarketQuantityLimit");
  text_at(*canvas, "每张单价\n（记忆碎片）", {rx, TOP + 220, 260, 100}, 30);
  number(*canvas, {rx + 280, TOP + 230, 300, 80}, shell.market_price, MARKET_MAX_PRICE, [this, &shell](std::int64_t v) {
    shell.market_price = v;
    _receipt();
  }).set_name("MarketPrice");
  text_at(*canvas, "买家每次购买一张，其余继续留在摊位。", {rx, TOP + 340, rw, 50}, 26, MUTED());
  line(*canvas, {rx, TOP + 410}, {rx + rw, TOP + 410});
  // Labels and amounts are two texts side by side, so that the amounts can align right: of the 940
  // wide column, 564 goes to the labels and 376 to the values. Their lines must correspond one to
  // one.
  m_receipt = &text_at(*canvas, "", {rx, TOP + 430, rw * 0.6f, 200}, 28);
  m_receipt->set_name("MarketReceipt");
  m_receipt_values = &text_at(*canvas, "", {rx + rw * 0.6f, TOP + 430, rw * 0.4f, 200}, 28);
  m_receipt_values->set_horizontal_alignment(TextAlign::Right);
  m_receipt_values->set_name("MarketReceiptValues");
  text_at(*canvas, "上架后由集市托管；未售出可撤回。", {rx, TOP + 650, rw, 50}, 26, MUTED());
  m_publish = &button(*canvas, "核对并上架", {rx, TOP + 740, 520, 100}, kit_action([&shell] { _market_publish(shell); }), true);
  m_publish->set_name("MarketPublish");
  button(*canvas, "取消", {rx + 560, TOP + 740, 380, 100}, kit_action([this] { _tab(market_text::BROWSE); }))
      .set_name("MarketCancelForm");
  // Fills the two empty texts and sets whether the publish button is enabled, so it has to follow
  // the creation of all three.
  _receipt();
}

// The pointers stay null until a form has been built, hence the guard. m_receipt and m_publish are
// shared with the buy-order form, while m_receipt_values is set by the listing form alone.
void market_view::_receipt() {
  if (m_receipt && m_receipt_values && m_publish)
    market_widgets::listing_receipt(*m_page, *m_receipt, *m_receipt_values, *m_publish);
}

// -------------------------------------------------------------------------------- buy-order form

void market_view::_publish_bounty() {
  market_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  if (!p.unlocked()) {
    text_at(*canvas, "造梦师达到 7 级后，即可发布收购。", {X, 330, 1900, 600}, 34).set_name("MarketFormLocked");
    return;
  }
  // The result is not tested, unlike in the listing form: a buy order asks for a card the player
  // need not hold, so there is no empty notice.
  p.settle_form(false);
  const std::string id = shell.market_card;
  text_at(*canvas, "写下想要的记忆，等待旅人带来。", {X, 330, 1900, 60}, 30, MUTED());
  panel(*canvas, {X, TOP, LEFT_W, PANEL_H});
  text_at(*canvas, "选择收购卡牌", {X + 40, TOP + 30, 740, 60}, 36);
  market_widgets::card_picture(*this, p, *canvas, id, {X + 260, TOP + 110, 300, 533}, id);
  auto& variant = text_at(*canvas, p.variant_name(id) + " · 精确匹配此版本", {X + 40, TOP + 660, 740, 60}, 30);
  variant.set_horizontal_alignment(TextAlign::Center);
  variant.set_name("MarketFormVariant");
  button(*canvas, "更换卡牌 / 花纹", {X + 210, TOP + 760, 400, 90}, kit_action([this] { _choose_card(); }))
      .set_name("MarketChooseCard");

  panel(*canvas, {RIGHT_X, TOP, RIGHT_W, PANEL_H});
  const float rx = RIGHT_X + 50, rw = RIGHT_W - 100;
  text_at(*canvas, "填写收购需求", {rx, TOP + 30, rw, 60}, 36);
  text_at(*canvas, "收购数量", {rx, TOP + 120, 260, 80}, 30);
  // The limit is a constant rather than the held count, as the cards come from other players.
  number(*canvas, {rx + 280, TOP + 120, 300, 80}, shell.market_quantity, MARKET_MAX_QUANTITY,
         [this, &shell](std::int64_t v) {
           shell.market_quantity = v;
           _bounty_receipt();
         })
      .set_name("MarketQuantity");
  text_at(*canvas, "每张出价\n（记忆碎片）", {rx, TOP + 220, 260, 100}, 30);
  number(*canvas, {rx + 280, TOP + 230, 300, 80}, shell.market_price, MARKET_MAX_PRICE, [this, &shell](std::int64_t v) {
    shell.market_price = v;
    _bounty_receipt();
  }).set_name("MarketPrice");
  text_at(*canvas, "其他旅人逐张交卡，成交后直接收入背包。", {rx, TOP + 340, rw, 50}, 26, MUTED());
  line(*canvas, {rx, TOP + 410}, {rx + rw, TOP + 410});
  // A single label across the full width; this form has no separate column of values and leaves
  // m_receipt_values alone.
  m_receipt = &text_at(*canvas, "", {rx, TOP + 430, rw, 200}, 28);
  m_receipt->set_name("MarketReceipt");
  text_at(*canvas, "撤回退还未成交金额，不收撤回费用。", {rx, TOP + 650, rw, 50}, 26, MUTED());
  m_publish = &button(*canvas, "核对并发布收购", {rx, TOP + 740, 520, 100}, kit_action([this] { _bounty_publish(); }), true);
  m_publish->set_name("MarketPublish");
  button(*canvas, "取消", {rx + 560, TOP + 740, 380, 100}, kit_action([this] { _tab(market_text::BOUNTIES); }))
      .set_name("MarketCancelForm");
  _bounty_receipt();
}

// Called by both number fields and once at the end of the form, where it also sets the publish
// button's caption and state.
void market_view::_bounty_receipt() {
  if (m_receipt && m_publish) market_widgets::bounty_receipt(*m_page, *m_receipt, *m_publish);
}

void market_view::_bounty_publish() {
  market_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  // Checked again at the press, since the button's state dates from the last receipt refresh.
  // Without a known card there is nothing to ask for.
  if (p.busy() || p.card(shell.market_card).empty()) return;
  // The arguments are captured when the question is put, not when it is answered, so the request
  // matches the figures the player was asked about.
  shell._confirm(p.bounty_question(), [&shell, args = p.bounty_args()] { shell.start(_market_run(shell, "bounty_create", args)); });
}

// ----------------------------------------------------------------------------------- card picker

void market_view::_choose_card() {
  market_page& p = *m_page;
  // Decided once and handed to every callback, so the list, captions and empty notice stay with
  // the form that opened the picker.
  const bool listing = p.listing_form();
  // Filters are cleared to match the new controls, which start with an empty search, all sets and
  // the first variant highlighted. Left over values would filter the list without showing it.
  m_picker_query.clear();
  m_picker_set = "all";
  m_picker_variant = "all";
  auto& body = _modal(listing ? "选择要上架的卡牌" : "选择收购的卡牌与花纹");
  auto& filters = body.add<Control>();
  filters.set_name("MarketPickerFilters");
  filters.set_mouse_filter(MouseFilter::Ignore);
  filters.set_custom_minimum_size({2300, 180});
  text_at(filters, "搜索卡牌", {0, 0, 200, 72}, 30);
  auto& search = filters.add<LineEdit>();
  search.set_name("MarketPickerSearch");
  search.set_placeholder("卡牌名称 / 编号 / 镭射花纹");
  search.set_font_size(28);
  place(filters, search, {210, 0, 700, 72});
  text_at(filters, "套牌选择", {960, 0, 200, 72}, 30);
  auto& set = market_widgets::set_choice(*this, p, filters, {1170, 0, 500, 72}, "all", "market_view/_choose_card/sets");
  // set_choice disables the dropdown while the view is busy. Here it only narrows a list on
  // screen, so it stays usable, as do the variant buttons.
  set.set_disabled(false);
  static const char* const VALUES[] = {"all", "normal", "foil"};
  static const char* const CAPTIONS[] = {"全部", "普通", "镭射"};
  std::vector<Button*> variants;
  for (int i = 0; i < 3; ++i) {
    // Built with an empty action, because each handler needs all three buttons to move the
    // highlight. The steps of 190 leave 20 between buttons 170 wide.
    auto& b = button(filters, CAPTIONS[i], {210 + i * 190.0f, 95, 170, 72}, kit_action(), i == 0);
    b.set_name(std::string("MarketPickerVariant ") + VALUES[i]);
    b.set_disabled(false);
    variants.push_back(&b);
  }
  // Every card of the filters in one scrolling grid: only the cells in view are built.
  auto& list = body.add<vaq::ui::virtual_list>();
  list.set_name("MarketPickerList");
  // The height holds one row of 700, the gap of 25 and 55 of the next row, which hints that the
  // list scrolls.
  list.set_custom_minimum_size({2300, 780});
  list.set_shape({.columns = 5, .row_height = PICKER_CELL_H, .column_gap = 25, .row_gap = 25});
  // Both callbacks are in place before fill_picker sets a count, since from then on the list may
  // ask for cells.
  list.set_rows([this, listing] { return make_picker_cell(listing); },
                [this, listing](Control& cell, std::size_t index) { bind_picker_cell(cell, index, listing); });
  vaq::ui::touch_scroll::queue_configure(list);
  // Must precede the first fill_picker, which does nothing while this pointer is null.
  m_picker_list = &list;

  search.text_changed.connect([this, listing](const std::string& text) {
    m_picker_query = text;
    fill_picker(listing);
  });
  OptionButton* chosen = &set;
  set.item_selected.connect([this, chosen, listing](int index) {
    m_picker_set = market_widgets::set_of(*chosen, index);
    fill_picker(listing);
  });
  for (int i = 0; i < 3; ++i) {
    const std::string value = VALUES[i];
    // Each handler copies the vector of buttons, as the local one ends with this method. The
    // highlight is repainted in place and the list refilled, without a render of the page.
    variants[i]->on_pressed = [this, value, listing, variants, i] {
      m_picker_variant = value;
      for (int k = 0; k < 3; ++k) market_widgets::mark_selected(*variants[k], k == i);
      fill_picker(listing);
    };
  }
  fill_picker(listing);
}

// A cell of the picker: the card, its caption and "选择". Cells are handed from cards that scroll
// out of view to those that scroll in, so a cell keeps only the id it shows.
class market_view::picker_cell : public Control {
 public:
  std::string id;
  // These point at children the cell itself owns, so binding can update them without a search and
  // they live as long as the cell.
  vaq::ui::memory_card* card = nullptr;
  Label* caption = nullptr;
  Button* choose = nullptr;
};

// Builds the parts that are the same for every card. The flag is unused here because what differs
// between the forms, the caption, is written by bind_picker_cell.
std::unique_ptr<Control> market_view::make_picker_cell(bool) {
  auto cell = std::make_unique<picker_cell>();
  picker_cell* c = cell.get();
  c->set_mouse_filter(MouseFilter::Ignore);
  auto& frame = panel(*cell, {0, 0, PICKER_CELL_W, PICKER_CELL_H});
  frame.set_mouse_filter(MouseFilter::Ignore);
  // 270 by 480 is exactly 9:16, and (440 - 270) / 2 = 85 centres it. The empty record is a
  // placeholder until the cell is bound.
  c->card = &card(*cell, Json::object(), {(PICKER_CELL_W - 270) / 2, 20, 270, 480});
  c->card->set_mouse_filter(MouseFilter::Ignore);
  c->card->set_focus_mode(FocusMode::None);
  c->caption = &text_at(*cell, "", {10, 515, PICKER_CELL_W - 20, 60}, 28);
  c->caption->set_horizontal_alignment(TextAlign::Center);
  vaq::shell::main& shell = m_page->shell;
  // The id is read from the cell at the press. Cells are reused, so an id captured here would pick
  // the card the cell first showed. The quantity returns to 1 because the previous one may exceed
  // the new card's limit: 5 chosen of one card does not fit a card held twice.
  c->choose = &button(*cell, "选择", {(PICKER_CELL_W - 240) / 2, 600, 240, 85}, kit_action([&shell, c] {
                        shell.market_card = c->id;
                        shell.market_quantity = 1;
                        shell._render();
                      }));
  c->choose->set_disabled(false);
  return cell;
}

void market_view::bind_picker_cell(Control& row, std::size_t index, bool listing) {
  // The cast relies on make_picker_cell being the list's only source of cells.
  auto& cell = static_cast<picker_cell&>(row);
  // at() throws for an index past the end, so the list's count must always match m_picker_cards.
  cell.id = m_picker_cards.at(index);
  // The names follow the id on each binding; otherwise a reused cell would still carry the name of
  // its former card.
  cell.set_name("MarketPickerCell " + cell.id);
  cell.choose->set_name("MarketPick " + cell.id);
  const Json record = m_page->card(cell.id);
  vaq::ui::card_record::show(*cell.card, record);
  cell.caption->set_text(
      vaq::ui::readable_text::format(listing ? "可用 " + n(m_page->held(cell.id)) + " 张" : m_page->variant_name(cell.id)));
}

void market_view::fill_picker(bool listing) {
  if (!m_picker_list) return;
  // The notice may already have gone with an earlier dialog. The weak handle then yields null,
  // where a plain pointer would dangle.
  if (Control* empty = m_picker_empty.get()) empty->queue_free();
  m_picker_empty.reset();
  // The ids are replaced before the count is set, because setting it may bind cells at once and
  // those read m_picker_cards.
  m_picker_cards = m_page->picker_cards(listing, m_picker_query, m_picker_set, m_picker_variant);
  m_picker_list->set_count(m_picker_cards.size());
  if (!m_picker_cards.empty()) return;
  // Added to the list's own body, as no cell exists to carry the text when nothing matches.
  auto& label = text_at(m_picker_list->body(), listing ? "没有符合筛选条件的可上架卡牌。" : "没有符合筛选条件的卡牌。",
                        {0, 0, 2280, 300}, 32);
  label.set_name("MarketPickerEmpty");
  m_picker_empty = label.weak<Control>();
}

}  // namespace vaq::features
