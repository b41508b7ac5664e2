// Figures for the card-economy rules on the packaged content: a ten-ticket trip and a workshop
// settle over a full history.

#include <benchmark/benchmark.h>

#include <string>

#include "model/disk_store.h"
#include "model/fixed_clock.h"
#include "model/game_state.h"
#include "model/seed_source.h"
#include "model/station_rules.h"
#include "model/trial_actions.h"
#include "model/workshop_rules.h"

namespace {

using namespace vaq::model;

// The three members above game hand it their addresses, and members are built in declaration order
// and destroyed in reverse, so game must stay last.
struct Packaged {
  DiskStore disk;
  FixedClock clock{1798718400.0, 0};
  FixedSeedSource seeds;
  game_state game{ModelDeps{&disk, &clock, &seeds, VAQ_SOURCE_DIR}};
  Packaged() { game.initialize("/nonexistent/vaq-bench/progress.json"); }
};

// The local static is built on the first call and shared by later ones. Callers fetch it before
// their timed loop, which keeps the content load out of the figures.
Packaged& packaged() {
  static Packaged p;
  return p;
}

void BM_OpenPackTen(benchmark::State& bench) {
  game_state& game = packaged().game;
  Json state = game.fresh_state();
  // Exactly the ten tickets one call opens. The loop never refills them, so it relies on open_pack
  // handing back its result in r and leaving state as it was.
  state["station"]["packs"] = 10;
  RuleContent content = content_of(game);
  Rng rng(42);
  for (auto _ : bench) {
    RuleResult r = station_rules::open_pack(content, state, 10, 1798718400, rng);
    benchmark::DoNotOptimize(r);
  }
  // Items are cards, so items per second reads as cards drawn: with 5 cards a pack, 1,000
  // iterations would count 50,000.
  bench.SetItemsProcessed(bench.iterations() * 10 * station_rules::cards_per_pack(game.station_config));
}
BENCHMARK(BM_OpenPackTen);

// History ids run from 1 to 100 and job ids from 201 to 204, so none collide. The jobs end at 6001
// to 6004, all before the settle at 10,000, and slot 4 carries the failed one.
Json full_workshop() {
  Json w = workshop::fresh();
  w["level"] = 20;
  Json history = Json::array();
  for (int i = 0; i < 100; ++i) {
    history.push_back(Json{{"id", std::to_string(i + 1)}, {"slot", 1}, {"materials", {{"a", 3}}},
                           {"output", "a"}, {"card", {{"name", "a"}}}, {"failed", false},
                           {"submitted", 1000 + i}, {"end", 2000 + i}});
  }
  w["history"] = history;
  Json jobs = Json::array();
  for (int slot = 1; slot <= 4; ++slot) {
    jobs.push_back(Json{{"id", std::to_string(200 + slot)}, {"slot", slot},
                        {"recipe", {{"id", "r" + std::to_string(slot)}, {"output", "a"}, {"materials", {{"a", 3}}}}},
                        {"materials", {{"a", 3}}}, {"fee", 0}, {"output", "a"}, {"card", {{"name", "a"}}},
                        {"failed", slot == 4}, {"base_seconds", 7200}, {"step", 2}, {"submitted", 5000},
                        {"start", 5000}, {"end", 6000 + slot}, {"status", "running"}});
  }
  w["jobs"] = jobs;
  workshop::settle(w, 10'000);
  return w;
}

// settle works on its argument in place, so each pass needs a new copy. As w was already settled
// at 10,000, no further end time passes here.
void BM_SettleFullHistory(benchmark::State& bench) {
  const Json w = full_workshop();
  for (auto _ : bench) {
    Json copy = w;
    workshop::settle(copy, 10'000);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_SettleFullHistory);

// The copy alone, to read the settle figure against.
void BM_CopyFullWorkshop(benchmark::State& bench) {
  const Json w = full_workshop();
  for (auto _ : bench) {
    Json copy = w;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyFullWorkshop);

// The time passed is the 10,000 the workshop was settled at; a later one could give the sync
// something to change.
void BM_WorkshopSyncNoChange(benchmark::State& bench) {
  game_state& game = packaged().game;
  Json state = game.fresh_state();
  state["workshop"] = full_workshop();
  RuleContent content = content_of(game);
  Rng rng(1);
  for (auto _ : bench) {
    RuleResult r = workshop::apply(content, state, "workshop_sync", Json::object(), 10'000, rng);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_WorkshopSyncNoChange);

}  // namespace
