/*
 * Checks the station: what a ticket costs, what a new day resets, and how tickets turn into cards.
 * Some tests call the rule functions directly with a content view and a state, others go through a
 * started model that also commits to disk. Opening draws from the generator in a fixed order: a
 * roll on the weighted pool, a roll for foil, and on a hit a roll for the pattern. Tests therefore
 * look for seeds whose next draws follow a script, and compare generator states to show that no
 * draw was added or skipped.
 */
#include <gtest/gtest.h>

#include <set>

#include "model/daily_clock.h"
#include "model/station_rules.h"
#include "model/tests/rules_fixture.h"

namespace vaq::model {
namespace {

using testing::RulesTest;
using testing::scripted;

Json station_cfg(double base, double multiplier, double cap) {
  return Json{{"cards_per_pack", 5}, {"base_price", base}, {"price_cap", cap},
              {"daily_demo_packs", 3}, {"price_multiplier", multiplier}};
}

// The price is the base times the multiplier to the power of tickets bought, rounded up and then
// capped. With 50 and 1.1, two tickets give 60.5 and so 61. One ticket gives 56 and not 55,
// because 1.1 has no exact binary form and the product lands just above 55. In the third row 50
// times 8 is 400, which the cap cuts to 300.
TEST(TicketPrice, RisesByTheMultiplierAndTakesTheNextWholeNumber) {
  struct Row {
    Json cfg;
    std::vector<std::int64_t> prices;  // for 0, 1, 2 … tickets already bought
  } rows[] = {
      {station_cfg(50, 1.1, 400), {50, 56, 61, 67, 74, 81}},
      {station_cfg(50, 1, 400), {50, 50, 50, 50}},
      {station_cfg(50, 2, 300), {50, 100, 200, 300, 300}},
      {station_cfg(10, 10, 1e9), {10, 100, 1000, 10000}},
  };
  for (const auto& row : rows) {
    for (std::size_t n = 0; n < row.prices.size(); ++n) {
      EXPECT_EQ(station_rules::ticket_price(row.cfg, static_cast<std::int64_t>(n)), row.prices[n])
          << row.cfg.dump() << " after " << n;
    }
  }
}

TEST(TicketPrice, StopsRisingAfterOneHundredTickets) {
  Json cfg = station_cfg(100, 1.01, 1e9);
  // 100 tickets give about 270.5 and so 271, against 268 for 99. The cap is far above both, so the
  // flat price after that comes from a limit on the exponent.
  EXPECT_GT(station_rules::ticket_price(cfg, 100), station_rules::ticket_price(cfg, 99));
  EXPECT_EQ(station_rules::ticket_price(cfg, 100), station_rules::ticket_price(cfg, 250));
}

TEST(TicketPrice, SettingsTakenAsTheyComeNeverBreakThePrice) {
  struct Row {
    const char* label;
    // Mistyped values count as absent, including true, which is not read as 1. Without a cap the
    // price stays at its base of 70, although 70 times 3 to the fifth is 17010. The overflowing
    // power has to end in a finite whole number, since converting infinity to an integer is
    // undefined.
    Json cfg;
    std::int64_t purchased;
    std::int64_t price;
  } rows[] = {
      {"empty settings", Json::object(), 3, 1},
      {"texts", Json{{"base_price", "50"}, {"price_multiplier", "x"}, {"price_cap", true}}, 2, 1},
      {"no cap", Json{{"base_price", 70}, {"price_multiplier", 3}}, 5, 70},
      {"overflowing power", Json{{"base_price", 1e9}, {"price_multiplier", 1e300}, {"price_cap", 1e308}}, 100, 1'000'000'000},
      {"negative base", Json{{"base_price", -5}, {"price_multiplier", 1}, {"price_cap", 10}}, 0, 0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(station_rules::ticket_price(row.cfg, row.purchased), row.price) << row.label;
  }
}

TEST(DayReset, ANewDayStartsAtMidnightUtcPlusEight) {
  // Taking the offset off a UTC day boundary gives the UTC+8 midnight, which comes eight hours
  // earlier.
  const std::int64_t midnight = 20'000 * daily_clock::DAY_SECONDS - daily_clock::DAY_OFFSET_SECONDS;
  const std::int64_t day = daily_clock::day(midnight);
  Json state{{"station", {{"day", day - 1}, {"claimed", true}, {"purchased", 4}, {"packs", 2},
                          {"opened", 9}, {"last", {"c1"}}}}};
  // One second before midnight is still the stored day, so the station comes back untouched.
  Json before = station_rules::day_reset(state, daily_clock::day(midnight - 1));
  EXPECT_EQ(before, state["station"]);
  Json after = station_rules::day_reset(state, daily_clock::day(midnight));
  // The claim and the purchase count start over, while unused tickets, the total opened and the
  // last trip carry across days.
  EXPECT_EQ(after, (Json{{"day", day}, {"claimed", false}, {"purchased", 0}, {"packs", 2},
                         {"opened", 9}, {"last", {"c1"}}}));
  // A stored day ahead of the clock (the clock moved back) stays.
  Json ahead{{"station", {{"day", day + 3}, {"claimed", true}, {"purchased", 1}}}};
  // Resetting here would hand out another free claim whenever the clock is turned back.
  EXPECT_EQ(station_rules::day_reset(ahead, day), ahead["station"]);
}

TEST_F(RulesTest, FreeTicketsOncePerDay) {
  auto game = started(0, 0);
  EXPECT_EQ(game->claim_demo_packs(), "");
  EXPECT_EQ(game->state["station"]["packs"], 3);
  EXPECT_EQ(game->claim_demo_packs(), "今日试玩赠包已领取。");
  // An expected price of -1 means that the caller states none, so the check for a changed price is
  // passed over and the missing coins are reported.
  ASSERT_EQ(game->buy_pack(-1), "金币不足，购买卡包需要 50 金币。");

  // Next UTC+8 midnight: claiming works again and the price starts from the base again.
  Json next = deep_copy(game->state);
  next["coins"] = 1000;
  ASSERT_EQ(game->_commit(next), "");
  ASSERT_EQ(game->buy_pack(-1), "");
  EXPECT_EQ(game->pack_price(), 56);
  std::int64_t today = game->today();
  clock.set_unix_time(static_cast<double>((today + 1) * daily_clock::DAY_SECONDS -
                                          daily_clock::DAY_OFFSET_SECONDS));
  // Nothing has been committed since the clock moved, so the status and the price must apply the
  // new day when they are read.
  EXPECT_EQ(game->station_status()["claimed"], false);
  EXPECT_EQ(game->pack_price(), 50);
  EXPECT_EQ(game->claim_demo_packs(), "");
  EXPECT_EQ(game->state["station"]["day"], today + 1);
  // Three free tickets, one bought and three more free ones make 7.
  EXPECT_EQ(game->state["station"]["packs"], 7);
  EXPECT_EQ(game->state["station"]["purchased"], 0);
}

TEST_F(RulesTest, BuyPackRefusesInOrderAndChangesNothing) {
  auto game = started(0, 0);
  // Kept in a named variable because a content view refers to its parts, which have to live as
  // long as the view does.
  Json no_pool = Json::object();
  struct Row {
    const char* label;
    bool pool;
    std::int64_t coins;
    std::int64_t expected;
    const char* error;
  } rows[] = {
      {"empty pool first", false, 0, 99, "卡池为空，暂时无法购买。"},
      {"price changed before coins", true, 0, 99, "卡包价格已变化，请重新确认。"},
      {"coins", true, 49, 50, "金币不足，购买卡包需要 50 金币。"},
      {"coins without expectation", true, 49, -1, "金币不足，购买卡包需要 50 金币。"},
      {"exact coins", true, 50, 50, ""},
      {"no expectation", true, 50, -1, ""},
  };
  for (const auto& row : rows) {
    Json state = deep_copy(game->state);
    state["coins"] = row.coins;
    RuleContent base = content_of(*game);
    RuleContent content{base.catalog, base.cards, base.economy, base.station_config,
                        row.pool ? base.pool : no_pool, base.foils};
    RuleResult r = station_rules::buy_pack(content, state, row.expected, now());
    EXPECT_EQ(r.error, row.error) << row.label;
    if (!r.ok()) continue;
    EXPECT_EQ(r.state["coins"], 0) << row.label;
    EXPECT_EQ(r.state["station"]["packs"], 1) << row.label;
    EXPECT_EQ(r.state["station"]["purchased"], 1) << row.label;
  }
  Json before = deep_copy(game->state);
  // Starting the game has already opened files for writing, so the count is compared with this
  // value and not with zero.
  int opens = store.calls("open_write");
  EXPECT_EQ(game->buy_pack(51), "卡包价格已变化，请重新确认。");
  EXPECT_EQ(game->state, before);
  EXPECT_EQ(store.calls("open_write"), opens);
}

TEST_F(RulesTest, TripRefusesInOrder) {
  struct Row {
    const char* label;
    std::int64_t count;
    bool read_only;
    bool pool;
    std::int64_t packs;
    const char* error;
  } rows[] = {
      {"count first", 5, true, false, 0, "旅行次数无效。"},
      {"zero count", 0, false, true, 10, "旅行次数无效。"},
      {"read-only before pool", 1, true, false, 0, "只读存档"},
      {"pool before tickets", 1, false, false, 0, "卡池为空，暂时无法开包。"},
      {"nine tickets for ten", 10, false, true, 9, "车票不足，本次旅行需要 10 张车票。"},
      {"no ticket", 1, false, true, 0, "车票不足，本次旅行需要 1 张车票。"},
      {"ten for ten", 10, false, true, 10, ""},
  };
  // The first row breaks all four conditions and reports the count; the next rows remove the
  // earlier causes one at a time. Counts of 5 and 0 are refused, while 1 and 10 get past the first
  // check.
  for (const auto& row : rows) {
    auto game = started(0, row.packs);
    if (row.read_only) {
      game->writable = false;
      game->notice = "只读存档";
    }
    if (!row.pool) game->pool = Json::object();
    Json before = deep_copy(game->state);
    RngState rng = game->rng.get_state();
    EXPECT_EQ(game->open_pack(row.count), row.error) << row.label;
    if (*row.error == '\0') {
      EXPECT_EQ(game->state["station"]["packs"], 0);
      EXPECT_EQ(game->state["station"]["opened"], 10);
      // Ten tickets at five cards each.
      EXPECT_EQ(game->state["station"]["last"].size(), 50u);
      continue;
    }
    EXPECT_EQ(game->state, before) << row.label;
    // A refusal must not use up a draw, or a rejected click would change the cards of the next
    // trip.
    EXPECT_EQ(game->rng.get_state(), rng) << row.label;
  }
}

TEST_F(RulesTest, WeightedDrawCoversEachEntrysRolls) {
  // Pool c1:10, c2:5, c3:1 — rolls 1–10 draw c1, 11–15 c2, 16 c3.
  auto game = started();
  Json one_card = deep_copy(game->station_config);
  // One card per ticket leaves a single pool roll and a single foil roll to script.
  one_card["cards_per_pack"] = 1;
  RuleContent base = content_of(*game);
  RuleContent content{base.catalog, base.cards, base.economy, one_card, base.pool, base.foils};
  Json state = deep_copy(game->state);
  state["station"]["packs"] = 1;
  struct Row {
    std::int64_t roll;
    const char* card;
  } rows[] = {{1, "c1"}, {10, "c1"}, {11, "c2"}, {15, "c2"}, {16, "c3"}};
  for (const auto& row : rows) {
    Rng rng = scripted([&](Rng& r) {
      // Repeats the draws of open_pack in order. The second roll is kept at 1000 or more so that
      // it misses the foil chance and the plain id comes out.
      return r.randi_range(1, 16) == row.roll && r.randi_range(0, 999'999) >= 1000;
    });
    RuleResult r = station_rules::open_pack(content, state, 1, now(), rng);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.state["station"]["last"], Json::array({row.card})) << row.roll;
    EXPECT_EQ(r.state["inventory"][row.card], 1) << row.roll;
  }
}

TEST_F(RulesTest, PoolEntriesThatCannotBeDrawnAreLeftOut) {
  auto game = started();
  // The first three entries are an id without a card, a zero weight and a weight given as text.
  // They must be missing from the total as well as from the draw: counting the ghost's 50 would
  // leave rolls that no card answers.
  Json pool{{"ghost", 50}, {"c2", 0}, {"c3", "7"}, {"c1", 2}};
  RuleContent base = content_of(*game);
  RuleContent content{base.catalog, base.cards, base.economy, base.station_config, pool, base.foils};
  EXPECT_EQ(station_rules::pool_total(content), 2);
  Rng rng(7);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(station_rules::draw(content, rng), "c1");
  Json nothing{{"ghost", 50}};
  RuleContent empty{base.catalog, base.cards, base.economy, base.station_config, nothing, base.foils};
  Json state = deep_copy(game->state);
  state["station"]["packs"] = 1;
  // The pool has an entry but its usable total is 0, which counts as empty and is refused before a
  // roll over nothing.
  EXPECT_EQ(station_rules::open_pack(empty, state, 1, now(), rng).error, "卡池为空，暂时无法开包。");
}

TEST_F(RulesTest, FoilRollFollowsTheChance) {
  auto game = started();
  Json economy = deep_copy(game->economy);
  RuleContent base = content_of(*game);
  // The view refers to economy, so the assignments below take effect without building it again.
  RuleContent content{base.catalog, base.cards, economy, base.station_config, base.pool, base.foils};
  Rng rng(11);

  economy["foil_chance_ppm"] = 0;
  for (int i = 0; i < 2000; ++i) EXPECT_EQ(station_rules::mint(content, "c1", 0, rng), "c1");

  economy["foil_chance_ppm"] = 1'000'000;
  std::set<std::string> seen;
  // Each of these mints is a hit, so the plain id must not turn up, and 300 draws are ample for
  // three patterns to appear.
  for (int i = 0; i < 300; ++i) seen.insert(station_rules::mint(content, "c1", 0, rng));
  EXPECT_EQ(seen, (std::set<std::string>{"foil:c1", "foil:star:c1", "foil:ice:c1"}));

  // The bonus adds to the chance; the sum is clamped to 0 … 1,000,000.
  economy["foil_chance_ppm"] = 2'000'000;
  // The sum is clamped, not its parts: 2000000 less 500000 is 1500000, which becomes a certain
  // hit. Clamping the setting first would leave 500000, a hit half of the time.
  EXPECT_NE(station_rules::mint(content, "c1", -500'000, rng), "c1");
  economy["foil_chance_ppm"] = 0;
  EXPECT_NE(station_rules::mint(content, "c1", 1'000'000, rng), "c1");
  EXPECT_EQ(station_rules::mint(content, "c1", -5, rng), "c1");

  // Absent or mistyped: 1000 ppm.
  for (Json value : {Json(), Json("lots"), Json(true)}) {
    // The null entry stands for a missing key; the text and the boolean are present but are not
    // numbers.
    if (value.is_null()) economy.erase("foil_chance_ppm");
    else economy["foil_chance_ppm"] = value;
    EXPECT_EQ(station_rules::foil_chance_ppm(economy), 1000) << value.dump();
  }
}

TEST_F(RulesTest, FoilRollWithAScriptedGenerator) {
  auto game = started();
  RuleContent content = content_of(*game);
  struct Row {
    const char* label;
    // A roll below the chance hits. With 1000 ppm, 999 is the last hit and 1000 the first miss.
    std::int64_t roll;
    std::int64_t pattern;  // -1: no second draw
    const char* card;
  } rows[] = {
      {"miss", 1000, -1, "c1"},
      {"last miss", 999'999, -1, "c1"},
      {"hit rainbow", 0, 0, "foil:c1"},
      {"hit star at the edge", 999, 1, "foil:star:c1"},
      {"hit ice", 500, 2, "foil:ice:c1"},
  };
  for (const auto& row : rows) {
    Rng rng = scripted([&](Rng& r) {
      if (r.randi_range(0, 999'999) != row.roll) return false;
      return row.pattern < 0 || r.randi_range(0, 2) == row.pattern;
    });
    // Copied before mint moves the generator on, then advanced by hand: one draw for a miss, two
    // for a hit.
    Rng expected_after = rng;
    expected_after.randi_range(0, 999'999);
    if (row.pattern >= 0) expected_after.randi_range(0, 2);
    EXPECT_EQ(station_rules::mint(content, "c1", 0, rng), row.card) << row.label;
    // A surplus draw would give the right card here but shift whatever is drawn next.
    EXPECT_EQ(rng.get_state(), expected_after.get_state()) << row.label;
  }
}

TEST_F(RulesTest, AHitOnAnUnlistedVariantGivesTheNormalCard) {
  auto game = started();
  CardIndex cards;
  for (const auto& entry : game->cards) {
    // The ice variant drops out of the card index while its pattern stays in the list, so the
    // pattern can still be rolled.
    if (entry.id != "foil:ice:c1") cards.put(entry.id, entry.card);
  }
  RuleContent base = content_of(*game);
  RuleContent content{base.catalog, cards, base.economy, base.station_config, base.pool, base.foils};
  Rng rng = scripted([](Rng& r) { return r.randi_range(0, 999'999) < 1000 && r.randi_range(0, 2) == 2; });
  Rng after = rng;
  after.randi_range(0, 999'999);
  // The pattern roll is spent although it leads to no card. The result falls back to the normal
  // card without a second try.
  after.randi_range(0, 2);
  EXPECT_EQ(station_rules::mint(content, "c1", 0, rng), "c1");
  EXPECT_EQ(rng.get_state(), after.get_state());

  // With no pattern at all a hit has nothing to turn into: one draw, the normal card.
  FoilPatterns none = FoilPatterns::from_json(Json::array());
  RuleContent bare{base.catalog, base.cards, base.economy, base.station_config, base.pool, none};
  Rng hit = scripted([](Rng& r) { return r.randi_range(0, 999'999) < 1000; });
  Rng one = hit;
  one.randi_range(0, 999'999);
  EXPECT_EQ(station_rules::mint(bare, "c1", 0, hit), "c1");
  EXPECT_EQ(hit.get_state(), one.get_state());
}

TEST_F(RulesTest, InheritMintPicksAParentByQuantity) {
  auto game = started();
  RuleContent content = content_of(*game);
  // Quantities act as weights: 2 and 1 make three picks, from 0 to 2.
  Json parents{{"c1", 2}, {"foil:star:c1", 1}};
  // Picks 0 and 1 are the normal parent (a mint follows), 2 the foil one (no further draw).
  Rng foil = scripted([](Rng& r) { return r.randi_range(0, 2) == 2; });
  Rng after = foil;
  after.randi_range(0, 2);
  // The output takes over its foil parent's pattern, so c4 becomes a star without a foil roll.
  EXPECT_EQ(station_rules::inherit_mint(content, "c4", parents, 0, foil), "foil:star:c4");
  EXPECT_EQ(foil.get_state(), after.get_state());

  Rng normal = scripted([](Rng& r) { return r.randi_range(0, 2) == 1 && r.randi_range(0, 999'999) >= 1000; });
  EXPECT_EQ(station_rules::inherit_mint(content, "c4", parents, 0, normal), "c4");
  // A normal parent leaves the output to an ordinary mint: pick 0, a hit, then pattern 0. The
  // result is the plain foil, though no parent had that pattern.
  Rng shiny = scripted([](Rng& r) {
    return r.randi_range(0, 2) == 0 && r.randi_range(0, 999'999) < 1000 && r.randi_range(0, 2) == 0;
  });
  EXPECT_EQ(station_rules::inherit_mint(content, "c4", parents, 0, shiny), "foil:c4");
}

TEST_F(RulesTest, InheritMintWithoutUsableParentsOrVariants) {
  auto game = started();
  RuleContent content = content_of(*game);
  // No parent to draw from: a plain mint, never an empty random range.
  for (Json materials : {Json::object(), Json{{"c1", 0}}, Json{{"c1", "2"}}, Json::array()}) {
    Rng rng(5);
    // The twin starts from the same seed and goes straight to mint. Equal states afterwards show
    // that no parent pick was drawn first.
    Rng twin(5);
    EXPECT_EQ(station_rules::inherit_mint(content, "c4", materials, 0, rng),
              station_rules::mint(content, "c4", 0, twin))
        << materials.dump();
    EXPECT_EQ(rng.get_state(), twin.get_state());
  }
  // A foil parent whose pattern the output does not have in the catalog: the normal output.
  CardIndex cards;
  for (const auto& entry : game->cards) {
    if (entry.id != "foil:ice:c4") cards.put(entry.id, entry.card);
  }
  RuleContent base = content_of(*game);
  RuleContent partial{base.catalog, cards, base.economy, base.station_config, base.pool, base.foils};
  Rng rng(3);
  // The inherited pattern is not swapped for another one that c4 does have.
  EXPECT_EQ(station_rules::inherit_mint(partial, "c4", Json{{"foil:ice:c1", 3}}, 0, rng), "c4");
}

TEST_F(RulesTest, AFailedWriteDrawsTheSameCardsOnRetry) {
  auto game = started(0, 10);
  Json before = deep_copy(game->state);
  RngState rng = game->rng.get_state();
  store.fail(FileFault::open_write, ".tmp", 1);
  EXPECT_EQ(game->open_pack(10), "存档写入失败，资源未改变。");
  EXPECT_EQ(game->state, before);
  // The generator goes back along with the state. Otherwise a failed save would let a player roll
  // again for different cards.
  EXPECT_EQ(game->rng.get_state(), rng);

  // The rename is the last step of a commit, so even a failure this late must leave the draws
  // unused.
  store.fail(FileFault::rename, "progress.json", 1);
  EXPECT_EQ(game->open_pack(10), "存档替换失败，资源未改变。");
  EXPECT_EQ(game->rng.get_state(), rng);

  Rng twin;
  twin.set_state(rng);
  // Works out the trip from the old state and the old generator without touching the model, as the
  // result that the retry has to match.
  RuleResult expected = station_rules::open_pack(content_of(*game), before, 10, now(), twin);
  ASSERT_EQ(game->open_pack(10), "");
  EXPECT_EQ(game->state["station"]["last"], expected.state["station"]["last"]);
  EXPECT_EQ(game->state["inventory"], expected.state["inventory"]);
  EXPECT_EQ(game->rng.get_state(), twin.get_state());
}

TEST_F(RulesTest, TenTicketsOfAHundredCardsFillTheLastTrip) {
  // Set before the model starts, because the station settings are loaded at that point.
  data.station["cards_per_pack"] = 100;
  auto game = started(0, 10);
  ASSERT_EQ(game->open_pack(10), "");
  EXPECT_EQ(game->state["station"]["last"].size(), 1000u);
  std::int64_t gained = 0;
  // The sum runs over the whole inventory, since foil hits are counted under their own ids.
  for (const auto& [id, count] : game->state["inventory"].items()) gained += count.get<std::int64_t>();
  EXPECT_EQ(gained, 1000);
  // The trip was written and reads back.
  auto again = make_model();
  // A last trip of 1000 cards has to pass the checks made on loading, or the player's next start
  // would find an unreadable save.
  ASSERT_EQ(again->initialize(save()), "");
  EXPECT_EQ(again->state["station"]["last"], game->state["station"]["last"]);
}

}  // namespace
}  // namespace vaq::model
