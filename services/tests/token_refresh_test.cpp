// The access-token refresh: due from sixty seconds before expiry, single-flight, signing out only
// when the refresh token itself is refused.
#include <gtest/gtest.h>

#include "services/tests/support/backend_process.h"
#include "services/tests/support/client_rig.h"
#include "services/tests/support/gated_proxy.h"
#include "services/tests/support/scripted_server.h"

namespace vaq::services {
namespace {

using vaq::engine::Json;
using testing::backend_process;
using testing::client_rig;
using testing::scripted_server;

constexpr const char* PASSWORD = "river-stone-42";
constexpr const char* RPC = "/rest/v1/rpc/vaq_game";
// The client's refresh path with its query, compared whole against each request's target, so it
// must stay identical to the string `_refresh_if_needed` sends.
constexpr const char* REFRESH_TARGET = "/auth/v1/token?grant_type=refresh_token";
// A refresh reply is adopted only when its user id equals the signed-in one, so the fixture and
// the valid replies share this value.
constexpr const char* USER = "0f0e0d0c-0b0a-4900-8800-aabbccddeeff";

// Pins the edge of the sixty-second margin against the real backend. With a 3600-second token,
// 3539 seconds later 61 remain and nothing is refreshed; one second more leaves exactly 60, and
// the strict comparison in `_refresh_if_needed` lets the refresh go ahead.
TEST(TokenRefreshTest, RefreshesFromFiftyNineMinutesOnAndTheSavedSignInFollows) {
  if (!backend_process::available()) GTEST_SKIP() << "the backend service is not part of this build";
  client_rig rig;
  rig.connect(testing::shared_backend().url(), testing::test_publishable_key());
  rig.cloud->auto_login = true;
  ASSERT_TRUE(rig.sign_up_and_in(testing::fresh_email()));
  const std::string first_refresh = rig.cloud->refresh_token;
  ASSERT_EQ(testing::saved_record(rig.store)["refresh_token"], first_refresh);

  rig.clock.advance_seconds(3539);
  rig.run(rig.cloud->_request(RPC, "POST", Json{{"p_action", "sync"}}));
  EXPECT_EQ(rig.cloud->refresh_token, first_refresh);
  // The one save so far is the sign-in's own.
  EXPECT_EQ(rig.store.saves, 1);

  rig.clock.advance_seconds(1);
  rig.run(rig.cloud->_request(RPC, "POST", Json{{"p_action", "sync"}}));
  EXPECT_FALSE(rig.cloud->token.empty());
  EXPECT_NE(rig.cloud->refresh_token, first_refresh);
  EXPECT_EQ(rig.cloud->refresh_error, "");
  // The new expiry counts from the moment of the refresh, not from the old expiry.
  EXPECT_DOUBLE_EQ(rig.cloud->token_expires_at, static_cast<double>(rig.clock.unix_seconds()) + 3600.0);
  EXPECT_EQ(testing::saved_record(rig.store)["refresh_token"], rig.cloud->refresh_token);
  EXPECT_EQ(rig.store.saves, 2);
}

// The second request must wait on the first one's refresh instead of sending its own. Once that
// wait ends it goes on to its own exchange and is turned away, because the first request's
// exchange is still open.
TEST(TokenRefreshTest, TwoRequestsShareOneRefreshAndThenMeetTheOneExchangeRule) {
  if (!backend_process::available()) GTEST_SKIP() << "the backend service is not part of this build";
  // The backend's replies wait at a gate: a loopback reply could otherwise end the refresh before
  // the second request starts, or the first's own exchange before the second meets it.
  testing::gated_proxy gate(testing::shared_backend().url());
  client_rig rig;
  rig.connect(gate.url(), testing::test_publishable_key());
  rig.cloud->auto_login = true;
  ASSERT_TRUE(rig.sign_up_and_in(testing::fresh_email()));
  // An expiry of zero lies far in the past, so the next request has to refresh first.
  rig.cloud->token_expires_at = 0;

  // Shut only after the sign-in, whose own replies come through the same gate.
  gate.shut();
  auto first = rig.begin(rig.cloud->_request(RPC, "POST", Json{{"p_action", "sync"}}));
  auto second = rig.begin(rig.cloud->_request(RPC, "POST", Json{{"p_action", "sync"}}));
  EXPECT_TRUE(rig.cloud->refreshing);
  EXPECT_FALSE(second.done());
  // The refresh passes; the first request's own exchange then waits at the gate.
  gate.pass(1);
  EXPECT_EQ(rig.finish(second).error, "正在连接，请稍候。");
  // Lets the first request's reply through so that its task can end; its result is not what this
  // test checks.
  gate.open();
  rig.finish(first);
  EXPECT_EQ(rig.store.saves, 2);  // the sign-in and exactly one refresh
  EXPECT_FALSE(rig.cloud->refreshing);
}

// Starts each test with a signed-in session whose token has 30 seconds left, inside the 60-second
// margin, so the first request triggers a refresh. The server scripts that refresh's reply and
// logs what was sent.
class ScriptedRefreshTest : public ::testing::Test {
 protected:
  ScriptedRefreshTest() {
    rig.connect(server.url(), "sb_publishable_refresh-test-key");
    rig.cloud->user_id = USER;
    rig.cloud->user_email = "someone@vaq.test";
    rig.cloud->token = "old-access";
    rig.cloud->refresh_token = "old-refresh";
    rig.cloud->token_expires_at = static_cast<double>(rig.clock.unix_seconds()) + 30;
    rig.cloud->auto_login = true;
    // A recognisable saved record: tests can tell whether the client cleared it or left it alone.
    rig.store.stored = R"({"version":1})";
  }
  // Gives the scripted reply to the refresh alone; other requests get an empty success, so an
  // error seen by a test comes from the refresh. The reply is captured by copy because the handler
  // outlives this call.
  void refresh_answers(scripted_server::reply refresh) {
    server.on_request([refresh](const scripted_server::received& request) {
      return request.target == REFRESH_TARGET ? refresh : scripted_server::reply{200, "{}"};
    });
  }
  // Counts over the server's request log, where each matching target adds one.
  int refreshes_sent() const {
    int count = 0;
    for (const auto& request : server.requests()) count += request.target == REFRESH_TARGET;
    return count;
  }
  // Builds a reply that `signed_in_reply_valid` accepts when the user matches. Without the refresh
  // token the same reply is refused. The 120-second lifetime keeps the new token out of the margin
  // for its first minute.
  static std::string session_reply(const std::string& user, bool with_refresh = true) {
    Json reply = {{"access_token", "new-access"}, {"expires_in", 120}, {"user", {{"id", user}}}};
    if (with_refresh) reply["refresh_token"] = "new-refresh";
    return reply.dump();
  }

