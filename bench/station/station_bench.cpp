// The station page's render step (the old view freed, the new one built, laid out and painted)
// for the lobby, the pool list and the results of a ten-ticket trip (50 cards), in a landscape
// and a portrait window, with the packaged trial model (the render step asks for no signed-in
// player; only navigation does). The portrait pool list also with a pool grown to 1,000 cards;
// `frame_share` is the step's part of a 16.7 ms frame, and the closing lines give the 1,000-card
// list beside the packaged one and the lobby (a page without a list), from the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/support/offline_shell.h"
#include "bench/support/spread_reporter.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;


struct station_rig : vaq::bench::offline_shell {
  explicit station_rig(Vec2 window) : offline_shell(window, "station") {
    start();
  }
};

const char* const TABS[] = {"候车大厅", "卡池一览", "结果"};

// A pool of `size` cards: the packaged pool, then copies of its cards under ids of their own.
void grow_pool(vaq::shell::main& shell, std::size_t size) {
  const Json packaged = shell.game->pool;
  if (packaged.empty()) return;
  std::size_t made = 0;
  for (auto it = packaged.begin(); shell.game->pool.size() < size; ++it) {
    if (it == packaged.end()) it = packaged.begin();
    const std::string id = "bench_" + std::to_string(made++);
    Json card = *shell.game->cards.find(it.key());
    card["name"] = card.value("name", "") + std::to_string(made);
    shell.game->cards.put(id, card);
    shell.game->pool[id] = it.value();
  }
}

// range: window width, height, tab, pool size (0: the packaged pool).
void BM_StationRenderStep(benchmark::State& state) {
  station_rig rig(Vec2(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))));
  vaq::shell::main& shell = *rig.shell;
  if (state.range(3) > 0) grow_pool(shell, static_cast<std::size_t>(state.range(3)));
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
  rig.time_steps(state);
  state.counters["pool"] = static_cast<double>(shell.game->pool.size());
  state.SetLabel(TABS[state.range(2)]);
}
BENCHMARK(BM_StationRenderStep)
    ->ArgsProduct({{1920}, {1080}, {0, 1, 2}, {0}})
    ->ArgsProduct({{900}, {1600}, {0, 1, 2}, {0}})
    ->Args({900, 1600, 1, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

}  // namespace

int main(int argc, char** argv) {
  vaq::bench::spread_reporter reporter;
  reporter.add_ratio("portrait pool: 1,000 cards ÷ the packaged pool", {"BM_StationRenderStep/900/1600/1/1000"},
                     {"BM_StationRenderStep/900/1600/1/0"});
  reporter.add_ratio("portrait pool ÷ portrait lobby", {"BM_StationRenderStep/900/1600/1/0"},
                     {"BM_StationRenderStep/900/1600/0/0"});
  reporter.add_ratio("portrait pool of 1,000 ÷ portrait lobby", {"BM_StationRenderStep/900/1600/1/1000"},
                     {"BM_StationRenderStep/900/1600/0/0"});
  return vaq::bench::run_with_spread(argc, argv, reporter);
}
