// Per request: the backend client's pipeline (gate, refresh check, stale checks, one exchange,
// JSON parse, foil-name cleaning) against the bare frame-pumped HTTP client sending the same
// request, in one run, against the real backend service on loopback. Two replies: the full game
// record of a fresh account and the tiny answer of the release check.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "engine/net/http_client.h"
#include "model/foil_patterns.h"
#include "services/client_updates.h"
#include "services/connection_check.h"
#include "services/client_version.h"
#include "services/login_diagnostics.h"
#include "services/supabase_client.h"
#include "server/tests/support/test_server.h"

namespace {

using vaq::engine::Json;
using vaq::engine::Task;
namespace services = vaq::services;

struct Rig {
  vaq::server::testing::TestServer server;
  vaq::server::testing::TestServer::Account account = server.new_account();
  vaq::engine::SystemClock clock;
  vaq::engine::SceneTree tree{clock};
  vaq::engine::HttpClient http;
  services::client_updates updates;
  services::login_diagnostics diagnostics{"/dev/null", clock};
  services::supabase_client* cloud = nullptr;

  Rig() {
    cloud = &tree.root().add<services::supabase_client>(clock, http, updates, diagnostics, nullptr);
    cloud->start({server.base_url(), server.settings().publishable_key});
    cloud->token = account.access_token;
    cloud->user_id = account.user_id;
  }

  vaq::engine::HttpRequest raw_request(const std::string& path, const Json& body, bool authenticated) const {
    vaq::engine::HttpRequest request;
    request.method = "POST";
    request.url = server.base_url() + path;
    request.headers = {"apikey: " + server.settings().publishable_key, "Content-Type: application/json",
                       "X-Vaq-Build: " + std::to_string(services::client_version::BUILD),
                       "X-Vaq-Platform: " + std::string(services::client_version::PLATFORM)};
    if (authenticated) request.headers.push_back("Authorization: Bearer " + account.access_token);
    request.body = body.dump();
    request.allow_plain_http = true;
    return request;
  }

  template <typename T>
  T run(Task<T> task) {
    auto result = std::make_shared<std::optional<T>>();
    tree.tasks().spawn(store(std::move(task), result));
    while (!result->has_value()) tree.frame();
    return std::move(**result);
  }

  template <typename T>
  static Task<void> store(Task<T> task, std::shared_ptr<std::optional<T>> into) {
    *into = co_await std::move(task);
  }
};

Rig& rig() {
  static Rig shared;
  return shared;
}

struct Call {
  const char* path;
  Json body;
  bool authenticated;
};

Call game_sync() { return {"/rest/v1/rpc/vaq_game", Json{{"p_action", "sync"}}, true}; }
Call release_check() {
  return {"/rest/v1/rpc/vaq_client_update", Json{{"p_platform", "linux-x64"}, {"p_channel", "stable"}}, false};
}

// One raw exchange and one pipeline request per iteration, timed apart, so both meet the same
// machine load; the counters are the mean microseconds of each and their difference.
void pipeline_vs_raw(benchmark::State& state, Call call) {
  using clock = std::chrono::steady_clock;
  Rig& r = rig();
  const auto request = r.raw_request(call.path, call.body, call.authenticated);
  double raw_seconds = 0;
  double pipeline_seconds = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    auto response = r.run(r.http.wait(r.http.start(request), 17.0));
    const auto t1 = clock::now();
    auto result = r.run(r.cloud->_request(call.path, "POST", call.body, call.authenticated));
    const auto t2 = clock::now();
    if (!response.ok() || response.status != 200) state.SkipWithError("raw exchange failed");
    if (!result.ok()) state.SkipWithError(result.error.c_str());
    raw_seconds += std::chrono::duration<double>(t1 - t0).count();
    pipeline_seconds += std::chrono::duration<double>(t2 - t1).count();
    bytes = response.body.size();
    benchmark::DoNotOptimize(result);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_us"] = raw_seconds / n * 1e6;
  state.counters["pipeline_us"] = pipeline_seconds / n * 1e6;
  state.counters["overhead_us"] = (pipeline_seconds - raw_seconds) / n * 1e6;
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}

// The part of the difference any caller would pay: reading the reply.
void parse_and_clean(benchmark::State& state, Call call) {
  Rig& r = rig();
  const auto reply = r.run(r.http.wait(r.http.start(r.raw_request(call.path, call.body, call.authenticated)), 17.0));
  for (auto _ : state) {
    auto data = vaq::engine::parse_json(reply.body);
    if (data) vaq::model::foil_patterns::normalize_names(*data);
    benchmark::DoNotOptimize(data);
  }
}

// The connection check that every exchange runs.
void connection_check(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state) benchmark::DoNotOptimize(services::validate_config(r.cloud->project_url, r.cloud->public_key));
}

BENCHMARK_CAPTURE(pipeline_vs_raw, game_record, game_sync())->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_CAPTURE(pipeline_vs_raw, release_check, release_check())->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_CAPTURE(parse_and_clean, game_record, game_sync())->Unit(benchmark::kMicrosecond);
BENCHMARK(connection_check)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
