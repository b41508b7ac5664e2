// The name pages' render step (the old view freed, the new one built, laid out and painted) in a
// landscape and a portrait window: the name market with a page of 30 sale rows (30 seven-cell
// rows), the auction hall with 30 auctions, and the echo page's draw tab without a result (a
// page of one seven-cell row) as the reference of the same run. The replies are set on the
// backend client as a browse would leave them; nothing is sent.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/support/offline_shell.h"
#include "bench/support/spread_reporter.h"
#include "shell/main.h"

namespace {

using namespace vaq::engine;

constexpr int ROWS = 30;

const char* const NAMES[] = {"春夏秋冬风花雪", "月星云山海河川", "湖溪林森木叶草", "晨暮朝夕昼夜晴"};

Json echo_reply() {
  Json owned = Json::array(), market = Json::array();
  for (int i = 0; i < ROWS; ++i) {
    owned.push_back({{"id", "n" + std::to_string(i)}, {"name", NAMES[i % 4]}, {"status", "owned"}});
    market.push_back({{"id", i + 1}, {"kind", "sale"}, {"name", NAMES[(i + 1) % 4]}, {"price", 100 + i},
                      {"status", "open"}, {"owner_id", "other"}, {"owner_name", "旅人"}});
  }
  return {{"owned", owned},        {"history", Json::array()},
          {"rules", {{"owned_limit", 1000}, {"fusion_count", 3}, {"daily_demo_tickets", 10}, {"sell_price", 20}}},
          {"rules_version", "echo-1"}, {"claimed_today", false}, {"tickets", 10}, {"market", market},
          {"orders", Json::array()}, {"shuffle_cost", 100}};
}

Json auction_reply() {
  Json listings = Json::array();
  for (int i = 0; i < ROWS; ++i)
    listings.push_back({{"id", i + 1}, {"name", NAMES[i % 4]}, {"seller_name", "旅人"}, {"start_price", 10},
                        {"highest_bid", i % 3 ? 0 : 40 + i}, {"bidders", i % 3 ? 0 : 2}, {"status", "open"},
                        {"leading", i == 3}, {"my_bid", i == 6 ? 20 : 0}, {"mine", false}, {"revision", 1},
                        {"tax_bps", 500}});
  return {{"listings", listings}, {"mine", Json::array()}, {"bids", Json::array()}, {"history", Json::array()},
          {"leaders", Json::array()}, {"available", Json::array()},
          {"rules", {{"min_increment", 10}, {"tax_bps", 500}, {"listing_limit", 5}}},
          {"rules_version", "auction-1"}, {"has_more", true}, {"escrow", 40}};
}

const char* const SCENES[] = {"draw tab", "market: 30 rows", "auction hall: 30 rows"};

// range: window width, height, scene.
void BM_NamesRenderStep(benchmark::State& state) {
  vaq::bench::offline_shell rig(Vec2(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))), "echo");
  rig.start();
  vaq::shell::main& shell = *rig.shell;
  // The auction page asks for a signed-in player; the echo page reads only its reply.
  shell.game->server_mode = true;
  shell.cloud->echo_data = echo_reply();
  shell.cloud->auction_data = auction_reply();
  shell.cloud->auction_needs_sync = false;
  const int scene = static_cast<int>(state.range(2));
  shell.echo_tab = scene == 1 ? "集市" : "抽取";
  shell.auction_tab = "拍卖大厅";
  shell.page = scene == 2 ? "回响拍卖" : "回响名";
  shell._render();
  rig.driver.frame(3);
  if (!shell.view("name_view")) state.SkipWithError("the name page was not built");
  rig.time_steps(state);
  state.SetLabel(SCENES[scene]);
}
BENCHMARK(BM_NamesRenderStep)
    ->ArgsProduct({{1920}, {1080}, {0, 1, 2}})
    ->ArgsProduct({{900}, {1600}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

}  // namespace

int main(int argc, char** argv) {
  vaq::bench::spread_reporter reporter;
  for (const char* window : {"1920/1080", "900/1600"}) {
    const std::string base = std::string("BM_NamesRenderStep/") + window + "/";
    reporter.add_ratio(std::string(window) + " market of 30 ÷ draw tab", {base + "1"}, {base + "0"});
    reporter.add_ratio(std::string(window) + " auction hall of 30 ÷ draw tab", {base + "2"}, {base + "0"});
  }
  return vaq::bench::run_with_spread(argc, argv, reporter);
}
