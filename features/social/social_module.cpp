/*
 * Describes the friends, chat and mail pages to the shell as one feature module. It fills in page
 * entries, two polls, account hooks and links, largely as small functions that take the shell when
 * called and start the runners' coroutines on it. The polls hold no state themselves: their due
 * tests and next times are fields of the shell, so the runners and the polls work on the same
 * values.
 */
#include "features/social/social_module.h"

#include "features/social/chat_runner.h"
#include "features/social/friends_runner.h"
#include "features/social/friends_view.h"
#include "features/social/gift_dialog.h"
#include "features/social/mail_runner.h"
#include "features/social/mail_view.h"
#include "shell/main.h"
#include "shell/page_builder.h"

namespace vaq::features {

using vaq::shell::feature_poll;
using vaq::shell::main;
namespace titles = vaq::shell::titles;
namespace order = vaq::shell::frame_order;

namespace {
feature_poll mail_badge_poll() {
  feature_poll poll;
  poll.order = order::MAIL_BADGE;
  poll.pages = {titles::HOME};
  poll.gate = vaq::shell::poll_gate::server_mode;
  // _mail_badge_refresh raises mail_polling at its start and lowers it after the reply, so badge
  // requests from this poll do not overlap.
  poll.due = [](const main& shell) { return !shell.mail_polling; };
  // Handed out by reference, so the field itself is shared; the refresh moves it 60 seconds ahead,
  // and no interval is set here.
  poll.next = [](main& shell) -> double& { return shell.mail_next; };
  poll.run = [](main& shell) { shell.start(_mail_badge_refresh(shell)); };
  return poll;
}

// Every 5 s on the chat page, 20 s elsewhere, and at once after a realtime notice; signed out,
// the chat state is reset.
feature_poll chat_poll() {
  feature_poll poll;
  poll.order = order::CHAT;
  poll.gate = vaq::shell::poll_gate::signed_in;
  poll.elsewhere = [](main& shell) {
    // An empty scope means no live chat is set up, so the reset is skipped.
    if (!shell.chat_live->scope.empty()) _chat_reset(shell);
  };
  poll.every_frame = _chat_tick;
  poll.due = [](const main& shell) { return !shell.chat_busy; };
  poll.next = [](main& shell) -> double& { return shell.chat_next; };
  poll.interval = [](const main& shell) { return shell.page == titles::FRIEND_CHAT ? 5.0 : 20.0; };
  // Without an open chat there is nothing to view: the chat page then counts the inbox only.
  poll.run = [](main& shell) {
    // Both parts are needed: a chat_code still held while another page is shown asks for the
    // inbox.
    const bool viewing = shell.page == titles::FRIEND_CHAT && !shell.chat_code.empty();
    shell.start(_chat_run(shell, viewing ? "view" : "inbox"));
  };
  return poll;
}
}  // namespace

vaq::shell::feature_module social_module() {
  vaq::shell::feature_module module;
  module.name = "social";
  vaq::shell::page_entry friends;
  friends.field = "friends_view";
  friends.portrait = vaq::shell::build_page<friends_view>;
  friends.keeps_scroll = true;
  // The chat panel goes with the friends view.
  friends.release = [](main& shell, vaq::engine::Control&) { shell.set_view("chat_view", nullptr); };
  // Copied before the next two assignments on purpose of order: the chat page shares the view, the
  // kept scroll and the release, but not the automatic sync or the background overview request.
  vaq::shell::page_entry chat = friends;
  friends.auto_synced = true;
  friends.background_request = [](main& shell) { return shell.cloud->social_action("overview"); };
  vaq::shell::page_entry mail;
  mail.field = "mail_view";
  mail.portrait = vaq::shell::build_page<mail_view>;
  module.pages = {{titles::FRIENDS, friends}, {titles::FRIEND_CHAT, chat}, {titles::MAIL, mail}};
  module.after_enter = [](main& shell, const std::string& title) {
    // Only the friends page loads on entry here; the mailbox starts its own list request in
    // _mail_open.
    if (title == titles::FRIENDS) shell.start(_social_refresh(shell));
  };
  module.polls.push_back(mail_badge_poll());
  module.polls.push_back(chat_poll());
  module.sign_out = _chat_reset;
  module.signed_out = [](main& shell) {
    shell.friend_search_code.clear();
    // gift_friends puts this code first in the picker, so it must not carry over to the next
    // account.
    shell.gift_peer_code.clear();
  };
  module.account_switch = _chat_reset;
  module.interacting = [](const main& shell) { return shell.view_flag("friends_view", "overlay_open"); };
  // The mail and inbox links ignore their text argument, while the gift link reads it as the card
  // id and the confirm link as JSON.
  module.links[vaq::shell::links::MAIL] = [](main& shell, const std::string&) { _mail_open(shell); };
  module.links[vaq::shell::links::CHAT_INBOX] = [](main& shell, const std::string&) { _chat_inbox_open(shell); };
  module.links[vaq::shell::links::GIFT] = [](main& shell, const std::string& card) { shell.start(_open_gift(shell, card)); };
  module.links[vaq::shell::links::GIFT_CONFIRM] = follow_gift_choice;
  return module;
}

}  // namespace vaq::features
