// The market page's render step (the old view freed, the new one built, laid out and painted) in a
// landscape and a portrait window: the shelf of the browse tab showing a full local page out of a
// batch of 30 listings, the same shelf with a listing's check dialog open, the history tab with 50
// lines, and the listing form; beside the home page's render step from the same run. The reply is
// the cached one a signed-in player would hold; `frame_share` is the step's part of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/support/offline_shell.h"
#include "bench/support/spread_reporter.h"
#include "features/trade/market_mobile_view.h"
#include "features/trade/market_view.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;

const char* const TABS[] = {"浏览商品", "浏览商品", "成交记录", "发布商品", "主页"};

// A reply of 30 listings of other players, 30 own ones and 50 history lines over the catalog.
Json market_reply(vaq::shell::main& shell) {
  Json reply = Json::object();
  Json listings = Json::array(), mine = Json::array(), history = Json::array();
  std::int64_t id = 1;
  for (const auto& entry : shell.game->cards) {
    const std::string name = entry.card.value("name", entry.id);
    Json row = {{"id", id++},          {"card_id", entry.id}, {"card_name", name},   {"quantity", 7},
                {"price", 120 + id},   {"seller_name", "旅人"}, {"pricing_mode", "unit"}};
    if (listings.size() < 30) listings.push_back(row);
    else if (mine.size() < 30) mine.push_back(row);
    if (history.size() < 50)
      history.push_back({{"card_id", entry.id}, {"card_name", name}, {"quantity", 1}, {"price", 120}, {"kind", "listing"},
                         {"status", "settled"}, {"sold_by_me", history.size() % 2 == 0}, {"peer_name", "旅人"},
                         {"tax", 6}, {"seller_income", 114}, {"closed_at", "2026-01-01T00:00:00Z"}});
  }
  reply["listings"] = listings;
  reply["mine"] = mine;
  reply["history"] = history;
  reply["has_more"] = true;
  reply["bounties"] = Json::array();
  reply["my_bounties"] = Json::array();
  reply["bounties_more"] = false;
  reply["tax_bps"] = 500;
  return reply;
}

// range: window width, height, case (0 shelf, 1 shelf with the dialog, 2 history, 3 form, 4 home).
void BM_MarketRenderStep(benchmark::State& state) {
  vaq::bench::offline_shell rig(Vec2(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))), "market");
  rig.start();
  vaq::shell::main& shell = *rig.shell;
  // What a signed-in player at the trade level holds; the render step itself asks for no session.
  shell.game->server_mode = true;
  shell.game->state["workshop"]["level"] = 7;
  shell.cloud->market_data = market_reply(shell);
  shell.cloud->market_needs_sync = false;
  const int which = static_cast<int>(state.range(2));
  shell.page = which == 4 ? "主页" : "印象集市";
  shell.market_tab = TABS[which];
  shell._render();
  rig.driver.frame(3);
  const auto open_dialog = [&] {
    const Json row = shell.cloud->market_data["listings"][0];
    if (auto* wide = dynamic_cast<vaq::features::market_mobile_view*>(shell.view("market_view"))) wide->_inspect(row);
    else if (auto* tall = dynamic_cast<vaq::features::market_view*>(shell.view("market_view"))) tall->_inspect(row);
  };
  if (which != 4 && !shell.view("market_view")) state.SkipWithError("the market page was not built");
  rig.time_steps(state, [&] {
    shell._render();
    rig.driver.frame();
    if (which == 1) {
      open_dialog();
      rig.driver.frame();
    }
  });
  static const char* const LABELS[] = {"shelf", "shelf and dialog", "history", "listing form", "home page"};
  state.SetLabel(LABELS[which]);
}
BENCHMARK(BM_MarketRenderStep)
    ->ArgsProduct({{1920}, {1080}, {0, 1, 2, 3, 4}})
    ->ArgsProduct({{900}, {1600}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

}  // namespace

int main(int argc, char** argv) {
  vaq::bench::spread_reporter reporter;
  for (const char* window : {"1920/1080", "900/1600"}) {
    const std::string w = window;
    reporter.add_ratio(w + " shelf ÷ home page", {"BM_MarketRenderStep/" + w + "/0"}, {"BM_MarketRenderStep/" + w + "/4"});
    reporter.add_ratio(w + " shelf and dialog ÷ home page", {"BM_MarketRenderStep/" + w + "/1"},
                       {"BM_MarketRenderStep/" + w + "/4"});
  }
  return vaq::bench::run_with_spread(argc, argv, reporter);
}
