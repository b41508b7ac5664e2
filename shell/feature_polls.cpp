// Placeholders for the polls of the feature pages (mailbox badge, leaderboard, chat, tarot,
// duel, workshop) until their modules provide the real handlers. Each keeps its Part's due time
// and busy flag and makes its request through the backend client; a failed poll stays silent.
#include "shell/main.h"

namespace vaq::shell {

namespace {

// `name` and `action` are references, so the task must be awaited in the full expression that
// creates it, as the callers below do. A task kept for later could read strings that no longer
// exist.
Task<vaq::services::request_result> routine(main& host, const std::string& name, const std::string& action,
                                            Json args = Json::object()) {
  Json body = {{"p_action", action}, {"p_args", std::move(args)}};
  co_return co_await host.cloud->_request("/rest/v1/rpc/" + name, "POST", std::move(body));
}

}  // namespace

Task<void> main::_mail_badge_refresh() {
  mail_polling = true;
  mail_next = now() + 60.0;
  // Another user's mail is dropped before the request, so a failed reply leaves an empty object
  // and not the previous user's list.
  if (mail_owner != cloud->user_id) {
    mail_data = Json::object();
    mail_owner = cloud->user_id;
  }
  // A copy, since `user_id` can change while the request is suspended. The busy flag is cleared
  // before the comparison, so a dropped reply does not leave it set.
  const std::string owner = cloud->user_id;
  auto reply = co_await routine(*this, "vaq_mailbox", "list", fields("page", 0));
  mail_polling = false;
  if (cloud->user_id != owner || page != HOME) co_return;
  if (reply.ok() && reply.data.is_object()) mail_data = reply.data;
}

Task<void> main::_ranking_refresh() {
  ranking_loading = true;
  const std::string owner = cloud->user_id;
  auto reply = co_await cloud->leaderboard(ranking_kind, 0);
  ranking_loading = false;
  // The wait counts from the reply, not from the request: 45 seconds after a success, 10 after a
  // failure. A failure also leaves the old `ranking_data` in place.
  ranking_next = now() + (reply.ok() ? 45.0 : 10.0);
  if (cloud->user_id != owner) co_return;
  ranking_error = reply.error;
  if (reply.ok() && reply.data.is_object()) ranking_data = reply.data;
}

void main::_chat_tick() {
  if (!server_mode() || cloud->token.empty()) {
    if (!chat_live->scope.empty()) _chat_reset();
    return;
  }
  chat_live->configure(cloud->project_url, cloud->public_key, cloud->token, cloud->user_id, "vaq_chat_events",
                       "user_id");
  if (chat_busy || cloud_busy || cloud->busy || now() < chat_next) return;
  const bool on_chat = page == "好友聊天";
  chat_next = now() + (on_chat ? 5.0 : 20.0);
  chat_busy = true;
  // The lambda captures nothing because the coroutine outlives the lambda object. What it needs is
  // passed as parameters, which live in the coroutine frame; `epoch` and `owner` thus keep their
  // values from the start of the request.
  start([](main& self, bool chat_page, std::int64_t epoch, std::string owner) -> Task<void> {
    auto reply = co_await routine(self, "vaq_chat", chat_page ? "view" : "inbox");
    self.chat_busy = false;
    // A reply from an earlier epoch is dropped, but only after `chat_busy` is cleared, or the tick
    // would stay blocked.
    if (epoch != self.chat_epoch) co_return;
    const bool valid = reply.ok() && reply.data.is_object() && reply.data.value("inbox", Json()).is_array() &&
                       reply.data.value("messages", Json()).is_array();
    if (valid) {
      if (self.sound) self.sound->inbox(owner, reply.data["inbox"], false);
      self.chat_inbox = reply.data["inbox"];
      if (chat_page) self.chat_data = reply.data;
    }
    std::int64_t unread = 0;
    for (const Json& entry : self.chat_inbox)
      if (entry.is_object() && entry.value("unread", Json()).is_number_integer()) unread += entry["unread"].get<std::int64_t>();
    if (self.chat_notice) self.chat_notice->set_visible(unread > 0);
  }(*this, on_chat, chat_epoch, cloud->user_id));
}

Task<void> main::_tarot_run(std::string action, bool background) {
  if (cloud_busy || !server_mode() || tarot_refreshing || cloud->busy) co_return;
  (void)background;
  tarot_refreshing = true;
  const std::string error = co_await cloud->tarot_action(action);
  tarot_refreshing = false;
  tarot_next = now() + (error.empty() ? 30.0 : 15.0);
}

Task<void> main::_dream_run(std::string action, Json args, bool background) {
  // A background call gives way to a running refresh or a busy client; a foreground call stops
  // only for `cloud_busy` or a missing server mode.
  if (cloud_busy || !server_mode() || (background && (dream_refreshing || cloud->busy))) co_return;
  dream_refreshing = true;
  (void)args;
  const std::string error = co_await cloud->dream_action(action, dream_room);
  dream_refreshing = false;
  if (!error.empty()) co_return;
  dream_server = cloud->dream_data.value("server_time", 0.0);
  // Stored together with `dream_server`: the current server time is `dream_server + (now() -
  // dream_received)`.
  dream_received = now();
  const Json room = cloud->dream_data.value("room", Json());
  dream_room = room.is_object() ? room.value("id", std::string()) : std::string();
}

Task<void> main::_workshop_sync() {
  const std::string error = co_await _perform("sync");
  if (!error.empty()) set_status(error);
}

Task<void> main::_friend_workshop_run(std::string action) {
  if (cloud_busy || cloud->busy || !server_mode()) co_return;
  // Holds off the chat, tarot and dream polls above, which test this flag, until the reply is in.
  cloud_busy = true;
  workshop_next = now() + 15.0;
  auto reply = co_await routine(*this, "vaq_friend_workshop", action);
  cloud_busy = false;
  if (!reply.ok()) cloud->game_revision = -1;
  _result(reply.error, "好友余忆台已同步。");
}

}  // namespace vaq::shell
