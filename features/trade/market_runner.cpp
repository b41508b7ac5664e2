/*
 * Turns a market action and its arguments into a plan and a request, and hands both to the shell's
 * runner. Browsing, batch moves, listing and withdrawing all pass through _market_run. They share
 * state through the shell: the form's card, quantity and price, the tab, the batch number and the
 * last reply. Listing and withdrawing first ask the player, and their request starts from the
 * confirmation callback.
 */
#include "features/trade/market_runner.h"

#include <algorithm>

#include "features/trade/market_page.h"
#include "shell/runner.h"

namespace vaq::features {

using vaq::shell::main;
using vaq::engine::Task;

namespace {

const char* success_text(const std::string& action) {
  if (action == "list") return "上架成功，卡牌已由集市托管。";
  if (action == "buy") return "购买成功，卡牌已到账。";
  if (action == "cancel") return "挂单已撤回，卡牌已退回背包。";
  if (action == "bounty_create") return "收购已发布，记忆碎片已托管。";
  if (action == "bounty_fill") return "交卡成功，扣税后的记忆碎片已到账。";
  if (action == "bounty_cancel") return "未成交金额已退回。";
  return "集市与资产已同步。";
}

// Withdrawals and browsing are left out, so a player below the unlock level can still take back
// cards or escrowed coins.
bool locked_action(const std::string& action) {
  return action == "list" || action == "buy" || action == "bounty_create" || action == "bounty_fill";
}

Json listing_args(const main& shell) {
  Json args = Json::object();
  args["card_id"] = shell.market_card;
  args["quantity"] = shell.market_quantity;
  args["price"] = shell.market_price;
  args["pricing_mode"] = "unit";
  return args;
}

// The id is passed on in whatever JSON type the row has, and is null when absent.
Json listing_id(const Json& row) {
  Json args = Json::object();
  args["listing_id"] = row.value("id", Json());
  return args;
}

}  // namespace

// Not a coroutine itself: the plan and the request are built here and handed to the runner's
// frame whole (g++ 12 destroys a capturing lambda twice when it is made inside a co_await).
Task<std::string> _market_run(main& shell, std::string action, Json args) {
  vaq::shell::runner_plan plan;
  if (locked_action(action)) plan.lock_text = market_text::LOCKED;
  // Not signed in, the market shows its own notice instead of a report.
  plan.report_login = false;
  plan.success = success_text(action);
  plan.trade_sound = action != "browse";
  plan.needs_sync = [&shell] { shell.cloud->market_needs_sync = true; };
  // Moves to the list that holds the new entry; other actions leave the tab alone.
  plan.on_success = [&shell, action] {
    if (action == "list") shell.market_tab = market_text::MINE;
    if (action == "bounty_create") shell.market_tab = market_text::MY_BOUNTIES;
  };
  // The batch number is read when the request is made, so _market_next must set it before calling
  // _market_run.
  vaq::shell::runner::call request = [action, args](main& host) {
    return host.cloud->market_action(action, args, host.market_page);
  };
  return vaq::shell::runner::run(shell, std::move(plan), std::move(request));
}

void _market_tab(main& shell, const std::string& title) {
  shell.market_tab = title;
  shell._render();
}

Task<void> _market_next(main& shell, std::int64_t delta) {
  shell.market_page = std::max<std::int64_t>(0, shell.market_page + delta);
  Task<std::string> browse = _market_run(shell, "browse", Json::object());
  (void)co_await std::move(browse);
}

void _market_publish(main& shell) {
  if (shell.cloud_busy || !shell.game || !shell.game->cards.find(shell.market_card)) return;
  const Json* card = shell.game->cards.find(shell.market_card);
  // Same member and fallback as market_page::tax_bps, so the question and the form's receipt show
  // the same tax.
  const std::int64_t rate = row_int(shell.cloud->market_data, "tax_bps", 500);
  const std::string message = "上架「" + row_text(*card, "name", shell.market_card) + "」× " +
                              std::to_string(shell.market_quantity) + "，每张单价 " +
                              std::to_string(shell.market_price) + " 记忆碎片？\n" +
                              market_page::tax_text(shell.market_price, rate) +
                              "\n买家可逐张购买；未售出的卡牌可撤回。";
  // The arguments are read from the form on confirmation, not when the question is built.
  shell._confirm(message, [&shell] { shell.start(_market_run(shell, "list", listing_args(shell))); });
}

void _market_confirm(main& shell, const std::string& action, const Json& row) {
  if (action != "cancel") return;
  const std::string message = "撤回「" + row_text(row, "card_name") + "」剩余 " +
                              std::to_string(row_int(row, "quantity")) + " 张？卡牌将退回随身记忆，撤回不收费。";
  // Built before the dialog opens, so the callback holds its own copy and doesn't depend on the
  // row still existing.
  const Json args = listing_id(row);
  shell._confirm(message, [&shell, args] { shell.start(_market_run(shell, "cancel", args)); });
}

}  // namespace vaq::features
