#include "shell/bag_gift.h"

#include "shell/main.h"

namespace vaq::shell {

namespace {

using vaq::engine::Task;

// Runner pattern for the social routine: busy on, render, request, record applied, busy off, report.
Task<std::string> social_run(main& shell, std::string action, Json args, std::string success) {
  if (action == "gift" && !shell._trade_unlocked()) {
    shell._result(TRADE_LOCKED_TEXT, "");
    co_return std::string(TRADE_LOCKED_TEXT);
  }
  if (shell.cloud_busy) co_return std::string("正在连接，请稍候。");
  if (!shell.server_mode()) {
    shell._result("请先登录云端账号。", "");
    co_return std::string("请先登录云端账号。");
  }
  const std::string owner = shell.cloud->user_id;
  shell.cloud_busy = true;
  shell._render();
  std::string error = co_await shell.cloud->social_action(action, args);
  if (shell.cloud->user_id != owner) {
    // The reply belongs to an account that is no longer signed in.
    shell.cloud_busy = false;
    co_return std::string("请先登录云端账号。");
  }
  if (error.empty()) {
    error = shell.apply_cloud_record();
    if (!error.empty()) shell.cloud->social_needs_sync = true;
  }
  shell.cloud_busy = false;
  if (action == "gift" && shell.sound) shell.sound->result("trade", error);
  shell._result(error, success);
  co_return error;
}

Json accepted_friends(const Json& social) {
  Json out = Json::array();
  const Json relations = social.is_object() ? social.value("relations", Json::array()) : Json::array();
  if (!relations.is_array()) return out;
  for (const auto& r : relations)
    if (r.is_object() && vaq::model::get_text(r, "status", "") == "accepted") out.push_back(r);
  return out;
}

}  // namespace

Task<void> _open_gift(main& shell, std::string card_id) {
  if (!shell._trade_unlocked()) {
    shell._result(TRADE_LOCKED_TEXT, "");
    co_return;
  }
  if (shell.cloud_busy || !shell.server_mode()) co_return;
  const std::string error = co_await social_run(shell, "overview", Json::object(), "已同步好友和背包。");
  if (!error.empty()) co_return;
  const Json friends = accepted_friends(shell.cloud->social_data);
  if (friends.empty()) {
    shell._result("还没有已确认的好友，请先到好友页添加。", "");
    co_return;
  }
  if (!shell.game->cards.find(card_id) || shell.game->count_card(card_id) < 1) {
    shell._result("这张卡已不在背包中。", "");
    co_return;
  }
  if (shell.page != "随身记忆") co_return;
  if (auto* picker = dynamic_cast<gift_picker_surface*>(shell.view("bag_view"))) picker->open_gift_picker(card_id, friends);
}

Task<void> _send_gift(main& shell, std::string card_id, Json peer, std::int64_t count) {
  const std::string code = vaq::model::get_text(peer, "code", "");
  const std::string name = vaq::model::get_text(peer, "name", code);
  Json args = Json::object();
  args["p_code"] = code;
  args["p_card_id"] = card_id;
  args["p_quantity"] = count;
  co_await social_run(shell, "gift", std::move(args),
                      "已向「" + name + "」发送 " + std::to_string(count) + " 张卡，等待好友在聊天中领取。");
}

void _market_from_bag(main& shell, const std::string& card_id) {
  // The listing form's own fields; the form checks the card and clamps the quantity itself.
  shell.market_card = card_id;
  shell.market_quantity = 1;
  shell.market_tab = "发布商品";
  shell._go_to("印象集市");
}

}  // namespace vaq::shell
