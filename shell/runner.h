#pragma once
// The runner every shell handler for a backend feature follows: guards (trade lock, busy, signed
// in), busy on with a render, the request, a dropped outcome when the account changed, the game
// record applied (a refusal leaves the revision unconfirmed and the feature needing a sync),
// follow-ups on success, busy off, the report and the trade sound. The shell owns the task, so a
// render that frees the calling view never strands `cloud_busy`.
#include <functional>
#include <string>

#include "engine/core/task.h"
#include "services/request_result.h"

namespace vaq::shell {

class main;

struct runner_plan {
  // Empty: the action is not a trading action.
  std::string lock_text;
  std::string busy_text = "正在结算，请稍候。";
  std::string login_text = "请先登录云端账号。";
  bool report_login = true;
  // The reply carries a game record in the client's `game_data` to apply.
  bool carries_record = true;
  std::string success;
  bool trade_sound = false;
  // Sets the feature's needs-sync flag after a refused record.
  std::function<void()> needs_sync;
  std::function<void()> on_success;
};

class runner {
 public:
  using call = std::function<vaq::engine::Task<std::string>(main&)>;
  static vaq::engine::Task<std::string> run(main& host, runner_plan plan, call request);
  // A confirmation runs its action at the end of the frame, after that frame's polls: one of
  // them (the chat poll, the mailbox badge) may hold the backend client by then. With
  // `cloud_busy` set no further poll starts, so the action waits for that short request instead
  // of being refused by the client's one-request guard. False when the player left for home.
  static vaq::engine::Task<bool> wait_for_client(main& host);
};

}  // namespace vaq::shell
