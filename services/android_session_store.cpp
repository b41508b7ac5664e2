/*
 * Wraps the plug-in's save, load and clear calls, checking for a missing plug-in before each use.
 * Loading is a begin call followed by polling once per frame, and the outcome is split between the
 * returned record and last_error. An empty record with an empty last_error means that nothing
 * failed and there was simply no saved content.
 */
#include "services/android_session_store.h"

#include "engine/io/json.h"
#include "model/json.h"
#include "services/json_text.h"
#include "services/login_diagnostics.h"

namespace vaq::services {

namespace {

using vaq::engine::Json;

constexpr const char* STORE_MISSING_TEXT = "自动登录安全存储不可用，请安装最新安卓版。";

}  // namespace

android_session_store::android_session_store(vaq::engine::VaqSessionStore* plugin, login_diagnostics& diagnostics,
                                             const vaq::engine::Clock& clock)
    : plugin_(plugin), diagnostics_(diagnostics), clock_(clock) {}

std::string android_session_store::save_session(const Json& record) {
  if (!supported()) return STORE_MISSING_TEXT;
  last_error = plugin_->saveSession(vaq::engine::to_json_text(record));
  if (!last_error.empty()) diagnostics_.record("native_save_failure " + last_error);
  return last_error;
}

vaq::engine::Task<Json> android_session_store::load_session_async() {
  last_error.clear();
  if (!supported()) {
    last_error = STORE_MISSING_TEXT;
    co_return Json::object();
  }
  plugin_->beginLoad();
  // The monotonic clock keeps the limit at 5000 ms even if the device's time is changed during the
  // wait.
  const std::int64_t deadline = clock_.monotonic_ms() + LOAD_WAIT_MS;
  std::string answer = plugin_->pollLoad();
  // The first poll comes before any wait, so an answer that is ready at once costs no frame. An
  // empty text means not finished yet.
  while (answer.empty() && clock_.monotonic_ms() < deadline) {
    co_await vaq::engine::next_frame();
    answer = plugin_->pollLoad();
  }
  if (answer.empty()) {
    last_error = "读取登录状态超时，请重新登录。";
    co_return Json::object();
  }
  // Nesting the record's copy could not survive is refused with the unreadable answers.
  const auto parsed = vaq::model::parse_json(answer);
  const Json* data = parsed ? vaq::model::get_object(*parsed, "data") : nullptr;
  if (!data) {
    last_error = "登录状态读取失败，请重新登录。";
    co_return Json::object();
  }
  last_error = member_text(*parsed, "error");
  // The error member wins over the data: a record that arrives with an error text is withheld.
  co_return last_error.empty() ? *data : Json::object();
}

void android_session_store::clear() {
  if (supported()) plugin_->clearSession();
}

std::string android_session_store::diagnostics() const { return supported() ? plugin_->diagnostics() : std::string(); }

}  // namespace vaq::services
