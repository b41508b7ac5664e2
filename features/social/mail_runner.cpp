/*
 * Runs the mailbox against one server endpoint and keeps the result in the shell's mail fields,
 * which the mail page and the home badge draw from. Opening, paging and selecting change those
 * fields first and then start the shared request coroutine, which renders, waits, stores the reply
 * and renders again. cloud_busy admits one such request at a time, while the badge poll uses its
 * own mail_polling flag. After a wait the user id is compared with the one noted before it, so a
 * reply for another account is dropped.
 */
#include "features/social/mail_runner.h"

#include "shell/main.h"
#include "ui/kit/home_view.h"

namespace vaq::features {

using vaq::engine::Task;
using vaq::model::Json;
using vaq::shell::main;
namespace titles = vaq::shell::titles;

namespace {
constexpr const char* PATH = "/rest/v1/rpc/vaq_mailbox";

// A fraction is cut toward zero, so 2.9 reads as 2; a missing key, another type or a record that
// is no object reads as 0.
std::int64_t whole(const Json& record, const std::string& key) {
  const Json* v = record.is_object() ? vaq::model::find(record, key) : nullptr;
  return v && v->is_number() ? static_cast<std::int64_t>(v->get<double>()) : 0;
}

// The mail fields belong to one user: another's are cleared first.
void own_mail(main& shell) {
  const std::string user = shell.cloud->user_id;
  if (shell.mail_owner == user) return;
  shell.mail_data = Json::object();
  shell.mail_selected.clear();
  shell.mail_page = 0;
  shell.mail_owner = user;
}

// An empty id is sent as JSON null, so p_id is present in each of these bodies.
Json mail_body(const std::string& action, const std::string& id, std::int64_t page) {
  Json body = Json::object();
  body["p_action"] = action;
  body["p_id"] = id.empty() ? Json() : Json(id);
  body["p_page"] = page;
  return body;
}

// Asks for page 0 whatever page the mailbox stands on, as the badge does not follow the player's
// paging.
Json badge_body() {
  Json body = Json::object();
  body["p_action"] = "list";
  body["p_page"] = 0;
  return body;
}

bool mail_reply(const Json& reply) { return reply.is_object() && vaq::model::get_array(reply, "rows"); }
}  // namespace

std::string rewards_text(const Json& rewards) {
  std::string out;
  auto add = [&out](const std::string& part) { out += (out.empty() ? "" : "    /    ") + part; };
  const std::pair<const char*, const char*> amounts[] = {
      {"coins", "记忆碎片"}, {"tickets", "车票"}, {"echo_tickets", "回响名抽取券"}};
  for (const auto& [key, label] : amounts)
    if (whole(rewards, key) > 0) add(std::string(label) + " × " + std::to_string(whole(rewards, key)));
  const Json* cards = rewards.is_object() ? vaq::model::get_object(rewards, "cards") : nullptr;
  if (cards) {
    // The total adds up copies while size() counts different ids: {a: 2, b: 1} gives 3 cards of 2
    // kinds.
    std::int64_t total = 0;
    for (const auto& [id, quantity] : cards->items()) total += whole(*cards, id);
    add("卡牌 × " + std::to_string(total) + "（" + std::to_string(cards->size()) + " 种）");
  }
  return out.empty() ? mail_text::NOTICE_ONLY : out;
}

void _mail_open(main& shell) {
  if (shell.cloud_busy) return;
  // Must come before the page change, so the mailbox does not open on another user's letters.
  own_mail(shell);
  shell._go_to(titles::MAIL);
  shell.start(_mail_run(shell, "list"));
}

void _mail_turn(main& shell, int delta) {
  if (shell.cloud_busy) return;
  // Turning back from page 0 stays on 0; the upper end is held by the page's disabled next button.
  shell.mail_page = std::max<std::int64_t>(0, shell.mail_page + delta);
  shell.mail_selected.clear();
  shell.start(_mail_run(shell, "list"));
}

void _mail_select(main& shell, const std::string& id) {
  if (shell.cloud_busy) return;
  // Set before the request because _mail_run renders before it waits, which marks the row at once.
  shell.mail_selected = id;
  shell.start(_mail_run(shell, "read", id));
}

Task<void> _mail_run(main& shell, std::string action, std::string id) {
  if (shell.cloud_busy) co_return;
  // Raised before the first wait; each way out below lowers it again, or the mailbox handlers
  // would stay blocked.
  shell.cloud_busy = true;
  shell.mail_error.clear();
  shell._render();
  const std::string owner = shell.cloud->user_id;
  auto reply = co_await shell.cloud->_request(PATH, "POST", mail_body(action, id, shell.mail_page));
  if (shell.cloud->user_id != owner) {
    shell.cloud_busy = false;
    co_return;
  }
  shell.mail_error = reply.error;
  if (reply.ok()) {
    // A reply without a rows array leaves the old letters in place and only sets the error text.
    if (mail_reply(reply.data)) shell.mail_data = reply.data;
    else shell.mail_error = mail_text::MALFORMED;
  }
  if (reply.ok() && action == "delete" && shell.mail_error.empty()) {
    shell.mail_selected.clear();
    if (shell.mail_page > 0 && shell.mail_data["rows"].empty()) {
      // The last letter of a page went: the page before it is shown.
      shell.mail_page -= 1;
      // Lowered first, since the nested run returns at once while the flag is up. Deleting the
      // only letter of page 2 thus lists page 1.
      shell.cloud_busy = false;
      co_await _mail_run(shell, "list");
      co_return;
    }
  }
  if (action == "claim") {
    // Whatever the claim answered, the game record says what arrived.
    shell.cloud->game_revision = -1;
    shell.cloud->echo_needs_sync = true;
    std::string synced = co_await shell.cloud->sync_game();
    if (shell.cloud->user_id != owner) {
      shell.cloud_busy = false;
      co_return;
    }
    // An empty string means success at both steps, so the record is applied only after a good
    // sync, and an error from either one shows the same advice.
    if (synced.empty()) synced = shell.apply_cloud_record();
    if (!synced.empty()) shell.mail_error = mail_text::CHECK_SYNC;
  }
  shell.cloud_busy = false;
  if (shell.page == titles::MAIL) shell._render();
}

Task<void> _mail_badge_refresh(main& shell) {
  shell.mail_polling = true;
  // The next poll is timed from the start of this request, so a failed one also waits the full 60
  // seconds.
  shell.mail_next = shell.now() + 60.0;
  own_mail(shell);
  const std::string owner = shell.cloud->user_id;
  auto reply = co_await shell.cloud->_request(PATH, "POST", badge_body());
  // Lowered before the checks, so a dropped or failed reply does not stop later polls.
  shell.mail_polling = false;
  if (shell.cloud->user_id != owner || shell.page != titles::HOME) co_return;
  if (!reply.ok() || !reply.data.is_object()) co_return;
  shell.mail_data = reply.data;
  if (auto* home = dynamic_cast<vaq::ui::home_view*>(shell.view("home_view"))) home->update_mail_badge();
}

}  // namespace vaq::features
