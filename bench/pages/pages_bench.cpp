// The first pages a player meets. Start-up: the shell is made, joins the window and runs frames
// until the sign-in page stands, then that frame is painted (the draw list every backend
// consumes). Home: one render step of the home page (the old view freed, the new one built, laid
// out and painted) in a landscape and a portrait window, with the packaged trial model.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/io/paths.h"
#include "engine/net/http_client.h"
#include "engine/testing/driver.h"
#include "model/disk_store.h"
#include "model/os_seed_source.h"
#include "services/client_updates.h"
#include "services/login_diagnostics.h"
#include "shell/cloud_view.h"
#include "shell/main.h"
#include "ui/kit/home_view.h"

namespace {

using namespace vaq::engine;

// A shell in a headless window whose backend is unreachable: the content step fails at once,
// and the pages are drawn from the packaged data.
struct page_rig {
  explicit page_rig(Vec2 window) : driver(window) {
    folder = std::filesystem::temp_directory_path() / ("vaq-pages-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Paths::set_data_dir(folder.string());
    diagnostics = std::make_unique<vaq::services::login_diagnostics>((folder / "log.json").string(), driver.clock());
    model_clock = std::make_unique<vaq::shell::engine_model_clock>(driver.clock());
  }
  ~page_rig() {
    driver.root().clear_children();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Makes the shell and hands it to the window; its start-up runs with the next frame.
  vaq::shell::main& start_shell() {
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
    deps.connection = vaq::services::connection_settings{"http://127.0.0.1:9", "bench"};
    auto made = std::make_unique<vaq::shell::main>(std::move(deps));
    vaq::shell::main& shell = *made;
    shell.pages.add(vaq::shell::main::LOGIN, vaq::shell::cloud_view_entry());
    shell.pages.add(vaq::shell::main::HOME, vaq::ui::home_view_entry());
    driver.root().add_child(std::move(made));
    return shell;
  }

  std::filesystem::path folder;
  Driver driver;
  HttpClient http;
  vaq::services::client_updates updates;
  std::unique_ptr<vaq::services::login_diagnostics> diagnostics;
  std::unique_ptr<vaq::shell::engine_model_clock> model_clock;
  vaq::model::DiskStore files;
  vaq::model::OsSeedSource seeds;
};

void BM_StartUpToTheFirstDrawnSignInFrame(benchmark::State& state) {
  const Vec2 window(static_cast<float>(state.range(0)), static_cast<float>(state.range(1)));
  std::size_t commands = 0;
  for (auto _ : state) {
    page_rig rig(window);
    vaq::shell::main& shell = rig.start_shell();
    while (!shell.view("login_view")) rig.driver.frame();
    commands = rig.driver.draw().batches().size();
    state.PauseTiming();
    rig.driver.root().clear_children();
    state.ResumeTiming();
  }
  state.counters["draw_batches"] = static_cast<double>(commands);
}
BENCHMARK(BM_StartUpToTheFirstDrawnSignInFrame)->Args({1920, 1080})->Args({900, 1600})->Unit(benchmark::kMillisecond);

void BM_HomePageRenderStep(benchmark::State& state) {
  page_rig rig(Vec2(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))));
  vaq::shell::main& shell = rig.start_shell();
  for (int i = 0; i < 200 && !shell.view("login_view"); ++i) rig.driver.frame();
  for (int i = 0; i < 200 && rig.updates.syncing_content; ++i) rig.driver.frame();
  // The render step itself does not ask for a signed-in player; only navigation does.
  shell.page = vaq::shell::main::HOME;
  shell._render();
  rig.driver.frame(3);
  if (!shell.view("home_view")) state.SkipWithError("the home page was not built");
  for (auto _ : state) {
    shell._render();
    rig.driver.frame();
    benchmark::DoNotOptimize(rig.driver.draw().batches().size());
  }
}
BENCHMARK(BM_HomePageRenderStep)->Args({1920, 1080})->Args({900, 1600})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
