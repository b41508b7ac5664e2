/*
 * Brings the shell's model up to date with the backend's card content and reports progress through
 * the update service. The reply is fetched, checked for shape and release id, and validated on a
 * scratch model before the live model is touched, so a failure leaves the running content as it
 * was. Each outcome clears `syncing_content` and emits `changed`, which lets listeners redraw and
 * offer a retry.
 */
#include "shell/content_bootstrap.h"

#include "engine/net/http_client.h"
#include "model/game_state.h"
#include "services/client_updates.h"
#include "services/connection_check.h"
#include "shell/main.h"

namespace vaq::shell {
namespace {

using vaq::engine::Json;

// Turns a transport error, a status other than 200 and unparsable text alike into a null value,
// which the object check in `run` then rejects with one message.
vaq::engine::Task<Json> fetch(main& host) {
  vaq::engine::HttpRequest request;
  request.method = "POST";
  request.url = host.cloud->project_url + "/rest/v1/rpc/vaq_content_bootstrap";
  request.headers = {"apikey: " + host.cloud->public_key, "Content-Type: application/json"};
  request.body = "{}";
  request.timeout_seconds = 25.0;
  request.max_body_bytes = 8'388'608;
  // Unencrypted HTTP is allowed only when the project address is loopback, as with a local
  // backend.
  request.allow_plain_http = vaq::services::is_loopback_project(host.cloud->project_url);
  const auto exchange = host.http().start(std::move(request));
  // The wait is two seconds longer than the request's own 25-second limit, so the request normally
  // times out first and reports it as a response.
  const auto response = co_await host.http().wait(exchange, 27.0);
  if (!response.ok() || response.status != 200) co_return Json();
  const auto parsed = Json::parse(response.body, nullptr, false);
  co_return parsed.is_discarded() ? Json() : parsed;
}

}  // namespace

// The flag is cleared before the signal so listeners already see the step as ended. It returns
// false so that `run` can end with it in one statement.
bool content_bootstrap::fail(vaq::services::client_updates& updates, const char* message) {
  updates.content_message = message;
  updates.syncing_content = false;
  updates.changed.emit();
  return false;
}

vaq::engine::Task<bool> content_bootstrap::run(main& host, vaq::services::client_updates& updates) {
  // A second call during a running step returns at once and leaves that step's message alone.
  if (updates.syncing_content) co_return false;
  updates.syncing_content = true;
  updates.content_message = "正在检查卡牌数据…";
  updates.changed.emit();
  Json reply = co_await fetch(host);
  if (!reply.is_object() || !reply.value("content_version", Json()).is_string() ||
      !reply.value("files", Json()).is_array())
    co_return fail(updates, "无法检查卡牌数据，请检查网络后重新检查。");
  for (const char* key : {"catalog", "economy", "station_config"})
    if (!reply.value(key, Json()).is_object()) co_return fail(updates, "卡牌数据不完整，请重新检查。");
  const std::string version = reply["content_version"].get<std::string>();
  // The two fields must agree: version "7" needs the release id "content-7".
  if (reply.value("release_id", Json()) != Json("content-" + version))
    co_return fail(updates, "卡牌数据版本不一致，请重新检查。");

  auto scratch = host.new_model("content-validation-unused.json");
  if (!scratch.error.empty()) {
    updates.content_message = scratch.error;
    co_return fail(updates, scratch.error.c_str());
  }
  Json batch = reply;
  batch["state"] = scratch.model->fresh_state();
  batch["pack_price"] = 50;
  // An empty string means the batch was accepted; otherwise the text becomes the message shown.
  const std::string refused = scratch.model->validate_content_batch(batch);
  if (!refused.empty()) co_return fail(updates, refused.c_str());

  updates.content_message = "正在更新卡牌数据…";
  updates.changed.emit();
  // Nothing is awaited between these copies, so no other task on this thread sees old and new
  // fields mixed.
  auto& game = *host.game;
  game.catalog = scratch.model->catalog;
  game.cards = scratch.model->cards;
  game.economy = scratch.model->economy;
  game.station_config = scratch.model->station_config;
  game.pool = scratch.model->pool;
  updates.content_version = version;
  updates.startup_ready = true;
  updates.content_message = "卡牌数据已是最新。";
  updates.syncing_content = false;
  updates.changed.emit();
  co_return true;
}

}  // namespace vaq::shell
