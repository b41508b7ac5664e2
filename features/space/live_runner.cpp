/*
 * Carries out the live page's requests as a coroutine over the shell's state. cloud_busy admits
 * one at a time, the reply goes into live_data, and the page is rendered again if it is still the
 * one shown. A claim also syncs the game before its result is announced.
 */
#include "features/space/live_runner.h"

#include <map>

#include "shell/main.h"

namespace vaq::features {

using vaq::engine::Json;
using vaq::engine::Task;
using vaq::shell::main;
namespace titles = vaq::shell::titles;

// The first use for a shell creates its entry as 0; the reference stays valid when other shells
// are added.
double& live_next(const main& shell) {
  static std::map<const main*, double> next;
  return next[&shell];
}

void _live_open(main& shell) {
  shell.live_data = Json::object();
  live_next(shell) = 0;
  shell._go_to(titles::LIVE);
  shell.start(_live_run(shell, "overview"));
}

Task<void> _live_run(main& shell, std::string action, std::string code) {
  if (shell.busy() || !shell.cloud || shell.cloud->user_id.empty() || !shell.server_mode()) co_return;
  shell.cloud_busy = true;
  const std::string user = shell.cloud->user_id;
  std::string route = "/rest/v1/rpc/vaq_live", method = "POST";
  Json body = {{"p_action", action}, {"p_code", code}};
  auto reply = co_await shell.cloud->_request(route, method, std::move(body));
  // Another account signed in during the wait: the reply belongs to the former one and is dropped
  // with the data shown.
  if (shell.cloud->user_id != user) {
    shell.cloud_busy = false;
    shell.live_data = Json::object();
    co_return;
  }
  std::string error = reply.error;
  if (error.empty() && reply.data.is_object()) {
    shell.live_data = reply.data;
    shell.set_meta(LIVE_RECEIVED, shell.now());
  } else if (action == "overview") {
    // Earlier fields are kept, but load_error makes the page stop at its error line. Other failed
    // actions leave live_data as it was.
    Json kept = shell.live_data.is_object() ? shell.live_data : Json::object();
    kept["healthy"] = false;
    kept["load_error"] = true;
    shell.live_data = kept;
    if (error.empty()) error = "直播联动响应异常。";
  }
  // Runs after a failed claim too; the claim's own error then takes precedence over one from the
  // sync.
  if (action == "claim") {
    // The tickets land in the game record and the echo balance: both are read again.
    shell.cloud->game_revision = -1;
    shell.cloud->echo_needs_sync = true;
    shell.cloud_busy = false;
    std::string sync = "sync";
    const std::string synced = co_await shell._perform(std::move(sync));
    shell.cloud_busy = true;
    if (!synced.empty() && error.empty()) error = "奖励状态已保留，请同步游戏进度确认到账。";
  }
  shell.cloud_busy = false;
  if (shell.page == titles::LIVE) shell._render();
  // A failed overview opens no notice, since the page itself shows load_error.
  if (!error.empty() && action != "overview") {
    shell._show_reward_notice("直播联动", error);
  } else if (action == "claim" && error.empty()) {
    const Json claimed = shell.live_data.value("claimed", Json());
    const std::string n = std::to_string(claimed.is_number() ? claimed.get<std::int64_t>() : 0);
    shell._show_reward_notice("领取成功", "车票 × " + n + "\n回响名抽取券 × " + n);
  }
}

}  // namespace vaq::features
