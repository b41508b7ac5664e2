// The uncached requests: the leaderboard and the two edge functions.
#include "engine/io/base64.h"
#include "services/feature_reply.h"
#include "services/supabase_client.h"

namespace vaq::services {

using vaq::engine::Json;
using vaq::engine::Task;

namespace {

// Whole numbers only; -1 when absent or not whole.
std::int64_t page_of(const Json& reply) {
  const auto found = reply.find("page");
  if (found == reply.end() || !found->is_number()) return -1;
  const double page = found->get<double>();
  // The round trip through an integer drops a fraction: 3.0 comes back equal and gives 3, while
  // 3.5 becomes 3, differs and gives -1.
  return page == static_cast<double>(static_cast<std::int64_t>(page)) ? static_cast<std::int64_t>(page) : -1;
}

// Only the presence of the members is checked, not their types. An empty list passes, so a page
// without rows is valid.
bool rows_complete(const Json& rows) {
  for (const Json& row : rows) {
    if (!row.is_object()) return false;
    for (const char* key : {"rank", "player_name", "coins", "level", "invested"})
      if (!row.contains(key)) return false;
  }
  return true;
}

Json leaderboard_body(const std::string& kind, std::int64_t page) { return Json{{"p_kind", kind}, {"p_page", page}}; }

// The image is sent as Base64 text because JSON strings cannot carry arbitrary bytes; `expected`
// travels as "revision".
Json upload_body(const std::string& kind, const std::string& bytes, std::int64_t expected) {
  return Json{{"kind", kind}, {"revision", expected}, {"image", vaq::engine::Base64::encode(bytes)}};
}

Json tarot_body(const std::string& reading) { return Json{{"reading_id", reading}}; }

}  // namespace

// The parameters are taken by value because they are compared again after the await, when a
// caller's temporaries may be gone.
Task<request_result> supabase_client::leaderboard(std::string kind, std::int64_t page_index) {
  request_result result = co_await _request("/rest/v1/rpc/vaq_leaderboard", "POST", leaderboard_body(kind, page_index));
  if (!result.ok()) co_return result;
  const Json& reply = result.data;
  // The object test comes first because value() throws on other JSON types. The reply must repeat
  // the requested kind and page, so an answer to a different request is not shown as this one. A
  // rejected reply keeps its status but loses its data.
  if (!reply.is_object() || !reply.value("rows", Json()).is_array() || reply.value("kind", Json()) != Json(kind) ||
      page_of(reply) != page_index || !reply.value("has_more", Json()).is_boolean())
    co_return request_result{"排行榜响应异常。", nullptr, result.status};
  if (!rows_complete(reply["rows"])) co_return request_result{"排行榜条目异常。", nullptr, result.status};
  co_return result;
}

// Only the error text goes back to the caller; the reply's data is dropped.
Task<std::string> supabase_client::profile_upload(std::string kind, std::string bytes, std::int64_t expected) {
  request_result result =
      co_await _request("/functions/v1/vaq-profile-upload", "POST", upload_body(kind, bytes, expected));
  co_return result.error;
}

Task<std::string> supabase_client::tarot_interpret(std::string reading_id) {
  request_result result = co_await _request("/functions/v1/vaq-tarot", "POST", tarot_body(reading_id));
  co_return result.error;
}

}  // namespace vaq::services
