// Password sign-in, sign-up, the local sign-out and the cancellation of every pending wait.
#include "model/json.h"
#include "services/login_diagnostics.h"
#include "services/session_reply.h"
#include "services/supabase_client.h"
#include "services/text_trim.h"

namespace vaq::services {

namespace {

using vaq::engine::Json;
using vaq::engine::Task;

// Bodies are built outside the coroutines: g++ 12 cannot keep literal initialiser lists in a
// coroutine frame.
Json credentials_body(const std::string& email, const std::string& password) {
  return Json{{"email", email}, {"password", password}};
}

}  // namespace

void supabase_client::adopt_session(const Json& reply) {
  // Precondition: the reply holds access_token as text. sign_in has checked this before it calls;
  // nothing here does.
  token = reply["access_token"].get<std::string>();
  refresh_token = vaq::model::get_text(reply, "refresh_token", "");
  // Turns a lifetime into a moment on the wall clock: 3600 seconds received at second 10000
  // expires at 13600.
  token_expires_at = wall_seconds() + expires_in_of(reply);
}

void supabase_client::drop_account_data() {
  clear_feature_caches();
  game_data = Json::object();
  // Reset together with the record, so the revision of one account is never paired with the data
  // of the next.
  game_revision = -1;
  content_version.clear();
}

Task<std::string> supabase_client::sign_in(std::string email, std::string password) {
  diagnostics_.record("password_login begin enabled=" + login_diagnostics::flag(auto_login));
  // Taken before the wait and compared after it. If this sign-in holds 5 and a sign_out or another
  // sign_in makes the counter 6 meanwhile, the late reply is dropped and cannot overwrite the
  // newer state.
  const std::uint64_t generation = ++session_generation;
  const std::string trimmed = trim_edges(email);
  request_result result = co_await _request("/auth/v1/token?grant_type=password", "POST",
                                            credentials_body(trimmed, password), false);
  if (session_generation != generation) co_return std::string("账号已切换，请重新登录。");
  if (!result.ok()) co_return result.error;

  const Json& reply = result.data;
  const Json* user = vaq::model::get_object(reply, "user");
  if (!user || !vaq::model::get_text(reply, "access_token")) co_return std::string("登录响应无效。");
  const Json* id = vaq::model::find(*user, "id");
  if (!id || !is_account_id(*id)) co_return std::string("账号标识无效。");

  // Every check on the reply lies above this line, so a refused reply leaves the current session
  // and its data as they were. Tokens, user id and email are all set before the session is
  // persisted below.
  adopt_session(reply);
  drop_account_data();
  user_id = id->get<std::string>();
  user_email = trimmed;
  // Without a refresh token there is nothing to renew the session with later, so it is not
  // persisted. The sign-in itself still succeeds and returns the empty text; only the warning
  // tells the player.
  if (auto_login && refresh_token.empty()) {
    session_warning = "自动登录未保存：服务器未返回续期凭据，请重新登录。";
  } else {
    _persist_session();
  }
  co_return std::string("");
}

Task<std::string> supabase_client::sign_up(std::string email, std::string password) {
  request_result result = co_await _request("/auth/v1/signup", "POST",
                                            credentials_body(trim_edges(email), password), false);
  // Only the error text is passed on. Tokens in the reply are not adopted, so the player is not
  // signed in by this call.
  co_return result.error;
}

void supabase_client::sign_out() {
  diagnostics_.record("sign_out clears_session");
  // Makes a sign_in that is still waiting discard its reply, which would otherwise sign the player
  // in again after the fields below are cleared.
  ++session_generation;
  session_store.clear();
  session_warning.clear();
  refresh_token.clear();
  token_expires_at = 0;
  drop_account_data();
  token.clear();
  user_id.clear();
  user_email.clear();
}

void supabase_client::cancel_pending_requests() {
  // Leaves session_generation alone: the waits are cancelled, but the player stays signed in.
  ++request_generation;
  game_revision = -1;
  mark_features_need_sync();
  // A live exchange clears busy itself once its wait notices the new generation.
  if (!active_http.valid()) busy = false;
}

}  // namespace vaq::services
