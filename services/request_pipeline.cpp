// The request pipeline: every backend request passes the update gate, the token refresh and the
// stale checks, then exactly one exchange with its time-outs, body limit and error table.
#include <utility>

#include "engine/core/task_scheduler.h"
#include "engine/io/json.h"
#include "engine/io/utf8.h"
#include "model/foil_patterns.h"
#include "model/json.h"
#include "services/api_error.h"
#include "services/client_version.h"
#include "services/client_updates.h"
#include "services/connection_check.h"
#include "services/supabase_client.h"

namespace vaq::services {

// Releases the exchange on every way out of a wait, the task being dropped with its owner
// included; busy is cleared only while this exchange is still the client's current one.
class exchange_scope {
 public:
  exchange_scope(supabase_client& client, vaq::engine::HttpExchange exchange)
      : client_(client), exchange_(std::move(exchange)), serial_(++client.exchange_serial_) {
    client_.active_http = exchange_;
  }
  ~exchange_scope() { end(); }
  exchange_scope(const exchange_scope&) = delete;
  exchange_scope& operator=(const exchange_scope&) = delete;

  void end() {
    if (!exchange_.valid()) return;
    if (!exchange_.done()) exchange_.cancel();
    if (client_.exchange_serial_ == serial_ && client_.active_http.valid()) {
      client_.active_http = {};
      client_.busy = false;
    }
    exchange_ = {};
  }

 private:
  supabase_client& client_;
  vaq::engine::HttpExchange exchange_;
  std::uint64_t serial_;
};

namespace {

using vaq::engine::Json;
using vaq::engine::Task;

constexpr std::string_view UPLOAD_PATH = "/functions/v1/vaq-profile-upload";

bool is_gated(std::string_view path) { return path.starts_with("/rest/") || path.starts_with("/functions/"); }
bool is_auth(std::string_view path) { return path.starts_with("/auth/"); }

double exchange_seconds(const supabase_client& client, std::string_view path) {
  return path == UPLOAD_PATH ? client.limit.upload_seconds : client.limit.exchange_seconds;
}

vaq::engine::HttpRequest exchange_request(const supabase_client& client, const std::string& path,
                                          const std::string& method, const Json& body, bool authenticated) {
  vaq::engine::HttpRequest request;
  request.method = method;
  request.url = client.project_url + path;
  request.timeout_seconds = exchange_seconds(client, path);
  request.max_body_bytes = client.limit.body_bytes;
  // Plain http only for the local service, which the connection check has accepted.
  request.allow_plain_http = is_loopback_project(client.project_url);
  request.headers = {"apikey: " + client.public_key, "Content-Type: application/json",
                     "X-Vaq-Build: " + std::to_string(client_version::BUILD),
                     "X-Vaq-Platform: " + std::string(client_version::PLATFORM)};
  if (authenticated) request.headers.push_back("Authorization: Bearer " + client.token);
  if (method != "GET") request.body = vaq::engine::to_json_text(body);
  return request;
}

}  // namespace

request_result read_reply(std::string_view path, const std::optional<vaq::engine::HttpResponse>& completion) {
  if (!completion) {
    return request_result::failure(is_auth(path) ? "登录连接超时，请检查网络后重试。"
                                                 : "连接超时，正在等待同步确认结果。请勿重复提交。");
  }
  if (!completion->ok()) {
    return request_result::failure(is_auth(path) ? "登录连接失败，请检查网络后重试。"
                                                 : "连接失败或超时，云端可能已完成操作，请同步进度确认结果。");
  }
  Json data = nullptr;
  // The model's reader: linear in the size of large records, and it refuses nesting that the
  // recursive walks over a reply (the foil-name cleaning below) could not survive.
  if (auto parsed = vaq::model::parse_json(completion->body)) data = std::move(*parsed);
  const int status = completion->status;
  if (status < 200 || status >= 300) return request_result{api_error(path, status, data), nullptr, status};
  vaq::model::foil_patterns::normalize_names(data);
  return request_result{{}, std::move(data), status};
}

Task<request_result> supabase_client::_request(std::string path, std::string method, Json body,
                                               bool authenticated) {
  if (is_gated(path) && updates_.required) co_return request_result::failure(client_updates::UPDATE_REQUIRED_TEXT);
  const std::uint64_t session_at_start = session_generation;
  const std::uint64_t request_at_start = request_generation;

  if (authenticated && !path.starts_with("/auth/v1/logout")) {
    std::string refresh_failure = co_await _refresh_if_needed();
    if (!refresh_failure.empty()) co_return request_result::failure(std::move(refresh_failure));
  }
  if (auto stale = stale_text(session_at_start, request_at_start); !stale.empty()) {
    co_return request_result::failure(std::move(stale));
  }

  request_result result = co_await _http_request(path, method, std::move(body), authenticated);
  if (result.status == 426) updates_.mark_update_required();

  // A reply for an abandoned wait or a previous account must not reach the caller as its own.
  if (auto stale = stale_text(session_at_start, request_at_start); !stale.empty()) {
    co_return request_result::failure(std::move(stale));
  }
  co_return result;
}

Task<request_result> supabase_client::_http_request(std::string path, std::string method, Json body,
                                                    bool authenticated) {
  if (busy) co_return request_result::failure("正在连接，请稍候。");
  if (auto message = validate_config(project_url, public_key); !message.empty()) {
    co_return request_result::failure(std::move(message));
  }
  if (authenticated && token.empty()) co_return request_result::failure("请先登录测试账号。");

  busy = true;
  vaq::engine::HttpExchange exchange = http_.start(exchange_request(*this, path, method, body, authenticated));
  if (!exchange.valid() || (exchange.done() && exchange.response().code == vaq::engine::HttpResultCode::invalid_request)) {
    busy = false;
    co_return request_result::failure("无法发起连接，请检查网络。");
  }
  exchange_scope scope(*this, exchange);
  const double wait_limit = exchange_seconds(*this, path) + limit.wait_margin_seconds;
  std::optional<vaq::engine::HttpResponse> completion = co_await _wait_http(exchange, wait_limit);
  scope.end();
  co_return read_reply(path, completion);
}

Task<std::optional<vaq::engine::HttpResponse>> supabase_client::_wait_http(vaq::engine::HttpExchange request,
                                                                            double seconds) {
  const std::uint64_t generation = request_generation;
  const std::int64_t deadline = clock_.monotonic_ms() + static_cast<std::int64_t>(seconds * 1000.0);
  // The reply wakes the frame loop, and the frame it wakes counts as the frame that checks it; a
  // cancel moves the generation within a frame, which the loop follows with another.
  if (auto* scheduler = vaq::engine::detail::current_scheduler()) request.wake_when_done(scheduler->wake_signal());
  co_await vaq::engine::until_woken(
      [&] {
        http_.poll();
        return request.done() || clock_.monotonic_ms() >= deadline || request_generation != generation;
      },
      deadline);
  // A completion that arrives in the frame the wait was abandoned is dropped with it.
  if (!request.done() || request_generation != generation) {
    request.cancel();
    co_return std::nullopt;
  }
  co_return request.response();
}

}  // namespace vaq::services
