// The station page's render step (the old view freed, the new one built, laid out and painted)
// for the lobby, the pool list and the results of a ten-ticket trip (50 cards), in a landscape
// and a portrait window, with the packaged trial model (the render step asks for no signed-in
// player; only navigation does).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/io/paths.h"
#include "engine/net/http_client.h"
#include "engine/testing/driver.h"
#include "features/station_workshop/station_view_entry.h"
#include "model/disk_store.h"
#include "model/os_seed_source.h"
#include "services/client_updates.h"
#include "services/login_diagnostics.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;

struct station_rig {
  explicit station_rig(Vec2 window) : driver(window) {
    folder = std::filesystem::temp_directory_path() / ("vaq-station-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Paths::set_data_dir(folder.string());
    diagnostics = std::make_unique<vaq::services::login_diagnostics>((folder / "log.json").string(), driver.clock());
    model_clock = std::make_unique<vaq::shell::engine_model_clock>(driver.clock());
    vaq::shell::shell_deps deps;
    deps.clock = &driver.clock();
    deps.model_clock = model_clock.get();
    deps.http = &http;
    deps.updates = &updates;
    deps.diagnostics = diagnostics.get();
    deps.files = &files;
    deps.seeds = &seeds;
    deps.data_dir = folder.string();
    const char* root = std::getenv("VAQ_RESOURCE_DIR");
    deps.resource_root = root ? root : VAQ_RESOURCE_DIR;
    // An unreachable backend: the content step fails at once and the packaged data stays.
    deps.connection = vaq::services::connection_settings{"http://127.0.0.1:9", "bench"};
    auto made = std::make_unique<vaq::shell::main>(std::move(deps));
    shell = made.get();
    shell->pages.add("神秘车站", vaq::features::station_view_entry());
    driver.root().add_child(std::move(made));
    for (int i = 0; i < 200 && updates.syncing_content; ++i) driver.frame();
    driver.frame(3);
  }
  ~station_rig() {
    driver.root().clear_children();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::filesystem::path folder;
  Driver driver;
  HttpClient http;
  vaq::services::client_updates updates;
  std::unique_ptr<vaq::services::login_diagnostics> diagnostics;
  std::unique_ptr<vaq::shell::engine_model_clock> model_clock;
  vaq::model::DiskStore files;
  vaq::model::OsSeedSource seeds;
  vaq::shell::main* shell = nullptr;
};

const char* const TABS[] = {"候车大厅", "卡池一览", "结果"};

void BM_StationRenderStep(benchmark::State& state) {
  station_rig rig(Vec2(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))));
  vaq::shell::main& shell = *rig.shell;
  // Fifty cards of the pool, as a ten-ticket trip brings back.
  vaq::engine::Json last = vaq::engine::Json::array();
  while (!shell.game->pool.empty() && last.size() < 50)
    for (const auto& [id, weight] : shell.game->pool.items())
      if (last.size() < 50) last.push_back(id);
  shell.game->state["station"]["last"] = last;
  shell.page = "神秘车站";
  shell.station_tab = TABS[state.range(2)];
  shell._render();
  rig.driver.frame(3);
  if (!shell.view("station_view")) state.SkipWithError("the station page was not built");
  for (auto _ : state) {
    shell._render();
    rig.driver.frame();
    benchmark::DoNotOptimize(rig.driver.draw().batches().size());
  }
  state.SetLabel(TABS[state.range(2)]);
}
BENCHMARK(BM_StationRenderStep)
    ->ArgsProduct({{1920}, {1080}, {0, 1, 2}})
    ->ArgsProduct({{900}, {1600}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
