// One _commit of the trial save on the packaged data: acquisition order, write and fsync of the
// temporary file, read-back check, backup copy (fsynced through its own temporary file), rename.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "model/disk_store.h"
#include "model/fixed_clock.h"
#include "model/game_state.h"
#include "model/seed_source.h"

namespace {

using namespace vaq::model;

void BM_Commit(benchmark::State& run) {
  DiskStore disk;
  FixedClock clock(1798718400.0);
  FixedSeedSource seeds;
  std::string pattern = (std::filesystem::temp_directory_path() / "vaq-bench-XXXXXX").string();
  std::string folder = mkdtemp(pattern.data());
  game_state game(ModelDeps{&disk, &clock, &seeds, VAQ_SOURCE_DIR});
  if (!game.initialize(folder + "/progress.json").empty()) {
    run.SkipWithError("packaged data not usable");
    return;
  }
  const std::string first_card = game.cards.begin()->id;
  std::int64_t round = 0;
  for (auto _ : run) {
    Json next = game.state;
    next["coins"] = 1000 + (round % 2);
    next["inventory"][first_card] = ++round;
    std::string error = game._commit(std::move(next));
    if (!error.empty()) {
      run.SkipWithError(error.c_str());
      break;
    }
  }
  run.counters["save_bytes"] =
      static_cast<double>(std::filesystem::file_size(folder + "/progress.json"));
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_Commit)->Unit(benchmark::kMillisecond);

}  // namespace
