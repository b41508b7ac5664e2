// The bag's and the mint shop's render steps (the old view freed, the new one built, laid out and
// painted) in a landscape and a portrait window, and the bag's refresh after a card tap, with the
// packaged trial model holding one copy of every catalog card (the whole catalog is walked and
// sorted at each refresh).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/offline_shell.h"
#include "features/collection/bag_entry.h"
#include "features/collection/bag_view.h"
#include "features/collection/shop_entry.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;

struct page_rig : vaq::bench::offline_shell {
  explicit page_rig(Vec2 window) : offline_shell(window, "bag-shop") {
    start();
  }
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
