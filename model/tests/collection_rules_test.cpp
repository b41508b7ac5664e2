/*
 * Exercises set listing, the mint shop, decomposing, renaming and set collecting, mostly through
 * calls on a started game model. A typical test commits an inventory, performs an action, then
 * compares the returned text and the stored state; an empty text means success. Changes to the
 * fixture's catalog are made before the model is started. Random outcomes are fixed by replacing
 * the model's generator with one that meets a given condition on its next draws.
 */
#include <gtest/gtest.h>

#include "model/collection_history.h"
#include "model/collection_rules.h"
#include "model/tests/rules_fixture.h"

namespace vaq::model {
namespace {

using testing::RulesTest;
using testing::scripted;

class CollectionTest : public RulesTest {
 protected:
  // A model holding `cards` (id → count) with `coins`.
  std::unique_ptr<game_state> holding(const Json& cards, std::int64_t coins = 0) {
    // Cards are put into a deep copy and committed as a whole, so the starting inventory passes
    // the same checks as a real change. EXPECT is used because ASSERT needs a function that
    // returns void.
    auto game = started(coins);
    Json next = deep_copy(game->state);
    for (const auto& [id, count] : cards.items()) next["inventory"][id] = count;
    EXPECT_EQ(game->_commit(next), "");
    return game;
  }
};

std::vector<std::string> set_ids(const Json& sets) {
  std::vector<std::string> ids;
  for (const auto& set : sets) ids.push_back(set["id"].get<std::string>());
  return ids;
}

// Only set 5 moves to the front; the others keep their stored order, so 1, 5, 3 becomes 5, 1, 3
// and not a sorted list. An unknown set gives an empty object and a reward of 0 instead of a
// failure.
TEST_F(CollectionTest, SetListPutsSetFiveFirst) {
  Json set = data.catalog["sets"][0];
  data.catalog["sets"] = Json::array();
  for (const char* id : {"1", "5", "3"}) {
    set["id"] = id;
    data.catalog["sets"].push_back(set);
  }
  auto game = started();
  EXPECT_EQ(set_ids(game->card_sets()), (std::vector<std::string>{"5", "1", "3"}));
  EXPECT_EQ(game->card_set("nope"), Json::object());
  EXPECT_EQ(game->collection_reward("nope", "foil"), 0);
  EXPECT_EQ(game->card_set("3")["id"], "3");
}

// Removes the key itself, not just its entries. A single set with id "0" then stands in, and its
// foil reward is 25 times the normal one, the same ratio as 100 and 2500 for s1 in the tests
// below.
TEST_F(CollectionTest, WithoutSetsTheDefaultSetComesFromTheEconomy) {
  data.catalog.erase("sets");
  auto game = started();
  Json sets = game->card_sets();
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0], (Json{{"id", "0"}, {"name", "默认收录"}, {"description", ""},
                           {"cards", {"c1", "c2", "c3"}}, {"reward", 200}}));
  EXPECT_EQ(game->collection_reward("0"), 200);
  EXPECT_EQ(game->collection_reward("0", "foil"), 5000);
}

