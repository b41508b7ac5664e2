#pragma once
// The shell's tarot handlers: the runner `_tarot_run` (the day's overview in the background, the
// draw in the foreground) and `_tarot_interpret`, which asks the server to interpret a reading and
// retries an interrupted interpretation within the retry rule's limits.
#include <string>

#include "engine/core/task.h"
#include "model/json.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

namespace tarot_text {
inline constexpr const char* READY = "这次解读已写好，连同六张牌一起保存在这里。";
inline constexpr const char* DRAWN = "今天的六张牌已留下来，正在请人解读。";
inline constexpr const char* RETRYING = "解读暂时中断，正在自动重试，原问题和六张牌保持不变。";
inline constexpr const char* INTERPRETING = "正在解读，离开页面后仍会继续。";
}  // namespace tarot_text

// Automatic requests per reading in one run, and the pause after any request.
inline constexpr int TAROT_AUTO_REQUESTS = 3;
inline constexpr double TAROT_RETRY_PAUSE = 30.0;

// action "overview" or "draw"; a background run keeps `tarot_refreshing` instead of `cloud_busy`.
vaq::engine::Task<void> _tarot_run(vaq::shell::main& shell, std::string action = "overview", bool background = false);
vaq::engine::Task<void> _tarot_interpret(vaq::shell::main& shell, std::string reading_id);

// The retry key of a reading for the signed-in player: user id + ":" + reading id.
std::string tarot_retry_key(const vaq::shell::main& shell, const std::string& reading_id);
// Requests made for a retry key in this run.
std::int64_t tarot_requests(const vaq::shell::main& shell, const std::string& key);
// The server's present time: `tarot_clock` plus the seconds since `tarot_received`.
double tarot_server_now(const vaq::shell::main& shell);
// A record without its `server_time`, for telling whether a reply changed.
vaq::model::Json without_server_time(const vaq::model::Json& reply);

}  // namespace vaq::features
