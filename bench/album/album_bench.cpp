// The album page's render step (the old view freed, the new one built, laid out and painted) for
// a shelf page of books (every set filed once) and for the collect area of the first set with
// every card held, in a landscape and a portrait window, with the packaged trial model.
#include <benchmark/benchmark.h>

#include "bench/support/offline_shell.h"
#include "features/collection/album_entry.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;

struct album_rig : vaq::bench::offline_shell {
  explicit album_rig(Vec2 window) : offline_shell(window, "album") {
    start();
  }
};

const char* const MODES[] = {"mine", "collect"};

void BM_AlbumRenderStep(benchmark::State& state) {
  album_rig rig(Vec2(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))));
  vaq::shell::main& shell = *rig.shell;
  Json& player = shell.game->state;
  std::int64_t total = 0;
  for (const auto& set : shell.game->card_sets()) {
    player["collection_counts"][set.value("id", std::string())] = 1;
    ++total;
    for (const auto& id : set.value("cards", Json::array())) player["inventory"][id.get<std::string>()] = 1;
  }
  player["collections"] = total;
  shell.page = "记忆集卡册";
  shell._render();  // the first build takes the trial save as the album's owner
  shell.album_options["mode"] = MODES[state.range(2)];
  shell.album_set_id = shell.game->card_sets()[0].value("id", std::string());
  shell._render();
  rig.driver.frame(3);
  auto* view = shell.view("album_view");
  if (!view || !view->find_child(state.range(2) == 0 ? "AlbumCover_0" : "CollectSet"))
    state.SkipWithError("the album page was not built");
  for (auto _ : state) {
    shell._render();
    rig.driver.frame();
    benchmark::DoNotOptimize(rig.driver.draw().batches().size());
  }
  state.SetLabel(MODES[state.range(2)]);
}
BENCHMARK(BM_AlbumRenderStep)
    ->ArgsProduct({{1920}, {1080}, {0, 1}})
    ->ArgsProduct({{900}, {1600}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
