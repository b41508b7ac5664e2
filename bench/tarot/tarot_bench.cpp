// The daily tarot page's render steps with a ready reading of six cards from the packaged
// catalog and its full interpretation, in a landscape and a portrait window: the page rebuilt (a
// draw or another day: the spread and the detail panel made anew, laid out and painted, the
// heaviest step the page has), the detail panel alone rebuilt (a poll that changed the reading's
// status), and the kept view's plain synchronisation (a poll that changed nothing). `frame_share`
// is the step's part of a 16.7 ms frame; the closing lines give each step beside the plain
// synchronisation of the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/support/offline_shell.h"
#include "bench/support/spread_reporter.h"
#include "features/tarot/tarot_view.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;

const char* const STEPS[] = {"page rebuilt", "detail rebuilt", "kept view synchronised"};

// A reply whose reading of today is ready, its six cards the first six of the packaged catalog.
Json ready_reply(vaq::shell::main& shell) {
  static const char* positions[] = {"过去", "现状", "阻碍", "助力", "建议", "可能的走向"};
  Json spread = Json::array(), cards = Json::array();
  for (const auto& [id, weight] : shell.game->pool.items()) {
    if (spread.size() == 6) break;
    const Json card = *shell.game->cards.find(id);
    const int position = static_cast<int>(spread.size()) + 1;
    spread.push_back({{"id", id},
                      {"name", card.value("name", "")},
                      {"value", card.value("value", 0)},
                      {"foil", false},
                      {"foil_pattern", ""},
                      {"artwork", card.value("artwork", "")},
                      {"tarot", {{"name", "星星"}}},
                      {"reversed", position % 2 == 0},
                      {"position", position},
                      {"position_name", positions[position - 1]}});
    cards.push_back({{"position", position},
                     {"text", std::string("这张牌落在") + positions[position - 1] +
                                  "，说的是一段走得慢却没有停下的路：先把手边的事做完，再看远处。"}});
  }
  const Json reading = {{"id", "bench-reading"},
                        {"day", "2026-12-31"},
                        {"question", "这周的画还能画完吗？"},
                        {"status", "ready"},
                        {"attempts", 1},
                        {"retry_after", 0},
                        {"error_code", ""},
                        {"spread", spread},
                        {"interpretation",
                         {{"title", "慢慢画完的一周"},
                          {"opening", "六张牌围着同一件事：你已经开始的那幅画。"},
                          {"cards", cards},
                          {"closing", "未来仍有空白。"},
                          {"small_step", "今晚只画十分钟。"}}}};
  return {{"day", "2026-12-31"},
          {"today", reading},
          {"history", Json::array()},
          {"settings", {{"max_attempts", 3}}},
          {"server_time", 1798646400}};
}

// range: window width, height, step.
void BM_TarotRenderStep(benchmark::State& state) {
  vaq::bench::offline_shell rig(Vec2(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))), "tarot");
  rig.start();
  vaq::shell::main& shell = *rig.shell;
  shell.cloud->tarot_data = ready_reply(shell);
  shell.cloud->tarot_needs_sync = false;
  shell.page = "每日占卜";
  shell._render();
  rig.driver.frame(3);
  auto* view = dynamic_cast<vaq::features::tarot_view*>(shell.view("tarot_view"));
  if (!view || view->slots.size() != 6 || view->slots[5].entry.is_null()) {
    state.SkipWithError("the tarot page was not built with its spread");
    return;
  }
  const int step = static_cast<int>(state.range(2));
  rig.time_steps(state, {}, [&] {
    if (step == 0) view->layout_key.clear();
    if (step == 1) view->detail_key.clear();
  });
  if (shell.view("tarot_view") != view) state.SkipWithError("the kept view was replaced");
  state.SetLabel(STEPS[step]);
}
BENCHMARK(BM_TarotRenderStep)
    ->ArgsProduct({{1920}, {1080}, {0, 1, 2}})
    ->ArgsProduct({{900}, {1600}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

}  // namespace

int main(int argc, char** argv) {
  vaq::bench::spread_reporter reporter;
  for (const char* window : {"1920/1080", "900/1600"}) {
    const std::string base = std::string("BM_TarotRenderStep/") + window + "/";
    reporter.add_ratio(std::string(window) + ": page rebuilt ÷ kept view synchronised", {base + "0"}, {base + "2"});
    reporter.add_ratio(std::string(window) + ": detail rebuilt ÷ kept view synchronised", {base + "1"}, {base + "2"});
  }
  return vaq::bench::run_with_spread(argc, argv, reporter);
}
