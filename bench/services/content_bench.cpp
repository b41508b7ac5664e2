// The start-up content step, cold (empty per-user folder: the content reply and every card
// picture over loopback, verified and written to the disk cache) against a warm start (the same
// pictures found on disk and verified again), in one run, against the real backend service
// in-process with the build's published content release. Packaged picture copies are hidden so
// the cold step really downloads.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "engine/io/paths.h"
#include "engine/net/http_client.h"
#include "model/disk_store.h"
#include "model/fixed_clock.h"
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

struct Backend {
  vaq::server::testing::TestServer server{{}, false};
  std::string resources = vaq::server::testing::make_temp_dir("vaq-content-bench-res-");

  Backend() {
    vaq::server::Release release;
    if (auto e = vaq::server::read_release_dir(VAQ_CONTENT_RELEASE_DIR, release); !e.empty()) throw std::runtime_error(e);
    if (auto e = vaq::server::ContentService::publish(server.app().db(), server.settings().data_dir, release,
                                                      VAQ_CONTENT_RELEASE_DIR, server.clock().unix_seconds());
        !e.empty())
      throw std::runtime_error(e);
    // The packaged data without the packaged picture copies.
    fs::create_directory_symlink(fs::path(VAQ_RESOURCE_DIR) / "data", fs::path(resources) / "data");
    ::setenv("VAQ_RESOURCE_DIR", resources.c_str(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // a publish is noticed within a second
  }
};

Backend& backend() {
  static Backend b;
  return b;
}

// One content step in a fresh client (new tree, new cache, nothing in memory) on `data_dir`.
bool run_step(const std::string& data_dir, std::int64_t& downloads) {
  vaq::engine::SystemClock clock;
  vaq::engine::SceneTree tree(clock);
  vaq::engine::HttpClient http;
  services::client_updates updates;
  vaq::model::DiskStore disk;
  vaq::model::FixedClock model_clock(1767225600.0);
  vaq::model::FixedSeedSource seeds;
  services::content_store store(data_dir);
  auto& art = tree.root().add<services::card_art_cache>(http, data_dir);
  services::content_host host;
  host.project_url = backend().server.base_url();
  host.public_key = backend().server.settings().publishable_key;
  host.http = &http;
  host.clock = &clock;
  host.art = &art;
  host.new_model = [&](const std::string& path) {
    vaq::model::ModelDeps deps{&disk, &model_clock, &seeds, backend().resources, data_dir};
    services::content_model out{std::make_unique<vaq::model::game_state>(std::move(deps)), {}};
    out.error = out.model->initialize(path);
    return out;
  };
  host.store = &store;
  host.data_dir = data_dir;
  std::optional<bool> result;
  tree.tasks().spawn([](services::content_host h, services::client_updates& u,
                        std::optional<bool>& into) -> vaq::engine::Task<void> {
    into = co_await services::content_bootstrap::run(std::move(h), u);
  }(host, updates, result));
  while (!result) {
    tree.frame();
    std::this_thread::yield();
  }
  downloads = art.downloads_started;
  return *result;
}

void BM_ColdContentStep(benchmark::State& state) {
  backend();
  std::int64_t downloads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dir = vaq::server::testing::make_temp_dir("vaq-content-bench-cold-");
    state.ResumeTiming();
    if (!run_step(dir, downloads)) state.SkipWithError("content step failed");
    state.PauseTiming();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  state.counters["pictures_downloaded"] = static_cast<double>(downloads);
}

void BM_WarmContentStep(benchmark::State& state) {
  backend();
  const std::string dir = vaq::server::testing::make_temp_dir("vaq-content-bench-warm-");
  std::int64_t downloads = 0;
  if (!run_step(dir, downloads)) state.SkipWithError("first content step failed");
  for (auto _ : state)
    if (!run_step(dir, downloads)) state.SkipWithError("content step failed");
  state.counters["pictures_downloaded"] = static_cast<double>(downloads);
  fs::remove_all(dir);
}

BENCHMARK(BM_ColdContentStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WarmContentStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
