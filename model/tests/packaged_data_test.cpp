/*
 * Damages copies of the packaged data files and compares the text that initialisation returns with
 * the text expected for that damage. A case edits a fresh PackagedData in memory, run writes it
 * under the temporary root and starts a new model on it, and the returned message is the result.
 * One table breaks mostly one thing at a time, a second breaks two things at once to pin down
 * which check comes first. The remaining tests start a model successfully and look at its fields,
 * its random state and the source of its foil patterns, and one runs the data folder of the source
 * tree itself.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/tests/model_fixture.h"

namespace vaq::model {
namespace {

using testing::ModelTest;
using testing::PackagedData;

// One row of a table: the label appears only when the row fails, mutate edits the data before it
// is written, and message is the whole text expected, not a part of it.
struct CheckCase {
  const char* label;
  std::function<void(PackagedData&)> mutate;
  const char* message;
};

// The member pointer selects which file to replace, so one helper serves several files. The marker
// only has an effect through write_raw_aware: write_to on its own would dump it as a quoted JSON
// string.
void replace_file(PackagedData& d, Json PackagedData::*file, const char* text) {
  // A value that write_to prints as the raw text given.
  d.*file = Json(std::string("\x01RAW") + text);
}

// Adds to the common fixture a way to plant files that no Json value could produce, such as
// truncated text or no file at all.
class PackagedDataTest : public ModelTest {
 protected:
  // Works on its own PackagedData, not on the fixture's data member, so edits of one case can't
  // leak into the next. The folder and the save path are shared by the runs of one test, while the
  // model is new each time.
  std::string run(const std::function<void(PackagedData&)>& mutate) {
    PackagedData d;
    mutate(d);
    write_raw_aware(d);
    auto game = make_model();
    return game->initialize(save());
  }

  // Files whose value is a "\x01RAW" text are written as that text, so tests can plant
  // broken JSON; an absent marker "\x01MISSING" deletes the file.
  void write_raw_aware(const PackagedData& d) {
    // Writing everything first also brings back a file that an earlier case deleted. The markers
    // must be handled afterwards, or this call would overwrite the planted text.
    d.write_to(root());
    auto fix = [&](const Json& value, const char* name) {
      // Objects, lists and numbers are already on disk as ordinary JSON, so only strings can carry
      // a marker.
      if (!value.is_string()) return;
      std::string text = value.get<std::string>();
      std::string path = root() + "/data/" + name;
      // The deletion marker must match the whole string, while the raw marker is a prefix of 4
      // bytes: the control byte and the letters RAW. For the truncated catalog, substr(4) leaves
      // {"cards": [ as the file's content.
      if (text == "\x01MISSING") std::filesystem::remove(path);
      else if (text.rfind("\x01RAW", 0) == 0) testing::write_text(path, text.substr(4));
    };
    // The foil patterns are not passed through here, so a marker put into that member would stay a
    // quoted string in its file.
    fix(d.catalog, "catalog.json");
    fix(d.economy, "economy.json");
    fix(d.station, "station.json");
    fix(d.workshop, "workshop.json");
  }
};

// Must stay equal to the literal that write_raw_aware compares with. At namespace scope the
// lambdas below can use it without a capture.
const char* MISSING = "\x01MISSING";

// The cases below blame their message on the edit they make, which holds only while the unedited
// fixture starts without complaint.
TEST_F(PackagedDataTest, TheFixtureIsValid) { EXPECT_EQ(run([](PackagedData&) {}), ""); }

// The number that opens a label groups the rows of one check, and rows sharing a message can still
// belong to different checks. Rows expecting the same result as the untouched fixture mark what
// must remain allowed, such as a catalog without sets or a foil card as a recipe material.
TEST_F(PackagedDataTest, EachCheckReportsItsMessage) {
  // Limits are tried from both sides. Pool weights of 500000000 and 500000001 add up to 1000000001
  // and are refused, while twice 500000000 gives exactly 1000000000 and passes. A price cap of 49
  // fails because the fixture's base price is 50. In the row on key order two station values are
  // bad, and the message must name base_price, although daily_demo_packs was edited first.
  const CheckCase cases[] = {
      {"1 catalog missing", [](auto& d) { d.catalog = MISSING; }, "无法读取游戏配置。"},
      {"1 catalog truncated", [](auto& d) { replace_file(d, &PackagedData::catalog, "{\"cards\": ["); },
       "无法读取游戏配置。"},
      {"1 catalog a list", [](auto& d) { d.catalog = Json::array(); }, "无法读取游戏配置。"},
      {"1 economy NaN", [](auto& d) { replace_file(d, &PackagedData::economy, "{\"initial_coins\": NaN}"); },
       "无法读取游戏配置。"},
      {"2 workshop missing", [](auto& d) { d.workshop = MISSING; }, "余忆台配置无效。"},
      {"2 workshop invalid", [](auto& d) { d.workshop["max_level"] = 51; }, "余忆台配置无效。"},
      {"3 cards not a list", [](auto& d) { d.catalog["cards"] = Json::object(); },
       "卡牌与配方必须是列表。"},
      {"3 recipes missing", [](auto& d) { d.catalog.erase("recipes"); }, "卡牌与配方必须是列表。"},
      {"4 card not a record", [](auto& d) { d.catalog["cards"].push_back("c9"); }, "卡牌 ID 无效或重复。"},
      {"4 id not text", [](auto& d) { d.catalog["cards"][1]["id"] = 2; }, "卡牌 ID 无效或重复。"},
      {"4 repeated id", [](auto& d) { d.catalog["cards"].push_back(d.catalog["cards"][0]); },
       "卡牌 ID 无效或重复。"},
      {"4 listed card collides with a variant",
       [](auto& d) { d.catalog["cards"].push_back({{"id", "foil:c1"}, {"name", "x"}, {"value", 1}}); },
       ""},
      {"5 name not text", [](auto& d) { d.catalog["cards"][0]["name"] = 3; }, "卡牌字段无效。"},
      {"5 value fraction", [](auto& d) { d.catalog["cards"][0]["value"] = 2.5; }, "卡牌字段无效。"},
      {"5 value 1e9+1", [](auto& d) { d.catalog["cards"][0]["value"] = 1000000001; }, "卡牌字段无效。"},
      {"5 value as text", [](auto& d) { d.catalog["cards"][0]["value"] = "5"; }, "卡牌字段无效。"},
      {"6 no card", [](auto& d) { d.catalog["cards"] = Json::array(); }, "至少需要一张卡牌。"},
      {"7 sets empty", [](auto& d) { d.catalog["sets"] = Json::array(); }, "卡组列表不能为空。"},
      {"7 sets null", [](auto& d) { d.catalog["sets"] = nullptr; }, "卡组列表不能为空。"},
      {"7 no sets passes", [](auto& d) { d.catalog.erase("sets"); }, ""},
      {"8 set id repeated", [](auto& d) { d.catalog["sets"].push_back(d.catalog["sets"][0]); },
       "卡组配置无效。"},
      {"8 set without name", [](auto& d) { d.catalog["sets"][0].erase("name"); }, "卡组配置无效。"},
      {"8 set cards not a list", [](auto& d) { d.catalog["sets"][0]["cards"] = "c1"; }, "卡组配置无效。"},
      {"8 reward negative", [](auto& d) { d.catalog["sets"][0]["reward"] = -1; }, "卡组配置无效。"},
      {"9 unknown member", [](auto& d) { d.catalog["sets"][0]["cards"].push_back("c9"); },
       "回响成员无效或重复。"},
      {"9 repeated member", [](auto& d) { d.catalog["sets"][0]["cards"].push_back("c1"); },
       "回响成员无效或重复。"},
      {"10 recipe without materials", [](auto& d) { d.catalog["recipes"][0].erase("materials"); },
       "合成配方字段无效。"},
      {"10 output not text", [](auto& d) { d.catalog["recipes"][0]["output"] = 4; }, "合成配方字段无效。"},
      {"11 recipe id repeated", [](auto& d) { d.catalog["recipes"].push_back(d.catalog["recipes"][0]); },
       "合成配方无效。"},
      {"11 unknown output", [](auto& d) { d.catalog["recipes"][0]["output"] = "c9"; }, "合成配方无效。"},
      {"11 no materials", [](auto& d) { d.catalog["recipes"][0]["materials"] = Json::object(); },
       "合成配方无效。"},
      {"12 unknown material", [](auto& d) { d.catalog["recipes"][0]["materials"]["c9"] = 1; },
       "配方材料无效。"},
      {"12 quantity 0", [](auto& d) { d.catalog["recipes"][0]["materials"]["c1"] = 0; }, "配方材料无效。"},
      {"12 foil material passes", [](auto& d) { d.catalog["recipes"][0]["materials"]["foil:c1"] = 1; }, ""},
      {"13 initial coins", [](auto& d) { d.economy["initial_coins"] = 1e9 + 1; }, "经济配置无效。"},
      {"13 craft fee missing", [](auto& d) { d.economy.erase("craft_fee"); }, "经济配置无效。"},
      {"13 collection reward", [](auto& d) { d.economy["collection_reward"] = true; }, "经济配置无效。"},
      {"14 foil reward", [](auto& d) { d.economy["foil_collection_reward"] = 0.5; },
       "镭射收录奖励配置无效。"},
      {"14 foil rewards list", [](auto& d) { d.economy["foil_collection_rewards"] = Json::array(); },
       "镭射收录奖励配置无效。"},
      {"14 both absent pass",
       [](auto& d) { d.economy.erase("foil_collection_reward"); d.economy.erase("foil_collection_rewards"); },
       ""},
      {"15 foil rewards value", [](auto& d) { d.economy["foil_collection_rewards"]["s1"] = -5; },
       "镭射收录奖励配置无效。"},
      {"16 buy prices not a record",
       [](auto& d) { d.catalog.erase("buy_prices"); d.economy["buy_prices"] = Json::array(); },
       "定型屋或收录配置无效。"},
      {"16 collection cards missing",
       [](auto& d) { d.catalog.erase("collection_cards"); d.economy.erase("collection_cards"); },
       "定型屋或收录配置无效。"},
      {"16 economy's own lists serve without catalog ones",
       [](auto& d) { d.catalog.erase("buy_prices"); d.catalog.erase("collection_cards"); }, ""},
      {"17 price for unknown card", [](auto& d) { d.catalog["buy_prices"]["c9"] = 5; }, "购买价格无效。"},
      {"17 price fraction", [](auto& d) { d.catalog["buy_prices"]["c1"] = 1.5; }, "购买价格无效。"},
      {"17 catalog prices replace the economy's",
       [](auto& d) { d.economy["buy_prices"] = {{"c9", 1}}; }, ""},
      {"18 unknown collection card", [](auto& d) { d.catalog["collection_cards"].push_back("c9"); },
       "收录卡牌配置无效。"},
      {"18 repeated collection card", [](auto& d) { d.catalog["collection_cards"].push_back("c2"); },
       "收录卡牌配置无效。"},
      {"19 no collection card", [](auto& d) { d.catalog["collection_cards"] = Json::array(); },
       "收录至少需要一种卡牌。"},
      {"20 station missing", [](auto& d) { d.station = MISSING; }, "车站配置无法读取。"},
      {"20 station not an object", [](auto& d) { d.station = 5; }, "车站配置无法读取。"},
      {"21 cards per pack", [](auto& d) { d.station["cards_per_pack"] = "5"; }, "车站数值无效：cards_per_pack"},
      {"21 base price", [](auto& d) { d.station.erase("base_price"); }, "车站数值无效：base_price"},
      {"21 price cap", [](auto& d) { d.station["price_cap"] = 2.5; }, "车站数值无效：price_cap"},
      {"21 daily demo packs", [](auto& d) { d.station["daily_demo_packs"] = -1; },
       "车站数值无效：daily_demo_packs"},
      {"21 keys in order", [](auto& d) { d.station["daily_demo_packs"] = -1; d.station["base_price"] = -1; },
       "车站数值无效：base_price"},
      {"22 zero cards per pack", [](auto& d) { d.station["cards_per_pack"] = 0; }, "卡包张数或价格范围无效。"},
      {"22 101 cards per pack", [](auto& d) { d.station["cards_per_pack"] = 101; }, "卡包张数或价格范围无效。"},
      {"22 base price 0", [](auto& d) { d.station["base_price"] = 0; }, "卡包张数或价格范围无效。"},
      {"22 cap below base", [](auto& d) { d.station["price_cap"] = 49; }, "卡包张数或价格范围无效。"},
      {"23 multiplier 0.5", [](auto& d) { d.station["price_multiplier"] = 0.5; }, "卡包涨价倍率须为 1～10。"},
      {"23 multiplier 10.5", [](auto& d) { d.station["price_multiplier"] = 10.5; }, "卡包涨价倍率须为 1～10。"},
      {"23 multiplier missing", [](auto& d) { d.station.erase("price_multiplier"); }, "卡包涨价倍率须为 1～10。"},
      {"23 multiplier 1", [](auto& d) { d.station["price_multiplier"] = 1; }, ""},
      {"23 multiplier 10", [](auto& d) { d.station["price_multiplier"] = 10.0; }, ""},
      {"24 pool a list", [](auto& d) { d.catalog["gacha_pool"] = Json::array(); }, "卡池格式无效。"},
      {"24 no pool passes", [](auto& d) { d.catalog.erase("gacha_pool"); }, ""},
      {"25 weight 0", [](auto& d) { d.catalog["gacha_pool"]["c1"] = 0; }, "卡池 ID 或权重无效。"},
      {"25 unknown card", [](auto& d) { d.catalog["gacha_pool"]["c9"] = 3; }, "卡池 ID 或权重无效。"},
      {"26 total one above the bound",
       [](auto& d) { d.catalog["gacha_pool"] = {{"c1", 500000000}, {"c2", 500000001}}; }, "卡池总权重过大。"},
      {"26 total at the bound",
       [](auto& d) { d.catalog["gacha_pool"] = {{"c1", 500000000}, {"c2", 500000000}}; }, ""},
      {"never reasons to fail",
       [](auto& d) { d.economy["foil_chance_ppm"] = "lots"; d.economy["trade_min_level"] = -3.5; }, ""},
  };
  // EXPECT lets the loop carry on after a mismatch, so one run lists every failing row by its
  // label.
  for (const auto& c : cases) EXPECT_EQ(run(c.mutate), c.message) << c.label;
}

// Each row plants two errors that would give different messages alone, so the message returned
// shows which check was reached first. In the first row, card 0 has a bad value and card 1 a bad
// id: the value is reported, so a card is checked completely before the next one is looked at.
TEST_F(PackagedDataTest, ChecksRunInOrder) {
  const CheckCase cases[] = {
      {"an earlier entry's later check wins over a later entry's earlier check",
       [](auto& d) { d.catalog["cards"][0]["value"] = -1; d.catalog["cards"][1]["id"] = 5; },
       "卡牌字段无效。"},
      {"cards before sets before recipes",
       [](auto& d) {
         // The edits are made in the reverse of the checking order, so the result can't come from
         // the order of editing. Alone, this one would give the recipe message and the next one
         // the set message.
         d.catalog["recipes"][0]["output"] = "c9";
         d.catalog["sets"][0]["reward"] = -1;
         d.catalog["cards"][2]["name"] = nullptr;
       },
       "卡牌字段无效。"},
      {"recipes before economy",
       [](auto& d) { d.economy["initial_coins"] = -1; d.catalog["recipes"][0]["materials"]["c1"] = 0; },
       "配方材料无效。"},
      {"workshop before cards",
       [](auto& d) { d.catalog["cards"] = 3; d.workshop["upgrade_base"] = 0; }, "余忆台配置无效。"},
      {"the station is read only after the economy passed",
       [](auto& d) { d.station = MISSING; d.catalog["collection_cards"] = Json::array(); },
       "收录至少需要一种卡牌。"},
      {"station values before the pool",
       [](auto& d) { d.catalog["gacha_pool"]["c1"] = 0; d.station["price_multiplier"] = 11; },
       "卡包涨价倍率须为 1～10。"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.mutate), c.message) << c.label;
}

// Pins what other code may read from the model after a start, including the ids and order of the
// generated foil cards.
TEST_F(PackagedDataTest, ModelFieldsAfterASuccessfulStart) {
  auto game = start();
  // 5 listed cards, each with 3 pattern variants.
  EXPECT_EQ(game->catalog["cards"].size(), 20u);
  // The size must hold before ids() is indexed below, hence ASSERT. It is 5 listed cards plus 5
  // times 3 variants, which makes 20.
  ASSERT_EQ(game->cards.size(), 20u);
  EXPECT_EQ(game->cards.ids()[0], "c1");
  // Listed cards take indices 0 to 4, so index 5 is the first variant. One pattern uses the short
  // form foil:c1, others put their name in the middle, as in foil:star:c2.
  EXPECT_EQ(game->cards.ids()[5], "foil:c1");
  EXPECT_EQ((*game->cards.find("foil:star:c2"))["base_id"], "c2");
  // The workshop settings come from their own file but are reached through the economy. 50 is also
  // the highest level known to pass here, since the table above has 51 refused.
  EXPECT_EQ(game->economy["workshop"]["max_level"], 50);
  // These are the prices in force: when the catalog has buy_prices, they replace those of the
  // economy file.
  EXPECT_EQ(game->economy["buy_prices"], (Json{{"c1", 10}, {"c2", 12}}));
  EXPECT_EQ(game->economy["collection_cards"].size(), 3u);
  EXPECT_EQ(game->station_config["base_price"], 50);
  // Comparing the dumped text fixes the order of the pool's members as well as their weights.
  EXPECT_EQ(game->pool.dump(), R"({"c1":10,"c2":5,"c3":1})");
  EXPECT_EQ(game->Foils.ids().size(), 3u);
  EXPECT_EQ(game->state["coins"], 1000);
  EXPECT_TRUE(game->writable);
  EXPECT_EQ(game->notice, "");
}

// Two models started from the same seed source must hold the same random state, which makes draws
// repeatable in tests.
TEST_F(PackagedDataTest, TheSeedComesFromTheInjectedSource) {
  auto a = start();
  auto b = start();
  EXPECT_EQ(a->rng.get_state(), b->rng.get_state());
  // The models receive a pointer to this member, so assigning to it changes the seed for the next
  // start without rebuilding the dependencies.
  seeds = FixedSeedSource(SeedBytes{9});
  auto c = start();
  EXPECT_NE(a->rng.get_state(), c->rng.get_state());
}

// Uses the source tree as the root but a temporary save path, so progress is not saved among the
// sources.
TEST(PackagedData, TheRealPackagedDataPasses) {
  std::string root = VAQ_SOURCE_DIR;
  for (const char* name : {"catalog", "economy", "station", "workshop"}) {
    // One absent file is enough to skip the test instead of failing it. The foil pattern file is
    // not among those looked for.
    if (!std::filesystem::exists(root + "/data/" + name + ".json")) {
      GTEST_SKIP() << "data/" << name << ".json is not there yet";
    }
  }
  // The model is given pointers to the store, clock and seeds, so these are declared before it and
  // outlive it.
  testing::TempDir dir;
  DiskStore disk;
  FixedClock clock(testing::TEST_NOW);
  FixedSeedSource seeds;
  game_state game(ModelDeps{&disk, &clock, &seeds, root});
  EXPECT_EQ(game.initialize(dir / "progress.json"), "");
  EXPECT_FALSE(game.cards.empty());
}

}  // namespace
}  // namespace vaq::model

namespace vaq::model {
namespace {

// The packaged pattern file is still written, with its star pattern, so the missing foil:star:c1
// below proves that the injected list took its place and was not merged with it.
TEST_F(PackagedDataTest, AnInjectedPatternListReplacesThePackagedOne) {
  data.write_to(root());
  ModelDeps deps{&store, &clock, &seeds, root()};
  deps.foil_patterns = FoilPatterns::from_json(Json::array({{{"id", "rainbow"}}, {{"id", "gold"}}}));
  // With a data folder given, initialize can be called without a path and puts the save file there
  // as progress.json.
  deps.data_dir = dir.path();
  game_state game(deps);
  ASSERT_EQ(game.initialize(), "");
  EXPECT_EQ(game.save_path, dir / "progress.json");
  // 5 listed cards plus 5 for each of the 2 injected patterns, against 20 with the packaged three.
  EXPECT_EQ(game.cards.size(), 15u);  // 5 cards, rainbow and gold
  EXPECT_TRUE(game.cards.contains("foil:gold:c1"));
  EXPECT_FALSE(game.cards.contains("foil:star:c1"));
  EXPECT_EQ(game.Foils.base_id("foil:gold:c2"), "c2");
}

}  // namespace
}  // namespace vaq::model
