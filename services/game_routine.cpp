// The game routine: full sync, change requests with an idempotency key and the revision last
// seen, and the acceptance of every game record a reply carries.
#include <cmath>
#include <cstdint>

#include "model/json.h"
#include "services/client_updates.h"
#include "services/supabase_client.h"

namespace vaq::services {

namespace {

using vaq::engine::Json;
using vaq::engine::Task;

constexpr const char* GAME_PATH = "/rest/v1/rpc/vaq_game";

// The record's revision as a whole number; nothing for a revision no record could have.
std::optional<std::int64_t> revision_of(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  if (value.is_number_unsigned()) {
    const auto revision = value.get<std::uint64_t>();
    if (revision > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(revision);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  const double revision = std::trunc(value.get<double>());
  if (!(std::fabs(revision) < 9.0e15)) return std::nullopt;
  return static_cast<std::int64_t>(revision);
}

// Bodies are built outside the coroutines: g++ 12 cannot keep literal initialiser lists in a
// coroutine frame.
Json sync_body() { return Json{{"p_action", "sync"}}; }

Json change_body(const std::string& action, Json args, const std::string& request, std::int64_t expected,
                 const std::string& content) {
  return Json{{"p_action", action},
              {"p_args", std::move(args)},
              {"p_request", request},
              {"p_expected", expected},
              {"p_content", content}};
}

}  // namespace

Task<std::string> supabase_client::sync_game() { co_return co_await _game_request(sync_body()); }

Task<std::string> supabase_client::game_action(std::string action, Json args) {
  if (game_revision < 0) co_return std::string("上次操作结果尚未确认，请先同步云端进度。");
  co_return co_await _game_request(change_body(action, std::move(args), _new_request_id(), game_revision,
                                               content_version));
}

Task<std::string> supabase_client::_game_request(Json body) {
  request_result result = co_await _request(GAME_PATH, "POST", std::move(body));
  if (!result.ok()) {
    // A change that failed or timed out may still have been done: its outcome is open.
    game_revision = -1;
    co_return result.error;
  }
  co_return _accept_game_data(result.data);
}

std::string supabase_client::_accept_game_data(const Json& data) {
  const Json* state = vaq::model::get_object(data, "state");
  const auto version = vaq::model::get_text(data, "content_version");
  const Json* revision_value = vaq::model::find(data, "revision");
  const auto revision = revision_value ? revision_of(*revision_value) : std::nullopt;
  if (!state || !version || !revision) {
    game_revision = -1;
    return "云端响应异常，请同步进度确认操作结果。";
  }
  game_data = data;
  game_revision = *revision;
  content_version = *version;
  updates_.accept_content(data);
  if (resources_requested != content_version) {
    resources_requested = content_version;
    call_deferred([this, requested = content_version] { updates_.content_resources(*this, requested); });
  }
  return "";
}

}  // namespace vaq::services
