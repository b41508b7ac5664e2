// The update service's content side: the artwork list of each new content version, the content
// step run again from the settings dialog, and the dialog's summary.
#include <cstdio>

#include "engine/net/http_client.h"
#include "services/card_art_cache.h"
#include "services/client_updates.h"
#include "services/connection_check.h"
#include "services/supabase_client.h"

namespace vaq::services {

using vaq::engine::Json;
using vaq::engine::Task;

namespace {

vaq::engine::HttpRequest resources_request(const supabase_client& cloud, const std::string& version) {
  vaq::engine::HttpRequest request;
  request.method = "POST";
  request.url = cloud.project_url + "/rest/v1/rpc/vaq_content_resources";
  request.headers = {"apikey: " + cloud.public_key, "Content-Type: application/json"};
  request.body = vaq::engine::to_json_text(Json{{"p_content_version", version}});
  request.timeout_seconds = 8.0;
  request.max_body_bytes = 2'097'152;
  request.allow_plain_http = is_loopback_project(cloud.project_url);
  return request;
}

bool listing_matches(const std::optional<Json>& reply, const std::string& version) {
  if (!reply || !reply->is_object()) return false;
  return reply->value("content_version", Json()) == Json(version) &&
         reply->value("release_id", Json()) == Json("content-" + version) && reply->value("files", Json()).is_array();
}

}  // namespace

void client_updates::content_resources(supabase_client& cloud, const std::string& version) {
  // The fetch belongs to the backend client: it ends with it.
  static_cast<vaq::engine::Node&>(cloud).start(fetch_content_resources(cloud, version));
}

Task<void> client_updates::fetch_content_resources(supabase_client& cloud, std::string version) {
  if (!http_) co_return;
  auto exchange = http_->start(resources_request(cloud, version));
  const auto reply = co_await http_->wait(exchange, 9.0);
  exchange.cancel();
  std::optional<Json> parsed;
  if (reply.ok() && reply.status == 200) parsed = vaq::engine::parse_json(reply.body);
  // A list for a version that a newer record has replaced meanwhile is dropped.
  if (version == content_version && listing_matches(parsed, version)) {
    if (art_) {
      art_->set_project_url(cloud.project_url);
      (void)art_->prefetch((*parsed)["files"]);
    }
    co_return;
  }
  if (cloud.resources_requested == version) {
    cloud.resources_requested.clear();
    content_message = "卡牌数据清单暂未下载成功，下次同步会自动重试。";
    changed.emit();
  }
}

Task<bool> client_updates::sync_content(content_host host) {
  co_return co_await content_bootstrap::run(std::move(host), *this);
}

std::string client_updates::summary() const {
  const std::string progress = art_ ? art_->progress_text() : "卡牌数据 0 / 0 · 0.0 / 0.0 MB";
  return "内容版本：" + (content_version.empty() ? std::string("尚未同步") : content_version) + "\n" +
         content_message + "\n" + progress;
}

}  // namespace vaq::services
