// The station page's render step (the old view freed, the new one built, laid out and painted)
// for the lobby, the pool list and the results of a ten-ticket trip (50 cards), in a landscape
// and a portrait window, with the packaged trial model (the render step asks for no signed-in
// player; only navigation does).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/offline_shell.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;

struct station_rig : vaq::bench::offline_shell {
  explicit station_rig(Vec2 window) : offline_shell(window, "station") {
    start();
  }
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
