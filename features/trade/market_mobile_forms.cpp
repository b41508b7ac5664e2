// The landscape page's form builder for both form tabs, their receipts and the card picker with
// its pages of five. Sections: fields · forms · receipts · card picker.
#include <algorithm>

#include "features/trade/market_mobile_view.h"
#include "features/trade/market_runner.h"
#include "features/trade/market_widgets.h"
#include "ui/kit/mobile_paging.h"
#include "ui/kit/readable_text.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

namespace {

constexpr float FORM_Y = 255;

std::string n(std::int64_t value) { return std::to_string(value); }

}  // namespace

// ---------------------------------------------------------------------------------------- fields

NumberField& market_mobile_view::number(const Rect2& rect, std::int64_t value, std::int64_t max,
                                        std::function<void(std::int64_t)> changed) {
  // Builds a whole-number field from 1 to max. The signal carries a double, which is cast back to
  // an integer before the caller's callback sees it.
  auto& field = canvas->add<NumberField>();
  field.set_range(1, static_cast<double>(max));
  field.set_step(1);
  field.set_value(static_cast<double>(value), false);
  field.set_font_size(32);
  field.set_editable(!busy());
  place(*canvas, field, rect);
  // Connected after the starting value is set, so building the field cannot run the callback and
  // write to the shell.
  field.value_changed.connect([changed](double v) { changed(static_cast<std::int64_t>(v)); });
  return field;
}

// ----------------------------------------------------------------------------------------- forms

void market_mobile_view::_publish() {
  market_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  // Each early return below leaves one message and no fields; the level check comes first, so a
  // locked player never reaches settle_form.
  const float x = content_x(), w = content_width();
  const bool listing = p.listing_form();
  if (!p.unlocked()) {
    text_at(*canvas, "造梦师达到 7 级后开放交易。", {x, FORM_Y, w, 500}, 34).set_name("MarketFormLocked");
    return;
  }
  if (!p.settle_form(listing)) {
    text_at(*canvas, "随身记忆里暂无可上架的卡牌。", {x, FORM_Y, w, 500}, 34).set_name("MarketFormEmpty");
    return;
  }
  // Read only after settle_form has succeeded; the picture, the variant line and the held count
  // all use this one id.
  const std::string id = shell.market_card;
  // The left column grows with the page up to 420: a width of 1000 gives 340, and from about 1236
  // on it stays at 420.
  const float left_w = std::min(420.0f, w * 0.34f);
  market_widgets::card_picture(*this, p, *canvas, id, {x, FORM_Y, left_w, 380}, id);
  const std::string variant = p.variant_name(id) + (listing ? " · 可用 " + n(p.held(id)) + " 张" : std::string(" · 精确匹配"));
  auto& line_text = text_at(*canvas, variant, {x, FORM_Y + 390, left_w, 80}, 30);
  line_text.set_horizontal_alignment(TextAlign::Center);
  line_text.set_name("MarketFormVariant");
  button(*canvas, "更换卡牌 / 花纹", {x, FORM_Y + 480, left_w, 90}, kit_action([this] { _choose_card(); }))
      .set_name("MarketChooseCard");

  // In the widest windows the receipt's two columns stay within reading distance.
  const float rx = x + left_w + 40, rw = std::min(1100.0f, w - left_w - 50);
  text_at(*canvas, listing ? "上架数量" : "收购数量", {rx, FORM_Y, 200, 80}, 32);
  // The same limit bounds the field and is printed beside it when listing, so the text and the
  // accepted range agree.
  const std::int64_t most = p.quantity_limit(listing);
  // Edits go straight into the shell, then only the receipt is rewritten; the form is not rebuilt,
  // so the field being typed in survives.
  number({rx + 210, FORM_Y, 220, 80}, shell.market_quantity, most, [this, &shell, listing](std::int64_t v) {
    shell.market_quantity = v;
    listing ? _receipt() : _bounty_receipt();
  }).set_name("MarketQuantity");
  if (listing)
    text_at(*canvas, "最多 " + n(most) + " 张", {rx + 450, FORM_Y, rw - 450, 80}, 28, MUTED()).set_name("MarketQuantityLimit");
  text_at(*canvas, listing ? "每张单价" : "每张出价", {rx, FORM_Y + 95, 200, 80}, 32);
  number({rx + 210, FORM_Y + 95, 300, 80}, shell.market_price, MARKET_MAX_PRICE, [this, &shell, listing](std::int64_t v) {
    shell.market_price = v;
    listing ? _receipt() : _bounty_receipt();
  }).set_name("MarketPrice");
  line(*canvas, {rx, FORM_Y + 190}, {rx + rw, FORM_Y + 190});
  // A listing splits the receipt into text at 62% and right-aligned values at 38% of the width; a
  // bounty uses one label across the whole width and leaves m_receipt_values unassigned here.
  if (listing) {
    m_receipt = &text_at(*canvas, "", {rx, FORM_Y + 200, rw * 0.62f, 180}, 28);
    m_receipt_values = &text_at(*canvas, "", {rx + rw * 0.62f, FORM_Y + 200, rw * 0.38f, 180}, 28);
    m_receipt_values->set_horizontal_alignment(TextAlign::Right);
    m_receipt_values->set_name("MarketReceiptValues");
  } else {
    m_receipt = &text_at(*canvas, "", {rx, FORM_Y + 200, rw, 180}, 28);
  }
  m_receipt->set_name("MarketReceipt");
  text_at(*canvas, listing ? "每次出售 1 张；未售出卡牌可撤回。" : "未成交金额由集市托管，撤回原额退还。",
          {rx, FORM_Y + 385, rw, 50}, 28, MUTED());
  // Two buttons and a gap of 30 share the receipt's width: 610 gives 290 each, and from 750 on
  // they stay at 360.
  const float bw = std::min(360.0f, (rw - 30) / 2);
  if (listing)
    m_publish = &button(*canvas, "核对并上架", {rx, FORM_Y + 470, bw, 90}, kit_action([&shell] { _market_publish(shell); }), true);
  else
    m_publish = &button(*canvas, "核对并发布收购", {rx, FORM_Y + 470, bw, 90}, kit_action([this] { _bounty_publish(); }), true);
  m_publish->set_name("MarketPublish");
  button(*canvas, "取消", {rx + bw + 30, FORM_Y + 470, bw, 90},
         kit_action([this, listing] { _tab(listing ? market_text::BROWSE : market_text::BOUNTIES); }))
      .set_name("MarketCancelForm");
  // The first fill has to come last, because the receipt methods also take the publish button,
  // which is assigned just above.
  listing ? _receipt() : _bounty_receipt();
}

