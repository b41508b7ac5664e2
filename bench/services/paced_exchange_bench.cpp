// One HTTP exchange at a time while frames are paced at 60 Hz, against plain curl sending the
// same request, in one run, to the real backend service in-process on loopback (its trivial
// routine vaq_client_update, so the figure is the client's own cost). The paced loop is the
// engine's FramePacer, as the window's loop runs it: a reply wakes it and resumes its task in
// that wake-up. "busy tree": a node processes every frame, so frames also come at 60 Hz (the
// shell's frame update does this today); "idle tree": nothing else needs frames.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <optional>

#include "bench/support/spread_reporter.h"
#include "engine/core/clock.h"
#include "engine/core/frame_pacer.h"
#include "engine/core/scene_tree.h"
#include "engine/net/http_client.h"
#include "server/tests/support/test_server.h"
#include "services/client_updates.h"
#include "services/client_version.h"
#include "services/login_diagnostics.h"
#include "services/supabase_client.h"

namespace {

using vaq::engine::Json;
using vaq::engine::Task;
namespace services = vaq::services;

// Both counters divide by this, so they stay per-exchange figures when the batch size changes.
constexpr int kExchanges = 200;
constexpr const char* PATH = "/rest/v1/rpc/vaq_client_update";

const Json& body() {
  static const Json b{{"p_platform", "linux-x64"}, {"p_channel", "stable"}};
  return b;
}

// Built on the first call and shared by every benchmark, so all rows talk to one service instance.
vaq::server::testing::TestServer& server() {
  static vaq::server::testing::TestServer s;
  return s;
}

// Plain curl and the bare engine client both send this list. The pipeline rows don't use it: they
// hand the key to `cloud.start` instead.
std::vector<std::string> headers() {
  return {"apikey: " + server().settings().publishable_key, "Content-Type: application/json",
          "X-Vaq-Build: " + std::to_string(services::client_version::BUILD),
          "X-Vaq-Platform: " + std::string(services::client_version::PLATFORM)};
}

// Keeps the reply's length but not its bytes, as nothing here reads the text. Returning `size * n`
// tells curl that the whole chunk was taken; a smaller count would abort the transfer with a write
// error.
std::size_t sink(char*, std::size_t size, std::size_t n, void* body) {
  static_cast<std::string*>(body)->append(size * n, ' ');
  return size * n;
}

// `seconds` covers the whole batch: 0.1 s over 200 exchanges gives 0.5 ms. The ratios in `main`
// look this counter up by name, so the two spellings must agree.
void report(benchmark::State& state, double seconds) {
  state.counters["ms_per_exchange"] = seconds * 1000.0 / kExchanges;
}

void BM_PlainCurl(benchmark::State& state) {
  CURL* easy = curl_easy_init();
  const std::string url = server().base_url() + PATH;
  const std::string text = body().dump();
  curl_slist* list = nullptr;
  // curl copies each string into the list, so the temporary vector may go once the loop ends.
  for (const auto& h : headers()) list = curl_slist_append(list, h.c_str());
  std::string reply;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  // curl keeps only the pointer here, so `text` has to outlive the last perform. Setting it also
  // makes the request a POST.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, text.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &sink);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // One handle serves the whole batch, which lets curl keep its connection open between exchanges.
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kExchanges; ++i) {
      reply.clear();
      if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("exchange failed");
    }
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  curl_slist_free_all(list);
  curl_easy_cleanup(easy);
}

enum class Through { engine_client, request_pipeline };
enum class Tree { busy, idle };

// The coroutine holds references, not copies, so the caller must keep every argument but `through`
// alive until `finished` is set. `failed` is sticky: one bad reply marks the batch, yet the
// remaining exchanges still run.
Task<void> exchanges(Through through, vaq::engine::HttpClient& http, services::supabase_client& cloud,
                     const vaq::engine::HttpRequest& request, bool& failed, bool& finished) {
  for (int i = 0; i < kExchanges; ++i) {
    if (through == Through::engine_client) {
      Task<vaq::engine::HttpResponse> fetch = http.fetch(request);
      const auto reply = co_await std::move(fetch);
      failed = failed || !reply.ok() || reply.status != 200;
    } else {
      // The last argument is the authenticated flag; this routine is called without an account.
      Task<services::request_result> call = cloud._request(PATH, "POST", body(), false);
      const auto result = co_await std::move(call);
      failed = failed || !result.ok();
    }
  }
  // Set last, as it ends the caller's frame loop.
  finished = true;
}

