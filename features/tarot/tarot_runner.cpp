/*
 * Runs the tarot requests as coroutines on the shell. `_tarot_run` fetches or draws, keeps the
 * reply's clock and passes a pending or retryable reading to `_tarot_interpret`, which ends with a
 * background overview, so the two call each other until nothing more is due. `cloud_busy` marks
 * foreground work and `tarot_refreshing` a background run; foreground work claims its flag first
 * and then waits for the background one. Request counts and pauses are kept per player and reading
 * in the shell.
 */
#include "features/tarot/tarot_runner.h"

#include "features/tarot/tarot_retry.h"
#include "shell/main.h"

namespace vaq::features {

using vaq::model::Json;
using vaq::shell::main;
namespace titles = vaq::shell::titles;

namespace {

bool signed_in(const main& shell) { return shell.server_mode() && shell.cloud && !shell.cloud->token.empty(); }

Json reading_of(const Json& reply, const char* key) {
  const Json* value = reply.is_object() ? vaq::model::get_object(reply, key) : nullptr;
  return value ? *value : Json();
}

std::string status_of(const Json& reading) { return vaq::model::get_text(reading, "status", ""); }

// Step 8: a reading that became ready while the player looked. A previous `today` of null (no
// reading yet) does not count; no `today` at all (no reply yet in this sign-in) does.
bool became_ready(const Json& before, const Json& after) {
  const Json today = reading_of(after, "today");
  if (status_of(today) != "ready") return false;
  if (!before.is_object() || !before.contains("today")) return true;
  const Json& earlier = before["today"];
  return earlier.is_object() && status_of(earlier) != "ready";
}

// Step 12's automatic retry: today on view, the rule met, fewer than three requests this run,
// and the pause after the last one over.
bool retry_due(const main& shell, const Json& today) {
  if (shell.page != titles::TAROT || !shell.tarot_selected_day.empty()) return false;
  const Json settings = reading_of(shell.cloud->tarot_data, "settings");
  if (!tarot_retry::eligible(today, settings, shell.tarot_clock)) return false;
  const std::string key = tarot_retry_key(shell, vaq::model::get_text(today, "id", ""));
  if (tarot_requests(shell, key) >= TAROT_AUTO_REQUESTS) return false;
  const Json& not_before = shell.tarot_retry_not_before;
  const double after = not_before.contains(key) && not_before[key].is_number() ? not_before[key].get<double>() : 0.0;
  // Both values come from `shell.now()`: a request counted at 100 holds back retries until a reply
  // received at 130 or later.
  return shell.tarot_received >= after;
}

// Called before the request is sent, so a failed one counts too. The request after a draw is the
// first of the three, which leaves at most two automatic ones.
void count_request(main& shell, const std::string& key) {
  shell.tarot_retry_requests[key] = tarot_requests(shell, key) + 1;
  shell.tarot_retry_not_before[key] = shell.now() + TAROT_RETRY_PAUSE;
}

}  // namespace

std::string tarot_retry_key(const main& shell, const std::string& reading_id) {
  return (shell.cloud ? shell.cloud->user_id : std::string()) + ":" + reading_id;
}

std::int64_t tarot_requests(const main& shell, const std::string& key) {
  const Json& counts = shell.tarot_retry_requests;
  return counts.contains(key) && counts[key].is_number_integer() ? counts[key].get<std::int64_t>() : 0;
}

// Clock 1000 received at 50 gives 1012 when `now()` is 62.
double tarot_server_now(const main& shell) { return shell.tarot_clock + (shell.now() - shell.tarot_received); }

Json without_server_time(const Json& reply) {
  Json copy = reply;
  if (copy.is_object()) copy.erase("server_time");
  return copy;
}

vaq::engine::Task<void> _tarot_run(main& shell, std::string action, bool background) {
  if (shell.cloud_busy || !signed_in(shell)) co_return;
  if (background) {
    if (shell.tarot_refreshing || shell.cloud->busy) co_return;
    shell.tarot_refreshing = true;
  } else {
    shell.cloud_busy = true;
    const std::uint64_t generation = shell.navigation_generation;
    // A background overview in flight finishes first; the escape home clears the busy flag.
    while (shell.tarot_refreshing) {
      co_await vaq::engine::next_frame();
      if (shell.navigation_generation != generation) co_return;
    }
    if (shell.page == titles::TAROT) shell._render();
  }
  // Taken before the request, because the reply arrives in the same `tarot_data`.
  const Json before = without_server_time(shell.cloud->tarot_data);
  const bool draw = action == "draw";
  const std::string error = co_await shell.cloud->tarot_action(action, shell.tarot_question);
  if (draw && shell.sound) shell.sound->result("tarot", error, false);
  // Released before `_tarot_interpret` below, which returns at once under `cloud_busy` and waits
  // as long as `tarot_refreshing` is set: this run would then be waiting for itself.
  if (background) shell.tarot_refreshing = false;
  else shell.cloud_busy = false;
  shell.tarot_next = shell.now() + 15.0;
  if (!error.empty()) {
    shell.set_status(error);
    if (shell.page == titles::TAROT) shell._render();
    co_return;
  }
  const Json& reply = shell.cloud->tarot_data;
  // A clock of 0 makes the retry rule refuse a reading with a positive `retry_after`.
  shell.tarot_clock = reply.contains("server_time") && reply["server_time"].is_number()
                          ? reply["server_time"].get<double>()
                          : 0.0;
  shell.tarot_received = shell.now();
  const Json today = reading_of(reply, "today");
  if (became_ready(before, reply)) shell.set_status(tarot_text::READY);
  shell.tarot_next = shell.tarot_received + (status_of(today) == "reading" ? 3.0 : 30.0);
  if (draw) shell.tarot_selected_day.clear();
  // A foreground run renders even an unchanged reply, since it rendered the page as busy before.
  if (shell.page == titles::TAROT && (!background || without_server_time(reply) != before)) shell._render();

  const std::string id = vaq::model::get_text(today, "id", "");
  if (id.empty()) co_return;
  if (draw) {
    if (status_of(today) != "pending") co_return;
    shell.set_status(tarot_text::DRAWN);
    co_await _tarot_interpret(shell, id);
  } else if (retry_due(shell, today)) {
    shell.set_status(tarot_text::RETRYING);
    co_await _tarot_interpret(shell, id);
  }
}

vaq::engine::Task<void> _tarot_interpret(main& shell, std::string reading_id) {
  if (shell.cloud_busy || !signed_in(shell)) co_return;
  const std::uint64_t generation = shell.navigation_generation;
  const std::string owner = shell.cloud->user_id;
  count_request(shell, tarot_retry_key(shell, reading_id));
  shell.cloud_busy = true;
  while (shell.tarot_refreshing) {
    co_await vaq::engine::next_frame();
    if (shell.navigation_generation != generation) co_return;
  }
  // Frames may have passed in the wait: after a sign-out or a change of player the request is no
  // longer this player's, and the flag claimed above must be given back.
  if (!signed_in(shell) || shell.cloud->user_id != owner) {
    shell.cloud_busy = false;
    co_return;
  }
  const std::string error = co_await shell.cloud->tarot_interpret(reading_id);
  shell.cloud_busy = false;
  if (!signed_in(shell) || shell.cloud->user_id != owner) co_return;
  shell.set_status(error.empty() ? tarot_text::INTERPRETING : error);
  // Fetches the reading's new state, after an error too. A retry from here has to pass
  // `retry_due`, whose pause was started by this request, so the two coroutines do not circle
  // without a break.
  co_await _tarot_run(shell, "overview", true);
}

}  // namespace vaq::features
