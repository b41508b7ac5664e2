// The first pages a player meets. Start-up: the shell is made, joins the window and runs frames
// until the sign-in page stands, then that frame is painted (the draw list every backend
// consumes). Home: one render step of the home page (the old view freed, the new one built, laid
// out and painted) in a landscape and a portrait window, with the packaged trial model.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/offline_shell.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;

struct page_rig : vaq::bench::offline_shell {
  explicit page_rig(Vec2 window) : offline_shell(window, "pages") {}

  // Hands the shell to the window; its start-up runs with the next frame.
  vaq::shell::main& start_shell() {
    start(false);
    return *shell;
  }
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
