// The station page in the real shell against the real backend: the daily gift, purchases at the
// shown price, trips with their reveal, the pool list, the button rule and both layouts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "engine/gui/line_edit.h"
#include "features/station_workshop/station_mobile_view.h"
#include "features/station_workshop/station_pool.h"
#include "features/station_workshop/station_view.h"
#include "shell/device_settings.h"
#include "shell/tests/support/shell_rig.h"
#include "ui/kit/virtual_list.h"

namespace vaq::features {
namespace {

using namespace vaq::engine;
using vaq::shell::main;
using vaq::shell::testing::shell_rig;

// 1920 / 1080 is about 1.78, above the 1.15 : 1 limit, so the shell shows `station_mobile_view`.
// 900 / 1600 is about 0.56, which gives `station_view`. Tests that compare `window.x > window.y`
// rely on these two values lying on opposite sides of that limit.
constexpr Vec2 WIDE{1920, 1080};
constexpr Vec2 TALL{900, 1600};

// Each test calls `start` first: the helpers all reach the shell and the driver through `rig`,
// which is null until then. Helpers come in two kinds. `run` and `tickets` drive shell handlers to
// their end, while `press` goes through the control on screen and returns without settling, so a
// test can look at the state in between.
class StationPageTest : public ::testing::Test {
 protected:
  void start(Vec2 window) {
    if (vaq::shell::testing::backend_url().empty()) GTEST_SKIP() << "the backend service is not part of this build";
    vaq::shell::testing::rig_options options;
    options.window = window;
    // The new rig is constructed before the assignment destroys the old one. Tests that loop over
    // both window shapes therefore call `rig.reset()` at the end of each pass, so that two shells
    // never exist side by side.
    rig = std::make_unique<shell_rig>(options);
    ASSERT_TRUE(rig->start_signed_in());
    ASSERT_NE(rig->open(vaq::shell::titles::STATION, window), nullptr);
  }
  main& shell() { return rig->shell(); }
  Driver& driver() { return rig->driver(); }
  bool idle() { return rig->idle(); }
  // Steps until nothing runs; a background sync may fall due at any frame, so callers that
  // need the shell idle wait for it right before they act.
  void settle() { ASSERT_TRUE(rig->settle()); }
  // Runs a shell handler to its end (a busy shell would ignore it), then lets the page settle.
  void run(Task<void> task) {
    settle();
    ASSERT_TRUE(rig->run(std::move(task)));
    settle();
  }
  // Looks the control up afresh on every call. A render rebuilds the page, so a pointer kept from
  // before a render, tab change or resize may no longer belong to the page; ask by name again
  // instead.
  Control* named(std::string_view name) { return driver().by_name(name); }
  Button* button(std::string_view name) { return dynamic_cast<Button*>(named(name)); }
  // A missing control yields a text such as "<no StationBuy>", so a comparison fails with a
  // readable message where a null pointer would have been dereferenced.
  std::string text(std::string_view name) {
    Control* c = named(name);
    return c ? Driver::text_of(*c) : std::string("<no ") + std::string(name) + ">";
  }
  // Returns the status by value, a snapshot of this moment. Callers ask again after each action,
  // and `packs` and `coins` read as 0 when the key is absent.
  Json station() { return shell().game->station_status(); }
  std::int64_t packs() { return station().value("packs", std::int64_t{0}); }
  std::int64_t coins() { return shell().game->state.value("coins", std::int64_t{0}); }
  // Waits until the shell is idle and the control exists and is enabled, looking it up in each
  // round because a render can replace it while waiting. Nothing is settled after the press, which
  // is what lets the trip tests see the busy flags and the half-finished reveal.
  void press(std::string_view name) {
    ASSERT_TRUE(rig->step_until([&] {
      Control* c = named(name);
      return idle() && c && Driver::is_enabled(*c);
    }, 10)) << name;
    ASSERT_TRUE(driver().press(*named(name))) << name;
  }
  // Tickets up to `wanted` through the gift and purchases at the price of each moment.
  void tickets(std::int64_t wanted) {
    // The gift comes first, then single purchases fill the gap. With a gift of 3, `tickets(11)`
    // claims 3 and buys 8, asking for `pack_price()` before each purchase because the price rises
    // every time and the backend refuses an outdated one.
    if (!station().value("claimed", false)) run(shell()._station_claim());
    // Tickets can only be added here, so a gift larger than `wanted` could never be brought down
    // to it. `tickets(3)` works because the gift does not exceed 3.
    ASSERT_LE(packs(), wanted);
    while (packs() < wanted) run(shell()._station_buy_confirmed(shell().game->pack_price()));
    ASSERT_EQ(packs(), wanted);
    // The purchases went through the handlers, not the page, so the page is rebuilt from the new
    // counts before the caller looks at its controls.
    shell()._render();
    rig->step();
  }
  // Both layouts own a `station_page`, but the surface interface does not hand it out here, so the
  // concrete type has to be found. The pointer cast tries the portrait view; the reference cast
  // that follows throws `std::bad_cast` if the surface is neither of the two.
  station_page& page() {
    auto* surface = station_surface::current(shell());
    if (auto* v = dynamic_cast<station_view*>(surface)) return v->page();
    return dynamic_cast<station_mobile_view&>(*surface).page();
  }
  // Steps until the trip's reveal is over, noting the frame at which each result cell began to show.
  std::vector<int> watch_reveal() {
    // The vector takes its size once, so the results must already be built when this is called. A
    // cell that never shows keeps -1, and the callers' order check then fails as soon as it
    // follows a cell that did show.
    std::vector<int> first_seen(page().cells.size(), -1);
    // The trip's own busy flag ends the watch; 200 frames is the bound that keeps a reveal that
    // never ends from hanging the test. Opacity is read before the step, so frame 0 is the state
    // the caller left, not the state one frame later.
    for (int frame = 0; frame < 200 && shell().station_busy; ++frame) {
      for (std::size_t i = 0; i < first_seen.size(); ++i) {
        Control* cell = page().cells[i].get();
        if (cell && first_seen[i] < 0 && cell->opacity() > 0.0f) first_seen[i] = frame;
      }
      rig->step();
    }
    return first_seen;
  }
  // Replaced by each `start`; everything a test gets from `shell()` or `driver()` belongs to this
  // rig and ends with it.
  std::unique_ptr<shell_rig> rig;
};

// The first claim goes through the button, the second through the handler, because the button is
// disabled once the gift is taken. Both must leave the same ticket count.
TEST_F(StationPageTest, TheDailyGiftIsClaimedOnceAndTheSecondClaimIsRefused) {
  start(WIDE);
  ASSERT_EQ(text("StationClaim"), "领取赠票");
  // The amount is read from the configuration, so the note, the ticket count and the counter on
  // the page are all compared with one source and the test holds for another gift size.
  const std::int64_t gift = shell().game->station_config.value("daily_demo_packs", std::int64_t{0});
  EXPECT_EQ(text("StationGiftNote"), "每日 " + std::to_string(gift) + " 张 · 北京时间零点更新");
  press("StationClaim");
  settle();
  EXPECT_EQ(shell().status(), "每日赠票已领取并保存。");
  EXPECT_EQ(packs(), gift);
  EXPECT_EQ(text("StationTickets"), std::to_string(gift));
  EXPECT_EQ(text("StationClaim"), "今日已领取");
  EXPECT_FALSE(Driver::is_enabled(*named("StationClaim")));

  // The handler asked again (as a stale page would) reaches the backend, which refuses.
  run(shell()._station_claim());
  EXPECT_EQ(shell().status(), "今日试玩赠包已领取。");
  EXPECT_EQ(packs(), gift);
  EXPECT_EQ(text("StationStatus"), "今日试玩赠包已领取。") << "the footer repeats the status line";
}

TEST_F(StationPageTest, PortraitPurchaseAsksAtTheShownPriceAndBuysOneTicket) {
  start(TALL);
  // Price and coins are noted before anything is pressed: after the purchase `pack_price()`
  // already gives the next, higher price, and the coins must have dropped by exactly the old one.
  const std::int64_t price = shell().game->pack_price();
  const std::int64_t before = coins();
  EXPECT_EQ(text("StationBuy"), "补充 1 张 · " + std::to_string(price) + " 碎片");
  EXPECT_EQ(text("StationPurchased"), "今日已补充 0 张");
  press("StationBuy");
  rig->step();
  const std::string asked = "花费 " + std::to_string(price) + " 记忆碎片补充 1 张车票，每次出发带回 5 张卡牌。";
  EXPECT_NE(driver().by_text(asked), nullptr) << "the shell's confirmation shows the price";
  ASSERT_TRUE(shell().pending);
  // Confirming runs the purchase the question was asked for, once a poll that fell due since the
  // question was asked has let the client go (it takes one request at a time).
  ASSERT_TRUE(rig->step_until([&] { return idle(); }));
  // The callable is moved out and the slot emptied before it runs. A moved-from function object is
  // left in an unspecified state, so the explicit null is what makes `pending` certainly empty,
  // and a question asked during the call would not be wiped afterwards.
  auto confirmed = std::move(shell().pending);
  shell().pending = nullptr;
  shell().dialog->hide();
  confirmed();
  settle();
  EXPECT_EQ(shell().status(), "车票已补充并保存。");
  EXPECT_EQ(coins(), before - price);
  EXPECT_EQ(packs(), 1);
  EXPECT_EQ(text("StationPurchased"), "今日已补充 1 张");
  EXPECT_EQ(text("StationBuy"), "补充 1 张 · " + std::to_string(shell().game->pack_price()) + " 碎片");
  EXPECT_GT(shell().game->pack_price(), price) << "the price rises with each purchase";
}

// The landscape layout asks in its own window rather than through the shell's `pending` question.
// The window keeps the price it showed, so a purchase made elsewhere in the meantime turns its
// confirmation into a refusal instead of a dearer purchase.
TEST_F(StationPageTest, LandscapePurchaseWindowSendsThePriceItShowedAndIsRefusedWhenThePriceMoved) {
  start(WIDE);
  const std::int64_t shown = shell().game->pack_price();
  press("StationBuy");
  rig->step();
  EXPECT_EQ(text("StationPurchaseText"), "花费 " + std::to_string(shown) + " 记忆碎片补充 1 张车票，每次出发带回 5 张卡牌。");
  EXPECT_TRUE(shell()._auto_sync_interacting()) << "the open window holds background syncs back";

  // A purchase from elsewhere lands while the window stays open: the server's price is higher now.
  // A poll may fall due in the frame the window opens and hold the client for a while; the
  // other device's purchase is sent once it has ended.
  ASSERT_TRUE(rig->step_until([&] { return idle(); }));
  std::string bought;
  // This goes straight to the backend and past the page, as another device would. An empty
  // `bought` means no error; the reply then has to be applied to the model by hand, which raises
  // `pack_price()` above the price the open window shows.
  ASSERT_TRUE(rig->run_text(shell().cloud->game_action("buy_pack", Json{{"price", shown}}), bought));
  ASSERT_EQ(bought, "");
  ASSERT_EQ(shell().game->apply_server(shell().cloud->game_data), "");
  ASSERT_GT(shell().game->pack_price(), shown);
  rig->step();
  ASSERT_NE(named("ConfirmTicketPurchase"), nullptr) << "the window is still open";
  // Read after the other purchase has been applied, so that only a charge by the refused
  // confirmation could change it. The one ticket counted below is the one bought elsewhere.
  const std::int64_t coins_before = coins();
  press("ConfirmTicketPurchase");
  settle();
  EXPECT_EQ(shell().status(), "卡包价格已变化，请重新确认。");
  EXPECT_EQ(coins(), coins_before);
  EXPECT_EQ(packs(), 1);
  EXPECT_EQ(named("ConfirmTicketPurchase"), nullptr) << "confirming closes the window";

  // A second press in the same window sends nothing more.
  press("StationBuy");
  rig->step();
  ASSERT_TRUE(rig->step_until([&] { return idle(); }));
  auto* confirm = button("ConfirmTicketPurchase");
  ASSERT_NE(confirm, nullptr);
  // Both calls go to the button's handler with no frame between them, since confirming closes the
  // window and a search by name would find nothing the second time. One ticket was there already,
  // so a total of 2 shows that a single purchase was sent.
  confirm->on_pressed();
  confirm->on_pressed();
  settle();
  EXPECT_EQ(shell().status(), "车票已补充并保存。");
  EXPECT_EQ(packs(), 2);
}

// Eleven tickets cover one single trip and one trip of ten: 11 - 1 = 10, then 10 - 10 = 0.
// `station_busy` outlasts `cloud_busy`: the request ends first, then the reveal, and the travel
// buttons stay held until both are down.
TEST_F(StationPageTest, TripsOfOneAndTenRevealTheirCardsInOrderAndHoldTheButtonsMeanwhile) {
  start(WIDE);
  tickets(11);
  press("TravelOne");
  EXPECT_TRUE(shell().station_busy);
  rig->step();
  // On a busy machine the loopback reply can land within the press and the results replace the
  // lobby at once; the lobby's buttons are checked while the request still runs.
  if (shell().cloud_busy) {
    for (const char* name : {"TravelOne", "TravelTen", "StationBuy", "StationClaim"}) {
      ASSERT_NE(named(name), nullptr) << name;
      EXPECT_FALSE(Driver::is_enabled(*named(name))) << name << " while the trip's request runs";
    }
  }
  ASSERT_NE(named("BackHome"), nullptr);
  EXPECT_TRUE(Driver::is_enabled(*named("BackHome")));
  ASSERT_TRUE(rig->step_until([&] { return shell().station_tab == "结果" && !shell().cloud_busy; }));
  EXPECT_EQ(shell().status(), "卡牌已收入随身记忆并保存。");
  const auto last = station()["last"];
  ASSERT_EQ(last.size(), 5u);
  // A foil card is an id with the prefix "foil:", so the summary's foil count can be recomputed
  // from the ids of the last trip.
  const auto foils = std::count_if(last.begin(), last.end(), [](const Json& id) { return id.get<std::string>().starts_with("foil:"); });
  EXPECT_EQ(text("StationSummary"), "本次带回 5 张 · 镭射 " + std::to_string(foils) + " 张 · 已收入随身记忆");
  EXPECT_TRUE(shell().station_busy) << "the trip lasts until its reveal ends";
  EXPECT_FALSE(Driver::is_enabled(*named("TravelOne")));
  std::vector<int> seen = watch_reveal();
  ASSERT_EQ(seen.size(), 5u);
  // Neighbours may start in the same frame, so the order check allows equality; the strict
  // comparison of the last cell with the first is what rules out all five starting together.
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << "cell " << i;
  EXPECT_GT(seen[4], seen[0]) << "the cells come one after another";
  EXPECT_FALSE(shell().station_busy);
  rig->step();
  EXPECT_TRUE(Driver::is_enabled(*named("TravelOne")));
  EXPECT_TRUE(Driver::is_enabled(*named("TravelTen")));
  EXPECT_EQ(packs(), 10);

  press("TravelTen");
  // The tab still reads "结果" from the trip before, so the tab alone would not tell the two trips
  // apart. The end of the request marks the new reply, and the cells must be built before
  // `watch_reveal` takes their number.
  ASSERT_TRUE(rig->step_until([&] { return !shell().cloud_busy && shell().station_tab == "结果" && !page().cells.empty(); }));
  EXPECT_EQ(station()["last"].size(), 50u);
  EXPECT_EQ(page().cells.size(), 50u);
  // The reveal is timed on the driver's clock, in seconds, from the finished reply to the fall of
  // `station_busy`. The tolerance of 0.05 s leaves room for whole frames at either end.
  const double started = driver().clock().monotonic_ms() / 1000.0;
  seen = watch_reveal();
  const double ended = driver().clock().monotonic_ms() / 1000.0;
  EXPECT_NEAR(ended - started, 1.45, 0.05) << "fifteen cards or more: the trip ends after 1.45 s";
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << "cell " << i;
  // Indexes count from 0, so 15 is the sixteenth cell. The stagger has stopped growing there, and
  // cell 20 must appear in the very same frame.
  EXPECT_EQ(seen[20], seen[15]) << "from the sixteenth cell on all start together";
  EXPECT_EQ(packs(), 0);
  rig->step();
  EXPECT_FALSE(Driver::is_enabled(*named("TravelOne"))) << "no ticket left";
  EXPECT_EQ(button("TravelTen")->tooltip_text(), "需要 10 张车票，当前持有 0 张");
}

// The reveal is drawn by the results tab, but the trip's end must not depend on that tab still
// being there, or the buttons would stay held for good after a change of tab.
TEST_F(StationPageTest, LeavingTheResultsDuringTheRevealStillEndsTheTrip) {
  start(WIDE);
  tickets(3);
  press("TravelOne");
  ASSERT_TRUE(rig->step_until([&] { return shell().station_tab == "结果" && !shell().cloud_busy; }));
  ASSERT_TRUE(shell().station_busy);
  press("StationPool");
  rig->step();
  EXPECT_EQ(shell().station_tab, "卡池一览");
  EXPECT_TRUE(shell().station_busy);
  // Moves time past the end of a five-card reveal in one go, while the pool tab is open and no
  // result cell is being drawn.
  rig->jump(1.0);
  rig->step();
  EXPECT_FALSE(shell().station_busy) << "the shell's timer ends the trip without the results view";
}

// One trip out of three tickets leaves two, enough for another single trip but not for ten, so
// both sides of the button rule are seen right after the reveal is cut short.
TEST_F(StationPageTest, PortraitShowAllEndsTheRevealAtOnceAndSmallResultsStandCentred) {
  start(TALL);
  tickets(3);
  press("TravelOne");
  ASSERT_TRUE(rig->step_until([&] { return shell().station_tab == "结果" && !shell().cloud_busy; }));
  EXPECT_EQ(text("StationHeading"), "本次带回");
  EXPECT_EQ(named("StationScrollHint"), nullptr) << "five cards fit in one row";
  EXPECT_EQ(named("StationResultsScroll"), nullptr);
  ASSERT_TRUE(shell().station_busy);
  EXPECT_FALSE(Driver::is_enabled(*named("TravelOne")));
  press("StationShowAll");
  // No frame is stepped between the press and these checks: the button's handler itself must end
  // the trip, update the travel buttons and bring all cells to full opacity.
  EXPECT_FALSE(shell().station_busy);
  EXPECT_TRUE(Driver::is_enabled(*named("TravelOne"))) << "the trip buttons come back at once";
  EXPECT_FALSE(Driver::is_enabled(*named("TravelTen"))) << "two tickets left";
  for (auto& cell : page().cells) EXPECT_EQ(cell.get()->opacity(), 1.0f);
  EXPECT_EQ(page().cells.size(), 5u);
  // The row of five stands centred in the results area.
  const Rect2 first = Driver::rect_of(*page().cells.front().get());
  const Rect2 end = Driver::rect_of(*page().cells.back().get());
  auto* area = named("StationResults");
  ASSERT_NE(area, nullptr);
  const Rect2 box = Driver::rect_of(*area);
  // Compares the gap left of the first cell with the gap right of the last one. An area from 0 to
  // 800 with cells from 100 to 700 gives 100 on both sides; a row pushed to the left would give
  // unequal gaps.
  EXPECT_NEAR(first.position.x - box.position.x, box.end().x - end.end().x, 1.0);
}

TEST_F(StationPageTest, WithReducedMotionTheTripEndsAsSoonAsTheResultsAppear) {
  start(WIDE);
  tickets(3);
  // `device_settings::reduced()` is asked without a shell, so the setting is not tied to this rig.
  // It is turned off again at the end so that later tests see the reveal with its normal timing.
  shell()._device_change("reduced", true);
  ASSERT_TRUE(vaq::shell::device_settings::reduced());
  press("TravelOne");
  ASSERT_TRUE(rig->step_until([&] { return shell().station_tab == "结果" && !shell().cloud_busy; }));
  // No frame is stepped after the wait: in the frame in which the results are found, the trip must
  // already be over and every cell fully visible.
  EXPECT_FALSE(shell().station_busy);
  for (auto& cell : page().cells) EXPECT_EQ(cell.get()->opacity(), 1.0f);
  shell()._device_change("reduced", false);
}

// Adds up the percentages as printed, in both layouts. The count must equal the pool's size, which
// works only while the backend's pool fits on one landscape page of six and into the portrait
// list's view, as cards out of view have no label.
TEST_F(StationPageTest, ThePoolListsEveryCardWithChancesSummingToAHundredAndTheFoilRate) {
  for (const Vec2 window : {WIDE, TALL}) {
    start(window);
    const bool wide = window.x > window.y;
    if (wide) press("StationPool");
    else press("StationTab 卡池一览");
    rig->step();
    EXPECT_EQ(shell().station_tab, "卡池一览");
    EXPECT_EQ(text("StationFoilRate"), wide ? "单张概率 · 镭射替换概率 0.10%" : "单张卡牌概率  ·  镭射替换概率 0.1000%");
    double sum = 0;
    int listed = 0;
    for (Control* label : driver().all_containing("%")) {
      // The foil rate label contains "%" as well, so only labels named "PoolChance " count towards
      // the sum.
      if (!label->name().starts_with("PoolChance ")) continue;
      const std::string shown = Driver::text_of(*label);
      // The chance stands on the label's last line. For "a\n12.5%" the newline is at 1, the text
      // from 2 on is "12.5%", and `atof` reads 12.5 and stops at the percent sign; a label without
      // a newline is read from its start.
      sum += std::atof(shown.substr(shown.rfind('\n') == std::string::npos ? 0 : shown.rfind('\n') + 1).c_str());
      ++listed;
    }
    EXPECT_EQ(listed, static_cast<int>(shell().game->pool.size()));
    EXPECT_NEAR(sum, 100.0, 1e-4);

    auto* search = dynamic_cast<LineEdit*>(named("StationPoolSearch"));
    ASSERT_NE(search, nullptr);
    const std::string some = shell().game->pool.begin().key();
    driver().type(*search, some);
    rig->step();
    EXPECT_NE(named("PoolCard " + some), nullptr);
    search->set_text("");
    driver().type(*search, "不存在的卡");
    rig->step();
    EXPECT_EQ(text("StationPoolEmpty"), "没有找到这张卡牌。");
    rig.reset();
  }
}

// The portrait list builds only the cards in view; scrolling shows every card of a long pool
// with its own chance, a reused card opens its own card view, and a re-render keeps the offset.
TEST_F(StationPageTest, ALongPortraitPoolShowsEveryCardAsItScrollsAndKeepsItsOffsetAcrossARender) {
  start(TALL);
  // 120 cards, copies of the first with names of their own.
  Json pool = Json::object();
  // Weights run from 1 to 120, so no two cards have the same weight, and a reused cell that kept
  // the chance of the card it showed before can be noticed.
  std::int64_t weight = 0;
  Json model = shell().game->cards.begin()->card;
  model.erase("foil");
  for (int i = 0; i < 120; ++i) {
    model["name"] = "长卡" + std::to_string(i);
    shell().game->cards.put("long_" + std::to_string(i), model);
    pool["long_" + std::to_string(i)] = ++weight;
  }
  // The local `pool` stays as the reference for the checks below: row n of the list is the entry n
  // steps after `pool.begin()`.
  shell().game->pool = pool;
  shell().station_tab = "卡池一览";
  shell()._render();
  rig->step();
  auto* list = dynamic_cast<vaq::ui::virtual_list*>(named("StationPoolScroll"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), pool.size());
  EXPECT_LT(list->made_count(), pool.size() / 2) << "only the lines in view are built";

  // The sum 1 + 2 + ... + 120 is 120 × 121 / 2 = 7260, the total that each card's weight is
  // divided by for its chance.
  const double total = static_cast<double>(weight * (weight + 1) / 2);
  // Keyed by card id, so a card in view at two scroll offsets counts once. The id is what follows
  // "PoolChance ", which is 11 characters long.
  std::map<std::string, std::string> seen;
  // Runs until the list is at its end and every card has been seen. Should a card never appear,
  // the second condition would keep the loop going, so it breaks off once the offset passes 100000
  // and the size check after it fails.
  for (float y = 0; !list->at_end() || seen.size() < pool.size(); y += 300) {
    list->set_scroll_vertical(y);
    rig->step();
    for (Control* label : driver().all_containing("%"))
      if (label->name().starts_with("PoolChance ")) seen[label->name().substr(11)] = Driver::text_of(*label);
    if (y > 100000) break;
  }
  ASSERT_EQ(seen.size(), pool.size());
  for (const auto& [id, shown] : seen)
    EXPECT_EQ(shown, station_pool::chance_text(pool[id].get<double>(), total)) << id;

  const std::size_t last = list->count() - 1;
  const std::string last_id = std::next(pool.begin(), static_cast<std::ptrdiff_t>(last)).key();
  ASSERT_NE(named("PoolCard " + last_id), nullptr);
  // The list stands at its end, so the last card's cell is built. Each copy has a name of its own,
  // and finding that name in the card view shows that the cell opens the card it now displays, not
  // an earlier one.
  driver().press(*named("PoolCard " + last_id));
  rig->step();
  ASSERT_NE(named("AlbumCardView"), nullptr);
  EXPECT_NE(driver().by_text(shell().game->cards.find(last_id)->value("name", "")), nullptr);
  ASSERT_TRUE(driver().press_text("返回"));
  rig->step();

  list->set_scroll_vertical(1500);
  rig->step();
  const std::size_t first = list->first_built();
  shell()._render();
  // The render makes a new list, so the wait asks for a different object that already has the old
  // offset of 1500. `list` serves only for the comparison here and is looked up again before its
  // next use.
  ASSERT_TRUE(rig->step_until([&] {
    auto* now = dynamic_cast<vaq::ui::virtual_list*>(named("StationPoolScroll"));
    return now && now != list && now->scroll_vertical() == 1500;
  }));
  list = dynamic_cast<vaq::ui::virtual_list*>(named("StationPoolScroll"));
  rig->step();
  EXPECT_EQ(list->first_built(), first);
  const std::string first_id = std::next(pool.begin(), static_cast<std::ptrdiff_t>(first)).key();
  EXPECT_EQ(list->row_of(first)->name(), "PoolCell " + first_id);
}

TEST_F(StationPageTest, ButtonsFollowTicketsCoinsAndBusyFlagsEveryFrame) {
  start(WIDE);
  // Nine is one short of a trip of ten, so the single trip is open and the long one is held, with
  // the shortage named in its tooltip.
  tickets(9);
  EXPECT_TRUE(Driver::is_enabled(*named("TravelOne")));
  EXPECT_FALSE(Driver::is_enabled(*named("TravelTen")));
  EXPECT_EQ(button("TravelTen")->tooltip_text(), "需要 10 张车票，当前持有 9 张");
  EXPECT_FALSE(Driver::is_enabled(*named("StationClaim"))) << "the gift is taken";

  // The flags are set by hand, one at a time, without any request running. Either one alone must
  // hold all four buttons, and clearing it must release them on the next frame without a render.
  for (bool* flag : {&shell().cloud_busy, &shell().station_busy}) {
    *flag = true;
    rig->step();
    for (const char* name : {"TravelOne", "TravelTen", "StationBuy", "StationClaim"})
      EXPECT_FALSE(Driver::is_enabled(*named(name))) << name;
    EXPECT_TRUE(Driver::is_enabled(*named("BackHome"))) << "the way home stays open";
    *flag = false;
    rig->step();
    EXPECT_TRUE(Driver::is_enabled(*named("TravelOne")));
  }

  // Coins exactly at the price enable the purchase; one less does not.
  const std::int64_t price = shell().game->pack_price();
  // Changes only the local state, and one frame is enough for the button to follow. The price
  // itself is the boundary: `price` coins allow the purchase, `price - 1` do not.
  shell().game->state["coins"] = price;
  rig->step();
  EXPECT_TRUE(Driver::is_enabled(*named("StationBuy")));
  shell().game->state["coins"] = price - 1;
  rig->step();
  EXPECT_FALSE(Driver::is_enabled(*named("StationBuy")));

  // The trial mode's notes stay out of this page's footer.
  shell().set_status("本地试玩：进度保存在本机。");
  rig->step();
  EXPECT_EQ(text("StationStatus"), "");
}

// Both layouts are registered under the name "station_view", so the type of the view, not its
// name, tells which one is shown.
TEST_F(StationPageTest, EachWindowShapeGetsItsLayoutAndAResizeSwapsThem) {
  start(WIDE);
  EXPECT_NE(dynamic_cast<station_mobile_view*>(shell().view("station_view")), nullptr);
  for (const char* name : {"BackHome", "StationLobby", "StationPool", "TravelTen", "StationBuy", "StationClaim"})
    EXPECT_NE(named(name), nullptr) << name;
  EXPECT_EQ(text("TravelOne"), "出发 · 1 张车票");
  EXPECT_EQ(named("StationShortage"), nullptr) << "the landscape lobby has no shortage hint";

  driver().set_window_size(TALL);
  rig->step(3);
  // Cast after the resize has had a few frames to swap the views. The texts that follow differ
  // between the layouts, which confirms that the portrait page was really built.
  auto* portrait = dynamic_cast<station_view*>(shell().view("station_view"));
  ASSERT_NE(portrait, nullptr);
  EXPECT_EQ(text("TravelOne"), "使用 1 张车票 · 出发");
  EXPECT_EQ(text("StationShortage"), "车票不足，可以领取赠票或补充车票。");
  EXPECT_EQ(text("StationHeading"), "候车大厅");
  EXPECT_EQ(text("StationGiftNote"), "每日赠送 3 张车票 · 北京时间零点更新");
  EXPECT_NE(driver().by_text("查看卡池与概率  →"), nullptr);
  EXPECT_NE(driver().by_text("补票价格逐次增加"), nullptr);
  // Ten free tickets read as a numeral in the portrait note only.
  shell().game->station_config["daily_demo_packs"] = 10;
  // The note's text is set when the page is built, so a changed configuration needs a render to
  // show. The value lives on the game model and so survives the swap back to landscape, where the
  // same 10 is written in digits.
  shell()._render();
  rig->step();
  EXPECT_EQ(text("StationGiftNote"), "每日赠送十张车票 · 北京时间零点更新");

  driver().set_window_size(WIDE);
  rig->step(3);
  EXPECT_NE(dynamic_cast<station_mobile_view*>(shell().view("station_view")), nullptr);
  EXPECT_EQ(text("StationGiftNote"), "每日 10 张 · 北京时间零点更新");
}

// Thirteen cards at six a page give three pages: cards 0 to 5, 6 to 11, and card 12 alone. The
// checks use the cards at these borders, 5 and 6 for the first page and 12 for the last.
TEST_F(StationPageTest, LandscapePoolPagesBySixAndThePageFieldClampsOrPutsTheNumberBack) {
  start(WIDE);
  // Thirteen listed cards (a local catalog and pool; the page reads whatever the model holds).
  Json pool = Json::object();
  for (int i = 0; i < 13; ++i) {
    const std::string id = "pool_card_" + std::to_string(i);
    shell().game->cards.put(id, Json{{"name", "卡 " + std::to_string(i)}, {"value", 1}});
    pool[id] = 1;
  }
  shell().game->pool = pool;
  press("StationPool");
  rig->step();
  EXPECT_EQ(text("StationPageCount"), "/ 3");
  EXPECT_FALSE(Driver::is_enabled(*named("StationPrevPage")));
  EXPECT_NE(named("PoolCard pool_card_5"), nullptr);
  EXPECT_EQ(named("PoolCard pool_card_6"), nullptr);

  auto* field = dynamic_cast<LineEdit*>(named("StationPageInput"));
  ASSERT_NE(field, nullptr);
  field->set_text("9");
  driver().submit(*field);
  rig->step(2);
  EXPECT_EQ(text("StationPageInput"), "3") << "past the end means the last page";
  EXPECT_NE(named("PoolCard pool_card_12"), nullptr);
  EXPECT_FALSE(Driver::is_enabled(*named("StationNextPage")));

  // The field is looked up again after the page change instead of reusing the earlier pointer, as
  // the page may have rebuilt its controls.
  field = dynamic_cast<LineEdit*>(named("StationPageInput"));
  field->set_text("第二页");
  driver().submit(*field);
  rig->step(2);
  EXPECT_EQ(text("StationPageInput"), "3") << "a text that is no number puts the page back";

  press("StationPrevPage");
  rig->step();
  EXPECT_EQ(text("StationPageInput"), "2");
  EXPECT_NE(named("PoolCard pool_card_6"), nullptr);

  // A search starts again at the first page.
  auto* search = dynamic_cast<LineEdit*>(named("StationPoolSearch"));
  // The typed text occurs in the ids but not in names such as "卡 1", so the search has to look at
  // ids too. Four matches fit on one page.
  driver().type(*search, "pool_card_1");  // 1, 10, 11, 12
  rig->step();
  EXPECT_EQ(text("StationPageInput"), "1");
  EXPECT_EQ(text("StationPageCount"), "/ 1");
  EXPECT_NE(named("PoolCard pool_card_12"), nullptr);
}

TEST_F(StationPageTest, CardTapsOpenTheDetailInLandscapeAndTheCardViewInPortrait) {
  for (const Vec2 window : {WIDE, TALL}) {
    start(window);
    // Sets the tab on the shell and renders, which works alike in both layouts although their
    // buttons for the pool have different names.
    shell().station_tab = "卡池一览";
    shell()._render();
    rig->step();
    const std::string some = shell().game->pool.begin().key();
    Control* card = named("PoolCard " + some);
    ASSERT_NE(card, nullptr);
    if (window.x > window.y) {
      EXPECT_EQ(card->mouse_filter(), MouseFilter::Ignore) << "the tap target takes the pointer";
      Control* tap = nullptr;
      // Each landscape card can carry a target of this same name, so the one inside the wanted
      // card is picked by ancestry.
      for (Control* c : driver().all_by_type("Button"))
        if (c->name() == "CardTapTarget" && card->is_ancestor_of(*c)) tap = c;
      ASSERT_NE(tap, nullptr);
      driver().press(*tap);
      rig->step();
      ASSERT_NE(named("AlbumCardDetail"), nullptr);
      EXPECT_TRUE(shell()._auto_sync_interacting()) << "the open detail holds background syncs back";
    } else {
      driver().press(*card);
      rig->step();
      ASSERT_NE(named("AlbumCardView"), nullptr);
    }
    const std::string name = shell().game->cards.find(some)->value("name", "");
    EXPECT_NE(driver().by_text(name), nullptr);
    ASSERT_TRUE(driver().press_text("返回"));
    rig->step();
    // Each layout opens its own kind of card view. Checking both names after "返回" covers either
    // pass of the loop.
    EXPECT_EQ(named("AlbumCardDetail"), nullptr);
    EXPECT_EQ(named("AlbumCardView"), nullptr);
    rig.reset();
  }
}

TEST_F(StationPageTest, ResultsCountEveryIdButDrawOnlyCardsTheCatalogHolds) {
  start(WIDE);
  const std::string some = shell().game->pool.begin().key();
  // Three ids of which the catalog knows one: the summary still counts 3 cards and 1 foil, because
  // it goes by the ids and their prefix, while a single cell is built.
  shell().game->state["station"]["last"] = Json::array({some, "gone_card", "foil:gone_card"});
  shell().station_tab = "结果";
  shell()._render();
  rig->step();
  EXPECT_EQ(text("StationSummary"), "本次带回 3 张 · 镭射 1 张 · 已收入随身记忆");
  EXPECT_EQ(page().cells.size(), 1u);
  EXPECT_FALSE(shell().station_busy) << "a render without a trip reveals nothing";

  shell().game->state["station"]["last"] = Json::array();
  shell()._render();
  rig->step();
  EXPECT_EQ(text("StationResultsEmpty"), "还没有旅行记录，出发后将在这里展示带回的卡牌。");
  EXPECT_EQ(text("StationSummary"), "本次带回 0 张 · 镭射 0 张 · 已收入随身记忆");
}

TEST_F(StationPageTest, AnEmptyPoolHoldsTripsAndPurchasesWhateverTheTicketsAndCoins) {
  start(TALL);
  // The tickets must be gathered before the pool is emptied, since an empty pool also blocks
  // purchases. With three tickets in hand, a held "TravelOne" can then be put down to the pool.
  tickets(3);
  shell().game->pool = Json::object();
  shell()._render();
  rig->step();
  for (const char* name : {"TravelOne", "TravelTen", "StationBuy"}) EXPECT_FALSE(Driver::is_enabled(*named(name))) << name;
  // Disabled because `tickets` has already claimed today's gift, not because of the empty pool.
  EXPECT_FALSE(Driver::is_enabled(*named("StationClaim"))) << "the claim follows the gift alone";
  shell().station_tab = "卡池一览";
  shell()._render();
  rig->step();
  // An empty pool has a text of its own, different from the one for a search without a match.
  EXPECT_EQ(text("StationPoolEmpty"), "当前没有可抽取的卡牌。");
}

}  // namespace
}  // namespace vaq::features
