// Placeholders for the families whose pages are not built yet: their pages' titles and fields
// (none can be opened), the polls the frame loop runs for them with their due times and busy
// flags, the fetches after entry, the resets at sign-out and account switch, and the home page's
// links into them. Requests go through the backend client; a failed poll stays silent.
// Sections: shared, social.
#include <cmath>

#include "app/modules.h"
#include "shell/main.h"
#include "shell/runner.h"

namespace vaq::app {

using vaq::engine::Json;
using vaq::engine::Task;
using vaq::shell::feature_module;
using vaq::shell::feature_poll;
using vaq::shell::main;
using vaq::shell::page_entry;
using vaq::shell::poll_gate;
namespace titles = vaq::shell::titles;
namespace order = vaq::shell::frame_order;

namespace {

// ======================= Shared =======================

Task<vaq::services::request_result> routine(main& host, const std::string& name, const std::string& action,
                                            Json args = Json::object()) {
  Json body = {{"p_action", action}, {"p_args", std::move(args)}};
  co_return co_await host.cloud->_request("/rest/v1/rpc/" + name, "POST", std::move(body));
}

// A page named by its family whose view is not written yet.
page_entry unbuilt(const char* field) {
  page_entry entry;
  entry.field = field;
  return entry;
}

// A fetch after entry through the runner; its busy refusal is returned, never reported.
Task<void> fetch_after_entry(main& shell, vaq::shell::runner_plan plan, vaq::shell::runner::call request) {
  plan.report_login = false;
  (void)co_await vaq::shell::runner::run(shell, std::move(plan), std::move(request));
}

bool overlay_open(const main& shell, std::initializer_list<const char*> fields) {
  for (const char* field : fields)
    if (shell.view_flag(field, "overlay_open")) return true;
  return false;
}

// ======================= Social =======================

Task<void> mail_badge_refresh(main& shell) {
  shell.mail_polling = true;
  shell.mail_next = shell.now() + 60.0;
  if (shell.mail_owner != shell.cloud->user_id) {
    shell.mail_data = Json::object();
    shell.mail_owner = shell.cloud->user_id;
  }
  const std::string owner = shell.cloud->user_id;
  auto reply = co_await routine(shell, "vaq_mailbox", "list", vaq::shell::fields("page", 0));
  shell.mail_polling = false;
  if (shell.cloud->user_id != owner || shell.page != titles::HOME) co_return;
  if (reply.ok() && reply.data.is_object()) shell.mail_data = reply.data;
}

Task<void> chat_poll(main& self, bool chat_page, std::int64_t epoch, std::string owner) {
  auto reply = co_await routine(self, "vaq_chat", chat_page ? "view" : "inbox");
  self.chat_busy = false;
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
}

void chat_reset(main& shell) {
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

void mail_open(main& shell) {
  if (shell.cloud_busy) return;
  const std::string user = shell.cloud ? shell.cloud->user_id : std::string();
  // Another account's listing must not show for this one.
  if (shell.mail_owner != user) {
    shell.mail_data = Json::object();
    shell.mail_owner = user;
  }
  shell._go_to(titles::MAIL);
}

}  // namespace

feature_module social_placeholder() {
  feature_module module;
  module.name = "social";
  page_entry friends = unbuilt("friends_view");
  friends.keeps_scroll = true;
  // The chat panel goes with the friends view.
  friends.release = [](main& shell, vaq::engine::Control&) { shell.set_view("chat_view", nullptr); };
  page_entry chat = friends;
  friends.auto_synced = true;
  friends.background_request = [](main& shell) { return shell.cloud->social_action("overview"); };
  module.pages = {{titles::FRIENDS, friends}, {titles::FRIEND_CHAT, chat}, {titles::MAIL, unbuilt("mail_view")}};
  module.after_enter = [](main& shell, const std::string& title) {
    if (title != titles::FRIENDS) return;
    vaq::shell::runner_plan plan;
    plan.busy_text = "正在连接，请稍候。";
    plan.success = "好友列表已刷新。";
    plan.needs_sync = [&shell] { shell.cloud->social_needs_sync = true; };
    shell.start(fetch_after_entry(shell, std::move(plan),
                                  [](main& host) { return host.cloud->social_action("overview"); }));
  };

  feature_poll mail;
  mail.order = order::MAIL_BADGE;
  mail.pages = {titles::HOME};
  mail.gate = poll_gate::server_mode;
  mail.due = [](const main& shell) { return !shell.mail_polling; };
  mail.next = [](main& shell) -> double& { return shell.mail_next; };
  mail.run = [](main& shell) { shell.start(mail_badge_refresh(shell)); };
  module.polls.push_back(std::move(mail));

  // Every 5 s on the chat page, 20 s elsewhere; signed out, the chat state is reset.
  feature_poll chat_poll_duty;
  chat_poll_duty.order = order::CHAT;
  chat_poll_duty.gate = poll_gate::signed_in;
  chat_poll_duty.elsewhere = [](main& shell) {
    if (!shell.chat_live->scope.empty()) chat_reset(shell);
  };
  chat_poll_duty.every_frame = [](main& shell) {
    shell.chat_live->configure(shell.cloud->project_url, shell.cloud->public_key, shell.cloud->token,
                               shell.cloud->user_id, "vaq_chat_events", "user_id");
  };
  chat_poll_duty.due = [](const main& shell) { return !shell.chat_busy; };
  chat_poll_duty.next = [](main& shell) -> double& { return shell.chat_next; };
  chat_poll_duty.interval = [](const main& shell) { return shell.page == titles::FRIEND_CHAT ? 5.0 : 20.0; };
  chat_poll_duty.run = [](main& shell) {
    shell.chat_busy = true;
    shell.start(chat_poll(shell, shell.page == titles::FRIEND_CHAT, shell.chat_epoch, shell.cloud->user_id));
  };
  module.polls.push_back(std::move(chat_poll_duty));

  module.sign_out = chat_reset;
  module.signed_out = [](main& shell) {
    shell.friend_search_code.clear();
    shell.gift_peer_code.clear();
  };
  module.account_switch = chat_reset;
  module.interacting = [](const main& shell) { return overlay_open(shell, {"friends_view"}); };
  module.links[vaq::shell::links::MAIL] = [](main& shell, const std::string&) { mail_open(shell); };
  module.links[vaq::shell::links::CHAT_INBOX] = [](main& shell, const std::string&) {
    shell._go_to(titles::FRIENDS);
    shell.chat_next = 0;
  };
  return module;
}

}  // namespace vaq::app
