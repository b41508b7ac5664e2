// The start-up content step against the real backend service in-process with the build's
// published content release (68 pictures), in one run:
// - cold: an empty per-user folder, so the content reply and every picture come over loopback,
//   against plain curl fetching the same reply and the same files into files (one connection,
//   one after another; and four at a time, as the cache may);
// - warm: every picture already in the disk cache;
// - the client's memory: the real client program (vaqcard) runs the step, cold and warm, and
//   its peak resident size is read when it exits.
// The client's loop is the engine's frame pacer at 60 Hz with a node that needs every frame, as
// the shell's frame update does; the longest frame is reported. Packaged picture copies are
// hidden so the cold step really downloads.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "bench/support/spread_reporter.h"
#include "engine/core/clock.h"
#include "engine/core/frame_pacer.h"
#include "engine/core/scene_tree.h"
#include "engine/io/paths.h"
#include "engine/net/http_client.h"
#include "model/disk_store.h"
#include "model/fixed_clock.h"
#include "model/json.h"
#include "model/seed_source.h"
#include "server/content/content_service.h"
#include "server/content/release.h"
#include "server/tests/support/test_server.h"
#include "services/card_art_cache.h"
#include "services/client_updates.h"
#include "services/content_bootstrap.h"
#include "services/content_store.h"

namespace {

namespace fs = std::filesystem;
namespace services = vaq::services;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct Backend {
  vaq::server::testing::TestServer server{{}, false};
  std::string resources = vaq::server::testing::make_temp_dir("vaq-content-bench-res-");
  std::vector<std::string> picture_urls;

  Backend() {
    vaq::server::Release release;
    if (auto e = vaq::server::read_release_dir(VAQ_CONTENT_RELEASE_DIR, release); !e.empty()) throw std::runtime_error(e);
    if (auto e = vaq::server::ContentService::publish(server.app().db(), server.settings().data_dir, release,
                                                      VAQ_CONTENT_RELEASE_DIR, server.clock().unix_seconds());
        !e.empty())
      throw std::runtime_error(e);
    // The packaged data without the packaged picture copies.
    fs::create_symlink(fs::path(VAQ_RESOURCE_DIR) / "data", fs::path(resources) / "data");
    fs::create_symlink(fs::path(VAQ_RESOURCE_DIR) / "config", fs::path(resources) / "config");
    const fs::path assets = fs::path(resources) / "assets";
    fs::create_directories(assets / "cards");
    for (const auto& entry : fs::directory_iterator(fs::path(VAQ_RESOURCE_DIR) / "assets"))
      if (entry.path().filename() != "cards") fs::create_symlink(entry.path(), assets / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(fs::path(VAQ_RESOURCE_DIR) / "assets" / "cards"))
      if (entry.path().filename() != "content") fs::create_symlink(entry.path(), assets / "cards" / entry.path().filename());
    ::setenv("VAQ_RESOURCE_DIR", resources.c_str(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // a publish is noticed within a second
    for (const auto& file : release.files)
      picture_urls.push_back(server.base_url() + "/storage/v1/object/public/card-art/" + file.name);
    warm_up();
  }

  // The service's first content reply is built once and kept: asked for here, so whichever
  // measure runs first does not pay for it alone.
  void warm_up() const {
    CURL* easy = curl_easy_init();
    const std::string url = server.base_url() + "/rest/v1/rpc/vaq_content_bootstrap";
    const std::string key = "apikey: " + server.settings().publishable_key;
    curl_slist* headers = curl_slist_append(nullptr, key.c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "{}");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char*, std::size_t size, std::size_t n, void*) { return size * n; });
    curl_easy_perform(easy);
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
  }
};

Backend& backend() {
  static Backend b;
  return b;
}

// --- The step in the client's own loop ---

struct StepRun {
  bool ok = false;
  std::int64_t downloads = 0;
  double longest_frame_ms = 0;
};

vaq::engine::Task<void> step_task(services::content_host host, services::client_updates& updates,
                                  std::optional<bool>& into) {
  vaq::engine::Task<bool> step = services::content_bootstrap::run(std::move(host), updates);
  into = co_await std::move(step);
}

// A fresh client (new tree, new cache, nothing in memory) on `data_dir`, as the program is when
// its content step starts: its HTTP client, scene tree and card art cache were made at start-up
// (the network thread runs) and outlive the step, and its own game model was initialised from
// the packaged data; the step installs the content into that model.
struct Client {
  vaq::engine::SystemClock clock;
  vaq::engine::SceneTree tree{clock};
  vaq::engine::HttpClient http;
  services::client_updates updates;
  vaq::model::DiskStore disk;
  vaq::model::FixedClock model_clock{1767225600.0};
  vaq::model::FixedSeedSource seeds;
  std::string data_dir;
  services::content_store store{data_dir};
  services::card_art_cache& art;
  services::content_model game;

