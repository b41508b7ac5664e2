/*
 * Checks the workshop actions of the model: renting, investing, crafting, speeding up, claiming,
 * cancelling and syncing. Each test builds a model through the fixture, commits a prepared state,
 * then acts through workshop_action or perform and reads the result from game->state. A craft
 * takes its cards at once and stores a job; as the fake clock moves on, the job becomes ready, and
 * a claim turns it into a card or gives the materials back. An empty string means success, and
 * refusals are compared by their exact text. Many tests also compare the generator and the number
 * of file openings, since a refusal must leave no trace there either.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/tests/rules_fixture.h"
#include "model/workshop_rules.h"

namespace vaq::model {
namespace {

using testing::RulesTest;
using testing::scripted;

class WorkshopTest : public RulesTest {
 protected:
  // A model with `coins` and the cards `held`, and a workshop edited by `shape`.
  std::unique_ptr<game_state> workshop(const Json& held, std::int64_t coins = 1000,
                                       const std::function<void(Json&)>& shape = {}) {
    auto game = started(coins);
    // Edits a copy and commits it whole, so the prepared state takes the same saving path as a
    // real action.
    Json next = deep_copy(game->state);
    // Sets the count and does not add to it, so a test can also ask for a card held zero times.
    for (const auto& [id, count] : held.items()) next["inventory"][id] = count;
    // Runs after the cards are in place, so a shape can override them. An empty function counts as
    // false and is skipped.
    if (shape) shape(next);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return the model.
    EXPECT_EQ(game->_commit(next), "");
    return game;
  }
  // The setup commit opens a file as well, so take the starting count after workshop() and compare
  // against that.
  int writes() const { return store.calls("open_write"); }
  void later(double seconds) { clock.advance(seconds); }
};

Json craft_args(Json materials, std::int64_t slot = 1) {
  return Json{{"materials", std::move(materials)}, {"slot", slot}};
}

// A job as the model stores it, for recipe r1 with no fee. Callers overwrite status, failed or fee
// for other stages; times are absolute seconds on the fixture's clock.
Json running_job(const std::string& id, std::int64_t slot, double start, double end) {
  return Json{{"id", id}, {"slot", slot}, {"recipe", {{"id", "r1"}, {"output", "c4"}}},
              {"materials", {{"c1", 1}, {"c2", 1}, {"c3", 1}}}, {"fee", 0}, {"output", "c4"},
              {"card", {{"name", "夜航"}}}, {"failed", false}, {"base_seconds", 1200}, {"step", 2},
              {"submitted", start}, {"start", start}, {"end", end}, {"status", "running"}};
}

TEST_F(WorkshopTest, RefusalsOfEachAction) {
  const double t = testing::TEST_NOW;
  // Plenty of the recipe's cards, but a speed count of 0, so the speed-up row without the card
  // fails on the number held and not on the kind of card.
  Json all{{"c1", 5}, {"c2", 5}, {"c3", 5}, {"speed", 0}};
  // Ends 500 s from now, so it is still running when the action looks at it.
  auto busy = [t](Json& s) { s["workshop"]["jobs"] = Json::array({running_job("1", 1, t - 10, t + 500)}); };
  auto level_max = [](Json& s) { s["workshop"]["level"] = 50; };
  // Ended 800 s ago and is already marked ready, yet it keeps slot 1 occupied until someone claims
  // it.
  auto ready = [t](Json& s) {
    s["workshop"]["jobs"] = Json::array({running_job("1", 1, t - 2000, t - 800)});
    s["workshop"]["jobs"][0]["status"] = "ready";
  };
  // One refusal per row. The amounts sit right beside the limits: 299 coins against a rent of 300,
  // 999 coins and an amount of 1001 against the 1000 that the first level needs. Rows about a bad
  // amount carry 1,000,000 coins, so a shortage cannot be the reason.
  struct Row {
    const char* label;
    std::function<void(Json&)> shape;
    std::int64_t coins;
    const char* action;
    Json args;
    const char* error;
  } rows[] = {
      {"rent with arguments", {}, 1000, "workshop_rent", Json{{"days", 2}}, "租借参数无效。"},
      {"rent short of coins", {}, 299, "workshop_rent", Json::object(), "记忆碎片不足。"},
      {"upgrade at the top", level_max, 1000000, "workshop_upgrade", Json::object(), "余忆台已经满级。"},
      {"upgrade by nothing", {}, 1000000, "workshop_upgrade", Json{{"amount", 0}}, "投入数量无效或超过本级所需。"},
      {"upgrade past the level", {}, 1000000, "workshop_upgrade", Json{{"amount", 1001}}, "投入数量无效或超过本级所需。"},
      {"upgrade by a fraction", {}, 1000000, "workshop_upgrade", Json{{"amount", 2.5}}, "投入数量无效或超过本级所需。"},
      {"upgrade by a text", {}, 1000000, "workshop_upgrade", Json{{"amount", "5"}}, "投入数量无效或超过本级所需。"},
      {"upgrade short of coins", {}, 999, "workshop_upgrade", Json::object(), "记忆碎片不足。"},
      {"craft nothing", {}, 0, "craft", craft_args(Json::object()), "请选择材料。"},
      {"craft a list", {}, 0, "craft", craft_args(Json::array({"c1"})), "请选择材料。"},
      {"craft an unknown card", {}, 0, "craft", craft_args(Json{{"ghost", 3}}), "材料数量无效。"},
      {"craft zero of a card", {}, 0, "craft", craft_args(Json{{"c1", 3}, {"c2", 0}}), "材料数量无效。"},
      {"craft a fraction", {}, 0, "craft", craft_args(Json{{"c1", 1.5}, {"c2", 1.5}}), "材料数量无效。"},
      {"craft two cards", {}, 0, "craft", craft_args(Json{{"c1", 1}, {"c2", 1}}), "每次合成必须投入三张牌。"},
      {"craft four cards", {}, 0, "craft", craft_args(Json{{"c1", 2}, {"c2", 2}}), "每次合成必须投入三张牌。"},
      {"craft an unknown recipe", {}, 0, "craft", Json{{"id", "r9"}}, "配方不存在。"},
      {"craft in the rental slot", {}, 0, "craft", craft_args(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}}, 4), "租借栏位已到期，请先租借或续租。"},
      {"craft in a locked slot", {}, 0, "craft", craft_args(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}}, 2), "栏位尚未解锁。"},
      {"craft in slot zero", {}, 0, "craft", craft_args(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}}, 0), "栏位尚未解锁。"},
      {"craft in a busy slot", busy, 0, "craft", craft_args(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}}), "该栏位尚有合成或待领取结果。"},
      {"craft in a slot with a result", ready, 0, "craft", craft_args(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}}), "该栏位尚有合成或待领取结果。"},
      {"craft without the cards", {}, 0, "craft", craft_args(Json{{"c4", 3}}), "合成材料不足。"},
      {"speed up nothing", {}, 0, "workshop_speedup", Json{{"id", "1"}, {"card_id", "speed"}}, "只能加速自己栏位中正在合成的自有任务。"},
      {"speed up a result", ready, 0, "workshop_speedup", Json{{"id", "1"}, {"card_id", "speed"}}, "只能加速自己栏位中正在合成的自有任务。"},
      {"speed up with a plain card", busy, 0, "workshop_speedup", Json{{"id", "1"}, {"card_id", "c1"}}, "请选择加速牌。"},
      {"speed up without the card", busy, 0, "workshop_speedup", Json{{"id", "1"}, {"card_id", "speed"}}, "加速牌数量不足。"},
      {"claim nothing", {}, 0, "workshop_claim", Json{{"id", "1"}}, "任务不存在或已经处理。"},
      {"claim a running job", busy, 0, "workshop_claim", Json{{"id", "1"}}, "任务尚未完成。"},
      {"cancel nothing", {}, 0, "workshop_cancel", Json{{"id", "1"}}, "任务不存在或已经处理。"},
      {"cancel a running job", busy, 0, "workshop_cancel", Json{{"id", "1"}}, "只能取消尚未开始的任务。"},
      {"unknown action", {}, 0, "workshop_paint", Json::object(), "未知余忆台操作。"},
  };
  for (const auto& row : rows) {
    // A new model for each row, so that no row depends on what an earlier one left behind.
    auto game = workshop(all, row.coins, row.shape);
    Json before = deep_copy(game->state);
    RngState rng = game->rng.get_state();
    int count = writes();
    EXPECT_EQ(game->workshop_action(row.action, row.args), row.error) << row.label;
    EXPECT_EQ(game->state, before) << row.label;
    EXPECT_EQ(game->rng.get_state(), rng) << row.label;
    // A refusal has to come before saving starts; an equal state alone would not show that the old
    // one had been written again.
    EXPECT_EQ(writes(), count) << row.label;
  }
}

TEST_F(WorkshopTest, InvalidSettingsRefuseEveryAction) {
  auto game = workshop(Json::object());
  // Changed after the model was built, which shows that the settings are checked when an action
  // runs. Two unlock levels are refused as a malformed list, and even a sync does not get past
  // that.
  game->economy["workshop"]["slot_unlock_levels"] = Json::array({2, 5});
  EXPECT_EQ(game->workshop_action("workshop_sync"), "余忆台配置无效。");
  // A missing section gives the same refusal as a malformed one.
  game->economy.erase("workshop");
  EXPECT_EQ(game->perform("sync"), "余忆台配置无效。");
}

TEST_F(WorkshopTest, RentingADayAndExtendingIt) {
  const auto t = static_cast<std::int64_t>(testing::TEST_NOW);
  // Enough for two rents at 300 each; the 50 left over make the third one fail.
  auto game = workshop(Json::object(), 650);
  ASSERT_EQ(game->workshop_action("workshop_rent"), "");
  EXPECT_EQ(game->state["coins"], 350);
  EXPECT_EQ(game->state["workshop"]["rental_until"], t + 86'400);
  later(86'400 - 3600);
  ASSERT_EQ(game->workshop_action("workshop_rent"), "");
  // One hour of the first day was left. The new day is added to the old end and not to the
  // present, otherwise this would be t + 169,200 instead of t + 172,800.
  EXPECT_EQ(game->state["workshop"]["rental_until"], t + 2 * 86'400);
  EXPECT_EQ(game->workshop_action("workshop_rent"), "记忆碎片不足。");
}

TEST_F(WorkshopTest, InvestingPaysATicketPerFiveHundredCoins) {
  auto game = workshop(Json::object(), 5000);
  // One coin short of a ticket. The 499 wait in reward_remainder, so small investments add up to
  // the same tickets as a large one.
  ASSERT_EQ(game->workshop_action("workshop_upgrade", Json{{"amount", 499}}), "");
  EXPECT_EQ(game->state["station"]["packs"], 0);
  EXPECT_EQ(game->state["workshop"]["reward_remainder"], 499);
  EXPECT_EQ(game->state["workshop"]["invested"], 499);
  ASSERT_EQ(game->workshop_action("workshop_upgrade", Json{{"amount", 1}}), "");
  // 499 + 1 makes 500, which pays one ticket and empties the remainder.
  EXPECT_EQ(game->state["station"]["packs"], 1);
  EXPECT_EQ(game->state["workshop"]["reward_remainder"], 0);
  // The default amount is what the level still needs; reaching it raises one level.
  ASSERT_EQ(game->workshop_action("workshop_upgrade"), "");
  EXPECT_EQ(game->state["workshop"]["level"], 2);
  EXPECT_EQ(game->state["workshop"]["invested"], 0);
  // The level needed 1000 and 500 were in, so the default put in another 500 and earned the second
  // ticket.
  EXPECT_EQ(game->state["station"]["packs"], 2);
  EXPECT_EQ(game->state["coins"], 4000);
  // Level 2 needs 1500, so 1501 goes one coin past it. The limit follows the current level.
  EXPECT_EQ(game->workshop_action("workshop_upgrade", Json{{"amount", 1501}}), "投入数量无效或超过本级所需。");
  // A number with a decimal point is accepted when its value is whole; 2.5 is refused in the table
  // above. The 1500 coins pay three tickets, from 2 to 5.
  ASSERT_EQ(game->workshop_action("workshop_upgrade", Json{{"amount", 1500.0}}), "");
  EXPECT_EQ(game->state["workshop"]["level"], 3);
  EXPECT_EQ(game->state["station"]["packs"], 5);
}

TEST_F(WorkshopTest, TicketsAtTheCapStopAnInvestment) {
  // One more coin would complete a ticket: 499 + 1 = 500, and the packs would go to 1,000,000,001.
  // The investment is refused as a whole, so the coin is kept and the remainder stays at 499.
  auto game = workshop(Json::object(), 1000, [](Json& s) {
    s["station"]["packs"] = 1'000'000'000;
    s["workshop"]["reward_remainder"] = 499;
  });
  Json before = deep_copy(game->state);
  EXPECT_EQ(game->workshop_action("workshop_upgrade", Json{{"amount", 1}}), "车票已达上限，本次未投入。");
  EXPECT_EQ(game->state, before);
}

TEST_F(WorkshopTest, ACraftRunsAndIsClaimed) {
  const auto t = static_cast<std::int64_t>(testing::TEST_NOW);
  auto game = workshop(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}});
  // The first draw picks one of the three materials as foil parent. The second has to be 1000 or
  // more, so that the craft yields the plain c4 expected below.
  game->rng = scripted([](Rng& r) { r.randi_range(0, 2); return r.randi_range(0, 999'999) >= 1000; });
  // The materials are listed out of order on purpose: matching a recipe depends on cards and
  // counts, not on their sequence.
  ASSERT_EQ(game->workshop_action("craft", craft_args(Json{{"c3", 1}, {"c1", 1}, {"c2", 1}})), "");
  // Refers into game->state, so it is read only before the next action, which may replace the
  // jobs.
  const Json& job = game->state["workshop"]["jobs"][0];
  EXPECT_EQ(job["id"], "1");
  EXPECT_EQ(job["recipe"]["id"], "r1");
  EXPECT_EQ(job["output"], "c4");
  EXPECT_EQ(job["card"], *game->cards.find("c4"));
  // The result is settled at submission and stored in output and card, while the preview still
  // hides it behind a placeholder.
  EXPECT_EQ(job["preview_card"], (Json{{"name", "未知的记忆"}, {"value", 0}}));
  EXPECT_EQ(job["status"], "running");
  EXPECT_EQ(job["start"], t);
  // Value 20 × 60 s per value, level 1.
  EXPECT_EQ(job["end"], t + 1200);
  EXPECT_EQ(game->state["workshop"]["next_id"], 2);
  EXPECT_EQ(game->count_card("c1"), 0);

  EXPECT_EQ(game->workshop_action("workshop_claim", Json{{"id", "1"}}), "任务尚未完成。");
  later(1200);
  // The clock stands exactly at the job's end, which already counts as finished, and no sync is
  // needed before the claim. The id may be the number 1 as well as the text "1".
  ASSERT_EQ(game->workshop_action("workshop_claim", Json{{"id", 1}}), "");
  EXPECT_EQ(game->count_card("c4"), 1);
  EXPECT_EQ(game->state["last_obtained"], Json::array({"c4"}));
  EXPECT_TRUE(game->state["workshop"]["jobs"].empty());
  EXPECT_EQ(game->state["workshop"]["history"][0]["id"], "1");
  EXPECT_TRUE(game->state["workshop"]["discovered"].contains("r1"));
  // The claim moved the job into the history, so asking again cannot pay out a second c4.
  EXPECT_EQ(game->workshop_action("workshop_claim", Json{{"id", "1"}}), "任务不存在或已经处理。");
}

TEST_F(WorkshopTest, FoilMaterialsMatchTheRecipeAndPassTheirPattern) {
  auto game = workshop(Json{{"foil:star:c1", 1}, {"c2", 1}, {"c3", 1}});
  // The foil parent is the first of the three materials.
  game->rng = scripted([](Rng& r) { return r.randi_range(0, 2) == 0; });
  ASSERT_EQ(game->perform("craft", craft_args(Json{{"foil:star:c1", 1}, {"c2", 1}, {"c3", 1}})), "");
  // The recipe asks for c1, and the foil version of c1 counts as that card.
  EXPECT_EQ(game->state["workshop"]["jobs"][0]["recipe"]["id"], "r1");
  // The pattern "star" passes from the parent foil:star:c1 to the output, giving foil:star:c4.
  EXPECT_EQ(game->state["workshop"]["jobs"][0]["output"], "foil:star:c4");
  EXPECT_EQ(game->state["workshop"]["jobs"][0]["card"]["id"], "foil:star:c4");
}

TEST_F(WorkshopTest, AnExperimentFailsAndGivesTheCardsBack) {
  // Two c1 and one c2 match no recipe, which is no refusal: the craft runs as an experiment that
  // is bound to fail.
  auto game = workshop(Json{{"c1", 2}, {"c2", 1}});
  ASSERT_EQ(game->workshop_action("craft", craft_args(Json{{"c2", 1}, {"c1", 2}})), "");
  const Json& job = game->state["workshop"]["jobs"][0];
  EXPECT_EQ(job["failed"], true);
  EXPECT_EQ(job["output"], "");
  // With no recipe to point at, the job stores one with a blank id and output, the materials as
  // given and a fixed time of 180 s.
  EXPECT_EQ(job["recipe"], (Json{{"id", ""}, {"output", ""}, {"materials", {{"c2", 1}, {"c1", 2}}}, {"base_seconds", 180}}));
  EXPECT_EQ(job["card"], (Json{{"name", "未知的记忆"}, {"value", 0}}));
  later(180);
  ASSERT_EQ(game->workshop_action("workshop_claim", Json{{"id", "1"}}), "");
  EXPECT_EQ(game->count_card("c1"), 2);
  EXPECT_EQ(game->count_card("c2"), 1);
  // Returned materials are not a gain, so a failed claim leaves no list of obtained cards.
  EXPECT_FALSE(game->state.contains("last_obtained"));
  // The key names the cards in id order although the craft listed c2 first, so the same mix is
  // remembered once whatever its order.
  EXPECT_TRUE(game->state["workshop"]["failed_recipes"].contains("{\"c1\":2,\"c2\":1}"));
  // The blank id of the failed recipe must not slip into the book as a discovery.
  EXPECT_FALSE(game->state["workshop"]["discovered"].contains(""));
}

TEST_F(WorkshopTest, CraftingARecipeById) {
  auto game = workshop(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}});
  // The id alone is enough: the materials come from the recipe, and the slot may be left out.
  ASSERT_EQ(game->workshop_action("craft", Json{{"id", "r1"}}), "");
  EXPECT_EQ(game->state["workshop"]["jobs"][0]["materials"], (Json{{"c1", 1}, {"c2", 1}, {"c3", 1}}));
}

TEST_F(WorkshopTest, ARecipeWithoutAUsableTimeIsRefused) {
  // Set before the model is built, so a time of 0 gets through loading and is refused when
  // crafting. The later values, one above 1e9 and a text, are put into the loaded catalog
  // directly.
  data.catalog["recipes"][0]["base_seconds"] = 0;
  auto game = workshop(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}});
  EXPECT_EQ(game->workshop_action("craft", craft_args(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}})), "合成耗时配置无效。");
  game->catalog["recipes"][0]["base_seconds"] = 1e9 + 1;
  EXPECT_EQ(game->workshop_action("craft", craft_args(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}})), "合成耗时配置无效。");
  game->catalog["recipes"][0]["base_seconds"] = "soon";
  EXPECT_EQ(game->workshop_action("craft", craft_args(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}})), "合成耗时配置无效。");
}

TEST_F(WorkshopTest, ARecipeForACardThatDoesNotExistIsNoRecipe) {
  auto game = workshop(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}});
  // By id the recipe is then refused as unknown. By materials it is passed over in the search, so
  // the same three cards become a failing experiment.
  game->catalog["recipes"][0]["output"] = "ghost";
  EXPECT_EQ(game->workshop_action("craft", Json{{"id", "r1"}}), "配方不存在。");
  ASSERT_EQ(game->workshop_action("craft", craft_args(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}})), "");
  EXPECT_EQ(game->state["workshop"]["jobs"][0]["failed"], true);
}

TEST_F(WorkshopTest, SpeedCardsShortenARunningCraft) {
  auto game = workshop(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}, {"speed", 3}});
  ASSERT_EQ(game->workshop_action("craft", craft_args(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}})), "");
  const auto t = static_cast<std::int64_t>(testing::TEST_NOW);
  ASSERT_EQ(game->workshop_action("workshop_speedup", Json{{"id", "1"}, {"card_id", "speed"}}), "");
  // One speed card takes 600 s off the 1200 s craft.
  EXPECT_EQ(game->state["workshop"]["jobs"][0]["end"], t + 600);
  EXPECT_EQ(game->count_card("speed"), 2);
  // More than the time left: ready at once.
  later(100);
  ASSERT_EQ(game->workshop_action("workshop_speedup", Json{{"id", "1"}, {"card_id", "speed"}}), "");
  // At t + 100 only 500 s were left, less than the card's 600. The end stops at the present and
  // does not fall back to t.
  EXPECT_EQ(game->state["workshop"]["jobs"][0]["end"], t + 100);
  EXPECT_EQ(game->state["workshop"]["jobs"][0]["status"], "ready");
  // One speed card is still held, so the refusal comes from the job being ready and not from a
  // shortage.
  EXPECT_EQ(game->workshop_action("workshop_speedup", Json{{"id", "1"}, {"card_id", "speed"}}),
            "只能加速自己栏位中正在合成的自有任务。");
}

TEST_F(WorkshopTest, TheRentalSlotTakesCraftsWhileRented) {
  auto game = workshop(Json{{"c1", 2}, {"c2", 2}, {"c3", 2}});
  // Slot 4 is refused without a rental, so this has to come first. The default 1000 coins cover
  // it.
  ASSERT_EQ(game->workshop_action("workshop_rent"), "");
  ASSERT_EQ(game->workshop_action("craft", craft_args(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}}, 4)), "");
  EXPECT_EQ(game->state["workshop"]["jobs"][0]["slot"], 4);
  ASSERT_EQ(game->workshop_action("craft", craft_args(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}}, 1)), "");
  EXPECT_EQ(game->state["workshop"]["jobs"].size(), 2u);
}

TEST_F(WorkshopTest, JobsSubmittedInTheFutureGoBack) {
  const double t = testing::TEST_NOW;
  auto game = workshop(Json{{"c1", 0}}, 10, [t](Json& s) {
    // A queued job has no start or end yet, hence the zeros. Its submission lies 1000 s ahead, as
    // after a clock that was set back.
    Json job = running_job("1", 1, 0, 0);
    job["status"] = "queued";
    job["submitted"] = t + 1000;
    job["fee"] = 7;
    s["workshop"]["jobs"] = Json::array({job});
  });
  ASSERT_EQ(game->workshop_action("workshop_sync"), "");
  EXPECT_TRUE(game->state["workshop"]["jobs"].empty());
  EXPECT_EQ(game->count_card("c1"), 1);
  // The fee of 7 comes back on top of the 10 coins, along with the materials, so the player loses
  // nothing.
  EXPECT_EQ(game->state["coins"], 17);
}

TEST_F(WorkshopTest, CapsOnCoinsAndCardsSetTheGeneratorBack) {
  const double t = testing::TEST_NOW;
  // Claiming this job returns three cards and a fee of 1, so it can run into either cap.
  auto failed_ready = [t](Json& s) {
    Json job = running_job("1", 1, t - 500, t - 100);
    job["status"] = "ready";
    job["failed"] = true;
    job["fee"] = 1;
    s["workshop"]["jobs"] = Json::array({job});
  };
  auto rich = workshop(Json::object(), 1'000'000'000, failed_ready);
  EXPECT_EQ(rich->workshop_action("workshop_claim", Json{{"id", "1"}}), "金币已达到上限。");
  // With 0 coins the fee fits, which leaves the card cap as the reason: c2 would go to
  // 1,000,000,001.
  auto full = workshop(Json{{"c2", 1'000'000'000}}, 0, failed_ready);
  RngState rng = full->rng.get_state();
  Json before = deep_copy(full->state);
  EXPECT_EQ(full->workshop_action("workshop_claim", Json{{"id", "1"}}), "卡牌数量已达到上限。");
  // The fee and c1 would have fitted, but nothing is handed out in part; the job stays and can be
  // claimed later.
  EXPECT_EQ(full->state, before);
  EXPECT_EQ(full->rng.get_state(), rng);
}

TEST_F(WorkshopTest, ASyncThatChangesNothingWritesNothing) {
  auto game = workshop(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}});
  ASSERT_EQ(game->workshop_action("craft", craft_args(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}})), "");
  int count = writes();
  // Halfway through the 1200 s the job is still running, so the sync succeeds with nothing to
  // save.
  later(600);
  EXPECT_EQ(game->perform("sync"), "");
  EXPECT_EQ(writes(), count);
  later(600);
  EXPECT_EQ(game->perform("sync"), "");
  // At 1200 s the job turns ready, and this one change costs one write. A later sync finds it
  // ready already and writes nothing more.
  EXPECT_EQ(writes(), count + 1);
  EXPECT_EQ(game->state["workshop"]["jobs"][0]["status"], "ready");
  later(60);
  EXPECT_EQ(game->perform("sync"), "");
  EXPECT_EQ(writes(), count + 1);
}

TEST_F(WorkshopTest, AFailedWriteSetsTheCraftsDrawBack) {
  auto game = workshop(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}});
  Json before = deep_copy(game->state);
  RngState rng = game->rng.get_state();
  // Fails the closing of the temporary file, after the craft has taken its cards and drawn from
  // the generator. Both have to be put back, or a retry would start from other draws.
  store.fail(FileFault::close, ".tmp", 1);
  EXPECT_EQ(game->workshop_action("craft", craft_args(Json{{"c1", 1}, {"c2", 1}, {"c3", 1}})),
            "存档校验失败，资源未改变。");
  EXPECT_EQ(game->state, before);
  EXPECT_EQ(game->rng.get_state(), rng);
}

TEST_F(WorkshopTest, ShineCraftsYieldTheSameCardAndStayOutOfTheBook) {
  auto game = workshop(Json{{"c1", 2}, {"glow", 1}});
  ASSERT_EQ(game->workshop_action("craft", craft_args(Json{{"c1", 2}, {"glow", 1}})), "");
  const Json& job = game->state["workshop"]["jobs"][0];
  // The id is built from the cards and their counts and names no catalog recipe.
  EXPECT_EQ(job["recipe"]["id"], "shine:c1=2:glow=1");
  EXPECT_EQ(job["base_seconds"], 7200);
  later(7200);
  ASSERT_EQ(game->workshop_action("workshop_claim", Json{{"id", "1"}}), "");
  std::string got = game->state["last_obtained"][0].get<std::string>();
  // Compares the base id because the card may come back as a foil, whose full id carries a
  // pattern.
  EXPECT_EQ(game->Foils.base_id(got), "c1");
  // A claim of r1 adds it to the discovered recipes; a shine craft succeeds as well but leaves no
  // entry.
  EXPECT_TRUE(game->state["workshop"]["discovered"].empty());
}

}  // namespace
}  // namespace vaq::model
