/*
 * Takes a card from the bag to a friend in two stages joined by the bag's picker. The opening
 * coroutine refreshes the social overview, then checks friends, card and page again before handing
 * the picker its list. The picker's answer returns as JSON text and becomes a confirmation sheet,
 * whose OK button starts the sending coroutine. Both requests go through _social_run, and what is
 * checked is read from the shell after the wait.
 */
#include "features/social/gift_dialog.h"

#include "features/social/friends_runner.h"
#include "shell/bag_gift.h"
#include "shell/main.h"
#include "ui/kit/paper_confirmation.h"

namespace vaq::features {

using vaq::engine::Task;
using vaq::model::Json;
using vaq::shell::main;

namespace {
// The accepted friends, the one the chat or the space chose first.
Json gift_friends(const main& shell) {
  // The two arrays keep the incoming order inside each group: friends A, B, C with C preselected
  // come out as C, A, B.
  Json chosen = Json::array(), others = Json::array();
  for (const Json& r : social_relations(shell)) {
    if (!r.is_object() || vaq::model::get_text(r, "status", "") != "accepted") continue;
    (vaq::model::get_text(r, "code", "") == shell.gift_peer_code ? chosen : others).push_back(r);
  }
  for (Json& r : others) chosen.push_back(std::move(r));
  return chosen;
}

Json gift_args(const std::string& code, const std::string& card_id, std::int64_t count) {
  Json args = Json::object();
  args["p_code"] = code;
  args["p_card_id"] = card_id;
  args["p_quantity"] = count;
  return args;
}
}  // namespace

Task<void> _open_gift(main& shell, std::string card_id) {
  if (!shell._trade_unlocked()) {
    shell._result(social_text::TRADE_LOCKED, "");
    co_return;
  }
  if (shell.cloud_busy || !shell.server_mode()) co_return;
  Task<std::string> refresh = _social_run(shell, "overview", Json::object(), social_text::GIFT_REFRESHED);
  const std::string error = co_await std::move(refresh);
  // A failed refresh stops here, so the picker does not open on an old friend list.
  if (!error.empty()) co_return;
  const Json friends = gift_friends(shell);
  if (friends.empty()) {
    shell._result("还没有已确认的好友，请先到好友页添加。", "");
    co_return;
  }
  // Checked after the await because the bag may have changed while the request ran.
  if (!shell.game->cards.find(card_id) || shell.game->count_card(card_id) < 1) {
    shell._result("这张卡已不在背包中。", "");
    co_return;
  }
  // The player may have left the bag during the wait; the picker belongs to that page only.
  if (shell.page != vaq::shell::titles::BAG) co_return;
  if (auto* picker = dynamic_cast<vaq::shell::gift_picker_surface*>(shell.view("bag_view")))
    picker->open_gift_picker(card_id, friends);
}

// The card id and peer are taken by value: the coroutine frame then owns them across the await,
// after the caller's copies are gone.
Task<void> _send_gift(main& shell, std::string card_id, Json peer, std::int64_t count) {
  const std::string code = vaq::model::get_text(peer, "code", "");
  const std::string name = vaq::model::get_text(peer, "name", code);
  const std::string success = "已向「" + name + "」发送 " + std::to_string(count) + " 张卡，等待好友在聊天中领取。";
  Task<std::string> gift = _social_run(shell, "gift", gift_args(code, card_id, count), success);
  (void)co_await std::move(gift);
}

void confirm_gift(main& shell, const std::string& card_id, const Json& peer, std::int64_t count) {
  const Json* card = shell.game->cards.find(card_id);
  const std::string card_name = card ? vaq::model::get_text(*card, "name", card_id) : card_id;
  auto& sheet = shell.add<vaq::ui::paper_confirmation>();
  sheet.set_name("GiftConfirmation");
  sheet.title = "确认赠卡";
  sheet.ok_button_text = "确认赠送";
  sheet.cancel_button_text = "取消";
  sheet.dialog_text = "赠送「" + card_name + "」× " + std::to_string(count) + " 给 " +
                      vaq::model::get_text(peer, "name", "") + "（" + vaq::model::get_text(peer, "code", "") +
                      "）？\n发送后不能自行撤回。";
  // The handlers keep a weak handle, so a sheet that is already gone is simply skipped.
  vaq::engine::Weak<vaq::engine::Control> weak(sheet);
  auto done = [weak] {
    if (auto* s = weak.get()) s->queue_free();
  };
  sheet.confirmed.connect([&shell, card_id, peer, count, done] {
    done();
    shell.start(_send_gift(shell, card_id, peer, count));
  });
  sheet.canceled.connect(done);
  sheet.popup_centered();
}

void follow_gift_choice(main& shell, const std::string& text) {
  // With exceptions turned off, malformed text gives a discarded value, which fails the object
  // test and ends the call quietly.
  const Json choice = Json::parse(text, nullptr, false);
  if (!choice.is_object()) return;
  const Json* quantity = vaq::model::find(choice, "quantity");
  // Only a JSON integer passes: 2 is accepted, while 2.0 and "2" are dropped without a sheet.
  if (!quantity || !quantity->is_number_integer()) return;
  Json peer = Json::object();
  peer["code"] = vaq::model::get_text(choice, "code", "");
  peer["name"] = vaq::model::get_text(choice, "name", "");
  confirm_gift(shell, vaq::model::get_text(choice, "card_id", ""), peer, quantity->get<std::int64_t>());
}

}  // namespace vaq::features
