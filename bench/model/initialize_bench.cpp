// initialize() on the packaged data: read and check the five data files, build the card index
// and read a trial save.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "model/disk_store.h"
#include "model/fixed_clock.h"
#include "model/game_state.h"
#include "model/seed_source.h"

namespace {

using namespace vaq::model;

// Times initialize() on a newly built game_state, with or without a save on disk. Both benchmarks
// go through initialize_packaged, which works in a temporary folder of its own and, when asked,
// first commits a save there through a separate model. mkdtemp overwrites the trailing X
// characters in place, so the pattern has to be a writable string.
std::string temp_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vaq-bench-XXXXXX").string();
  return mkdtemp(pattern.data());
}

void initialize_packaged(benchmark::State& run, bool with_save) {
  DiskStore disk;
  FixedClock clock(1798718400.0);
  FixedSeedSource seeds;
  std::string folder = temp_folder();
  std::string save = folder + "/progress.json";
  if (with_save) {
    game_state seed_model(ModelDeps{&disk, &clock, &seeds, VAQ_SOURCE_DIR});
    // The || stops at a failed initialize, so _commit runs only on a loaded model.
    if (!seed_model.initialize(save).empty() || !seed_model._commit(seed_model.state).empty()) {
      run.SkipWithError("packaged data or save not usable");
      return;
    }
  }
  std::size_t cards = 0;
  for (auto _ : run) {
    // Built inside the loop so that no iteration starts from an already loaded model.
    game_state game(ModelDeps{&disk, &clock, &seeds, VAQ_SOURCE_DIR});
    std::string error = game.initialize(save);
    if (!error.empty()) {
      run.SkipWithError(error.c_str());
      break;
    }
    // Copied out because the model is destroyed at the end of the iteration.
    cards = game.cards.size();
    benchmark::DoNotOptimize(game.state);
  }
  run.counters["cards"] = static_cast<double>(cards);
  std::filesystem::remove_all(folder);
}

void BM_InitializeNoSave(benchmark::State& run) { initialize_packaged(run, false); }
void BM_InitializeWithSave(benchmark::State& run) { initialize_packaged(run, true); }

BENCHMARK(BM_InitializeNoSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitializeWithSave)->Unit(benchmark::kMillisecond);

}  // namespace
