// The release manifest: validation, adoption, the cache file and the release check.
#include "services/client_updates.h"

#include <cmath>

#include "engine/io/files.h"
#include "engine/io/paths.h"
#include "engine/net/http_client.h"
#include "model/json.h"
#include "services/client_version.h"
#include "services/connection_check.h"
#include "services/json_text.h"
#include "services/supabase_client.h"

namespace vaq::services {

using vaq::engine::Json;
using vaq::engine::Task;

namespace {

// Far below 2^53, so a double holds each whole number up to it exactly and the cast in whole()
// cannot overflow.
constexpr double LIMIT = 999'999'999.0;

// A whole number from 0 to 999,999,999, or nothing.
std::optional<std::int64_t> whole(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  // NaN and infinity are refused before the comparisons; 18.0 passes as 18, while 18.5 and -1 give
  // nothing.
  if (!std::isfinite(number) || number != std::floor(number) || number < 0 || number > LIMIT) return std::nullopt;
  return static_cast<std::int64_t>(number);
}

// A missing key and an unusable value both come back as nothing, so valid_manifest has one case to
// test.
std::optional<std::int64_t> whole_member(const Json& value, const char* key) {
  const auto found = value.find(key);
  return found == value.end() ? std::nullopt : whole(*found);
}

// Without `equal` any string passes, even an empty one.
bool text_member(const Json& value, const char* key, std::optional<std::string_view> equal = std::nullopt) {
  const auto found = value.find(key);
  if (found == value.end() || !found->is_string()) return false;
  return !equal || found->get<std::string>() == *equal;
}

// Built outside the coroutine: g++ 12 cannot keep literal initialiser lists in a coroutine frame.
vaq::engine::HttpRequest check_request(const supabase_client& cloud) {
  vaq::engine::HttpRequest request;
  request.method = "POST";
  request.url = cloud.project_url + "/rest/v1/rpc/vaq_client_update";
  request.headers = {"apikey: " + cloud.public_key, "Content-Type: application/json"};
  request.body = vaq::engine::to_json_text(
      Json{{"p_platform", client_version::PLATFORM}, {"p_channel", client_version::CHANNEL}});
  request.timeout_seconds = 8.0;
  request.max_body_bytes = 131'072;
  request.allow_plain_http = is_loopback_project(cloud.project_url);
  return request;
}

}  // namespace

void client_updates::attach(vaq::engine::HttpClient& http, card_art_cache* art, vaq::engine::Browser* browser,
                            std::string data_dir) {
  // The pointers are kept without ownership, so the objects must outlive their use here.
  // `data_dir_` has to be set before the read below, because cache_path() builds on it.
  http_ = &http;
  art_ = art;
  browser_ = browser;
  data_dir_ = std::move(data_dir);
  auto text = vaq::engine::Files::read(cache_path(), 1'048'576);
  if (!text.ok()) return;
  // The model's reader refuses nesting that copying or writing the manifest could not survive.
  const auto cached = vaq::model::parse_json(text.value);
  // A required update found in an earlier run blocks routine calls from the first moment.
  if (cached && valid_manifest(*cached)) adopt(*cached);
}

std::string client_updates::cache_path() const {
  return (data_dir_.empty() ? vaq::engine::Paths::data_dir() : data_dir_) + "/" + CACHE_FILE;
}

bool client_updates::valid_manifest(const Json& value) {
  if (!value.is_object()) return false;
  const auto schema = whole_member(value, "manifest_schema");
  const auto sequence = whole_member(value, "release_sequence");
  const auto build = whole_member(value, "client_build");
  const auto min_build = whole_member(value, "min_client_build");
  // The optionals are tested before they are dereferenced. A manifest whose minimum exceeds its
  // own build, such as minimum 19 with build 18, is refused.
  if (!schema || *schema != 1 || !sequence || !build || !min_build || *min_build > *build) return false;
  if (!text_member(value, "platform", client_version::PLATFORM) || !text_member(value, "channel", client_version::CHANNEL))
    return false;
  if (!text_member(value, "client_version")) return false;
  return !value.contains("notes") || value["notes"].is_string();
}

// Call only with a manifest that valid_manifest accepted: the optionals are dereferenced
// unchecked.
void client_updates::adopt(const Json& valid) {
  manifest = valid;
  seen_sequence = *whole_member(valid, "release_sequence");
  // With BUILD at 18, a minimum of 19 makes the update required and a minimum of 18 does not.
  required = *whole_member(valid, "min_client_build") > client_version::BUILD;
}

void client_updates::write_cache() const {
  // cache_path() puts a "/" before the file name, so rfind finds one and the part before it is the
  // folder.
  const std::string path = cache_path();
  vaq::engine::Files::make_dirs(path.substr(0, path.rfind('/')));
  (void)vaq::engine::Files::write_atomic(path, vaq::engine::to_json_text(manifest));
}

void client_updates::mark_update_required() {
  required = true;
  message = UPDATE_REQUIRED_TEXT;
  changed.emit();
}

// fetch_content_resources compares its own version with this one after its wait, so a change here
// makes it drop an older list.
void client_updates::accept_content(const Json& data) {
  content_version = member_text(data, "content_version");
  content_message = "卡牌数据已同步。";
  changed.emit();
}

void client_updates::take_release_reply(const vaq::engine::HttpResponse& reply) {
  // Set first, so a failed request, an unreadable body or a manifest with a lower sequence leaves
  // this text standing.
  message = "暂时无法检查更新，可稍后重试。";
  if (!reply.ok() || reply.status != 200) return;
  const auto parsed = vaq::model::parse_json(reply.body);
  // An equal sequence is adopted again: after 7, another 7 is taken and 6 is refused.
  // valid_manifest must come first, since it guarantees the dereferenced sequence.
  if (parsed && valid_manifest(*parsed) && *whole_member(*parsed, "release_sequence") >= seen_sequence) {
    adopt(*parsed);
    if (required) message = UPDATE_REQUIRED_TEXT;
    else if (*whole_member(*parsed, "client_build") > client_version::BUILD)
      message = "发现新版本：" + (*parsed)["client_version"].get<std::string>();
    else message = "当前已是最新版本。";
    write_cache();
  } else if (parsed && parsed->is_object() && parsed->empty()) {
    // An empty object is the reply for no published release; the adopted manifest and `required`
    // stay as they were.
    message = "暂未发布客户端更新。";
  }
}

Task<void> client_updates::check(supabase_client& cloud) {
  // Nothing suspends between this test and setting the flag, so a second call during a check
  // returns without a request or a signal.
  if (checking || !http_) co_return;
  checking = true;
  message = "正在检查更新…";
  changed.emit();
  auto exchange = http_->start(check_request(cloud));
  // One second longer than the request's own 8-second timeout, so the request normally ends first.
  const auto reply = co_await http_->wait(exchange, 9.0);
  take_release_reply(reply);
  exchange.cancel();
  // Cleared before the signal, so listeners see the outcome and the finished state together.
  checking = false;
  changed.emit();
}

}  // namespace vaq::services
