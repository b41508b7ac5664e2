// The landscape page's one dialog builder for both kinds of row: buying one card of a listing,
// delivering one card to a buy order, or withdrawing one's own buy order.
#include "features/trade/market_mobile_view.h"
#include "features/trade/market_runner.h"
#include "features/trade/market_widgets.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;

namespace {

std::string n(std::int64_t value) { return std::to_string(value); }

}  // namespace

// The two flags select the case: bounty false buys, bounty alone delivers, bounty with mine
// withdraws. Without bounty, mine changes nothing.
void market_mobile_view::_inspect_mobile(const Json& row, bool bounty, bool mine) {
  market_page& p = *m_page;
  vaq::shell::main& shell = p.shell;
  const std::string id = row_text(row, "card_id");
  const std::int64_t price = row_int(row, "price"), quantity = row_int(row, "quantity");
  const std::int64_t held = p.held(id), coins = p.coins();
  auto& body = modal(bounty ? "核对收购需求" : "核对商品");
  const float w = modal_content_width();

  auto& room = body.add<Control>();
  room.set_name("MarketDialogCard");
  room.set_mouse_filter(MouseFilter::Ignore);
  room.set_custom_minimum_size({w, 300});
  market_widgets::card_picture(*this, p, room, id, {0, 0, 169, 300}, row_text(row, "card_name"));
  text_at(room, row_text(row, "card_name"), {200, 100, w - 200, 90}, 38).set_name("MarketDialogName");

  const std::string text =
      bounty ? "收购者：" + row_text(row, "buyer_name", "旅人") + "\n还需 " + n(quantity) + " 张 · 每张 " + n(price) +
                   " 碎片\n背包可交 " + n(held) + " 张\n" + market_page::tax_text(price, row_int(row, "tax_bps", 500))
             : "卖家：" + row_text(row, "seller_name", "旅人") + "\n当前剩余 " + n(quantity) + " 张 · 本次购买 1 张\n需支付 " +
                   n(price) + " 记忆碎片\n当前余额 " + n(coins) + " 记忆碎片";
  flow_label(body, text, 32).set_name("MarketDialogText");

  Json args = Json::object();
  // The key tells the two kinds of row apart in the request; a row without an id sends null.
  args[bounty ? "bounty_id" : "listing_id"] = row.value("id", Json());
  std::string caption, action;
  kit_action press;
  // These conditions hold for all three cases. Stock and balance are added only in the trading
  // branch, because withdrawing an order needs neither cards nor coins.
  bool blocked = p.busy() || p.needs_sync() || !p.unlocked();
  if (bounty && mine) {
    // Only the open remainder comes back: 3 cards still wanted at 40 each show a refund of 120.
    const std::int64_t refund = quantity * price;
    caption = "撤回收购";
    // The press runs after this method has returned, so args and refund are captured by value.
    press = kit_action([this, &shell, args, refund] {
      confirm_operation("撤回收购，退还未成交的 " + n(refund) + " 碎片？",
                        [&shell, args] { shell.start(_market_run(shell, "bounty_cancel", args)); });
    });
  } else {
    args["quantity"] = 1;
    // Sends along the price the player saw in this dialog, which the closing note says is checked
    // again at the deal.
    args["expected_price"] = price;
    action = bounty ? "bounty_fill" : "buy";
    caption = bounty ? "交付 1 张并收款" : "确认购买 1 张";
    // One unit is traded, so one held card or one unit price is enough: at a price of 100, a
    // balance of 99 blocks and 100 passes.
    blocked = blocked || (bounty ? held < 1 : coins < price);
    press = kit_action([&shell, action, args] { shell.start(_market_run(shell, action, args)); });
  }
  auto& main_button = button(body, caption, {0, 0, 420, 90}, press, true);
  main_button.set_custom_minimum_size({420, 90});
  main_button.set_size_flags_horizontal(size_flags::SHRINK_CENTER);
  main_button.set_name(bounty ? (mine ? "MarketBountyCancel" : "MarketDeliver") : "MarketBuy");
  main_button.set_disabled(blocked);
  flow_label(body, "精确匹配普通 / 镭射花纹；成交时核对最新库存与价格。", 28).set_font_color(MUTED());
}

}  // namespace vaq::features
