/*
 * Drives chat with friends from state kept on the shell: the open code, its messages, the inbox,
 * and drafts and pending sends per code. Opening a chat, an acknowledgement and a claimed delivery
 * lead to _chat_run, which sends one request at a time under chat_busy. It copies the user, epoch
 * and code before it waits, and applies the reply only if user and epoch still match. _chat_reset
 * moves the epoch on, which makes replies still under way stale. After a reply is handled, the
 * unread notice and the visible page are refreshed from the shell's state.
 */
#include "features/social/chat_runner.h"

#include "engine/core/scene_tree.h"
#include "features/social/chat_panel.h"
#include "features/social/friends_view.h"
#include "shell/main.h"

namespace vaq::features {

using vaq::engine::Task;
using vaq::model::Json;
using vaq::shell::main;
namespace titles = vaq::shell::titles;

namespace {
constexpr const char* RPC = "/rest/v1/rpc/";

// A missing key, a non-number or a record that is not an object counts as 0, so callers can sum
// and compare without checks. Fractions are cut: 3.9 gives 3.
std::int64_t whole(const Json& record, const char* key) {
  const Json* v = record.is_object() ? vaq::model::find(record, key) : nullptr;
  return v && v->is_number() ? static_cast<std::int64_t>(v->get<double>()) : 0;
}

const Json* messages_of(const Json& reply) {
  return reply.is_object() ? vaq::model::get_array(reply, "messages") : nullptr;
}

// The request of one chat action; a send takes the pending one of the code, made from the
// draft the first time.
Json chat_body(main& shell, const std::string& action, const std::string& code) {
  Json body = Json::object();
  body["p_action"] = action;
  body["p_code"] = code;
  body["p_before"] = shell.chat_before;
  if (action == "send") {
    // Text and request id are fixed together at the first attempt. After a failure the entry
    // stays, so a retry repeats the same id and text even if the draft has been edited since.
    if (!shell.chat_pending.contains(code)) {
      Json pending = Json::object();
      pending["text"] = shell.chat_drafts.is_object() ? shell.chat_drafts.value(code, std::string()) : std::string();
      pending["request"] = shell.cloud->_new_request_id();
      shell.chat_pending[code] = std::move(pending);
    }
    body["p_body"] = shell.chat_pending[code]["text"];
    body["p_request"] = shell.chat_pending[code]["request"];
    // A send asks from position 0 whatever page is being read; shell.chat_before itself is left
    // alone.
    body["p_before"] = 0;
  }
  return body;
}

// "view" goes out as "read" up to the last message shown, when the player can see it.
std::int64_t read_mark(const main& shell, const std::string& code) {
  // Returns 0 for "nothing to mark". The code is compared because chat_data may be empty or belong
  // to another conversation, whose ids must not be reported for this one.
  const Json* messages = messages_of(shell.chat_data);
  if (!messages || messages->empty() || vaq::model::get_text(shell.chat_data, "code", "") != code) return 0;
  if (!window_focused(shell)) return 0;
  return whole(messages->back(), "id");
}

// _chat_run indexes both members after this test, so both arrays have to be present, though they
// may be empty.
bool valid_reply(const Json& reply) {
  return reply.is_object() && vaq::model::get_array(reply, "inbox") && vaq::model::get_array(reply, "messages");
}

chat_panel* shown_panel(main& shell) {
  return shell.page == titles::FRIEND_CHAT ? dynamic_cast<chat_panel*>(shell.view("chat_view")) : nullptr;
}

void show_notice(main& shell) {
  if (!shell.chat_notice) return;
  const std::int64_t unread = chat_unread(shell);
  shell.chat_notice->set_text("好友留言 · " + std::to_string(unread) + " 条未读");
  shell.chat_notice->set_visible(unread > 0);
}

// A reply's effect on the view: the chat panel on "好友聊天", the friend list on "好友".
void refresh_views(main& shell) {
  if (chat_panel* panel = shown_panel(shell)) panel->refresh();
  if (shell.page == titles::FRIENDS)
    if (auto* page = dynamic_cast<friends_view*>(shell.view("friends_view"))) page->refresh_list();
}

// A first view has no messages on screen, so it cannot report a read mark. This second view, one
// frame after the panel refresh, can. The epoch is compared again because a reset may happen
// during that frame.
Task<void> acknowledge(main& shell, std::int64_t epoch) {
  co_await vaq::engine::next_frame();
  if (shell.chat_epoch == epoch) co_await _chat_run(shell, "view", 0);
}

Json delivery_body(const std::string& id) {
  Json body = Json::object();
  body["p_id"] = id;
  return body;
}
}  // namespace

std::int64_t chat_unread(const main& shell) {
  std::int64_t unread = 0;
  if (shell.chat_inbox.is_array())
    for (const Json& entry : shell.chat_inbox) unread += whole(entry, "unread");
  return unread;
}

Json inbox_entry(const main& shell, const std::string& code) {
  if (shell.chat_inbox.is_array())
    for (const Json& entry : shell.chat_inbox)
      if (entry.is_object() && vaq::model::get_text(entry, "code", "") == code) return entry;
  return Json();
}

// Without a preferences object the window counts as focused.
bool window_focused(const main& shell) { return !shell.preferences || !shell.preferences->unfocused(); }

void _chat_tick(main& shell) {
  shell.chat_live->configure(shell.cloud->project_url, shell.cloud->public_key, shell.cloud->token,
                             shell.cloud->user_id, "vaq_chat_events", "user_id");
}

Task<void> _chat_run(main& shell, std::string action, std::int64_t before) {
  // A call made while another request runs is dropped, not queued. The busy flag is set below
  // before the first wait, so two runs cannot both get past this line.
  if (shell.chat_busy || shell.cloud_busy || shell.cloud->busy || !shell.server_mode()) co_return;
  if (before >= 0) shell.chat_before = before;
  shell.chat_busy = true;
  // These copies are what the reply is checked against; the shell's own values can change during
  // the wait.
  const std::string owner = shell.cloud->user_id;
  const std::int64_t epoch = shell.chat_epoch;
  const std::string code = shell.chat_code;
  Json body = chat_body(shell, action, code);
  std::int64_t seen_sent = 0;
  // A view turns into a read when messages of this chat are on screen. With 42 as the last id
  // shown, the action becomes "read" with p_seen 42.
  if (action == "view") {
    seen_sent = read_mark(shell, code);
    if (seen_sent > 0) {
      body["p_action"] = "read";
      body["p_seen"] = seen_sent;
    }
  }
  // Has to follow chat_body, which creates the pending entry on a first attempt.
  const std::string sent_text = action == "send" ? shell.chat_pending[code].value("text", std::string()) : std::string();
  if (chat_panel* panel = shown_panel(shell)) panel->update_send();

  auto reply = co_await shell.cloud->_request(std::string(RPC) + "vaq_chat", "POST", std::move(body));
  // Cleared before the stale check, otherwise a reply dropped after a change of user would leave
  // chat blocked.
  shell.chat_busy = false;
  if (shell.cloud->user_id != owner || shell.chat_epoch != epoch) co_return;

  bool acknowledge_due = false;
  if (!reply.ok()) {
    // Inbox failures stay silent. A failed send adds the hint that the message is kept, which
    // holds because chat_pending still has it.
    if (action != "inbox") shell.set_status(action == "send" ? reply.error + chat_text::KEPT : reply.error);
    // A 403 replaces the messages with a blocked marker, but just for the chat still open.
    if (reply.status && *reply.status == 403 && action != "inbox" && code == shell.chat_code) {
      shell.chat_data = Json::object();
      shell.chat_data["blocked"] = true;
    }
  } else if (valid_reply(reply.data)) {
    if (shell.sound) shell.sound->inbox(owner, reply.data["inbox"], action == "send");
    shell.chat_inbox = reply.data["inbox"];
    if (action != "inbox" && code == shell.chat_code) shell.chat_data = reply.data;
    const Json& messages = reply.data["messages"];
    // The player is looking at these messages, so the local count is cleared ahead of the read
    // request. With 42 as the last id received, an entry with last_id 42 drops to 0 while one with
    // last_id 43 keeps its count.
    if (action == "view" && shell.page == titles::FRIEND_CHAT && window_focused(shell) && !messages.empty()) {
      const std::int64_t seen = whole(messages.back(), "id");
      for (Json& entry : shell.chat_inbox)
        if (entry.is_object() && vaq::model::get_text(entry, "code", "") == code && whole(entry, "last_id") <= seen)
          entry["unread"] = 0;
      // Ends the exchange by itself: the first view has sent 0 and sees 42, so a second run
      // follows; that one sends 42, and if 42 is still the last id, nothing more is due.
      acknowledge_due = seen > seen_sent;
    }
    if (action == "send") {
      // The draft goes only if it still equals the text sent; words typed during the request
      // survive.
      if (shell.chat_drafts.is_object() && shell.chat_drafts.value(code, std::string()) == sent_text)
        shell.chat_drafts.erase(code);
      // Removing the entry gives the next message a new request id.
      shell.chat_pending.erase(code);
      shell.set_status(chat_text::SENT);
    }
  } else {
    co_return;  // a malformed reply changes nothing; the next poll tries again
  }
  show_notice(shell);
  refresh_views(shell);
  // Started as a separate task after chat_busy is cleared, so the new run passes the guard.
  if (acknowledge_due) shell.start(acknowledge(shell, epoch));
}

void _chat_open(main& shell, const std::string& code) {
  if (shell.cloud_busy || shell.chat_busy) return;
  // The chat state is set before _go_to, so a page built there sees the new code and none of the
  // previous chat's messages. Drafts are kept per code and stay.
  shell.chat_code = code;
  shell.chat_before = 0;
  shell.chat_data = Json::object();
  shell.chat_next = 0;
  shell._go_to(titles::FRIEND_CHAT);
  shell.start(_chat_run(shell, "view"));
}

void _chat_inbox_open(main& shell) {
  shell._go_to(titles::FRIENDS);
  shell.chat_next = 0;
}

void _chat_reset(main& shell) {
  // Makes the reply of a running request stale. chat_busy is not touched here; the running request
  // clears it when it returns.
  ++shell.chat_epoch;
  if (shell.chat_live) shell.chat_live->stop();
  shell.chat_data = Json::object();
  shell.chat_inbox = Json::array();
  shell.chat_drafts = Json::object();
  shell.chat_pending = Json::object();
  shell.chat_code.clear();
  shell.chat_before = 0;
  shell.chat_next = 0;
  if (shell.chat_notice) shell.chat_notice->hide();
  if (shell.page == titles::FRIEND_CHAT) shell.page = titles::FRIENDS;
}

Task<void> _claim_delivery(main& shell, std::string id) {
  if (shell.cloud_busy || shell.cloud->busy || shell.chat_busy) co_return;
  // Holds off chat runs and note requests, which test this flag, until the game data has been
  // applied.
  shell.cloud_busy = true;
  const std::string owner = shell.cloud->user_id;
  auto reply = co_await shell.cloud->_request(std::string(RPC) + "vaq_claim_delivery", "POST", delivery_body(id));
  // The reply belongs to the previous user: release the flag and apply none of it.
  if (shell.cloud->user_id != owner) {
    shell.cloud_busy = false;
    co_return;
  }
  std::string error = reply.error;
  if (error.empty() && !reply.data.is_object()) error = "领取响应异常，请刷新后重试；不会重复领取。";
  if (error.empty()) {
    // Each step runs only while error is empty: accept the record, apply it to the game, then
    // store the social part.
    error = shell.cloud->_accept_game_data(reply.data.value("game", Json()));
    if (error.empty()) error = shell.game->apply_server(shell.cloud->game_data);
    if (error.empty() && reply.data.contains("social") && reply.data["social"].is_object()) {
      // The social reply always travels with its game record.
      Json social = reply.data["social"];
      social["game"] = shell.cloud->game_data;
      shell.cloud->social_data = std::move(social);
    }
  }
  // Released before the view below is started, since _chat_run returns at once while cloud_busy is
  // set.
  shell.cloud_busy = false;
  // Covers a failed request as well as a record that the cloud object accepted but the game
  // refused.
  if (!error.empty()) shell.cloud->game_revision = -1;
  shell.set_status(error.empty() ? chat_text::CLAIMED : error);
  if (shell.page == titles::FRIEND_CHAT) {
    shell.start(_chat_run(shell, "view", 0));
  } else if (shell.page == titles::FRIENDS) {
    if (auto* page = dynamic_cast<friends_view*>(shell.view("friends_view"))) {
      // The open sheet still lists the gift as it was, so it is closed and built again from the
      // stored social reply.
      page->close_modal();
      page->gift_history();
    }
  }
}

}  // namespace vaq::features