  explicit Client(std::string dir)
      : data_dir(std::move(dir)), art(tree.root().add<services::card_art_cache>(http, data_dir)) {
    tree.root().add<vaq::engine::Node>("EveryFrame").set_process_callback([](double) {});
    game = new_model(data_dir + "/progress.json");
  }

  services::content_model new_model(const std::string& path) {
    vaq::model::ModelDeps deps{&disk, &model_clock, &seeds, backend().resources, data_dir};
    services::content_model out{std::make_unique<vaq::model::game_state>(std::move(deps)), {}};
    out.error = out.model->initialize(path);
    return out;
  }

  // One content step in the client's own loop.
  StepRun run_step() {
    services::content_host host;
    host.project_url = backend().server.base_url();
    host.public_key = backend().server.settings().publishable_key;
    host.http = &http;
    host.clock = &clock;
    host.art = &art;
    host.new_model = [this](const std::string& path) { return new_model(path); };
    host.current_model = [this] { return game.model.get(); };
    host.store = &store;
    host.data_dir = data_dir;
    const auto begun = Clock::now();
    host.on_step = [begun](const std::string& step) {
      if (std::getenv("VAQ_BENCH_STEPS")) std::fprintf(stderr, "%8.2f ms %s\n", seconds_since(begun) * 1000.0, step.c_str());
    };
    std::optional<bool> result;
    vaq::engine::FramePacer pacer(tree, 60);
    StepRun run;
    tree.tasks().spawn(step_task(host, updates, result));
    while (!result) {
      const auto t0 = Clock::now();
      pacer.frame();
      const double frame_ms = seconds_since(t0) * 1000.0;
      if (std::getenv("VAQ_BENCH_STEPS") && frame_ms > 8)
        std::fprintf(stderr, "%8.2f ms: a frame of %.2f ms\n", seconds_since(begun) * 1000.0, frame_ms);
      run.longest_frame_ms = std::max(run.longest_frame_ms, frame_ms);
      if (!result) pacer.wait();
    }
    run.ok = *result;
    run.downloads = art.downloads_started;
    return run;
  }
};

// One content step in a fresh client on `data_dir`; only the step is timed.
StepRun timed_step(benchmark::State& state, const std::string& data_dir) {
  state.PauseTiming();
  auto client = std::make_unique<Client>(data_dir);
  state.ResumeTiming();
  StepRun run = client->run_step();
  state.PauseTiming();
  client.reset();
  state.ResumeTiming();
  return run;
}

void BM_ColdContentStep(benchmark::State& state) {
  backend();
  StepRun run;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dir = vaq::server::testing::make_temp_dir("vaq-content-bench-cold-");
    state.ResumeTiming();
    run = timed_step(state, dir);
    if (!run.ok) state.SkipWithError("content step failed");
    state.PauseTiming();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  state.counters["pictures_downloaded"] = static_cast<double>(run.downloads);
  state.counters["longest_frame_ms"] = run.longest_frame_ms;
}

void BM_WarmContentStep(benchmark::State& state) {
  backend();
  const std::string dir = vaq::server::testing::make_temp_dir("vaq-content-bench-warm-");
  if (!Client(dir).run_step().ok) state.SkipWithError("first content step failed");
  StepRun run;
  for (auto _ : state) {
    run = timed_step(state, dir);
    if (!run.ok) state.SkipWithError("content step failed");
  }
  state.counters["pictures_downloaded"] = static_cast<double>(run.downloads);
  state.counters["longest_frame_ms"] = run.longest_frame_ms;
  fs::remove_all(dir);
}

// --- Plain curl: the same reply and files ---

std::size_t to_file(char* data, std::size_t size, std::size_t n, void* file) {
  return std::fwrite(data, size, n, static_cast<std::FILE*>(file)) * size;
}

void BM_PlainCurl(benchmark::State& state) {
  const auto parallel = static_cast<std::size_t>(state.range(0));
  backend();
  const std::string bootstrap = backend().server.base_url() + "/rest/v1/rpc/vaq_content_bootstrap";
  const std::string key = "apikey: " + backend().server.settings().publishable_key;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dir = vaq::server::testing::make_temp_dir("vaq-content-bench-curl-");
    state.ResumeTiming();
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(parallel));
    curl_slist* headers = curl_slist_append(nullptr, key.c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    // The next file goes out as one ends, `parallel` at most in flight: with them all added at
    // once, this curl leaves a handle waiting for a free connection until its poll times out.
    struct Fetch {
      std::string url, path;
      bool post = false;
    };
    std::deque<Fetch> waiting;
    waiting.push_back({bootstrap, dir + "/content.json", true});
    for (std::size_t i = 0; i < backend().picture_urls.size(); ++i)
      waiting.push_back({backend().picture_urls[i], dir + "/" + std::to_string(i) + ".bin", false});
    std::map<CURL*, std::FILE*> files;
    auto add_next = [&] {
      const Fetch f = std::move(waiting.front());
      waiting.pop_front();
      CURL* easy = curl_easy_init();
      std::FILE* file = std::fopen(f.path.c_str(), "wb");
      curl_easy_setopt(easy, CURLOPT_URL, f.url.c_str());
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &to_file);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
      if (f.post) {
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "{}");
      }
      curl_multi_add_handle(multi, easy);
      files.emplace(easy, file);
    };
    while (files.size() < parallel && !waiting.empty()) add_next();
    while (!files.empty()) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      bool ended = false;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (msg->data.result != CURLE_OK || status != 200) state.SkipWithError("a download failed");
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        std::fclose(files[easy]);
        files.erase(easy);
        if (!waiting.empty()) add_next();
        ended = true;
      }
      if (!ended && !files.empty()) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    curl_slist_free_all(headers);
    curl_multi_cleanup(multi);
    state.PauseTiming();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  state.counters["files"] = static_cast<double>(backend().picture_urls.size() + 1);
}

