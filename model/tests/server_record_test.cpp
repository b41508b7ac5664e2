/*
 * Checks how a model takes over a record sent by a server: content, state, ticket price and server
 * time in one JSON object. A record is checked as a whole before anything is adopted, so a refusal
 * leaves the model local and unchanged. After a success the model is in server mode, where local
 * actions may still report their own refusals but no longer change the state. The tests build a
 * valid record from a started model, edit it, apply it and compare the model before and after.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/tests/rules_fixture.h"

namespace vaq::model {
namespace {

using testing::RulesTest;

// The errors narrow down where a record fails: a missing or mistyped top-level part, then the
// catalog's structure, a single card, and last the state or the ticket price.
constexpr const char* INCOMPLETE = "云端响应不完整，请重新同步。";
constexpr const char* BAD_CONTENT = "云端内容格式无效。";
constexpr const char* BAD_CARD = "云端卡牌格式无效。";
constexpr const char* BAD_STATE = "云端角色格式无效。";
constexpr const char* SERVER_ONLY = "云端角色只能由服务器结算，请连接后重试。";

class ServerRecordTest : public RulesTest {
 protected:
  // A record the model accepts: its own content with a server catalog (variants listed).
  Json record(const game_state& game) {
    // Deep copies keep the tests' edits to the record from reaching the model that it is compared
    // with.
    Json catalog = deep_copy(game.catalog);
    return Json{{"catalog", catalog},
                {"economy", deep_copy(game.economy)},
                {"station_config", deep_copy(game.station_config)},
                {"state", deep_copy(game.state)},
                {"pack_price", 77},
                {"server_time", 5000},
                {"friend_workshop", {{"incoming", Json::array()}, {"outgoing", Json::array({{{"id", "9"}}})}}},
                {"revision", 3},
                {"content_version", "v1"}};
  }
};

TEST_F(ServerRecordTest, EveryRefusalLeavesTheModelUnchanged) {
  struct Row {
    const char* label;
    std::function<void(Json&)> edit;
    const char* error;
  } rows[] = {
      {"no economy", [](Json& r) { r.erase("economy"); }, INCOMPLETE},
      {"state not a record", [](Json& r) { r["state"] = Json::array(); }, INCOMPLETE},
      {"station settings not a record", [](Json& r) { r["station_config"] = "x"; }, INCOMPLETE},
      {"no pool", [](Json& r) { r["catalog"].erase("gacha_pool"); }, BAD_CONTENT},
      {"recipes not a list", [](Json& r) { r["catalog"]["recipes"] = Json::object(); }, BAD_CONTENT},
      {"no collection cards", [](Json& r) { r["catalog"].erase("collection_cards"); }, BAD_CONTENT},
      {"fractional value", [](Json& r) { r["catalog"]["cards"][0]["value"] = 2.5; }, BAD_CARD},
      {"card without name", [](Json& r) { r["catalog"]["cards"][1].erase("name"); }, BAD_CARD},
      {"card id a number", [](Json& r) { r["catalog"]["cards"][1]["id"] = 7; }, BAD_CARD},
      {"empty set list", [](Json& r) { r["catalog"]["sets"] = Json::array(); }, "卡组列表不能为空。"},
      {"set without reward", [](Json& r) { r["catalog"]["sets"][0].erase("reward"); }, "卡组配置无效。"},
      {"unknown member", [](Json& r) { r["catalog"]["sets"][0]["cards"].push_back("ghost"); }, "回响成员无效或重复。"},
      {"negative price", [](Json& r) { r["pack_price"] = -1; }, BAD_STATE},
      {"no price", [](Json& r) { r.erase("pack_price"); }, BAD_STATE},
      {"long name", [](Json& r) { r["state"]["player_name"] = "一二三四五六七八九十一二三四五六七"; }, BAD_STATE},
      {"coins over the cap", [](Json& r) { r["state"]["coins"] = 1'000'000'001; }, BAD_STATE},
  };
  for (const auto& row : rows) {
    auto game = started(321);
    Json data = record(*game);
    row.edit(data);
    // Compared after both calls, because checking must not alter the caller's record even when it
    // fails late.
    Json copy = deep_copy(data);
    Json catalog = deep_copy(game->catalog);
    Json state = deep_copy(game->state);
    std::size_t cards = game->cards.size();
    EXPECT_EQ(game->apply_server(data), row.error) << row.label;
    // The check alone has to agree with applying, also for errors in the state and the price and
    // not just in the content.
    EXPECT_EQ(game->validate_content_batch(data), row.error) << row.label;
    EXPECT_FALSE(game->server_mode) << row.label;
    EXPECT_EQ(game->catalog, catalog) << row.label;
    EXPECT_EQ(game->state, state) << row.label;
    EXPECT_EQ(game->cards.size(), cards) << row.label;
    EXPECT_EQ(data, copy) << row.label;
    // The local answer, that there is no card to break down, shows that local rules are still in
    // force; server mode would refuse differently.
    EXPECT_EQ(game->sell("c1"), "没有可分解的卡牌。") << row.label;
  }
}

TEST_F(ServerRecordTest, AnAppliedRecordTurnsTheModelIntoServerMode) {
  auto game = started(321, 4);
  Json data = record(*game);
  // The catalog already has a c1. The later entry wins, so the name looked up below is the new
  // one.
  data["catalog"]["cards"].push_back(Json{{"id", "c1"}, {"name", "新晨光"}, {"value", 9}});
  data["catalog"]["cards"].push_back(Json{{"id", "n1"}, {"name", "新卡"}, {"value", 3}});
  data["catalog"]["cards"].push_back(
      Json{{"id", "foil:n1"}, {"name", "新卡 · 镭射"}, {"value", 3}, {"foil", true}, {"base_id", "n1"}});
  data["state"]["inventory"]["c1"] = 2;
  // Local rules would clear the claim for a day that has passed. In server mode the station stays
  // as sent, so claiming below is refused as already done.
  data["state"]["station"]["day"] = game->today() - 5;
  data["state"]["station"]["claimed"] = true;
  ASSERT_EQ(game->apply_server(data), "");
  EXPECT_TRUE(game->server_mode);

  EXPECT_EQ(game->cards.find("c1")->at("name"), "新晨光");
  // The foil suffix is stripped from the name as the card is taken in.
  EXPECT_EQ(game->cards.find("foil:n1")->at("name"), "新卡");
  // The record's state has no entry for the new cards, so they are filled in with a count of 0.
  EXPECT_EQ(game->state["inventory"]["n1"], 0);
  EXPECT_EQ(game->state["inventory"]["foil:n1"], 0);
  EXPECT_EQ(game->economy["buy_prices"], data["catalog"]["buy_prices"]);
  EXPECT_EQ(game->pool, data["catalog"]["gacha_pool"]);
  EXPECT_EQ(game->friend_workshop, data["friend_workshop"]);
  EXPECT_EQ(game->pack_price(), 77);
  // The station as sent, even with a past day.
  EXPECT_EQ(game->station_status(), game->state["station"]);
  EXPECT_EQ(game->station_status()["claimed"], true);

  // Timers run on the server's clock from the moment the record arrived.
  clock.set_unix_time(1.0);
  // The wall clock jumps back to 1 without effect, because time is counted on the monotonic clock:
  // 5000 seconds as sent plus 10000 ms gives 5010.
  clock.set_monotonic_ms(clock.monotonic_ms() + 10'000);
  EXPECT_DOUBLE_EQ(game->workshop_clock(), 5010.0);

  Json before = deep_copy(game->state);
  // Two copies of c1 are held, so selling has no local ground for refusal and the server-only
  // message appears. Collecting, claiming and buying fail their own checks first; the purchase
  // expects 50 while the server's price is 77.
  EXPECT_EQ(game->sell("c1"), SERVER_ONLY);
  EXPECT_EQ(game->collect("s1"), "尚未集齐，缺少「午后」。");
  EXPECT_EQ(game->claim_demo_packs(), "今日试玩赠包已领取。");
  EXPECT_EQ(game->open_pack(1), SERVER_ONLY);
  EXPECT_EQ(game->buy_pack(50), "卡包价格已变化，请重新确认。");
  EXPECT_EQ(game->rename_player("新名字"), SERVER_ONLY);
  EXPECT_EQ(game->workshop_action("workshop_sync"), "云端余忆台只能由服务器结算。");
  EXPECT_EQ(game->perform("craft", Json{{"materials", {{"c1", 3}}}}), "云端余忆台只能由服务器结算。");
  EXPECT_EQ(game->state, before);
}

TEST_F(ServerRecordTest, TheSameContentAgainIsKeptAndChangedContentIsCheckedAndAdopted) {
  auto game = started(321, 4);
  Json data = record(*game);
  data["catalog"]["cards"].push_back(Json{{"id", "n1"}, {"name", "新卡"}, {"value", 3}});
  ASSERT_EQ(game->apply_server(data), "");
  // The address is kept because an unchanged pointer later shows that the card index was not
  // rebuilt for equal content.
  const Json* held_card = game->cards.find("n1");

  // A later sync with the same content and a new state: the state is taken, the content stays.
  data["state"]["coins"] = 999;
  data["pack_price"] = 80;
  ASSERT_EQ(game->apply_server(data), "");
  EXPECT_EQ(game->state["coins"], 999);
  EXPECT_EQ(game->pack_price(), 80);
  EXPECT_EQ(game->cards.find("n1"), held_card);
  EXPECT_TRUE(identical(game->catalog, data["catalog"]));
  // The second state also lacks n1, so the zero has to be filled in even when the content is kept.
  EXPECT_EQ(game->state["inventory"]["n1"], 0);

  // Content that differs only in how a number is written is adopted as written.
  data["catalog"]["cards"].back()["value"] = 3.0;
  // Plain JSON comparison treats 3 and 3.0 as equal and would keep the old integer, so telling the
  // contents apart needs the stricter comparison that identical makes.
  ASSERT_EQ(game->apply_server(data), "");
  EXPECT_TRUE(game->cards.find("n1")->at("value").is_number_float());

  // Changed content is checked again: a bad card is refused and nothing changes.
  const Json before = deep_copy(game->catalog);
  data["catalog"]["cards"].back()["value"] = 2.5;
  // A float is accepted when it is whole, as 3.0 was, and refused when it has a fraction.
  EXPECT_EQ(game->apply_server(data), BAD_CARD);
  EXPECT_TRUE(identical(game->catalog, before));
}

TEST_F(ServerRecordTest, OlderStatesMigrateAndUnlistedVariantsDoNotExist) {
  auto game = started(0);
  Json data = record(*game);
  Json& cards = data["catalog"]["cards"];
  cards.erase(std::remove_if(cards.begin(), cards.end(),
                             [](const Json& c) { return c["id"] == "foil:star:c1"; }),
              cards.end());
  data["state"]["version"] = 3;
  data["state"]["collections"] = 2;
  data["state"].erase("collection_counts");
  data["state"]["inventory"]["foil:star:c1"] = 4;
  data["state"]["inventory"]["foil:c1"] = 1;
  ASSERT_EQ(game->apply_server(data), "");
  EXPECT_EQ(game->state["version"], 4);
  // A version 3 state has just a total. Migration files the 2 collections under the key 0, so that
  // the counts add up to the total again.
  EXPECT_EQ(game->state["collection_counts"], (Json{{"0", 2}}));
  // The star variant is no option although 4 copies are held, because the catalog no longer lists
  // it. The copies themselves stay in the inventory and are still counted.
  EXPECT_EQ(game->foil_options("c1"), Json::array({"foil:c1"}));
  EXPECT_EQ(game->count_card("foil:star:c1"), 4);

  // A later record replaces the first; the model stays in server mode.
  Json again = record(*game);
  again["pack_price"] = 0;
  ASSERT_EQ(game->apply_server(again), "");
  // A price of 0 is valid; the refused price in the table above was negative.
  EXPECT_EQ(game->pack_price(), 0);
  // A refused record does not drop the model back to local rules.
  EXPECT_EQ(game->apply_server(Json::object()), INCOMPLETE);
  EXPECT_TRUE(game->server_mode);
}

}  // namespace
}  // namespace vaq::model
