/*
 * Runs player actions by their wire names, once through the rule function run_action and once
 * through the game's perform, and expects the same message from both, an empty one meaning
 * success. A second test calls refresh on its own to see that it applies what the passing of time
 * has changed, and that repeating it changes nothing.
 */
#include <gtest/gtest.h>

#include "model/daily_clock.h"
#include "model/game_rules.h"
#include "model/tests/rules_fixture.h"

namespace vaq::model {
namespace {

using testing::RulesTest;

TEST_F(RulesTest, ActionsByTheirWireNames) {
  auto game = started(200, 1);
  RuleContent content = content_of(*game);
  // Badly typed arguments must end in a message, not an exception. The price "50" is text and
  // counts as a changed price, 50.0 equals the current price, and null is taken as no price given.
  struct Row {
    const char* action;
    Json args;
    const char* error;
  } rows[] = {
      {"dance", Json::object(), "未知操作。"},
      {"rename", Json{{"name", 5}}, "玩家名需要 1～16 个字符。"},
      {"rename", Json{{"name", "新名"}}, ""},
      {"buy", Json{{"id", Json()}}, "这张卡不在定型屋中。"},
      {"sell", Json::object(), "没有可分解的卡牌。"},
      {"buy_pack", Json{{"price", "50"}}, "卡包价格已变化，请重新确认。"},
      {"buy_pack", Json{{"price", 50.0}}, ""},
      {"buy_pack", Json{{"price", Json()}}, ""},
      {"open_pack", Json{{"count", 2.5}}, "旅行次数无效。"},
      {"open_pack", Json{{"count", 10}}, "车票不足，本次旅行需要 10 张车票。"},
      {"open_pack", Json::object(), ""},
      {"collect", Json::object(), "这套回响暂不可收录。"},
      {"collect", Json{{"set_id", "s1"}, {"variant", 1}}, "收录版本无效。"},
      {"claim", Json::object(), ""},
      {"sync", Json::object(), ""},
      {"workshop_sync", Json::object(), ""},
      {"workshop_claim", Json{{"job_id", "3"}}, "任务不存在或已经处理。"},
      {"craft", Json{{"materials", Json()}, {"id", "r1"}}, "合成材料不足。"},
  };
  for (const auto& row : rows) {
    // A new generator with the same seed for each row keeps the draws of run_action independent of
    // the rows before it.
    Rng rng(3);
    RuleResult r = game_rules::run_action(content, game->state, row.action, row.args, now(), rng);
    EXPECT_EQ(r.error, row.error) << row.action << " " << row.args.dump();
    EXPECT_EQ(game->perform(row.action, row.args), row.error) << row.action << " " << row.args.dump();
  }
}

TEST_F(RulesTest, RefreshShowsTheDayAndTheWorkshopAsOfNow) {
  auto game = started();
  Json state = deep_copy(game->state);
  // The claim belongs to yesterday, so refresh has to clear it for the new day. The job below
  // ended at 10, long before now, and has to turn from running to ready.
  state["station"]["day"] = game->today() - 1;
  state["station"]["claimed"] = true;
  state["workshop"]["jobs"] = Json::array({{{"id", "1"}, {"slot", 1}, {"recipe", Json::object()},
                                            {"materials", {{"c1", 3}}}, {"fee", 0}, {"output", "c1"},
                                            {"card", Json::object()}, {"failed", false},
                                            {"base_seconds", 10}, {"step", 2}, {"submitted", 0},
                                            {"start", 0}, {"end", 10}, {"status", "running"}}});
  RuleResult first = game_rules::refresh(state, now());
  ASSERT_TRUE(first.write);
  EXPECT_EQ(first.state["station"]["claimed"], false);
  EXPECT_EQ(first.state["workshop"]["jobs"][0]["status"], "ready");
  // Same moment, already refreshed state: nothing is left to change, so write stays false and the
  // caller need not save.
  RuleResult second = game_rules::refresh(first.state, now());
  EXPECT_TRUE(second.ok());
  EXPECT_FALSE(second.write);
}

}  // namespace
}  // namespace vaq::model