// -------------------------------------------------------------------------------------- receipts

void market_mobile_view::_receipt() {
  if (m_receipt && m_receipt_values && m_publish)
    market_widgets::listing_receipt(*m_page, *m_receipt, *m_receipt_values, *m_publish);
}

// Does not ask for m_receipt_values, unlike the listing receipt, as the bounty form creates no
// such label.
void market_mobile_view::_bounty_receipt() {
  if (m_receipt && m_publish) market_widgets::bounty_receipt(*m_page, *m_receipt, *m_publish);
}

// The arguments are taken when the question opens and kept in the callback, so confirming sends
// the values that the question was built from. While a request runs, or with no known card chosen,
// the press does nothing.
void market_mobile_view::_bounty_publish() {
  market_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  if (p.busy() || p.card(shell.market_card).empty()) return;
  confirm_operation(p.bounty_question(), [&shell, args = p.bounty_args()] { shell.start(_market_run(shell, "bounty_create", args)); });
}

// ----------------------------------------------------------------------------------- card picker

void market_mobile_view::_choose_card() {
  market_page& p = *m_page;
  const bool listing = p.listing_form();
  // Each opening starts from no query, all sets, all variants and the first page, matching the
  // fresh controls built below; leftovers from an earlier opening would filter the list without
  // showing it.
  m_picker_query.clear();
  m_picker_set = "all";
  m_picker_variant = "all";
  m_picker_page = 0;
  auto& body = modal(listing ? "选择要上架的卡牌" : "选择收购的卡牌与花纹");
  const float w = modal_content_width();
  auto& filters = body.add<Control>();
  filters.set_name("MarketPickerFilters");
  filters.set_mouse_filter(MouseFilter::Ignore);
  filters.set_custom_minimum_size({w, 190});
  auto& search = filters.add<LineEdit>();
  search.set_name("MarketPickerSearch");
  search.set_placeholder("搜索卡名 / 编号 / 花纹");
  search.set_font_size(30);
  place(filters, search, {0, 0, w * 0.55f, 80});
  auto& set = market_widgets::set_choice(*this, p, filters, {w * 0.58f, 0, w * 0.42f, 80}, "all",
                                         "market_mobile_view/_choose_card/sets");
  static const char* const VALUES[] = {"all", "normal", "foil"};
  static const char* const CAPTIONS[] = {"全部", "普通", "镭射"};
  std::vector<Button*> variants;
  for (int i = 0; i < 3; ++i) {
    auto& b = button(filters, CAPTIONS[i], {i * 190.0f, 96, 170, 90}, kit_action(), i == 0);
    b.set_name(std::string("MarketPickerVariant ") + VALUES[i]);
    // Enabled whatever state button() gave it: choosing a variant only refills the list and starts
    // no request.
    b.set_disabled(false);
    variants.push_back(&b);
  }
  auto& list = body.add<Control>();
  list.set_name("MarketPickerList");
  list.set_mouse_filter(MouseFilter::Ignore);
  list.set_custom_minimum_size({w, 480});
  // Kept as a member because fill_picker replaces the list's contents while the dialog and its
  // filter row stay, so the search text is not disturbed.
  m_picker_list = &list;

  // A text edit keeps the page (clamped to the new count); a set or variant choice starts over.
  search.text_changed.connect([this, listing](const std::string& text) {
    m_picker_query = text;
    fill_picker(listing);
  });
  OptionButton* chosen = &set;
  set.item_selected.connect([this, chosen, listing](int index) {
    m_picker_set = market_widgets::set_of(*chosen, index);
    m_picker_page = 0;
    fill_picker(listing);
  });
  // A second loop is needed because each handler copies the vector of buttons; a copy made while
  // the first loop was still running would lack the later ones, and the marking loop reads all
  // three.
  for (int i = 0; i < 3; ++i) {
    const std::string value = VALUES[i];
    variants[i]->on_pressed = [this, value, listing, variants, i] {
      m_picker_variant = value;
      m_picker_page = 0;
      for (int k = 0; k < 3; ++k) market_widgets::mark_selected(*variants[k], k == i);
      fill_picker(listing);
    };
  }
  fill_picker(listing);
}