  // Declared before the rig so that it is destroyed after it and outlives the client that talks to
  // it.
  scripted_server server;
  client_rig rig;
};

// Runs every kind of refresh failure through one request. Statuses 400, 401 and 403 end the
// session; a server error, or a 200 reply lacking a refresh token or naming another user, reports
// a message and leaves the session and its saved record in place.
TEST_F(ScriptedRefreshTest, ARefusedRefreshTokenSignsOutAndOtherFailuresKeepTheSession) {
  struct Case {
    int status;
    std::string body;
    std::string message;
    bool signed_out;
  };
  const Case cases[] = {
      {400, R"({"error_code":"refresh_token_not_found"})", "登录状态已失效，请重新登录。", true},
      {401, "{}", "登录状态已失效，请重新登录。", true},
      {403, "{}", "登录状态已失效，请重新登录。", true},
      {500, R"({"error_code":"unexpected_failure"})", "账号服务暂时异常（HTTP 500，错误码 unexpected_failure），请稍后重试或联系管理员。", false},
      {503, "", "账号服务暂时异常（HTTP 503，错误码 未知），请稍后重试或联系管理员。", false},
      {200, session_reply(USER, false), "会话刷新响应无效，请重新登录。", false},
      {200, session_reply("ffffffff-0b0a-4900-8800-aabbccddeeff"), "会话刷新响应无效，请重新登录。", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    client_rig& r = rig;
    // The session is rebuilt for each row, since the rows that sign out leave it empty for the
    // next.
    r.cloud->user_id = USER;
    r.cloud->token = "old-access";
    r.cloud->refresh_token = "old-refresh";
    r.cloud->token_expires_at = static_cast<double>(r.clock.unix_seconds()) + 30;
    // Filled so that the clearing done by a sign-out shows up in the checks below.
    r.cloud->social_data = Json{{"my_code", "ABCD1234"}};
    r.store.stored = R"({"version":1})";
    refresh_answers({c.status, c.body});

    const auto result = r.run(r.cloud->_request(RPC, "POST"));
    // The request ends with the refresh's error as its own, and `refresh_error` keeps the same
    // text.
    EXPECT_EQ(result.error, c.message);
    EXPECT_EQ(r.cloud->refresh_error, c.message);
    EXPECT_FALSE(r.cloud->refreshing);
    if (c.signed_out) {
      EXPECT_EQ(r.cloud->user_id, "");
      EXPECT_EQ(r.cloud->refresh_token, "");
      EXPECT_EQ(r.cloud->social_data, Json::object());
      EXPECT_EQ(r.store.stored, "");
    } else {
      EXPECT_EQ(r.cloud->user_id, USER);
      // Keeping both tokens lets a later request try the refresh again.
      EXPECT_EQ(r.cloud->token, "old-access");
      EXPECT_EQ(r.cloud->refresh_token, "old-refresh");
      EXPECT_EQ(r.store.stored, R"({"version":1})");
    }
  }
}

// The same edge on a scripted server: 61 seconds left sends no refresh, 60 left sends one. The
// request that caused the refresh must then go out with the new token.
TEST_F(ScriptedRefreshTest, NoRefreshWhileTheTokenHasMoreThanAMinuteLeft) {
  refresh_answers({200, session_reply(USER)});
  rig.cloud->token_expires_at = static_cast<double>(rig.clock.unix_seconds()) + 61;
  EXPECT_EQ(rig.run(rig.cloud->_request(RPC, "POST")).error, "");
  EXPECT_EQ(refreshes_sent(), 0);
  rig.clock.advance_seconds(1);
  EXPECT_EQ(rig.run(rig.cloud->_request(RPC, "POST")).error, "");
  EXPECT_EQ(refreshes_sent(), 1);
  EXPECT_EQ(rig.cloud->token, "new-access");
  EXPECT_EQ(rig.cloud->refresh_token, "new-refresh");
  EXPECT_EQ(server.requests().back().header("Authorization"), "Bearer new-access");
  // The log holds the first request at index 0, the refresh at 1 and the second request at 2.
  const auto refresh = server.requests()[1];
  EXPECT_EQ(refresh.target, REFRESH_TARGET);
  EXPECT_EQ(refresh.body, R"({"refresh_token":"old-refresh"})");
  // The refresh token in the body is the credential here; the expiring access token must not be
  // sent with it.
  EXPECT_EQ(refresh.header("Authorization"), "");
}

// The refresh never gets an answer, so a waiter can end only through its own time limit or a
// cancel. Both leave through the same branch and give the same message.
TEST_F(ScriptedRefreshTest, AWaiterGivesUpAfterTwentySecondsOrACancel) {
  refresh_answers(scripted_server::reply::stalled());
  rig.cloud->limit.exchange_seconds = 40;  // the refresh exchange outlives the waiter

  auto owner = rig.begin(rig.cloud->_request(RPC, "POST"));
  auto waiter = rig.begin(rig.cloud->_request(RPC, "POST"));
  rig.step(2);
  // The refresh is at the backend before the clock moves on; a loaded machine may take more
  // than two frames to send it.
  ASSERT_TRUE(rig.step_until([&] { return refreshes_sent() == 1; }));
  // Stops just short of the limit, then crosses it: 19.9 seconds still waits, 20.1 does not.
  rig.advance(19.9);
  EXPECT_FALSE(waiter.done());
  rig.advance(0.2);
  ASSERT_TRUE(waiter.done());
  EXPECT_EQ(waiter.get().error, "会话更新等待已结束，请稍后重试。");

  auto second_waiter = rig.begin(rig.cloud->_request(RPC, "POST"));
  rig.step(2);
  // Cancelling changes the request generation, which the waiter compares with the one it noted on
  // arrival.
  rig.cloud->cancel_pending_requests();
  EXPECT_EQ(rig.finish(second_waiter).error, "会话更新等待已结束，请稍后重试。");
  // The refresh that was itself cut off reports the account-service time-out.
  EXPECT_EQ(rig.finish(owner).error, "登录连接超时，请检查网络后重试。");
  EXPECT_EQ(refreshes_sent(), 1);
  // A time-out is not a refusal of the refresh token, so the account stays signed in.
  EXPECT_EQ(rig.cloud->user_id, USER);
  EXPECT_FALSE(rig.cloud->busy);
}

// A sign-out changes the session generation while the refresh is in flight. The late reply is
// valid for the old user, yet it must be dropped instead of signing that user back in.
TEST_F(ScriptedRefreshTest, AnAccountSwitchDuringTheRefreshWins) {
  // The refresh is answered only once the account has changed, whatever the machine's speed.
  refresh_answers({200, session_reply(USER)});
  server.hold_replies();
  auto request = rig.begin(rig.cloud->_request(RPC, "POST"));
  rig.step(2);
  rig.cloud->sign_out();
  server.release_replies();
  EXPECT_EQ(rig.finish(request).error, "账号已切换，请重新登录。");
  EXPECT_EQ(rig.cloud->token, "");
}

// Reuses the scripted server but undoes the base fixture's session, so the checks start from a
// signed-out client and an empty store.
class ScriptedSignInTest : public ScriptedRefreshTest {
 protected:
  ScriptedSignInTest() {
    rig.cloud->sign_out();
    rig.store.stored.clear();
  }
  // Signs in against a fixed reply and returns the client's error text, which is empty on success.
  std::string sign_in_answered(const Json& reply) {
    server.always({200, reply.dump()});
    return rig.run(rig.cloud->sign_in("someone@vaq.test", "pw"));
  }
};

// Covers a missing access token, a user that is not an object, a token that is not text, and two
// malformed ids. None of them may leave a user id or token behind.
TEST_F(ScriptedSignInTest, RepliesWithoutASessionAreRefused) {
  const Json user = {{"id", USER}};
  EXPECT_EQ(sign_in_answered(Json{{"user", user}}), "登录响应无效。");
  EXPECT_EQ(sign_in_answered(Json{{"access_token", "a"}, {"user", "x"}}), "登录响应无效。");
  EXPECT_EQ(sign_in_answered(Json{{"access_token", 7}, {"user", user}}), "登录响应无效。");
  // The right length and layout, but the last character, g, is not a hexadecimal digit.
  EXPECT_EQ(sign_in_answered(Json{{"access_token", "a"}, {"user", {{"id", "0f0e0d0c-0b0a-4900-8800-aabbccddeefg"}}}}),
            "账号标识无效。");
  EXPECT_EQ(sign_in_answered(Json{{"access_token", "a"}, {"user", {{"id", "0f0e0d0c"}}}}), "账号标识无效。");
  EXPECT_EQ(rig.cloud->user_id, "");
  EXPECT_EQ(rig.cloud->token, "");
}

// A refresh token is needed only for the saved sign-in, so its absence gives a warning, not an
// error. The upper-case id is accepted and kept exactly as sent.
TEST_F(ScriptedSignInTest, WithoutARefreshTokenTheSignInSucceedsButIsNotSaved) {
  const Json reply = {{"access_token", "a"}, {"user", {{"id", "0F0E0D0C-0B0A-4900-8800-AABBCCDDEEFF"}}}};
  EXPECT_EQ(sign_in_answered(reply), "");
  EXPECT_EQ(rig.cloud->user_id, "0F0E0D0C-0B0A-4900-8800-AABBCCDDEEFF");
  EXPECT_EQ(rig.cloud->session_warning, "自动登录未保存：服务器未返回续期凭据，请重新登录。");
  // The reply has no `expires_in`, so a lifetime of 3600 seconds is assumed.
  EXPECT_DOUBLE_EQ(rig.cloud->token_expires_at, static_cast<double>(rig.clock.unix_seconds()) + 3600.0);
  EXPECT_EQ(rig.store.saves, 0);
  EXPECT_EQ(server.requests().back().body, R"({"email":"someone@vaq.test","password":"pw"})");
}

}  // namespace
}  // namespace vaq::services
