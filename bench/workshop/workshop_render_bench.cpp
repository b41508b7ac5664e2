// The workshop page's render step (the old view freed, the new one built, laid out and painted)
// in a landscape and a portrait window, with the packaged trial model: the overview with all four
// slots in use (two running, one finished, one failed), and the detail with its material picker
// open over 340 held cards. The home page's render step runs in the same binary as the reference;
// `frame_share` is the step's part of a 16.7 ms frame and the closing lines give the ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/support/offline_shell.h"
#include "bench/support/spread_reporter.h"
#include "features/station_workshop/workshop_view.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;

constexpr int HELD_CARDS = 340;

enum page { HOME, OVERVIEW, PICKER };
const char* const LABELS[] = {"home", "overview", "picker"};

// Every slot open and in use, the rental one included.
void fill_slots(vaq::shell::main& shell) {
  Json& workshop = shell.game->state["workshop"];
  const double now = shell.game->workshop_clock();
  workshop["level"] = 10;
  workshop["rental_until"] = static_cast<std::int64_t>(now) + 86400;
  Json jobs = Json::array();
  std::string first;
  for (const auto& entry : shell.game->cards) {
    first = entry.id;
    break;
  }
  for (int slot = 1; slot <= 4; ++slot) {
    const bool running = slot % 2 == 1;
    jobs.push_back({{"id", "bench-" + std::to_string(slot)}, {"slot", slot}, {"status", running ? "running" : "ready"},
                    {"failed", slot == 4}, {"materials", {{first, 3}}}, {"start", now - 60},
                    {"end", running ? now + 3600 : now - 1}, {"submitted", now - 60}});
  }
  workshop["jobs"] = jobs;
}

// `count` held cards: copies of the catalog's cards under ids of their own.
void hold_cards(vaq::shell::main& shell, int count) {
  std::vector<std::string> ids;
  for (const auto& entry : shell.game->cards) ids.push_back(entry.id);
  if (ids.empty()) return;
  Json& inventory = shell.game->state["inventory"];
  for (int i = 0; i < count; ++i) {
    const std::string id = "bench_" + std::to_string(i);
    Json card = *shell.game->cards.find(ids[static_cast<std::size_t>(i) % ids.size()]);
    card["name"] = card.value("name", "") + std::to_string(i);
    shell.game->cards.put(id, card);
    inventory[id] = 1 + i % 3;
  }
}

void step(vaq::shell::main& shell, vaq::bench::offline_shell& rig, page shown) {
  shell._render();
  if (shown == PICKER)
    if (auto* view = dynamic_cast<vaq::features::workshop_view*>(shell.view("workshop_view"))) view->open_picker(0);
  rig.driver.frame();
}

// range: window width, height, page.
void BM_WorkshopRenderStep(benchmark::State& state) {
  vaq::bench::offline_shell rig(Vec2(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))), "workshop");
  rig.start();
  vaq::shell::main& shell = *rig.shell;
  const auto shown = static_cast<page>(state.range(2));
  if (shown == PICKER) hold_cards(shell, HELD_CARDS);
  if (shown == OVERVIEW) fill_slots(shell);
  shell.page = shown == HOME ? "主页" : "余忆台";
  shell.workshop_ui_mode = shown == PICKER ? "detail" : "overview";
  shell.workshop_slot = 1;
  step(shell, rig, shown);
  rig.driver.frame(3);
  const char* field = shown == HOME ? "home_view" : "workshop_view";
  if (!shell.view(field)) state.SkipWithError("the page was not built");
  rig.time_steps(state, [&] { step(shell, rig, shown); });
  state.SetLabel(LABELS[shown]);
}
BENCHMARK(BM_WorkshopRenderStep)
    ->ArgsProduct({{1920}, {1080}, {HOME, OVERVIEW, PICKER}})
    ->ArgsProduct({{900}, {1600}, {HOME, OVERVIEW, PICKER}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

}  // namespace

int main(int argc, char** argv) {
  vaq::bench::spread_reporter reporter;
  for (const char* window : {"1920/1080", "900/1600"}) {
    const std::string base = std::string("BM_WorkshopRenderStep/") + window + "/";
    reporter.add_ratio(std::string("overview of 4 slots ÷ home page, ") + window, {base + "1"}, {base + "0"});
    reporter.add_ratio(std::string("picker over 340 cards ÷ home page, ") + window, {base + "2"}, {base + "0"});
  }
  return vaq::bench::run_with_spread(argc, argv, reporter);
}
