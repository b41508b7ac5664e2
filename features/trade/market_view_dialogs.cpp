// The portrait page's two check dialogs: buying one card of a listing, and delivering one card to
// a buy order or withdrawing one's own. Their main button sends at once; only the withdrawal asks
// once more.
#include "features/trade/market_runner.h"
#include "features/trade/market_view.h"
#include "features/trade/market_widgets.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

namespace {

std::string n(std::int64_t value) { return std::to_string(value); }

// A room of the dialog's column holding the card picture and, beside it, its name and `suffix`.
Control& card_row(market_view& view, Node& body, const Json& row, const std::string& suffix = {}) {
  // The picture and name are placed at fixed positions, so the room claims its height through its
  // minimum size: the picture starts at 10 and is 453 high, ending at 463 within the 470.
  auto& room = body.add<Control>();
  room.set_name("MarketDialogCard");
  room.set_mouse_filter(MouseFilter::Ignore);
  room.set_custom_minimum_size({2300, 470});
  market_widgets::card_picture(view, view.page(), room, row_text(row, "card_id"), {40, 10, 255, 453},
                               row_text(row, "card_name"));
  auto& name = view.text_at(room, row_text(row, "card_name"), {340, 160, 1900, 120}, 40);
  name.set_name("MarketDialogName");
  // The paper's typesetting drops a trailing " · 镭射 · …" from card names; this one is meant.
  if (!suffix.empty()) name.set_text(name.text() + suffix);
  return room;
}

// A button of the dialog's column, drawn highlighted when `main`.
Button& column_button(market_view& view, Node& body, const std::string& title, kit_action action, bool main) {
  // The rect only gives the size; the position is zero because the dialog's column lays out its
  // own children.
  auto& b = view.button(body, title, {0, 0, 520, 95}, std::move(action), main);
  b.set_custom_minimum_size({520, 95});
  b.set_size_flags_horizontal(size_flags::SHRINK_CENTER);
  return b;
}

}  // namespace

// Both check dialogs and the card picker open through here and add their rows to the container it
// returns.
VBoxContainer& market_view::_modal(const std::string& title) { return modal(title); }

void market_view::_inspect(const Json& row) {
  market_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  const std::int64_t price = row_int(row, "price"), coins = p.coins();
  auto& body = _modal("核对商品");
  card_row(*this, body, row);
  flow_label(body, "卖家：" + row_text(row, "seller_name", "旅人") + "\n当前剩余 " + n(row_int(row, "quantity")) +
                       " 张\n本次购买 1 张\n需支付 " + n(price) + " 记忆碎片\n当前余额 " + n(coins) + " 记忆碎片")
      .set_name("MarketDialogText");
  // With 1000 coins and a price of 300 this shows 700 left. A balance equal to the price shows 0
  // and still allows the purchase; one coin less shows the shortage text, and the button below is
  // disabled by the same comparison.
  flow_label(body, coins >= price ? "购买后余额 " + n(coins - price) + " 记忆碎片" : std::string("记忆碎片不足"))
      .set_name("MarketDialogBalance");
  const bool unlocked = p.unlocked();
  Json args = Json::object();
  args["listing_id"] = row.value("id", Json());
  args["quantity"] = 1;
  // The request carries the price the dialog displayed, not just the listing's id.
  args["expected_price"] = price;
  auto& buy = column_button(*this, body, unlocked ? "确认购买 1 张" : "造梦师 7 级开放交易",
                            kit_action([&shell, args] { shell.start(_market_run(shell, "buy", args)); }), true);
  // The press comes after this method has returned, so the action above holds its own copy of args
  // and refers only to the shell.
  buy.set_name("MarketBuy");
  // Worked out once while the dialog is built. A low level also changes the caption, while the
  // other causes leave it as it is.
  buy.set_disabled(coins < price || !unlocked || p.busy() || p.needs_sync());
  flow_label(body, "成交时核对最新库存，购买成功后自动收入随身记忆。", 26).set_font_color(MUTED());
}

// `mine` picks one of two endings for the same text: withdrawing returns early, and delivering
// adds its own arguments and conditions.
void market_view::_bounty_inspect(const Json& row, bool mine) {
  market_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  const std::string id = row_text(row, "card_id");
  const std::int64_t price = row_int(row, "price"), quantity = row_int(row, "quantity"), held = p.held(id);
  auto& body = _modal("核对收购需求");
  card_row(*this, body, row, " · " + p.variant_name(id));
  // The tax line is built from the price of one card, matching the single card a delivery hands
  // over. A row without tax_bps is shown with 500.
  flow_label(body, "收购者：" + row_text(row, "buyer_name", "旅人") + "\n还需 " + n(quantity) + " 张 · 每张出价 " +
                       n(price) + " 碎片\n你的背包可交 " + n(held) + " 张\n" +
                       market_page::tax_text(price, row_int(row, "tax_bps", 500)))
      .set_name("MarketDialogText");
  flow_label(body, "仅接受指定普通 / 镭射花纹；成交不会重新随机花纹。", 26).set_font_color(MUTED());
  Json args = Json::object();
  // A withdrawal sends this id alone, because its action copies args before quantity and
  // expected_price are added further down.
  args["bounty_id"] = row.value("id", Json());
  if (mine) {
    // The quantity is what the order still lacks, so cards already delivered are not refunded: 3
    // left at 120 each gives 360. The figure is for the texts and is not sent.
    const std::int64_t refund = quantity * price;
    // The request starts in the inner callback, after the confirmation. Each callback copies args
    // in turn, since the outer one may be gone by then.
    auto& withdraw = column_button(*this, body, "撤回并退还 " + n(refund) + " 碎片", kit_action([&shell, args, refund] {
                                     shell._confirm("撤回此收购，退还未成交的 " + n(refund) + " 碎片？", [&shell, args] {
                                       shell.start(_market_run(shell, "bounty_cancel", args));
                                     });
                                   }),
                                   false);
    withdraw.set_name("MarketBountyCancel");
    // Level, held cards and needs_sync do not matter here, so an order can be withdrawn when a
    // delivery would be refused.
    withdraw.set_disabled(p.busy());
    return;
  }
  args["quantity"] = 1;
  args["expected_price"] = price;
  auto& deliver = column_button(*this, body, "交付 1 张并收款",
                                kit_action([&shell, args] { shell.start(_market_run(shell, "bounty_fill", args)); }), true);
  deliver.set_name("MarketDeliver");
  // The player receives coins here, so the balance is not checked; at least one card of exactly
  // this id must be held.
  deliver.set_disabled(p.busy() || !p.unlocked() || held < 1 || p.needs_sync());
}

}  // namespace vaq::features