// kExchanges one after another from one task, the tree's frames paced by the engine.
void BM_Paced(benchmark::State& state, Through through, Tree kind) {
  vaq::engine::SystemClock clock;
  vaq::engine::SceneTree tree(clock);
  vaq::engine::HttpClient http;
  services::client_updates updates;
  services::login_diagnostics diagnostics{"/dev/null", clock};
  auto& cloud = tree.root().add<services::supabase_client>(clock, http, updates, diagnostics, nullptr);
  cloud.start({server().base_url(), server().settings().publishable_key});
  // The callback does nothing; having one is what makes the tree ask for every frame.
  if (kind == Tree::busy) tree.root().add<vaq::engine::Node>("Busy").set_process_callback([](double) {});
  vaq::engine::FramePacer pacer(tree, 60);
  vaq::engine::HttpRequest request;
  request.method = "POST";
  request.url = server().base_url() + PATH;
  request.headers = headers();
  request.body = body().dump();
  request.allow_plain_http = true;
  std::int64_t frames = 0;
  for (auto _ : state) {
    bool finished = false;
    bool failed = false;
    // Taken before the spawn, so starting the task counts too.
    const auto t0 = std::chrono::steady_clock::now();
    const std::uint64_t first_frame = tree.frame_count();
    tree.tasks().spawn(exchanges(through, http, cloud, request, failed, finished));
    // Waiting comes before the frame, so once a frame finishes the batch, no further wait is added
    // to the time.
    while (!finished) {
      pacer.wait();
      pacer.frame();
    }
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    frames = static_cast<std::int64_t>(tree.frame_count() - first_frame);
    if (failed) state.SkipWithError("an exchange failed");
  }
  // The cast comes before the division: 100 frames over 200 exchanges give 0.5, where whole
  // numbers would give 0.
  state.counters["frames_per_exchange"] = static_cast<double>(frames) / kExchanges;
}

}  // namespace

int main(int argc, char** argv) {
  // Must precede the first curl handle and any thread that may use curl.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Starts the service here instead of inside whichever benchmark runs first.
  server();
  vaq::bench::spread_reporter reporter;
  auto add = [](const char* name, auto fn) {
    // One iteration is already a full batch of exchanges; the three repetitions supply the spread.
    // Real time is used because much of an exchange is spent waiting, which processor time would
    // miss.
    benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
  };
  add("exchange/plain_curl", BM_PlainCurl);
  add("exchange/paced_engine_client/busy_tree",
      [](benchmark::State& s) { BM_Paced(s, Through::engine_client, Tree::busy); });
  add("exchange/paced_request_pipeline/busy_tree",
      [](benchmark::State& s) { BM_Paced(s, Through::request_pipeline, Tree::busy); });
  add("exchange/paced_request_pipeline/idle_tree",
      [](benchmark::State& s) { BM_Paced(s, Through::request_pipeline, Tree::idle); });
  // The library appends this to a row's name when the iteration count is fixed, so it has to
  // change along with `Iterations(1)` above.
  const std::string suffix = "/iterations:1";
  // These must match the names registered above without their `exchange/` prefix; the first
  // becomes `exchange/paced_engine_client/busy_tree/iterations:1`.
  for (const char* row : {"paced_engine_client/busy_tree", "paced_request_pipeline/busy_tree",
                          "paced_request_pipeline/idle_tree"})
    reporter.add_ratio(std::string(row) + " ÷ plain curl", {std::string("exchange/") + row + suffix, "ms_per_exchange"},
                       {"exchange/plain_curl" + suffix, "ms_per_exchange"});
  return vaq::bench::run_with_spread(argc, argv, reporter);
}
