// The access-token refresh: shortly before expiry, single-flight, and signing out only when the
// service says the refresh token itself is no longer valid.
#include "model/json.h"
#include "services/supabase_client.h"

namespace vaq::services {

namespace {

using vaq::engine::Json;
using vaq::engine::Task;

constexpr double REFRESH_MARGIN_SECONDS = 60.0;

Json refresh_body(const std::string& refresh_token) { return Json{{"refresh_token", refresh_token}}; }

bool rejects_refresh_token(const std::optional<int>& status) {
  return status == 400 || status == 401 || status == 403;
}

}  // namespace

bool supabase_client::signed_in_reply_valid(const Json& reply) const {
  const Json* user = vaq::model::get_object(reply, "user");
  if (!user || !vaq::model::get_text(reply, "access_token") || !vaq::model::get_text(reply, "refresh_token")) {
    return false;
  }
  const auto id = vaq::model::get_text(*user, "id");
  return id && *id == user_id;
}

Task<std::string> supabase_client::_refresh_if_needed() {
  if (refreshing) {
    // Another caller's refresh is in flight: share its outcome instead of sending a second one.
    const std::uint64_t generation = request_generation;
    const std::int64_t started = clock_.monotonic_ms();
    co_await vaq::engine::until([&] {
      return !refreshing || request_generation != generation || clock_.monotonic_ms() - started >= limit.refresh_wait_ms;
    });
    if (request_generation != generation || refreshing) co_return std::string("会话更新等待已结束，请稍后重试。");
    co_return refresh_error;
  }
  if (refresh_token.empty() || wall_seconds() < token_expires_at - REFRESH_MARGIN_SECONDS) co_return std::string("");

  refreshing = true;
  refresh_error.clear();
  const std::uint64_t generation = session_generation;
  request_result result = co_await _http_request("/auth/v1/token?grant_type=refresh_token", "POST",
                                                 refresh_body(refresh_token), false);
  if (session_generation != generation) {
    refresh_error = "账号已切换，请重新登录。";
  } else if (!result.ok()) {
    refresh_error = result.error;
    if (rejects_refresh_token(result.status)) {
      sign_out();
      refresh_error = "登录状态已失效，请重新登录。";
    }
  } else if (!signed_in_reply_valid(result.data)) {
    refresh_error = "会话刷新响应无效，请重新登录。";
  } else {
    adopt_session(result.data);
    // The stored refresh token follows every rotation.
    _persist_session();
  }
  refreshing = false;
  co_return refresh_error;
}

}  // namespace vaq::services
