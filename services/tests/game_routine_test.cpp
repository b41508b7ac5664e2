// The game routine: full sync, changes with a request id and the expected revision, and the
// acceptance of the record; against the real backend service with its small fixture release.
#include <gtest/gtest.h>

#include <regex>

#include "services/tests/support/backend_process.h"
#include "services/tests/support/client_rig.h"
#include "services/tests/support/scripted_server.h"

namespace vaq::services {
namespace {

using vaq::engine::Json;
using testing::backend_process;
using testing::client_rig;
using testing::scripted_server;

// Has to equal the password sign_up_and_in gives the account, because the update-gate test signs
// in a second time with it.
constexpr const char* PASSWORD = "river-stone-42";
constexpr const char* GAME = "/rest/v1/rpc/vaq_game";
// What game_action answers while game_revision is -1. The client gives this answer itself: the
// time-out test below sees no further request reach the server.
constexpr const char* UNCONFIRMED = "上次操作结果尚未确认，请先同步云端进度。";

// Runs against one shared backend, so each test signs up under its own address and its revisions
// are not moved by another test's changes.
class GameRoutineTest : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT in here also keeps the test body from running, so the bodies may
  // take a signed-in rig for granted.
  void SetUp() override {
    if (!backend_process::available()) GTEST_SKIP() << "the backend service is not part of this build";
    rig.connect(testing::shared_backend().url(), testing::test_publishable_key());
    ASSERT_TRUE(rig.sign_up_and_in(testing::fresh_email()));
  }
  // Like act below, returns the error text of the finished call; an empty string means success.
  std::string sync() { return rig.run(rig.cloud->sync_game()); }
  std::string act(const std::string& action, Json args = Json::object()) {
    return rig.run(rig.cloud->game_action(action, std::move(args)));
  }

