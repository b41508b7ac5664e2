/*
 * Carries out friend actions against the server and answers questions about the stored relations.
 * Relation changes, lookups and refreshes go through _social_run, which hands a plan and a call to
 * the shell's common runner. A private note sends its own request instead, so it takes and
 * releases cloud_busy itself and checks that the user is unchanged. The query functions read
 * cloud->social_data and return copies, which stay valid when a later reply replaces that data.
 */
#include "features/social/friends_runner.h"

#include "features/social/friends_view.h"
#include "model/text.h"
#include "shell/main.h"
#include "shell/runner.h"

namespace vaq::features {

using vaq::engine::Task;
using vaq::shell::main;

namespace {
constexpr const char* RPC = "/rest/v1/rpc/";

// The text is chosen before the request starts and passed along as the success message. An action
// not listed gets the general last line.
const char* relation_success(const std::string& action) {
  if (action == "request") return "好友申请已发送。";
  if (action == "accept") return "已成为好友。";
  if (action == "decline") return "已拒绝申请。";
  if (action == "cancel") return "申请已撤回。";
  if (action == "remove") return "已移除好友。";
  return "操作完成。";
}

Json relation_args(const Json& relation) {
  Json args = Json::object();
  args["p_code"] = vaq::model::get_text(relation, "code", "");
  // Sends back the revision of the relation as the player saw it, or 0 if the record carries none.
  args["p_expected"] = relation.is_object() && relation.contains("revision") ? relation["revision"] : Json(0);
  return args;
}

Json note_body(const std::string& code, const std::string& value) {
  Json body = Json::object();
  body["p_code"] = code;
  body["p_note"] = value;
  return body;
}

// Every member of a note reply replaces the same member of the stored social reply.
void merge_note_reply(main& shell, const Json& reply) {
  // Members the reply does not mention keep their value: a reply holding just relations leaves the
  // stored gifts in place.
  Json& stored = shell.cloud->social_data;
  if (!stored.is_object()) stored = Json::object();
  for (const auto& [key, value] : reply.items()) stored[key] = value;
}
}  // namespace

Json social_relations(const main& shell) {
  const Json& social = shell.cloud->social_data;
  const Json* relations = social.is_object() ? vaq::model::get_array(social, "relations") : nullptr;
  return relations ? *relations : Json::array();
}

// With a null status any relation of that code matches; the first match wins, and a null value
// means none was found.
Json relation_of(const main& shell, const std::string& code, const char* status) {
  for (const Json& r : social_relations(shell))
    if (r.is_object() && vaq::model::get_text(r, "code", "") == code &&
        (!status || vaq::model::get_text(r, "status", "") == status))
      return r;
  return Json();
}

// Not a coroutine itself: the runner's frame holds the plan and the call (g++ 12 frees a lambda
// made inside a co_await expression twice).
Task<std::string> _social_run(main& shell, std::string action, Json args, std::string success) {
  vaq::shell::runner_plan plan;
  // Gifts alone get the level-lock text and the trade sound; the other actions share the rest of
  // the plan.
  if (action == "gift") {
    plan.lock_text = social_text::TRADE_LOCKED;
    plan.trade_sound = true;
  }
  plan.busy_text = social_text::BUSY;
  plan.success = std::move(success);
  plan.needs_sync = [&shell] { shell.cloud->social_needs_sync = true; };
  // Action and args are captured by copy because this function returns before the work is
  // finished, and its parameters do not last that long.
  vaq::shell::runner::call call = [action, args](main& host) { return host.cloud->social_action(action, args); };
  return vaq::shell::runner::run(shell, std::move(plan), std::move(call));
}

void _social_relation(main& shell, const std::string& action, const Json& relation) {
  shell.start(_social_run(shell, action, relation_args(relation), relation_success(action)));
}

void _social_lookup(main& shell) {
  Json args = Json::object();
  // Copies the code as typed at this moment; later edits of the field do not alter the request.
  args["p_code"] = shell.friend_search_code;
  shell.start(_social_run(shell, "lookup", std::move(args), "已找到玩家，请核对名字和编号。"));
}

void _social_ask_remove(main& shell, const Json& relation) {
  const std::string name = vaq::model::get_text(relation, "name", "");
  // The question holds its own copy of the relation, since the list may be rebuilt before the
  // player answers. The revision sent is thus the one from when the question was asked.
  shell._confirm("移除好友「" + name + "」？之后需要重新申请才能赠卡。",
                 [&shell, relation] { _social_relation(shell, "remove", relation); });
}

Task<void> _friend_note(main& shell, std::string code, std::string value) {
  if (shell.cloud_busy || shell.cloud->busy) co_return;
  shell.cloud_busy = true;
  // Remembered to notice a change of user during the wait; such a reply is neither stored nor
  // reported, but the busy flag is still released.
  const std::string owner = shell.cloud->user_id;
  auto reply = co_await shell.cloud->_request(std::string(RPC) + "vaq_friend_note", "POST", note_body(code, value));
  if (shell.cloud->user_id != owner) {
    shell.cloud_busy = false;
    co_return;
  }
  std::string error = reply.error;
  if (error.empty()) {
    // The relations array is required before merging, so an unexpected reply becomes an error and
    // leaves the stored data as it was.
    if (reply.data.is_object() && vaq::model::get_array(reply.data, "relations")) merge_note_reply(shell, reply.data);
    else error = "备注响应异常，请刷新好友列表确认。";
  }
  shell.cloud_busy = false;
  // A note made of blanks alone is reported as cleared.
  shell._result(error, vaq::model::text::trim(value).empty() ? "好友备注已清除。" : "好友备注已保存。");
}

std::string _friend_display(const main& shell, const std::string& code, const std::string& fallback) {
  // No status is asked for, so notes and names of pending requests are found too.
  const Json relation = relation_of(shell, code);
  if (relation.is_null()) return fallback;
  const std::string note = vaq::model::get_text(relation, "note", "");
  return note.empty() ? vaq::model::get_text(relation, "name", fallback) : note;
}

void _choose_gift_friend(main& shell, const std::string& code) {
  // Set before the page change, so a bag page built there already finds the chosen friend.
  shell.gift_peer_code = code;
  shell._go_to(vaq::shell::titles::BAG);
  shell.set_status("选择要赠送的卡牌，再确认好友和数量。");
}

Task<void> _social_refresh(main& shell) {
  // The task gets a statement of its own to keep the call out of the co_await expression. Its
  // error text is dropped here because the runner does the reporting.
  Task<std::string> run = _social_run(shell, "overview", Json::object(), social_text::REFRESHED);
  (void)co_await std::move(run);
}

}  // namespace vaq::features
