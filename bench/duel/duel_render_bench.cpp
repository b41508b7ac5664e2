// The battle board's render step with both hands full (five cards each), four settled rounds and
// three picks: the board built anew (a rebuild of the kept view) and refreshed in place with the
// hands dealt again (the next round), in a landscape and a portrait window. Packaged cards, no
// backend: the view draws the duel reply it is given.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/offline_shell.h"
#include "features/duel/dream_view.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;

Json outcome(const Json& cards) {
  return Json{{"cards", cards}, {"rating", "成梦"}, {"marks", Json::array({"双生共鸣", "记忆相连", "梦力 120"})},
              {"auto", false}, {"unstable", Json::array()}};
}

// A playing room at `round` with hands drawn from `ids` (twenty of them).
Json room_at(const Json& ids, const Json& records, int round) {
  Json mine = Json::array(), theirs = Json::array(), history = Json::array();
  for (int i = 0; i < 5; ++i) {
    mine.push_back(ids[static_cast<std::size_t>((round + i) % 10)]);
    theirs.push_back(ids[static_cast<std::size_t>(10 + (round + i) % 10)]);
  }
  for (int r = 1; r < round; ++r)
    history.push_back(Json{{"round", r}, {"winner", r % 2 ? "a" : "b"},
                           {"a", outcome(Json::array({ids[0], ids[1], ids[2]}))},
                           {"b", outcome(Json::array({ids[10], ids[11], ids[12]}))}});
  return Json{{"id", "bench-room"}, {"code", "ABCDEFGHJK"}, {"status", "playing"}, {"seat", "a"},
              {"a_ready", true}, {"b_ready", true}, {"has_guest", true}, {"a_name", "晨雾"}, {"b_name", "远山"},
              {"a_echo", "星河"}, {"b_echo", ""}, {"cards", records}, {"my_hand", mine}, {"other_hand", theirs},
              {"my_pick", nullptr}, {"other_locked", true}, {"round", round}, {"wins", {{"a", 2}, {"b", 1}}},
              {"deadline", 1000}, {"history", history}};
}

struct duel_rig : vaq::bench::offline_shell {
  explicit duel_rig(Vec2 window) : offline_shell(window, "duel") {
    start();
    Json records = Json::object();
    for (const auto& entry : shell->game->cards) {
      if (ids.size() >= 20) break;
      if (entry.card.value("foil", false)) continue;
      ids.push_back(entry.id);
      records[entry.id] = entry.card;
    }
    this->records = records;
  }
  void show(int round) {
    shell->cloud->dream_data = Json{{"rooms", Json::array()}, {"room", room_at(ids, records, round)}, {"server_time", 900}};
    shell->dream_pick = Json::array({ids[static_cast<std::size_t>(round % 10)], ids[static_cast<std::size_t>((round + 1) % 10)],
                                     ids[static_cast<std::size_t>((round + 2) % 10)]});
  }
  vaq::features::dream_view* view() { return dynamic_cast<vaq::features::dream_view*>(shell->view("dream_view")); }
  Json ids = Json::array();
  Json records;
};

void BM_DuelBoardBuild(benchmark::State& state) {
  duel_rig rig(Vec2(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))));
  rig.show(3);
  rig.shell->page = "梦境对战";
  rig.shell->_render();
  rig.driver.frame(3);
  if (!rig.view() || !rig.view()->own_hand) return state.SkipWithError("the battle board was not built");
  for (auto _ : state) {
    rig.view()->layout_key.clear();
    rig.view()->sync();
    rig.driver.frame();
    benchmark::DoNotOptimize(rig.driver.draw().batches().size());
  }
}

void BM_DuelBoardNextRound(benchmark::State& state) {
  duel_rig rig(Vec2(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))));
  rig.show(3);
  rig.shell->page = "梦境对战";
  rig.shell->_render();
  rig.driver.frame(3);
  if (!rig.view() || !rig.view()->own_hand) return state.SkipWithError("the battle board was not built");
  int round = 3;
  for (auto _ : state) {
    round = round == 3 ? 4 : 3;
    rig.show(round);
    rig.shell->_render();  // the kept view refreshes in place
    rig.driver.frame();
    benchmark::DoNotOptimize(rig.driver.draw().batches().size());
  }
}

BENCHMARK(BM_DuelBoardBuild)->Args({1920, 1080})->Args({900, 1600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuelBoardNextRound)->Args({1920, 1080})->Args({900, 1600})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