  client_rig rig;
};

TEST_F(GameRoutineTest, ASyncAcceptsTheRecordAndAChangeMovesTheRevisionOn) {
  ASSERT_EQ(sync(), "");
  // The absolute number is the backend's business, so the test pins only that it is not the
  // unconfirmed -1 and that one accepted change adds exactly one.
  const auto revision = rig.cloud->game_revision;
  EXPECT_GE(revision, 0);
  EXPECT_TRUE(rig.cloud->game_data["state"].is_object());
  EXPECT_FALSE(rig.cloud->content_version.empty());
  EXPECT_EQ(rig.cloud->content_version, rig.cloud->game_data["content_version"]);
  EXPECT_EQ(rig.updates.content_version, rig.cloud->content_version);
  EXPECT_EQ(rig.updates.content_message, "卡牌数据已同步。");
  EXPECT_EQ(rig.cloud->resources_requested, rig.cloud->content_version);

  ASSERT_EQ(act("claim"), "");
  EXPECT_EQ(rig.cloud->game_revision, revision + 1);
}

TEST_F(GameRoutineTest, ARefusedChangeLeavesTheRevisionUnconfirmedUntilASync) {
  ASSERT_EQ(sync(), "");
  // No card has this id, so the request is well formed and it is the game rule that refuses it.
  // The client still drops its revision to -1, and the claim after it fails until a sync brings a
  // confirmed revision back.
  const std::string refusal = act("buy", Json{{"id", "no-such-card"}});
  EXPECT_FALSE(refusal.empty());
  EXPECT_EQ(refusal.find("HTTP"), std::string::npos) << refusal;  // the rule's own words
  EXPECT_EQ(rig.cloud->game_revision, -1);
  EXPECT_EQ(act("claim"), UNCONFIRMED);
  ASSERT_EQ(sync(), "");
  EXPECT_EQ(act("claim"), "");
}

TEST_F(GameRoutineTest, AStaleExpectedRevisionIsRefused) {
  ASSERT_EQ(sync(), "");
  // Still a non-negative revision, so the local unconfirmed check lets the change go out and the
  // server has to notice the mismatch. With a synced revision of 0 the claim would expect 3 while
  // the record stands at 0.
  rig.cloud->game_revision += 3;
  EXPECT_EQ(act("claim"), "进度或配置已更新，请同步云端进度后重新操作。");
  EXPECT_EQ(rig.cloud->game_revision, -1);
}

TEST_F(GameRoutineTest, ARepeatedRequestIdAppliesOnce) {
  ASSERT_EQ(sync(), "");
  const auto revision = rig.cloud->game_revision;
  // Built by hand and sent through _request, since game_action makes a new request id for each
  // call and could not repeat one.
  const Json change = {{"p_action", "claim"},
                       {"p_args", Json::object()},
                       {"p_request", rig.cloud->_new_request_id()},
                       {"p_expected", revision},
                       {"p_content", rig.cloud->content_version}};
  const auto first = rig.run(rig.cloud->_request(GAME, "POST", change));
  ASSERT_EQ(first.error, "");
  // After the first call p_expected is already one behind, yet the repeat succeeds because its id
  // is known. From revision 0 both replies say 1; a second application would say 2, and a plain
  // revision check would refuse it.
  const auto repeat = rig.run(rig.cloud->_request(GAME, "POST", change));
  ASSERT_EQ(repeat.error, "");
  EXPECT_EQ(first.data["revision"], revision + 1);
  EXPECT_EQ(repeat.data["revision"], revision + 1);
}

TEST_F(GameRoutineTest, TheServersRefusalsMapToTheirRows) {
  ASSERT_EQ(sync(), "");
  // game_action would send its own numeric revision, so the bad value goes straight to _request.
  // 22P02 is PostgreSQL's code for text that cannot be read as the wanted type, here "abc" as a
  // number.
  Json bad_type = {{"p_action", "claim"}, {"p_expected", "abc"}};
  EXPECT_EQ(rig.run(rig.cloud->_request(GAME, "POST", bad_type)).error,
            "提交的参数格式不正确，请更新并重新运行游戏后重试（22P02）。");
  const auto unknown = rig.run(rig.cloud->_request("/rest/v1/rpc/vaq_no_such_routine", "POST"));
  EXPECT_EQ(unknown.error, "云端接口尚未就绪，请检查数据库迁移是否已部署。");
  EXPECT_EQ(unknown.status, 404);
  // Replaces the valid token of the signed-in account, so the 401 comes from the server; an empty
  // token would be stopped by the client before sending.
  rig.cloud->token = "not-a-token";
  const auto expired = rig.run(rig.cloud->_request(GAME, "POST", Json{{"p_action", "sync"}}));
  EXPECT_EQ(expired.error, "登录已过期，请重新登录后再操作。");
  EXPECT_EQ(expired.status, 401);
}

TEST(GameRoutineUpdateGateTest, AnOldBuildIsStoppedAndEveryLaterRoutineCallStaysHome) {
  if (!backend_process::available()) GTEST_SKIP() << "the backend service is not part of this build";
  // Uses a backend of its own, because the minimum build set below would also stop the tests that
  // use the shared one.
  backend_process backend(testing::test_settings());
  backend.publish_fixture_release();
  // The client reports build 18, as the header test of the request pipeline shows, so a minimum of
  // 19 is just enough to refuse it.
  ASSERT_EQ(backend.command({"release", "--platform", "linux-x64", "--build", "20", "--min-build", "19",
                             "--version", "1.2.0"}),
            0);
  ASSERT_TRUE(backend.start());
  client_rig rig;
  rig.connect(backend.url(), testing::test_publishable_key());
  const std::string email = testing::fresh_email();
  ASSERT_TRUE(rig.sign_up_and_in(email));

  // The first refusal is the server's and sets updates.required; the second call gets a different
  // text because the closed gate answers in the client.
  EXPECT_EQ(rig.run(rig.cloud->sync_game()), "客户端版本过旧，请到设置 → 关于检查更新。");
  EXPECT_TRUE(rig.updates.required);
  EXPECT_EQ(rig.run(rig.cloud->sync_game()), "请更新客户端后继续游戏。");
  // The account service is never gated.
  EXPECT_EQ(rig.run(rig.cloud->sign_in(email, PASSWORD)), "");
}

// Token and user id are set directly instead of signing in, so request 0 at the server is the
// test's own first call. The server is declared before the rig and is therefore destroyed after
// it.
class ScriptedGameTest : public ::testing::Test {
 protected:
  ScriptedGameTest() {
    rig.connect(server.url(), "sb_publishable_game-test-key");
    rig.cloud->token = "access";
    rig.cloud->user_id = "0f0e0d0c-0b0a-4900-8800-aabbccddeeff";
  }
  // The smallest reply body that _accept_game_data takes: an object as state, a string version and
  // a number as revision.
  static std::string record(int revision, const std::string& version = "v1") {
    return Json{{"state", Json::object()}, {"content_version", version}, {"revision", revision}}.dump();
  }
  // The index counts requests in order of arrival. An index past the end throws, and the body has
  // to be valid JSON because the parse result is dereferenced unchecked.
  Json sent(std::size_t index) const { return *vaq::engine::parse_json(server.requests().at(index).body); }

