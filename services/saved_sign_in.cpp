// The saved sign-in: written after sign-in and every refresh while the player wants it, read back
// by a restore on a later start. Only the refresh token is kept, never the password or the
// access token.
#include "model/json.h"
#include "services/json_text.h"
#include "services/login_diagnostics.h"
#include "services/supabase_client.h"

namespace vaq::services {

namespace {

using vaq::engine::Json;
using vaq::engine::Task;

}  // namespace

// An empty return means success. Switching off always clears the stored record but leaves the
// running session alone; switching on where storage is unsupported changes nothing.
std::string supabase_client::set_auto_login(bool enabled) {
  diagnostics_.record("preference enabled=" + login_diagnostics::flag(enabled));
  if (enabled && !session_store.supported()) return "自动登录目前支持 Android 端。";
  const bool previous = auto_login;
  auto_login = enabled;
  if (!enabled) {
    session_store.clear();
    return "";
  }
  // auto_login is set before this call because _persist_session skips saving while it is off; a
  // failed save puts the old preference back. Without a refresh token nothing is saved yet and the
  // preference stays on.
  std::string failure = _persist_session();
  if (!failure.empty()) auto_login = previous;
  return failure;
}

std::string supabase_client::_persist_session() {
  diagnostics_.record("persist enabled=" + login_diagnostics::flag(auto_login) +
                      " refresh_present=" + login_diagnostics::flag(!refresh_token.empty()) +
                      " native=" + login_diagnostics::flag(session_store.supported()));
  // Nothing to save is no failure, and session_warning then keeps the outcome of the last real
  // save.
  if (!auto_login || refresh_token.empty()) return "";
  session_warning = session_store.save_session(Json{{"version", 1},
                                                    {"project", project_url},
                                                    {"user_id", user_id},
                                                    {"email", user_email},
                                                    {"refresh_token", refresh_token}});
  diagnostics_.record("persist_result ok=" + login_diagnostics::flag(session_warning.empty()));
  return session_warning;
}

Task<std::string> supabase_client::restore_session() {
  diagnostics_.record("restore enabled=" + login_diagnostics::flag(auto_login) +
                      " native=" + login_diagnostics::flag(session_store.supported()));
  if (!auto_login || !session_store.supported()) co_return std::string("");
  login_restore_stage.emit("正在读取已保存的登录状态…");
  Json record = co_await session_store.load_session_async();
  diagnostics_.record("read empty=" + login_diagnostics::flag(record.empty()) +
                      " error=" + login_diagnostics::flag(!session_store.last_error.empty()));
  // The error is empty when there was simply no record, so an empty result from this routine does
  // not prove that the player is signed in.
  if (record.empty()) co_return session_store.last_error;

  const auto version = vaq::model::get_number(record, "version");
  const auto project = vaq::model::get_text(record, "project");
  const auto saved_user = vaq::model::get_text(record, "user_id");
  const auto saved_refresh = vaq::model::get_text(record, "refresh_token");
  // A missing version or project compares unequal too, so a partial record or one for another
  // project is cleared and not tried again at the next start.
  if (version != 1.0 || project != project_url || !saved_user || saved_user->empty() || !saved_refresh ||
      saved_refresh->empty()) {
    session_store.clear();
    co_return std::string("保存的登录状态已失效，请重新登录。");
  }

  // Moving the generation before the identity changes makes requests still under way for the
  // previous session end as stale in _request.
  ++session_generation;
  user_id = *saved_user;
  user_email = vaq::model::find(record, "email") ? text_of(record["email"]) : std::string();
  refresh_token = *saved_refresh;
  // The record holds no access token, so one left in memory from another session is dropped before
  // the refresh.
  token.clear();
  token_expires_at = 0;
  login_restore_stage.emit("正在验证登录状态…");
  co_return co_await _refresh_if_needed();
}

}  // namespace vaq::services