TEST_F(CollectionTest, MintShopSellsItsCardsForTheirPrice) {
  auto game = holding(Json::object(), 10);
  // A card that exists but is not on sale and an id that does not exist get the same answer.
  // Neither depends on the 10 coins held.
  EXPECT_EQ(game->buy("c3"), "这张卡不在定型屋中。");
  EXPECT_EQ(game->buy("ghost"), "这张卡不在定型屋中。");
  EXPECT_EQ(game->buy("c2"), "金币不足，需要 12 金币。");
  // Repeats the first draw of station_rules::mint: at a chance of 1000 ppm, a roll of 1000 or more
  // misses and the normal card comes out. The price of 10 then leaves exactly 0 coins.
  game->rng = scripted([](Rng& r) { return r.randi_range(0, 999'999) >= 1000; });
  EXPECT_EQ(game->buy("c1"), "");
  EXPECT_EQ(game->state["coins"], 0);
  EXPECT_EQ(game->count_card("c1"), 1);
  EXPECT_EQ(game->state["last_obtained"], Json::array({"c1"}));
}

TEST_F(CollectionTest, AFoilMintIsTheCardObtained) {
  auto game = holding(Json::object(), 10);
  // Mirrors both draws of a foil hit in order: a roll below 1000, then index 1 of the three
  // patterns, which is "star". If the ranges or the order of draws in mint change, this condition
  // has to change with them.
  game->rng = scripted([](Rng& r) { return r.randi_range(0, 999'999) < 1000 && r.randi_range(0, 2) == 1; });
  EXPECT_EQ(game->buy("c1"), "");
  EXPECT_EQ(game->count_card("c1"), 0);
  EXPECT_EQ(game->count_card("foil:star:c1"), 1);
  EXPECT_EQ(game->state["last_obtained"], Json::array({"foil:star:c1"}));
}

TEST_F(CollectionTest, AFailedMintWriteKeepsCoinsAndGenerator) {
  auto game = holding(Json::object(), 10);
  RngState rng = game->rng.get_state();
  // One write to the temporary file fails, after the purchase has been worked out but before it is
  // saved. Coins and generator must both be as before, so a retry rolls the same result and a
  // failure cannot be used to reroll.
  store.fail(FileFault::write, ".tmp", 1);
  EXPECT_EQ(game->buy("c1"), "存档校验失败，资源未改变。");
  EXPECT_EQ(game->state["coins"], 10);
  EXPECT_EQ(game->rng.get_state(), rng);
}

TEST_F(CollectionTest, DecomposingPaysTheFaceValueOfThatVersion) {
  // A listed variant keeps its own value through the catalog expansion.
  data.catalog["cards"].push_back(Json{{"id", "foil:c1"}, {"name", "x"}, {"value", 50},
                                       {"set_id", "s1"}, {"foil", true}, {"base_id", "c1"}});
  // The normal card pays 5 and the variant its own 50, which adds up to 55. The second sale of c1
  // in between is refused because its only copy is gone.
  auto game = holding(Json{{"c1", 1}, {"foil:c1", 1}}, 0);
  EXPECT_EQ(game->sell("c2"), "没有可分解的卡牌。");
  EXPECT_EQ(game->sell("ghost"), "没有可分解的卡牌。");
  EXPECT_EQ(game->sell("c1"), "");
  EXPECT_EQ(game->state["coins"], 5);
  EXPECT_EQ(game->sell("c1"), "没有可分解的卡牌。");
  EXPECT_EQ(game->sell("foil:c1"), "");
  EXPECT_EQ(game->state["coins"], 55);
}

TEST_F(CollectionTest, CoinsAboveTheCapFailTheReadBack) {
  // A balance of exactly 1,000,000,000 is accepted by the commit in holding. Adding the 5 coins
  // for c1 goes past it, so the whole change is rejected and the card stays.
  auto game = holding(Json{{"c1", 1}}, 1'000'000'000);
  EXPECT_EQ(game->sell("c1"), "存档校验失败，资源未改变。");
  EXPECT_EQ(game->count_card("c1"), 1);
}

TEST_F(CollectionTest, RenameTrimsAndChecksTheLength) {
  auto game = started();
  // A null `stored` means the name must stay as it was. The length rows use multi-byte text, so
  // they show that characters are counted and not bytes: 16 pass and 17 do not. Line breaks inside
  // a name are refused, not removed.
  struct Row {
    std::string name;
    const char* error;
    const char* stored;
  } rows[] = {
      {"  远行者  ", "", "远行者"},
      {"   ", "玩家名需要 1～16 个字符。", nullptr},
      {"", "玩家名需要 1～16 个字符。", nullptr},
      {"一二三四五六七八九十一二三四五六", "", "一二三四五六七八九十一二三四五六"},
      {"一二三四五六七八九十一二三四五六七", "玩家名需要 1～16 个字符。", nullptr},
      {"上\n下", "玩家名需要 1～16 个字符。", nullptr},
      {"左\r右", "玩家名需要 1～16 个字符。", nullptr},
  };
  for (const auto& row : rows) {
    // All rows run on one model, so the name to compare with is the one left by the rows before,
    // not the starting name.
    Json before = game->state["player_name"];
    EXPECT_EQ(game->rename_player(row.name), row.error) << row.name;
    EXPECT_EQ(game->state["player_name"], row.stored ? Json(row.stored) : before) << row.name;
  }
}

TEST_F(CollectionTest, CollectingTheNormalVersion) {
  auto game = holding(Json{{"c1", 2}, {"c2", 1}, {"c3", 1}, {"foil:c1", 1}});
  // Takes one normal copy of each member: c1 goes from 2 to 1, c2 and c3 to 0. The foil copy of c1
  // is neither used nor needed.
  EXPECT_EQ(game->collect("s1", "normal"), "");
  EXPECT_EQ(game->state["coins"], 100);
  EXPECT_EQ(game->count_card("c1"), 1);
  EXPECT_EQ(game->count_card("c3"), 0);
  EXPECT_EQ(game->count_card("foil:c1"), 1);
  EXPECT_EQ(game->state["collections"], 1);
  EXPECT_EQ(game->state["collection_counts"], (Json{{"s1", 1}}));
  EXPECT_EQ(game->collection_count("s1"), 1);
  EXPECT_EQ(game->collection_count("s1", "foil"), 0);
  EXPECT_EQ(game->state["foil_collections"], 0);
  // A normal collection must not create the foil records, not even empty ones.
  EXPECT_FALSE(game->state.contains("foil_collection_history"));
  EXPECT_FALSE(game->state.contains("foil_collection_cards"));
  // c1 is still held, so the first member found missing is c2, and the message names it.
  EXPECT_EQ(game->collect("s1", "normal"), "尚未集齐，缺少「午后」。");
}

TEST_F(CollectionTest, CollectRefusals) {
  // Each row is a held inventory plus a request that must fail. In "first member decides", c2 and
  // c3 are missing altogether, yet the answer asks for a pattern of c1, so members are checked in
  // set order. A selection must be text, name a variant of that very member, and be in the
  // inventory.
  struct Row {
    const char* label;
    Json held;
    const char* set;
    const char* variant;
    Json selection;
    const char* error;
  } rows[] = {
      {"variant", Json::object(), "s1", "gold", Json::object(), "收录版本无效。"},
      {"no such set", Json::object(), "s9", "normal", Json::object(), "这套回响暂不可收录。"},
      {"missing member", Json{{"c1", 1}, {"c3", 1}}, "s1", "normal", Json::object(), "尚未集齐，缺少「午后」。"},
      {"no foil", Json{{"c1", 1}, {"c2", 1}, {"c3", 1}}, "s1", "foil", Json::object(), "尚未集齐镭射回响。"},
      {"two patterns, no choice",
       Json{{"foil:c1", 1}, {"foil:c2", 1}, {"foil:star:c2", 1}, {"foil:c3", 1}}, "s1", "foil",
       Json::object(), "请选择「午后」要收录的镭射花纹。"},
      {"first member decides",
       Json{{"foil:c1", 1}, {"foil:ice:c1", 1}}, "s1", "foil", Json::object(),
       "请选择「晨光」要收录的镭射花纹。"},
      {"chosen pattern not held",
       Json{{"foil:c1", 1}, {"foil:c2", 1}, {"foil:c3", 1}}, "s1", "foil",
       Json{{"c2", "foil:ice:c2"}}, "所选镭射花纹库存不足或不匹配。"},
      {"chosen card of another member",
       Json{{"foil:c1", 1}, {"foil:c2", 1}, {"foil:c3", 1}}, "s1", "foil",
       Json{{"c2", "foil:c3"}}, "所选镭射花纹库存不足或不匹配。"},
      {"chosen value not text",
       Json{{"foil:c1", 1}, {"foil:c2", 1}, {"foil:c3", 1}}, "s1", "foil",
       Json{{"c2", 3}}, "所选镭射花纹库存不足或不匹配。"},
  };
  for (const auto& row : rows) {
    auto game = holding(row.held);
    // The whole state is compared, so a refusal that took some cards before failing would show up.
    Json before = deep_copy(game->state);
    EXPECT_EQ(game->collect(row.set, row.variant, row.selection), row.error) << row.label;
    EXPECT_EQ(game->state, before) << row.label;
  }
}

TEST_F(CollectionTest, AMemberMissingFromTheCatalogIsNotReleased) {
  auto game = holding(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}});
  // Rebuilds the card index without c3 while the set still lists it and the inventory still holds
  // it. The rule is called directly with this content, and the answer is "not released" rather
  // than "missing", although a copy is held.
  CardIndex cards;
  for (const auto& entry : game->cards) {
    if (entry.id != "c3") cards.put(entry.id, entry.card);
  }
  RuleContent base = content_of(*game);
  RuleContent content{base.catalog, cards, base.economy, base.station_config, base.pool, base.foils};
  RuleResult r = collection_rules::collect(content, game->state, "s1", "normal", Json::object(), now());
  EXPECT_EQ(r.error, "此版本的整套回响卡牌尚未发布，暂不可收录。");
}

TEST_F(CollectionTest, CollectingTheFoilVersionKeepsASnapshot) {
  auto game = holding(Json{{"foil:c1", 1}, {"foil:c2", 1}, {"foil:star:c2", 2}, {"foil:ice:c3", 1},
                           {"c1", 1}});
  // Two patterns are held, but three copies: one plain foil and two "star". The options list
  // patterns, while the count adds up copies.
  EXPECT_EQ(game->foil_options("c2"), Json::array({"foil:c2", "foil:star:c2"}));
  EXPECT_EQ(game->foil_count("c2"), 3);
  // Only c2 needs a choice, since c1 and c3 are held in one pattern each. The chosen "star" drops
  // from 2 to 1, and the other foil of c2 and the normal c1 stay.
  EXPECT_EQ(game->collect("s1", "foil", Json{{"c2", "foil:star:c2"}}), "");
  EXPECT_EQ(game->state["coins"], 2500);
  EXPECT_EQ(game->count_card("foil:star:c2"), 1);
  EXPECT_EQ(game->count_card("foil:c2"), 1);
  EXPECT_EQ(game->count_card("foil:ice:c3"), 0);
  EXPECT_EQ(game->count_card("c1"), 1);
  Json chosen{{"c1", "foil:c1"}, {"c2", "foil:star:c2"}, {"c3", "foil:ice:c3"}};
  EXPECT_EQ(game->state["foil_collection_cards"], (Json{{"s1", chosen}}));
  EXPECT_EQ(game->state["foil_collections"], 1);
  EXPECT_EQ(game->state["foil_collection_counts"], (Json{{"s1", 1}}));
  EXPECT_EQ(game->state["collections"], 0);
  // Accepts both an absent record and an empty one.
  EXPECT_FALSE(game->state.contains("collection_counts") && !game->state["collection_counts"].empty());

  // History is keyed by set id and then by the collection's number as text. Cards are stored under
  // the normal id of the member and hold the full record of the variant used, not just its id.
  Json snapshot = game->state["foil_collection_history"]["s1"]["1"];
  EXPECT_EQ(snapshot["number"], 1);
  EXPECT_EQ(snapshot["set_id"], "s1");
  EXPECT_EQ(snapshot["name"], "日常");
  EXPECT_EQ(snapshot["legacy"], false);
  EXPECT_EQ(snapshot["collected_at"], now());
  EXPECT_EQ(snapshot["cards"]["c2"], *game->cards.find("foil:star:c2"));
  EXPECT_EQ(game->collection_entry("s1", 1), snapshot);
}

TEST_F(CollectionTest, LegacyCollectionsGetTheirSnapshotOnTheNextOne) {
  auto game = holding(Json{{"foil:c1", 1}, {"foil:c2", 1}, {"foil:c3", 1}});
  Json next = deep_copy(game->state);
  // Sets up two collections without any history: the counts say 2, but card ids are known for the
  // latest one only. One of those ids, foil:gone:c3, is not in the catalog.
  next["foil_collections"] = 2;
  next["foil_collection_counts"] = Json{{"s1", 2}};
  next["foil_collection_cards"] =
      Json{{"s1", {{"c1", "foil:ice:c1"}, {"c2", "foil:c2"}, {"c3", "foil:gone:c3"}}}};
  ASSERT_EQ(game->_commit(next), "");

  // Before: the latest collection is rebuilt on demand; older ones are stubs.
  Json latest = game->collection_entry("s1", 2);
  EXPECT_EQ(latest["legacy"], true);
  EXPECT_EQ(latest["collected_at"], 0);
  EXPECT_EQ(latest["cards"]["c1"], *game->cards.find("foil:ice:c1"));
  // A variant the catalog no longer lists gets a minimal record, with its own id as the name and
  // the member as the base card.
  EXPECT_EQ(latest["cards"]["c3"], (Json{{"id", "foil:gone:c3"}, {"base_id", "c3"},
                                         {"name", "foil:gone:c3"}, {"foil", true}}));
  Json stub = game->collection_entry("s1", 1);
  EXPECT_EQ(stub, (Json{{"number", 1}, {"set_id", "s1"}, {"name", "日常"}, {"cards", Json::object()},
                        {"legacy", true}, {"collected_at", 0}}));

  // The third collection replaces the ids of the second, so the second must be saved as a snapshot
  // in the same step. Number 1 has no known cards and gets no entry, which leaves two entries: 2
  // and 3.
  ASSERT_EQ(game->collect("s1", "foil"), "");
  Json entries = game->state["foil_collection_history"]["s1"];
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries["2"], latest);
  EXPECT_EQ(entries["3"]["legacy"], false);
  EXPECT_EQ(entries["3"]["cards"]["c1"]["id"], "foil:c1");
  EXPECT_EQ(game->collection_count("s1", "foil"), 3);
  // A number beyond the count gives no cards, and an unknown set falls back to its id as the name.
  EXPECT_EQ(game->collection_entry("s1", 4)["cards"], Json::object());
  EXPECT_EQ(game->collection_entry("s9", 1)["name"], "s9");
}

TEST_F(CollectionTest, StoredSnapshotsComeBackWithPlainNames) {
  auto game = holding(Json::object());
  Json next = deep_copy(game->state);
  next["foil_collections"] = 1;
  next["foil_collection_counts"] = Json{{"s1", 1}};
  next["foil_collection_history"] = Json{
      {"s1", {{"1", {{"number", 1}, {"cards", {{"c1", {{"id", "foil:c1"}, {"foil", true},
                                                         {"name", "晨光 · 镭射 · 彩虹"}}}}}}}}}};
  ASSERT_EQ(game->_commit(next), "");
  // The pattern suffix is dropped only in the returned entry; the stored text stays as it was
  // written.
  EXPECT_EQ(game->collection_entry("s1", 1)["cards"]["c1"]["name"], "晨光");
  EXPECT_EQ(game->state["foil_collection_history"]["s1"]["1"]["cards"]["c1"]["name"],
            "晨光 · 镭射 · 彩虹");
}

}  // namespace
}  // namespace vaq::model