// Rebuilds cells and pager from the picker members. Callers may move m_picker_page past either end
// first, since it is clamped here before use.
void market_mobile_view::fill_picker(bool listing) {
  if (!m_picker_list) return;
  Control& list = *m_picker_list;
  market_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  // The pager controls live in this list and call this method from their own handlers, so the old
  // children are queued for freeing instead of being destroyed on the spot. Hiding them keeps them
  // from showing through the new ones meanwhile.
  for (const auto& child : list.children())
    if (auto* c = dynamic_cast<Control*>(child.get())) c->hide();
  list.queue_free_children();
  const float w = modal_content_width();
  const auto cards = p.picker_cards(listing, m_picker_query, m_picker_set, m_picker_variant);
  const int pages = p.pages(cards.size(), PICKER_PAGE_SIZE);
  // A stricter filter can leave the page beyond the end: with index 3 and 2 pages it becomes 1.
  // The clamp requires pages to be at least 1, even for an empty result.
  m_picker_page = std::clamp(m_picker_page, 0, pages - 1);
  if (cards.empty()) {
    text_at(list, "没有符合筛选的卡牌。", {0, 0, w, 380}, 32).set_name("MarketPickerEmpty");
  }
  // Five cells have 4 gaps of 16 between them, so a width of 1064 gives cells of 200. The literal
  // 4 has to follow PICKER_PAGE_SIZE if that changes.
  const float cell_w = (w - 4 * 16) / PICKER_PAGE_SIZE;
  for (int i = 0; i < PICKER_PAGE_SIZE; ++i) {
    // On page index 2 the fourth cell (i = 3) takes card 13; a short last page ends the loop
    // early.
    const std::size_t index = static_cast<std::size_t>(m_picker_page * PICKER_PAGE_SIZE + i);
    if (index >= cards.size()) break;
    const std::string id = cards[index];
    auto& c = panel(list, {i * (cell_w + 16), 0, cell_w, 380});
    c.set_name("MarketPickerCell " + id);
    market_widgets::card_picture(*this, p, c, id, {8, 8, cell_w - 16, 200}, id);
    const std::string caption = listing ? "可用 " + n(p.held(id)) + " 张" : p.variant_name(id);
    auto& label = text_at(c, caption, {6, 212, cell_w - 12, 70}, 26);
    label.set_horizontal_alignment(TextAlign::Center);
    // A new card starts over at quantity 1, since the former quantity may exceed what this card
    // allows. The price is kept, and the render rebuilds the page from the shell's values.
    auto& choose = button(c, "选择", {8, 284, cell_w - 16, 90}, kit_action([&shell, id] {
                            shell.market_card = id;
                            shell.market_quantity = 1;
                            shell._render();
                          }));
    choose.set_disabled(false);
    choose.set_name("MarketPick " + id);
  }
  // The picker's own pager: it moves among its pages only.
  const float y = 392, right = w;
  auto& next = button(list, "下一页", {right - 130, y, 130, 56}, kit_action([this, listing] {
                        ++m_picker_page;
                        fill_picker(listing);
                      }));
  next.set_name("MarketPickerNext");
  next.set_disabled(m_picker_page >= pages - 1);
  text_at(list, "/ " + n(pages), {right - 250, y, 100, 56}, 28);
  auto& field = list.add<LineEdit>();
  field.set_text(n(m_picker_page + 1));
  field.set_name("MarketPickerPage");
  vaq::ui::mobile_paging::apply(field, vaq::ui::mobile_paging::kind::field);
  field.set_position({right - 350, y});
  // Page numbers are typed from 1 and stored from 0: with 4 pages, 3 opens index 2, 0 opens the
  // first and 9 the last. Input that is no whole number keeps the page, and the refill puts the
  // current number back into the field.
  field.text_submitted.connect([this, listing, pages](const std::string& text) {
    const auto number = vaq::model::parse_json(text);
    if (number && number->is_number_integer())
      m_picker_page = std::clamp(static_cast<int>(number->get<std::int64_t>()) - 1, 0, pages - 1);
    fill_picker(listing);
  });
  auto& prev = button(list, "上一页", {right - 520, y, 130, 56}, kit_action([this, listing] {
                        --m_picker_page;
                        fill_picker(listing);
                      }));
  prev.set_name("MarketPickerPrev");
  // Together with the check on the next button this closes both ways when there is a single page.
  prev.set_disabled(m_picker_page <= 0);
}

}  // namespace vaq::features