  scripted_server server;
  client_rig rig;
};

TEST_F(ScriptedGameTest, ChangesCarryAFreshRequestIdTheRevisionAndTheContentVersion) {
  server.always({200, record(7)});
  ASSERT_EQ(rig.run(rig.cloud->sync_game()), "");
  EXPECT_EQ(sent(0), Json({{"p_action", "sync"}}));
  ASSERT_EQ(rig.run(rig.cloud->game_action("buy_pack", Json{{"price", 30}})), "");
  ASSERT_EQ(rig.run(rig.cloud->game_action("claim")), "");

  const Json change = sent(1);
  EXPECT_EQ(change["p_action"], "buy_pack");
  EXPECT_EQ(change["p_args"], Json({{"price", 30}}));
  EXPECT_EQ(change["p_expected"], 7);
  // Needed beside the comparison above, since the JSON library holds 7 and 7.0 to be equal.
  EXPECT_TRUE(change["p_expected"].is_number_integer());
  EXPECT_EQ(change["p_content"], "v1");
  // The 4 that opens the third group is the UUID version, and 8, 9, a or b at the start of the
  // fourth is the variant.
  const std::regex v4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  EXPECT_TRUE(std::regex_match(change["p_request"].get<std::string>(), v4));
  EXPECT_NE(sent(2)["p_request"], change["p_request"]);
  EXPECT_EQ(sent(2)["p_args"], Json::object());
}

TEST_F(ScriptedGameTest, AChangeThatTimesOutIsRetriedOnlyAfterASyncWithANewId) {
  server.always({200, record(3)});
  ASSERT_EQ(rig.run(rig.cloud->sync_game()), "");
  server.always(scripted_server::reply::stalled());
  auto change = rig.begin(rig.cloud->game_action("open_pack", Json{{"count", 1}}));
  rig.step(3);
  // The change is at the server before the clock moves on; a loaded machine may take longer.
  ASSERT_TRUE(rig.step_until([&] { return server.requests().size() == 2; }));
  // Goes past the wait limit, which the pipeline tests place between 16.9 and 17.1 seconds.
  rig.advance(17.5);
  ASSERT_TRUE(change.done());
  EXPECT_EQ(change.get(), "连接超时，正在等待同步确认结果。请勿重复提交。");
  EXPECT_EQ(rig.cloud->game_revision, -1);
  EXPECT_EQ(rig.run(rig.cloud->game_action("open_pack", Json{{"count", 1}})), UNCONFIRMED);
  EXPECT_EQ(server.requests().size(), 2u);

  server.always({200, record(4)});
  ASSERT_EQ(rig.run(rig.cloud->sync_game()), "");
  ASSERT_EQ(rig.run(rig.cloud->game_action("open_pack", Json{{"count", 1}})), "");
  // Four requests by now: sync, lost change, sync, retried change. The blocked attempt in between
  // left no trace, so index 1 is the lost one and the last is the retry.
  const auto requests = server.requests();
  const Json lost = *vaq::engine::parse_json(requests[1].body);
  const Json retried = *vaq::engine::parse_json(requests.back().body);
  EXPECT_NE(retried["p_request"], lost["p_request"]);
  EXPECT_EQ(lost["p_expected"], 3);
  EXPECT_EQ(retried["p_expected"], 4);
}

TEST_F(ScriptedGameTest, OnlyRecordsWithStateContentVersionAndNumericRevisionAreAccepted) {
  ASSERT_EQ(rig.cloud->_accept_game_data(*vaq::engine::parse_json(record(5))), "");
  const Json accepted = rig.cloud->game_data;
  const Json refused[] = {
      nullptr,
      Json::array(),
      Json{{"content_version", "v1"}, {"revision", 1}},
      Json{{"state", "x"}, {"content_version", "v1"}, {"revision", 1}},
      Json{{"state", Json::object()}, {"content_version", 2}, {"revision", 1}},
      Json{{"state", Json::object()}, {"content_version", "v1"}, {"revision", "5"}},
      Json{{"state", Json::object()}, {"content_version", "v1"}, {"revision", true}},
      Json{{"state", Json::object()}, {"content_version", "v1"}},
      // Past what a 64-bit revision holds: never a real record, and must not wrap to -1.
      Json{{"state", Json::object()}, {"content_version", "v1"}, {"revision", 18446744073709551615ull}},
  };
  for (const auto& data : refused) {
    // Set anew for each record, so the -1 below is the work of this record and not left over from
    // the one before.
    rig.cloud->game_revision = 5;
    EXPECT_EQ(rig.cloud->_accept_game_data(data), "云端响应异常，请同步进度确认操作结果。") << data.dump();
    EXPECT_EQ(rig.cloud->game_revision, -1);
    // A refusal unconfirms the revision but keeps the last accepted record in place.
    EXPECT_EQ(rig.cloud->game_data, accepted);
  }
  // A whole number written as a float is taken and stored as 9, unlike the string "5" and the
  // boolean true above.
  EXPECT_EQ(rig.cloud->_accept_game_data(Json{{"state", Json::object()}, {"content_version", "v2"}, {"revision", 9.0}}), "");
  EXPECT_EQ(rig.cloud->game_revision, 9);
  EXPECT_EQ(rig.cloud->content_version, "v2");
  EXPECT_EQ(rig.updates.content_version, "v2");
}

TEST_F(ScriptedGameTest, AFailedSyncAndAnUnreadableReplyBothUnconfirmTheRevision) {
  server.always({200, record(2)});
  ASSERT_EQ(rig.run(rig.cloud->sync_game()), "");
  // The empty object carries no error code, which is why the message shows 未知 in its place.
  server.always({503, "{}"});
  EXPECT_EQ(rig.run(rig.cloud->sync_game()), "云端操作失败（HTTP 503，错误码 未知），请反馈此提示以便排查。");
  EXPECT_EQ(rig.cloud->game_revision, -1);
  // Restores a confirmed revision, otherwise the -1 after the unreadable reply would prove
  // nothing.
  server.always({200, record(2)});
  ASSERT_EQ(rig.run(rig.cloud->sync_game()), "");
  // _request reports no error for a 200 that is not JSON and hands back null data, so this refusal
  // comes from the acceptance of the record.
  server.always({200, "not json"});
  EXPECT_EQ(rig.run(rig.cloud->sync_game()), "云端响应异常，请同步进度确认操作结果。");
  EXPECT_EQ(rig.cloud->game_revision, -1);
}

}  // namespace
}  // namespace vaq::services
