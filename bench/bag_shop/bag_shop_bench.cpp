// The bag's and the mint shop's render steps (the old view freed, the new one built, laid out and
// painted) in a landscape and a portrait window, and the bag's refresh after a card tap, with the
// packaged trial model holding one copy of every catalog card (the whole catalog is walked and
// sorted at each refresh).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/io/paths.h"
#include "engine/net/http_client.h"
#include "engine/testing/driver.h"
#include "features/collection/bag_entry.h"
#include "features/collection/bag_view.h"
#include "features/collection/shop_entry.h"
#include "model/disk_store.h"
#include "model/os_seed_source.h"
#include "services/client_updates.h"
#include "services/login_diagnostics.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;

struct page_rig {
  explicit page_rig(Vec2 window) : driver(window) {
    folder = std::filesystem::temp_directory_path() / ("vaq-bag-shop-bench-" + std::to_string(::getpid()));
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
    shell->pages.add("随身记忆", vaq::features::bag_view_entry());
    shell->pages.add("定型屋", vaq::features::shop_view_entry());
    driver.root().add_child(std::move(made));
    for (int i = 0; i < 200 && updates.syncing_content; ++i) driver.frame();
    driver.frame(3);
  }
  ~page_rig() {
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

void hold_every_card(vaq::shell::main& shell) {
  for (const auto& [id, card] : shell.game->cards) shell.game->state["inventory"][id] = 1;
}

Vec2 window_of(const benchmark::State& state) {
  return Vec2(static_cast<float>(state.range(0)), static_cast<float>(state.range(1)));
}

void BM_BagRenderStep(benchmark::State& state) {
  page_rig rig(window_of(state));
  vaq::shell::main& shell = *rig.shell;
  hold_every_card(shell);
  shell.page = "随身记忆";
  shell._render();
  rig.driver.frame(3);
  if (!shell.view("bag_view")) state.SkipWithError("the bag was not built");
  for (auto _ : state) {
    shell._render();
    rig.driver.frame();
    benchmark::DoNotOptimize(rig.driver.draw().batches().size());
  }
  state.counters["cards"] = static_cast<double>(shell.game->cards.size());
}
BENCHMARK(BM_BagRenderStep)->Args({1920, 1080})->Args({900, 1600})->Unit(benchmark::kMillisecond);

void BM_BagRefresh(benchmark::State& state) {
  page_rig rig(window_of(state));
  vaq::shell::main& shell = *rig.shell;
  hold_every_card(shell);
  shell.page = "随身记忆";
  shell._render();
  rig.driver.frame(3);
  auto* bag = dynamic_cast<vaq::features::bag_view*>(shell.view("bag_view"));
  if (!bag) {
    state.SkipWithError("the bag was not built");
    return;
  }
  for (auto _ : state) {
    bag->refresh();
    rig.driver.frame();
  }
}
BENCHMARK(BM_BagRefresh)->Args({1920, 1080})->Args({900, 1600})->Unit(benchmark::kMillisecond);

void BM_ShopRenderStep(benchmark::State& state) {
  page_rig rig(window_of(state));
  vaq::shell::main& shell = *rig.shell;
  shell.page = "定型屋";
  shell._render();
  rig.driver.frame(3);
  if (!shell.view("shop_view")) state.SkipWithError("the shop was not built");
  for (auto _ : state) {
    shell._render();
    rig.driver.frame();
    benchmark::DoNotOptimize(rig.driver.draw().batches().size());
  }
}
BENCHMARK(BM_ShopRenderStep)->Args({1920, 1080})->Args({900, 1600})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
