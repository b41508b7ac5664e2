// Sections: the JSON fetch · checks of the reply · the picture wait · the local copy · run.
#include "services/content_bootstrap.h"

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include "engine/core/task_scheduler.h"
#include "engine/core/work_pool.h"
#include "engine/io/encrypted_file.h"
#include "engine/io/files.h"
#include "engine/io/paths.h"
#include "services/card_art_cache.h"
#include "services/client_updates.h"
#include "services/client_version.h"
#include "services/connection_check.h"
#include "services/content_store.h"
#include "services/json_text.h"
#include "model/json.h"

#ifndef VAQ_CONTENT_PASSPHRASE
#define VAQ_CONTENT_PASSPHRASE "vaq-content-local-copy-2026-build18"
#endif

namespace vaq::services {

using vaq::engine::Json;
using vaq::engine::Task;

namespace {

constexpr const char* NO_CONTENT = "无法检查卡牌数据，请检查网络后重新检查。";
constexpr const char* BAD_LIST = "卡牌数据清单无效，请重新检查。";

void announce(client_updates& updates, const content_host& host, const char* message) {
  updates.content_message = message;
  updates.changed.emit();
  if (host.on_step) host.on_step(message);
}

// The first defect of the reply's outline, empty when the outline holds.
std::string outline_defect(const std::optional<Json>& reply) {
  if (!reply || !reply->is_object()) return NO_CONTENT;
  const auto version = reply->find("content_version");
  const auto files = reply->find("files");
  if (version == reply->end() || !version->is_string() || files == reply->end() || !files->is_array())
    return NO_CONTENT;
  for (const char* key : {"catalog", "economy", "station_config"}) {
    const auto member = reply->find(key);
    if (member == reply->end() || !member->is_object()) return "卡牌数据不完整，请重新检查。";
  }
  const auto release = reply->find("release_id");
  if (release == reply->end() || *release != Json("content-" + version->get<std::string>()))
    return "卡牌数据版本不一致，请重新检查。";
  return {};
}

// The addresses of the file list, nothing when an entry is malformed.
std::optional<std::set<std::string>> listed_addresses(const Json& files) {
  std::set<std::string> listed;
  for (const Json& entry : files) {
    const auto url = entry.is_object() ? entry.find("url") : entry.end();
    if (!entry.is_object() || url == entry.end() || !url->is_string()) return std::nullopt;
    listed.insert(url->get<std::string>());
  }
  return listed;
}

// The model's cards must each name a listed picture.
std::string listing_defect(const Json& files, const vaq::model::game_state& scratch) {
  const auto listed = listed_addresses(files);
  if (!listed) return BAD_LIST;
  for (const auto& entry : scratch.cards)
    if (!listed->contains(member_text(entry.card, "artwork"))) return "卡牌数据清单不完整，请重新检查。";
  return {};
}

// Whether the pictures may be on their way while the model checks the content: the list is not
// empty and every card of the reply's own catalog, as the model would hold it, names a listed
// picture. Any other reply is checked whole first, so its defects are found before a download.
bool may_fetch_while_checking(const Json& reply) {
  const Json& files = reply["files"];
  const Json& catalog = reply["catalog"];
  const auto cards = catalog.find("cards");
  if (files.empty() || cards == catalog.end() || !cards->is_array()) return false;
  const auto listed = listed_addresses(files);
  if (!listed) return false;
  for (const Json& card : *cards)
    if (!listed->contains(member_text(card, "artwork"))) return false;
  return true;
}

// Plain http only to the loopback service, as the connection check allows it.
bool loopback_address(const std::string& url) {
  if (!url.starts_with("http://")) return false;
  const auto path = url.find('/', 7);
  return is_loopback_project(path == std::string::npos ? url : url.substr(0, path));
}

// Bodies and header lists are built outside the coroutines: g++ 12 cannot keep literal
// initialiser lists in a coroutine frame.
std::vector<std::string> anonymous_headers(const std::string& key) {
  return {"apikey: " + key, "Content-Type: application/json"};
}

std::string data_folder(const content_host& host) {
  return host.data_dir.empty() ? vaq::engine::Paths::data_dir() : host.data_dir;
}

Task<bool> art_finished(card_art_cache& art, const vaq::engine::Clock& clock) {
  const std::int64_t deadline = clock.monotonic_ms() + content_bootstrap::ART_WAIT_MS;
  // The cache's work ends in frames of its own (a reply, a checked file), so nothing need poll.
  co_await vaq::engine::until_woken([&] { return !art.busy() || clock.monotonic_ms() >= deadline; }, deadline);
  for (const auto& [url, size] : art.batch)
    if (!art.completed.contains(url) || art.failures.contains(url)) co_return false;
  co_return true;
}

Task<void> sent_out(card_art_cache& art) {
  co_await vaq::engine::until_woken([&] { return !art.looking_at_list(); });
}

Json local_copy_of(const Json& reply) {
  return Json{{"content_version", reply["content_version"]},
              {"catalog", reply["catalog"]},
              {"economy", reply["economy"]},
              {"station_config", reply["station_config"]}};
}

// The copy in two halves: written beside the current one (prepare), then moved over it (commit),
// so it is written while the pictures come and replaces the old one only once they all did.
// Neither waits for the disk, whose flushes share it with everything else the device writes:
// the copy and its folder are synced after the step (settle_off_the_frame). The client never
// reads the copy back.
std::string prepare_copy(content_store* store, const std::string& data_dir, const Json& reply) {
  if (!store) return content_bootstrap::prepare_local_copy(data_dir, reply, false);
  if (store->prepare(reply, false)) return {};
  return store->last_error.empty() ? "无法保存卡牌数据，请检查设备存储空间。" : store->last_error;
}

std::string commit_copy(content_store* store, const std::string& data_dir) {
  if (!store) return content_bootstrap::commit_local_copy(data_dir, false);
  if (store->place()) return {};
  return store->last_error.empty() ? "无法保存卡牌数据，请检查设备存储空间。" : store->last_error;
}

void discard_copy(content_store* store, const std::string& data_dir) {
  if (store) store->discard();
  else vaq::engine::Files::remove(data_dir + "/content-current.part");
}

// The copy being written on a thread of its own: its error is read once `done` is set, which
// comes before the wake-up (a frame that wakes finds it); the thread's future keeps the step
// from ending before the thread does.
struct copy_writing {
  struct outcome {
    std::atomic<bool> done{false};
    std::string error;
  };
  std::shared_ptr<outcome> result = std::make_shared<outcome>();
  std::future<void> thread;
};

// Writing happens on a thread of its own, never in a frame; the reply goes with it and is freed
// there. Its end wakes the frame loop.
copy_writing prepare_off_the_frame(const content_host& host, Json reply) {
  const vaq::engine::TaskScheduler* scheduler = vaq::engine::detail::current_scheduler();
  vaq::engine::WakeSignalRef wake = scheduler ? scheduler->wake_signal() : nullptr;
  copy_writing writing;
  writing.thread = std::async(std::launch::async, [store = host.store, dir = data_folder(host), held = std::move(reply),
                                                   wake, result = writing.result]() mutable {
    const Json copy = std::move(held);
    result->error = prepare_copy(store, dir, copy);
    result->done.store(true, std::memory_order_release);
    if (wake) wake->wake();
  });
  return writing;
}

// Where the copy lies once it is in place.
std::string copy_path(const content_host& host) {
  return host.store ? host.store->path() : data_folder(host) + "/" + content_bootstrap::LOCAL_COPY;
}

// What the player need not wait for, on a thread of its own: syncing the copy and its folder
// to the disk, and freeing what is left of the throw-away model (a frame's worth of time).
void settle_off_the_frame(std::unique_ptr<vaq::model::game_state> model, std::string copy) {
  std::thread([gone = std::move(model), copy = std::move(copy)]() mutable {
    vaq::engine::Files::sync_file(copy);
    vaq::engine::Files::sync_directory_of(copy);
    gone.reset();
  }).detach();
}

Task<std::string> commit_off_the_frame(vaq::engine::WorkPool& pool, const content_host& host) {
  return pool.run<std::string>([store = host.store, dir = data_folder(host)] { return commit_copy(store, dir); });
}

Task<bool> discard_off_the_frame(vaq::engine::WorkPool& pool, const content_host& host) {
  return pool.run<bool>([store = host.store, dir = data_folder(host)] {
    discard_copy(store, dir);
    return true;
  });
}

Task<std::string> prepared(copy_writing& writing) {
  vaq::engine::WaitUntil written =
      vaq::engine::until_woken([&] { return writing.result->done.load(std::memory_order_acquire); });
  co_await written;
  co_return writing.result->error;
}

// Swapped, not assigned: the old content goes with the throw-away model, freed off the frame.
void install(vaq::model::game_state& from, vaq::model::game_state& into) {
  std::swap(into.catalog, from.catalog);
  std::swap(into.cards, from.cards);
  std::swap(into.economy, from.economy);
  std::swap(into.station_config, from.station_config);
  std::swap(into.pool, from.pool);
}

}  // namespace

// --- The JSON fetch ---

namespace {

vaq::engine::HttpExchange start_exchange(vaq::engine::HttpClient& http, std::string url, std::vector<std::string> headers,
                                         std::string method, std::string body) {
  vaq::engine::HttpRequest exchange_request;
  exchange_request.method = std::move(method);
  exchange_request.url = std::move(url);
  exchange_request.headers = std::move(headers);
  exchange_request.body = std::move(body);
  exchange_request.timeout_seconds = 25.0;
  exchange_request.max_body_bytes = content_bootstrap::REPLY_BYTES;
  exchange_request.allow_plain_http = loopback_address(exchange_request.url);
  return http.start(std::move(exchange_request));
}

Task<std::optional<Json>> reply_of(vaq::engine::HttpClient& http, vaq::engine::HttpExchange exchange) {
  Task<vaq::engine::HttpResponse> waiting = http.wait(exchange, 27.0);
  const auto reply = co_await std::move(waiting);
  exchange.cancel();
  if (!reply.ok() || reply.status != 200) co_return std::nullopt;
  co_return vaq::model::parse_json(reply.body);
}

}  // namespace

Task<std::optional<Json>> content_bootstrap::request(vaq::engine::HttpClient& http, std::string url,
                                                     std::vector<std::string> headers, std::string method,
                                                     std::string body) {
  Task<std::optional<Json>> reply =
      reply_of(http, start_exchange(http, std::move(url), std::move(headers), std::move(method), std::move(body)));
  co_return co_await std::move(reply);
}

bool content_bootstrap::fail(client_updates& updates, const std::string& message) {
  updates.content_message = message;
  updates.syncing_content = false;
  updates.changed.emit();
  return false;
}

namespace {

// reply_defect on a reply whose outline holds, without copying it: the members the model reads
// are lent to the record it checks and given back.
std::string content_defect(Json& reply, vaq::model::game_state& scratch) {
  Json candidate = Json::object();
  for (const char* key : {"catalog", "economy", "station_config"}) candidate[key] = std::move(reply[key]);
  for (const char* key : {"server_time", "friend_workshop"})
    if (const auto member = reply.find(key); member != reply.end()) candidate[key] = *member;
  candidate["state"] = scratch.fresh_state();
  candidate["pack_price"] = 50;
  std::string refused = scratch.validate_content_batch(candidate);
  for (const char* key : {"catalog", "economy", "station_config"}) reply[key] = std::move(candidate[key]);
  if (!refused.empty()) return refused;
  return listing_defect(reply["files"], scratch);
}

}  // namespace

std::string content_bootstrap::reply_defect(const std::optional<Json>& reply, vaq::model::game_state& scratch) {
  if (auto defect = outline_defect(reply); !defect.empty()) return defect;
  Json copy = *reply;
  return content_defect(copy, scratch);
}

// --- The local copy ---

std::string content_bootstrap::passphrase() { return VAQ_CONTENT_PASSPHRASE; }

std::string content_bootstrap::write_local_copy(const std::string& data_dir, const Json& reply) {
  if (std::string error = prepare_local_copy(data_dir, reply); !error.empty()) return error;
  return commit_local_copy(data_dir);
}

std::string content_bootstrap::prepare_local_copy(const std::string& data_dir, const Json& reply, bool durable) {
  const std::string part = data_dir + "/content-current.part";
  vaq::engine::Files::make_dirs(data_dir);
  const auto sealed = vaq::engine::EncryptedFile::seal(vaq::engine::to_json_text(local_copy_of(reply)), passphrase());
  if (!sealed.ok() || !vaq::engine::Files::write(part, sealed.value, durable).empty()) {
    vaq::engine::Files::remove(part);
    return "无法保存卡牌数据，请检查设备存储空间。";
  }
  return {};
}

std::string content_bootstrap::commit_local_copy(const std::string& data_dir, bool durable) {
  const std::string part = data_dir + "/content-current.part";
  const std::string copy = data_dir + "/" + LOCAL_COPY;
  if (!(durable ? vaq::engine::Files::move_replace(part, copy) : vaq::engine::Files::rename_over(part, copy)).empty()) {
    vaq::engine::Files::remove(part);
    return "无法保存卡牌数据，请重新检查。";
  }
  return {};
}

// --- The preparing gate ---

std::string content_bootstrap::gate_status(const client_updates& updates, const card_art_cache* art) {
  return updates.content_message + "\n" + (art ? art->progress_text() : std::string());
}

bool content_bootstrap::gate_retry_visible(const client_updates& updates) { return !updates.syncing_content; }

// --- Run ---

Task<bool> content_bootstrap::run(content_host host, client_updates& updates) {
  if (updates.syncing_content) co_return false;
  updates.syncing_content = true;
  announce(updates, host, "正在检查卡牌数据…");
  if (!host.http || !host.art || !host.new_model || !host.clock) co_return fail(updates, NO_CONTENT);

  vaq::engine::HttpExchange asked = start_exchange(
      *host.http, host.project_url + "/rest/v1/rpc/vaq_content_bootstrap", anonymous_headers(host.public_key), "POST", "{}");
  // The throw-away model reads the packaged data while the service answers; the reply's defects
  // are still told first.
  content_model scratch = host.new_model(data_folder(host) + "/content-validation-unused.json");
  Task<std::optional<Json>> replying = reply_of(*host.http, asked);
  std::optional<Json> reply = co_await std::move(replying);
  if (auto defect = outline_defect(reply); !defect.empty()) co_return fail(updates, defect);

  host.art->set_project_url(host.project_url);
  // The pictures come while the model checks the content (each file checked as it comes); a
  // refused content takes its list back.
  const bool early = may_fetch_while_checking(*reply) && host.art->prefetch((*reply)["files"]);
  if (early) {
    // The list's downloads reach the network before the checks keep this thread busy.
    Task<void> sent = sent_out(*host.art);
    co_await std::move(sent);
  }
  std::string refused;
  if (!scratch.error.empty() || !scratch.model) refused = scratch.error.empty() ? NO_CONTENT : scratch.error;
  else refused = content_defect(*reply, *scratch.model);
  if (!refused.empty()) {
    if (early) host.art->withdraw_list();
    co_return fail(updates, refused);
  }
  if (!early && (!host.art->prefetch((*reply)["files"]) || host.art->batch.empty())) co_return fail(updates, BAD_LIST);
  announce(updates, host, "正在更新卡牌数据…");
  const std::string version = (*reply)["content_version"].get<std::string>();
  copy_writing writing = prepare_off_the_frame(host, std::move(*reply));
  reply.reset();
  vaq::engine::WorkPool writer(1);
  Task<bool> pictures = art_finished(*host.art, *host.clock);
  const bool all_here = co_await std::move(pictures);
  Task<std::string> written = prepared(writing);
  const std::string write_error = co_await std::move(written);
  if (!all_here || !write_error.empty()) {
    Task<bool> discarding = discard_off_the_frame(writer, host);
    co_await std::move(discarding);
    if (!all_here) co_return fail(updates, "部分卡牌数据未能下载完成，请重新检查。");
  }

  if (host.on_step) host.on_step("正在保存卡牌数据…");
  if (!write_error.empty()) co_return fail(updates, write_error);
  Task<std::string> saving = commit_off_the_frame(writer, host);
  if (auto error = co_await std::move(saving); !error.empty()) co_return fail(updates, error);
  if (vaq::model::game_state* game = host.current_model ? host.current_model() : nullptr)
    install(*scratch.model, *game);
  settle_off_the_frame(std::move(scratch.model), copy_path(host));

  updates.content_version = version;
  updates.startup_ready = true;
  updates.syncing_content = false;
  announce(updates, host, "卡牌数据已是最新。");
  co_return true;
}

}  // namespace vaq::services