// --- The client program's memory ---

// Runs vaqcard on `data_dir` for `frames` frames against the backend; its peak resident size.
double client_peak_mib(const std::string& data_dir, int frames, std::string& outcome) {
  fs::create_directories(data_dir);
  std::ofstream(data_dir + "/supabase_connection.json")
      << vaq::model::dump_json(vaq::model::Json{{"url", backend().server.base_url()},
                                                {"publishable_key", backend().server.settings().publishable_key}});
  int out[2];
  if (::pipe(out) != 0) return 0;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string count = std::to_string(frames);
    ::execl(VAQ_CLIENT_PROGRAM, VAQ_CLIENT_PROGRAM, "--data-dir", data_dir.c_str(), "--frames", count.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  char buffer[512];
  outcome.clear();
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) outcome.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  while (!outcome.empty() && outcome.back() == '\n') outcome.pop_back();
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ClientMemory(benchmark::State& state, bool warm) {
  backend();
  const std::string dir = vaq::server::testing::make_temp_dir("vaq-content-bench-client-");
  std::string outcome;
  if (warm) client_peak_mib(dir, 300, outcome);
  double peak = 0;
  for (auto _ : state) peak = client_peak_mib(dir + (warm ? "" : "/" + std::to_string(std::rand())), 300, outcome);
  if (outcome.find("gate gone") == std::string::npos) state.SkipWithError(("content step not done: " + outcome).c_str());
  state.counters["peak_resident_mib"] = peak;
  fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  vaq::bench::spread_reporter reporter;
  auto each = [](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
  };
  each(benchmark::RegisterBenchmark("content/cold_step", BM_ColdContentStep));
  each(benchmark::RegisterBenchmark("content/plain_curl_one_at_a_time", BM_PlainCurl)->Arg(1));
  each(benchmark::RegisterBenchmark("content/plain_curl_four_at_a_time", BM_PlainCurl)->Arg(4));
  each(benchmark::RegisterBenchmark("content/warm_step", BM_WarmContentStep));
  each(benchmark::RegisterBenchmark("content/client_memory_cold", [](benchmark::State& s) { BM_ClientMemory(s, false); }));
  each(benchmark::RegisterBenchmark("content/client_memory_warm", [](benchmark::State& s) { BM_ClientMemory(s, true); }));
  const std::string cold = "content/cold_step/iterations:1";
  reporter.add_ratio("cold step ÷ curl one at a time", {cold}, {"content/plain_curl_one_at_a_time/1/iterations:1"});
  reporter.add_ratio("cold step ÷ curl four at a time", {cold}, {"content/plain_curl_four_at_a_time/4/iterations:1"});
  return vaq::bench::run_with_spread(argc, argv, reporter);
}
