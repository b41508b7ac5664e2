// The shell's render step on the heaviest page there is so far (a page of 120 controls standing
// in for a card grid, since the real pages come later) and one frame of the idle loop on the
// signed-out sign-in page.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/grid_container.h"
#include "engine/gui/label.h"
#include "engine/io/paths.h"
#include "engine/net/http_client.h"
#include "engine/testing/driver.h"
#include "model/disk_store.h"
#include "model/os_seed_source.h"
#include "services/client_updates.h"
#include "services/login_diagnostics.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;

struct bench_shell {
  bench_shell() {
    folder = std::filesystem::temp_directory_path() / ("vaq-shell-bench-" + std::to_string(::getpid()));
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
    // Nothing listens here: the content step fails at once and the loop stays idle.
    deps.connection = vaq::services::connection_settings{"http://127.0.0.1:9", "bench"};
    auto made = std::make_unique<vaq::shell::main>(std::move(deps));
    shell = made.get();
    shell->pages.add("联网测试", vaq::shell::page_entry{"login_view", heavy_page, {}, {}});
    driver.root().add_child(std::move(made));
    for (int i = 0; i < 200 && updates.syncing_content; ++i) driver.frame();
    driver.frame(3);
  }
  ~bench_shell() {
    driver.root().clear_children();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  static Control* heavy_page(vaq::shell::main& host) {
    auto& view = host.add<VBoxContainer>();
    view.set_anchors_preset(AnchorPreset::FullRect);
    auto& grid = view.add<GridContainer>();
    grid.set_columns(6);
    for (int i = 0; i < 60; ++i) {
      auto& cell = grid.add<VBoxContainer>();
      cell.add<Label>("记忆卡牌 " + std::to_string(i));
      cell.add<Button>("定型").set_disabled(host.cloud_busy);
    }
    return &view;
  }

  std::filesystem::path folder;
  Driver driver{{1280, 720}};
  HttpClient http;
  vaq::services::client_updates updates;
  std::unique_ptr<vaq::services::login_diagnostics> diagnostics;
  std::unique_ptr<vaq::shell::engine_model_clock> model_clock;
  vaq::model::DiskStore files;
  vaq::model::OsSeedSource seeds;
  vaq::shell::main* shell = nullptr;
};

void BM_RenderStep(benchmark::State& state) {
  bench_shell b;
  for (auto _ : state) {
    b.shell->_render();
    b.driver.frame();  // frees the old view and lays out the new one
  }
}
BENCHMARK(BM_RenderStep)->Unit(benchmark::kMicrosecond);

void BM_IdleFrame(benchmark::State& state) {
  bench_shell b;
  for (auto _ : state) b.driver.frame();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
