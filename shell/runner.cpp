/*
 * Runs one backend request under the shell's cloud_busy flag and returns its error text, empty on
 * success. The guards return before the flag is set, so a call refused there has nothing to undo.
 */
#include "shell/runner.h"

#include "shell/main.h"

namespace vaq::shell {

vaq::engine::Task<std::string> runner::run(main& host, runner_plan plan, call request) {
  if (!plan.lock_text.empty() && !host._trade_unlocked()) {
    host._result(plan.lock_text, "");
    co_return plan.lock_text;
  }
  if (host.cloud_busy) co_return plan.busy_text;
  if (!host.server_mode()) {
    if (plan.report_login) host._result(plan.login_text, "");
    co_return plan.login_text;
  }
  host.cloud_busy = true;
  host._render();
  if (!co_await wait_for_client(host)) co_return plan.busy_text;
  const std::string owner = host.cloud->user_id;
  std::string error = co_await request(host);
  // The reply belongs to the account that sent the request, so after a switch it is neither
  // applied nor reported.
  if (host.cloud->user_id != owner) {
    host.cloud_busy = false;
    co_return error;
  }
  if (error.empty() && plan.carries_record) {
    // A refused record replaces the empty error, which also stops on_success below.
    error = host.apply_cloud_record();
    if (!error.empty() && plan.needs_sync) plan.needs_sync();
  }
  if (error.empty() && plan.on_success) plan.on_success();
  host.cloud_busy = false;
  host._result(error, plan.success);
  if (plan.trade_sound && host.sound) host.sound->result("trade", error, false);
  co_return error;
}

vaq::engine::Task<bool> runner::wait_for_client(main& host) {
  const std::uint64_t generation = host.navigation_generation;
  while (host.cloud->busy) {
    co_await vaq::engine::next_frame();
    if (host.navigation_generation != generation) co_return false;
  }
  co_return true;
}

}  // namespace vaq::shell
