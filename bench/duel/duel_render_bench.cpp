// The battle board's render step with both hands full (five cards each), four settled rounds and
// three picks: the board built anew (a rebuild of the kept view) and refreshed in place with the
// hands dealt again (the next round), in a landscape and a portrait window, beside the home page's
// render step in the same run as the reference. Packaged cards, no backend: the view draws the
// duel reply it is given.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/support/offline_shell.h"
#include "features/duel/dream_view.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;

// name/width → mean milliseconds of one step, for the ratios printed after the run.
std::map<std::string, double> g_step_ms;

std::string figure_name(const char* name, const benchmark::State& state) {
  return std::string(name) + "/" + std::to_string(state.range(0));
}

// Times each iteration by hand as well, so the ratio to the reference comes from this run.
template <typename F>
void timed_loop(benchmark::State& state, const char* name, F step) {
  double total = 0;
  std::int64_t count = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++count;
  }
  if (count > 0) g_step_ms[figure_name(name, state)] = total / static_cast<double>(count);
}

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
  timed_loop(state, "build", [&] {
    rig.view()->layout_key.clear();
    rig.view()->sync();
    rig.driver.frame();
    benchmark::DoNotOptimize(rig.driver.draw().batches().size());
  });
}

void BM_DuelBoardNextRound(benchmark::State& state) {
  duel_rig rig(Vec2(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))));
  rig.show(3);
  rig.shell->page = "梦境对战";
  rig.shell->_render();
  rig.driver.frame(3);
  if (!rig.view() || !rig.view()->own_hand) return state.SkipWithError("the battle board was not built");
  int round = 3;
  timed_loop(state, "next_round", [&] {
    round = round == 3 ? 4 : 3;
    rig.show(round);
    rig.shell->_render();  // the kept view refreshes in place
    rig.driver.frame();
    benchmark::DoNotOptimize(rig.driver.draw().batches().size());
  });
}

// The reference: one render step of the home page (old view freed, new one built and painted).
void BM_HomePageRenderStep(benchmark::State& state) {
  duel_rig rig(Vec2(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))));
  rig.shell->page = vaq::shell::main::HOME;
  rig.shell->_render();
  rig.driver.frame(3);
  if (!rig.shell->view("home_view")) return state.SkipWithError("the home page was not built");
  timed_loop(state, "home", [&] {
    rig.shell->_render();
    rig.driver.frame();
    benchmark::DoNotOptimize(rig.driver.draw().batches().size());
  });
}

BENCHMARK(BM_DuelBoardBuild)->Args({1920, 1080})->Args({900, 1600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuelBoardNextRound)->Args({1920, 1080})->Args({900, 1600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomePageRenderStep)->Args({1920, 1080})->Args({900, 1600})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nsame run, battle board ÷ home page render step:\n");
  for (const char* width : {"1920", "900"}) {
    const auto home = g_step_ms.find(std::string("home/") + width);
    if (home == g_step_ms.end() || home->second <= 0) continue;
    for (const char* kind : {"build", "next_round"}) {
      const auto it = g_step_ms.find(std::string(kind) + "/" + width);
      if (it != g_step_ms.end())
        std::printf("  %-10s width %-4s %.2f ms ÷ %.2f ms = %.2f\n", kind, width, it->second, home->second,
                    it->second / home->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
