// Sections: names UI memory · echo runner · auction runner.
#include "features/echo/echo_runner.h"

#include <algorithm>

#include "shell/main.h"
#include "shell/runner.h"

namespace vaq::features {

using vaq::engine::Task;
using vaq::shell::main;

namespace {

constexpr const char* LOGIN_TEXT = "请先登录云端账号。";
constexpr const char* AUCTION_LOCK = "造梦师 7 级解锁回响名拍卖交易。";

// Any action other than the two reads counts as a change, so an action name added later is treated
// as one: after it auction_run browses again when filters are set and plays the trade sound.
bool is_change(const std::string& action) { return action != "overview" && action != "browse"; }

Json seven_blanks() { return Json::array({"", "", "", "", "", "", ""}); }

// A value that is not an array counts as no filter, and so do seven blanks. One non-empty string
// is enough, and a single space is such a string.
bool any_filter(const Json& filters)
{
  if (!filters.is_array()) return false;
  for (const Json& f : filters)
    if (f.is_string() && !f.get<std::string>().empty()) return true;
  return false;
}

Json filter_args(const Json& filters) { return vaq::shell::fields("position_filters", filters); }

}  // namespace

// --------------------------------------------------------------------------- names UI memory

Json& names_ui(main& shell)
{
  // Without a cloud object the owner is just "cloud:", which gives that state a memory of its own.
  const std::string owner = "cloud:" + (shell.cloud ? shell.cloud->user_id : std::string());
  Json& record = shell.memos["names_ui"];
  Json& stored_owner = shell.memos["names_owner"];
  // The record is emptied whenever the stored owner differs, so drafts and selected ids of one
  // account do not reach the next. The test runs on each call, which is why callers fetch the
  // record again instead of keeping a reference across a wait.
  if (!stored_owner.is_string() || stored_owner.get<std::string>() != owner || !record.is_object()) {
    stored_owner = owner;
    record = Json::object();
  }
  return record;
}

bool whole_text(const std::string& text, std::int64_t& value)
{
  if (text.empty()) return false;
  std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  // At most 15 digits keep the number well within 64 bits, so stoll cannot overflow below. A lone
  // sign is refused here too: "-" has i = 1 and size 1. "-12" passes with two digits.
  if (i >= text.size() || text.size() - i > 15) return false;
  for (std::size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return false;
  value = std::stoll(text);
  return true;
}

// --------------------------------------------------------------------------------- echo runner

Json echo_market_args(main& shell)
{
  Json& ui = names_ui(shell);
  const std::string mode = ui.value("market_mode", std::string("sale"));
  Json args = Json::object();
  args["kind"] = mode == "buy" ? "buy" : "sale";
  args["characters"] = ui.value("market_characters", std::string());
  args["positions"] = ui.contains("market_draft") && ui["market_draft"].is_array() ? ui["market_draft"] : seven_blanks();
  args["page"] = ui.value("market_page", std::int64_t{0});
  std::int64_t n = 0;
  // A price that is blank or not a whole number is left out of the query instead of being sent as
  // 0, so "12a" sets no limit.
  if (whole_text(ui.value("min_price", std::string()), n)) args["min_price"] = n;
  if (whole_text(ui.value("max_price", std::string()), n)) args["max_price"] = n;
  return args;
}

std::string echo_success(const std::string& action, const Json& data)
{
  if (action == "shuffle") {
    // Without a numeric cost in the receipt the message leaves the amount out.
    const Json receipt = data.is_object() ? data.value("receipt", Json()) : Json();
    if (receipt.is_object() && receipt.value("cost", Json()).is_number())
      return "七个位置已重新排列，已消耗 " + std::to_string(receipt["cost"].get<std::int64_t>()) + " 记忆碎片。";
    return "七个位置已重新排列。";
  }
  static const std::map<std::string, std::string> texts = {
      {"sell", "回响名已回收，记忆碎片已到账。"},   {"overview", "回响名与资产已同步。"},
      {"browse", "集市已更新。"},                   {"claim", "回响名抽取券已到账。"},
      {"draw", "获得新的回响名。"},                 {"draw_ten", "十个回响名已收入持有列表。"},
      {"fuse", "合成成功，材料与合成费用已结算。"}, {"star", "星标收藏已更新。"},
      {"gift", "回响名已赠送给好友。"},             {"publish", "订单已发布。"},
      {"cancel", "订单已撤回，托管资产已返还。"},   {"purchase", "购买成功，回响名已到账。"},
      {"fulfill", "交付成功，记忆碎片已到账。"},    {"equip", "已佩戴回响名，主页已更新。"},
      {"unequip", "已卸下回响名。"}};
  auto it = texts.find(action);
  return it == texts.end() ? std::string() : it->second;
}

void echo_select(main& shell, const std::string& id)
{
  Json& chosen = shell.echo_selected;
  if (!chosen.is_array()) chosen = Json::array();
  auto found = std::find(chosen.begin(), chosen.end(), Json(id));
  if (found != chosen.end()) {
    chosen.erase(found);
  } else {
    const Json& data = shell.cloud->echo_data;
    // The limit comes from the rules of the last reply and is 3 when the reply or the rule is
    // absent. At the limit a new id is ignored: with 3 chosen, one has to be taken off before
    // another fits.
    const std::int64_t most =
        data.is_object() ? data.value("rules", Json::object()).value("fusion_count", std::int64_t{3}) : 3;
    if (static_cast<std::int64_t>(chosen.size()) < most) chosen.push_back(id);
  }
  shell._render();
}

namespace {

// The materials still free after a good reply, in their order.
void prune_selection(main& shell)
{
  const Json owned = shell.cloud->echo_data.value("owned", Json::array());
  Json kept = Json::array();
  for (const Json& id : shell.echo_selected) {
    // An id stays while the reply lists it with status "owned", and a missing status counts as
    // owned. With A, B and C chosen and B now in "auction", A and C remain. The break keeps a
    // repeated item from adding the id twice.
    for (const Json& item : owned)
      if (item.value("id", Json()) == id && item.value("status", std::string("owned")) == "owned") {
        kept.push_back(id);
        break;
      }
  }
  shell.echo_selected = kept;
}

}  // namespace

// Sends one echo action and brings the shell in line with the reply. cloud_busy is set before the
// first suspension, so a second run started meanwhile is turned away at the top. The refusals
// there return their text without going through _result.
Task<std::string> echo_run(main& shell, std::string action, Json args)
{
  if (shell.cloud_busy) co_return std::string(main::BUSY_TEXT);
  if (!shell.server_mode()) co_return std::string(LOGIN_TEXT);
  // On the market tab a refresh has to reload the market, so overview becomes browse and the
  // caller's args are replaced by the query built from the names UI memory.
  if (action == "overview" && shell.echo_tab == "集市") {
    action = "browse";
    args = echo_market_args(shell);
  }
  shell.cloud_busy = true;
  shell._render();
  if (!co_await vaq::shell::runner::wait_for_client(shell)) co_return std::string(main::BUSY_TEXT);
  // Noted before the request, because the account can change while the coroutine is suspended.
  const std::string owner = shell.cloud->user_id;
  std::string error = co_await shell.cloud->echo_action(action, args);
  // A refused shuffle is followed by a fresh quote.
  if (!error.empty() && action == "shuffle" && shell.cloud->user_id == owner)
    (void)co_await shell.cloud->echo_action("overview", Json::object());
  // The reply belongs to an account that is no longer current, so neither its record nor its
  // selections are applied; the busy flag is still released.
  if (shell.cloud->user_id != owner) {
    shell.cloud_busy = false;
    co_return error;
  }
  if (error.empty()) {
    error = shell.apply_cloud_record();
    // The action itself has succeeded by now, so a failed apply marks the data as needing a sync.
    if (!error.empty()) shell.cloud->echo_needs_sync = true;
  }
  if (error.empty()) {
    prune_selection(shell);
    if (action == "sell") {
      names_ui(shell)["sell_ids"] = Json::array();
      // A sale changes the owned names, so the auction data is marked stale as well; the auction
      // page shows its waiting text while this flag is set.
      shell.cloud->auction_needs_sync = true;
    }
    if (action == "fuse") {
      shell.echo_selected = Json::array();
      names_ui(shell).erase("fusion_locks");
      shell.echo_tab = "抽取";
    }
    // These actions change the orders the market tab lists, so it is browsed again. The error of
    // that browse is dropped, since the action has already gone through.
    const bool order_change = action == "publish" || action == "cancel" || action == "purchase" || action == "fulfill";
    if (order_change && shell.echo_tab == "集市")
      (void)co_await shell.cloud->echo_action("browse", echo_market_args(shell));
  }
  shell.cloud_busy = false;
  shell._result(error, echo_success(action, shell.cloud->echo_data));
  if ((action == "draw" || action == "fuse") && shell.sound) shell.sound->result(action, error, false);
  co_return error;
}

// ------------------------------------------------------------------------------ auction runner

namespace {

std::string auction_success(const std::string& action)
{
  if (action == "publish") return "已发起拍卖。";
  if (action == "bid") return "报价成功，金币已托管。";
  if (action == "accept") return "成交成功，名字与金币已结算。";
  if (action == "cancel") return "已撤拍，名字恢复可用，报价已退回。";
  return "拍卖与资产已同步。";
}

}  // namespace

Task<std::string> auction_run(main& shell, std::string action, Json args)
{
  const bool change = is_change(action);
  // The level check precedes the busy and login checks and is reported through _result. A cancel
  // passes without it, as do the reads.
  if ((action == "publish" || action == "bid" || action == "accept") && !shell._trade_unlocked()) {
    shell._result(AUCTION_LOCK, "");
    co_return std::string(AUCTION_LOCK);
  }
  if (shell.cloud_busy) co_return std::string(main::BUSY_TEXT);
  if (!shell.server_mode()) co_return std::string(LOGIN_TEXT);
  shell.cloud_busy = true;
  shell._render();
  if (!co_await vaq::shell::runner::wait_for_client(shell)) co_return std::string(main::BUSY_TEXT);
  const std::string owner = shell.cloud->user_id;
  Json& ui = names_ui(shell);
  // A copy, so both requests below use the same filters even if the player applies others during
  // the wait.
  const Json filters = ui.value("auction_listings_filters", Json::array());
  if (!args.is_object()) args = Json::object();
  if (action == "browse") args["position_filters"] = filters;
  std::string error = co_await shell.cloud->auction_action(action, args, shell.auction_page);
  // The hall stays filtered after a change.
  if (error.empty() && change && any_filter(filters) && shell.cloud->user_id == owner)
    error = co_await shell.cloud->auction_action("browse", filter_args(filters), shell.auction_page);
  if (shell.cloud->user_id != owner) {
    shell.cloud_busy = false;
    co_return error;
  }
  if (error.empty()) {
    // A filtered reply can name the page it holds; adopting it keeps the page number in step with
    // the rows.
    const Json& data = shell.cloud->auction_data;
    if (data.is_object() && data.value("filtered_page", Json()).is_number())
      shell.auction_page = data["filtered_page"].get<std::int64_t>();
    error = shell.apply_cloud_record();
    if (!error.empty()) shell.cloud->auction_needs_sync = true;
  }
  if (error.empty() && action == "publish") shell.auction_tab = "我的拍卖";
  shell.cloud_busy = false;
  shell._result(error, auction_success(action));
  if (change && shell.sound) shell.sound->result("trade", error, false);
  co_return error;
}

void auction_tab(main& shell, const std::string& title)
{
  shell.auction_tab = title;
  shell._render();
}

Task<void> auction_next(main& shell, std::int64_t delta)
{
  // The page moves before the run because auction_run reads shell.auction_page when it sends the
  // request. On page 0 a delta of -1 stays at 0.
  shell.auction_page = std::max<std::int64_t>(0, shell.auction_page + delta);
  (void)co_await auction_run(shell, "browse");
}

void auction_from_echo(main& shell, const std::string& id)
{
  // Name and tab are set before the page change, so the page is built with both in place.
  shell.auction_echo = id;
  shell.auction_tab = "发起拍卖";
  shell._go_to(vaq::shell::titles::AUCTION);
}

}  // namespace vaq::features
