#include "shell/runner.h"

#include "shell/main.h"

namespace vaq::shell {

vaq::engine::Task<std::string> runner::run(main& host, runner_spec spec, call request) {
  if (!spec.lock_text.empty() && !host._trade_unlocked()) {
    host._result(spec.lock_text, "");
    co_return spec.lock_text;
  }
  if (host.cloud_busy) co_return spec.busy_text;
  if (!host.server_mode()) {
    if (spec.report_login) host._result(spec.login_text, "");
    co_return spec.login_text;
  }
  host.cloud_busy = true;
  host._render();
  const std::string owner = host.cloud->user_id;
  std::string error = co_await request(host);
  if (host.cloud->user_id != owner) {
    host.cloud_busy = false;
    co_return error;
  }
  if (error.empty() && spec.carries_record) {
    error = host.apply_cloud_record();
    if (!error.empty() && spec.needs_sync) spec.needs_sync();
  }
  if (error.empty() && spec.on_success) spec.on_success();
  host.cloud_busy = false;
  host._result(error, spec.success);
  if (spec.trade_sound && host.sound) host.sound->result("trade", error, false);
  co_return error;
}

}  // namespace vaq::shell
