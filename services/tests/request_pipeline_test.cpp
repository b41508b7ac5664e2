// The request pipeline against a scripted loopback server: the replies the real backend never
// sends (stalls, redirects, oversized bodies, edge-function and account-service faults).
#include <gtest/gtest.h>

#include "services/client_version.h"
#include "services/connection_check.h"
#include "services/tests/support/client_rig.h"
#include "services/tests/support/scripted_server.h"

namespace vaq::services {
namespace {

using vaq::engine::Json;
using testing::client_rig;
using testing::scripted_server;

// The sb_publishable_ form passes the client's key check; the last test shows another key being
// refused before sending.
constexpr const char* KEY = "sb_publishable_pipeline-test-key";
constexpr const char* RPC = "/rest/v1/rpc/vaq_game";
constexpr const char* PASSWORD_PATH = "/auth/v1/token?grant_type=password";

// The session is filled in by hand, so the server's request list holds nothing but what the test
// sends.
class RequestPipelineTest : public ::testing::Test {
 protected:
  RequestPipelineTest() {
    rig.connect(server.url(), KEY);
    rig.cloud->token = "access-token";
    rig.cloud->user_id = "00000000-0000-4000-8000-000000000001";
  }
  // Drives the request to its end and returns the result. Account-service paths are called with
  // authenticated set to false, which leaves out the Authorization header.
  request_result call(const std::string& path, Json body = Json::object(), bool authenticated = true) {
    return rig.run(rig.cloud->_request(path, "POST", std::move(body), authenticated));
  }

  scripted_server server;
  client_rig rig;
};

TEST_F(RequestPipelineTest, SendsTheHeadersInOrderAndTheBodyAsJson) {
  server.always({200, R"({"ok":true})"});
  const auto result = call(RPC, Json{{"p_action", "sync"}});
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.data, Json({{"ok", true}}));
  call("/auth/v1/signup", Json::object(), false);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  const auto& sent = requests[0];
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.target, RPC);
  EXPECT_EQ(sent.body, R"({"p_action":"sync"})");
  // Keeps only the client's own headers, since the HTTP library may add others. They are collected
  // as they arrived, so the comparison checks their order too.
  std::vector<std::string> ours;
  for (const auto& [name, value] : sent.headers) {
    if (name == "apikey" || name == "Content-Type" || name.starts_with("X-Vaq-") || name == "Authorization") {
      ours.push_back(name + ": " + value);
    }
  }
  EXPECT_EQ(ours, (std::vector<std::string>{"apikey: " + std::string(KEY), "Content-Type: application/json",
                                            "X-Vaq-Build: 18", "X-Vaq-Platform: linux-x64",
                                            "Authorization: Bearer access-token"}));
  // An empty argument object still goes out as a JSON body.
  EXPECT_EQ(requests[1].body, "{}");
  EXPECT_EQ(requests[1].header("Authorization"), "");
  EXPECT_EQ(requests[1].header("X-Vaq-Build"), "18");
}

TEST_F(RequestPipelineTest, SuccessfulRepliesAreParsedAndTheirFoilNamesCleaned) {
  // The first card has a foil id and loses both suffixes. The second has a plain id, so the same
  // word in its name belongs to the name and stays.
  server.always({200, R"({"cards":[{"id":"foil:holo:a1","name":"晨星 · 镭射 · 全息"},)"
                      R"({"id":"a1","name":"晨星 · 镭射"}]})"});
  const auto result = call(RPC);
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.data["cards"][0]["name"], "晨星");
  EXPECT_EQ(result.data["cards"][1]["name"], "晨星 · 镭射");

  // A successful status with an unreadable body is not an error at this level; callers have to
  // check for null data themselves.
  server.always({200, "not json"});
  const auto plain = call(RPC);
  EXPECT_EQ(plain.error, "");
  EXPECT_TRUE(plain.data.is_null());
  EXPECT_EQ(plain.status, 200);

  // Nesting no record has, within the body limit, is no JSON to the client (the cleaning walks
  // the reply recursively and must never meet it).
  server.always({200, std::string(1'000'000, '[') + std::string(1'000'000, ']')});
  // The body has 2,000,000 bytes, below the limit of 2,097,152, so its depth and not its size is
  // what turns it into null.
  const auto deep = call(RPC);
  EXPECT_EQ(deep.error, "");
  EXPECT_TRUE(deep.data.is_null());
}

TEST_F(RequestPipelineTest, RefusedRepliesCarryTheTableMessageAndTheirStatus) {
  struct Case {
    std::string path;
    int status;
    std::string body;
    std::string message;
  };
  // The code in the body picks the message, so one path can give several texts. A body without a
  // readable code falls back to the status and 未知, and the account service's text is built from
  // error_code rather than from the numeric code.
  const Case cases[] = {
      {"/functions/v1/vaq-profile-upload", 503, R"({"code":"profile_upload_unavailable"})", "图片上传服务尚未配置，请稍后重试。"},
      {"/functions/v1/vaq-profile-upload", 400, R"({"code":"profile_image_invalid"})", "图片无效或过大，请换一张图片。"},
      {"/functions/v1/vaq-profile-upload", 409, R"({"code":"profile_sync_required"})", "空间图片已变化，请刷新后重新选择。"},
      {"/functions/v1/vaq-profile-upload", 502, R"({"code":"profile_upload_failed"})", "图床上传失败，原图片保留，请稍后重试。"},
      {"/functions/v1/vaq-tarot", 503, R"({"code":"tarot_unavailable"})", "解牌服务暂未就绪，牌阵已保留，请稍后重试。"},
      {"/functions/v1/vaq-tarot", 409, R"({"code":"tarot_sync_required"})", "请先同步占卜记录，再尝试解牌。"},
      {"/rest/v1/rpc/vaq_chat", 403, R"({"code":"42501","message":"forbidden"})", "当前账号没有执行此操作的权限，请检查云端接口权限。"},
      {"/rest/v1/rpc/vaq_game", 500, "<html>oops</html>", "云端操作失败（HTTP 500，错误码 未知），请反馈此提示以便排查。"},
      {PASSWORD_PATH, 503, R"({"code":503,"error_code":"unexpected_failure"})", "账号服务暂时异常（HTTP 503，错误码 unexpected_failure），请稍后重试或联系管理员。"},
  };
  for (const auto& c : cases) {
    server.always({c.status, c.body});
    // Follows real use: account-service calls carry no session, the other paths do.
    const auto result = call(c.path, Json::object(), !c.path.starts_with("/auth/"));
    EXPECT_EQ(result.error, c.message) << c.path;
    EXPECT_EQ(result.status, c.status) << c.path;
    EXPECT_TRUE(result.data.is_null()) << c.path;
  }
}

TEST_F(RequestPipelineTest, TransportFailuresTellWhetherTheServerMayHaveActed) {
  const std::string routine_failure = "连接失败或超时，云端可能已完成操作，请同步进度确认结果。";
  const std::string login_failure = "登录连接失败，请检查网络后重试。";

  // A redirect ends as a transport failure. For a routine the text warns that the server may have
  // acted; for a login it only asks to try again.
  server.always({302, "{}", {"Location: http://127.0.0.1:1/elsewhere"}});
  EXPECT_EQ(call(RPC).error, routine_failure);
  EXPECT_EQ(call(PASSWORD_PATH, Json::object(), false).error, login_failure);

  // The exact limit passes; one byte more fails while it arrives.
  const std::string at_limit = "\"" + std::string(2'097'150, 'a') + "\"";
  // The two quotes count as well: 2,097,150 letters make 2,097,152 bytes, exactly 2 MiB, and one
  // letter more makes 2,097,153.
  server.always({200, at_limit});
  const auto fits = call(RPC);
  EXPECT_EQ(fits.error, "");
  EXPECT_EQ(fits.data.get<std::string>().size(), 2'097'150u);
  server.always({200, "\"" + std::string(2'097'151, 'a') + "\""});
  const auto too_large = call(RPC);
  EXPECT_EQ(too_large.error, routine_failure);
  // The server did answer 200, but an exchange that breaks off in the body reports no status.
  EXPECT_FALSE(too_large.status.has_value());

  // A reply slower than the exchange's own time-out is a failure, not the wait-limit text.
  rig.cloud->limit.exchange_seconds = 0.3;
  // 800 ms against an exchange limit of 0.3 s, so the exchange itself gives up first.
  server.always(scripted_server::reply::after(std::chrono::milliseconds(800), 200, "{}"));
  EXPECT_EQ(call(RPC).error, routine_failure);
  EXPECT_FALSE(rig.cloud->busy);

  // Nothing is expected to listen on port 1, so the connection itself fails.
  rig.connect("http://127.0.0.1:1", KEY);
  EXPECT_EQ(call(RPC).error, routine_failure);
  EXPECT_EQ(call(PASSWORD_PATH, Json::object(), false).error, login_failure);
}

TEST_F(RequestPipelineTest, NoCompletionWithinTheWaitLimitIsATimeOut) {
  server.always(scripted_server::reply::stalled());
  struct Case {
    std::string path;
    bool authenticated;
    std::string message;
  };
  const Case cases[] = {{RPC, true, "连接超时，正在等待同步确认结果。请勿重复提交。"},
                        {PASSWORD_PATH, false, "登录连接超时，请检查网络后重试。"}};
  for (const auto& c : cases) {
    auto pending = rig.begin(rig.cloud->_request(c.path, "POST", Json::object(), c.authenticated));
    rig.step(3);
    // Together with the 0.2 below this brackets the limit: still waiting after 16.9 seconds, timed
    // out after 17.1.
    rig.advance(16.9);
    EXPECT_FALSE(pending.done());
    EXPECT_TRUE(rig.cloud->busy);
    rig.advance(0.2);
    ASSERT_TRUE(pending.done()) << c.path;
    EXPECT_EQ(pending.get().error, c.message);
    // No reply came, so there is no status to report, and both busy and the exchange handle must
    // be released for the next request to start.
    EXPECT_FALSE(pending.get().status.has_value());
    EXPECT_FALSE(rig.cloud->busy);
    EXPECT_FALSE(rig.cloud->active_http.valid());
  }
}

TEST_F(RequestPipelineTest, TheProfileUploadWaitsSixtyTwoSeconds) {
  server.always(scripted_server::reply::stalled());
  auto pending = rig.begin(rig.cloud->_request("/functions/v1/vaq-profile-upload", "POST"));
  // The upload is still waiting here, long after the other paths would have given up, and is over
  // at 62.5.
  rig.advance(61.5);
  EXPECT_FALSE(pending.done());
  rig.advance(1.0);
  ASSERT_TRUE(pending.done());
  EXPECT_EQ(pending.get().error, "连接超时，正在等待同步确认结果。请勿重复提交。");
}

TEST_F(RequestPipelineTest, ASecondRequestWhileOneIsInFlightIsRefusedAtOnce) {
  server.always({200, "{}"});
  // Keeps the first request in flight for as long as the test needs it.
  server.hold_replies();
  auto first = rig.begin(rig.cloud->_request(RPC, "POST"));
  // Already true without a single step, so no second request can slip in between starting the
  // first and its sending.
  EXPECT_TRUE(rig.cloud->busy);
  auto second = rig.begin(rig.cloud->_request(RPC, "POST"));
  ASSERT_TRUE(second.done());
  EXPECT_EQ(second.get().error, "正在连接，请稍候。");
  server.release_replies();
  EXPECT_EQ(rig.finish(first).error, "");
  EXPECT_FALSE(rig.cloud->busy);
  // The refused request must not have reached the server.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(RequestPipelineTest, RepliesAfterACancelOrAnAccountSwitchAreStale) {
  // Each reply waits until the test has cancelled or switched, whatever the machine's speed.
  server.always({200, R"({"state":{}})"});
  server.hold_replies();

  auto cancelled = rig.begin(rig.cloud->_request(RPC, "POST"));
  rig.step(2);
  // Only marks the request as stale; the exchange is still running, so the outcome is told when
  // the wait ends, even though the reply itself was a good one.
  rig.cloud->cancel_pending_requests();
  EXPECT_TRUE(rig.cloud->busy);  // the live exchange clears it when its wait notices
  server.release_replies();
  EXPECT_EQ(rig.finish(cancelled).error, "已停止等待，请同步确认上次操作结果。");
  EXPECT_FALSE(rig.cloud->busy);

  server.hold_replies();
  auto switched = rig.begin(rig.cloud->_request(RPC, "POST"));
  rig.step(2);
  rig.cloud->sign_out();
  // A new token right after the sign-out stands for the next account. The old reply must be
  // dropped although somebody is signed in again, or one account would receive the other's data.
  rig.cloud->token = "someone-else";
  server.release_replies();
  const auto result = rig.finish(switched);
  EXPECT_EQ(result.error, "账号已切换，请重新操作。");
  EXPECT_TRUE(result.data.is_null());
}

TEST_F(RequestPipelineTest, CancelWithNothingInFlightClearsBusyAtOnce) {
  // Set by hand with no exchange behind it, so no wait will ever clear it and the cancel has to do
  // so itself. It also moves the generation from 0 to 1.
  rig.cloud->busy = true;
  rig.cloud->cancel_pending_requests();
  EXPECT_FALSE(rig.cloud->busy);
  EXPECT_EQ(rig.cloud->request_generation, 1u);
}

TEST_F(RequestPipelineTest, ADroppedWaitReleasesItsExchange) {
  server.always(scripted_server::reply::stalled());
  auto pending = rig.begin(rig.cloud->_request(RPC, "POST"));
  rig.step(2);
  ASSERT_TRUE(rig.cloud->busy);
  // The waiting task is dropped without finishing, so the clean-up cannot depend on the code after
  // the wait being reached. Otherwise busy would stay set and refuse every later request.
  pending.handle.cancel();
  rig.step(2);
  EXPECT_FALSE(rig.cloud->busy);
  EXPECT_FALSE(rig.cloud->active_http.valid());
  EXPECT_EQ(rig.http.active(), 0u);
}

TEST_F(RequestPipelineTest, An426ClosesTheGateForRoutinesButNotForSignIn) {
  server.always({426, R"({"code":"426","message":"upgrade"})"});
  bool announced = false;
  // The gate has to announce itself, so that listeners learn of it without polling.
  rig.updates.changed.connect([&] { announced = true; });
  const auto refused = call(RPC);
  EXPECT_EQ(refused.error, "客户端版本过旧，请到设置 → 关于检查更新。");
  EXPECT_EQ(refused.status, 426);
  EXPECT_TRUE(rig.updates.required);
  EXPECT_EQ(rig.updates.message, "请更新客户端后继续游戏。");
  EXPECT_TRUE(announced);

  for (const char* path : {RPC, "/functions/v1/vaq-tarot"}) {
    const auto gated = call(path);
    EXPECT_EQ(gated.error, "请更新客户端后继续游戏。");
    // No status, because the answer comes from the client; the server's count stays at 1 through
    // both calls.
    EXPECT_FALSE(gated.status.has_value());
  }
  EXPECT_EQ(server.requests().size(), 1u);
  // Signing in still goes out with the gate closed, which raises the count to 2.
  call(PASSWORD_PATH, Json::object(), false);
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(RequestPipelineTest, ChecksBeforeSendingAnything) {
  // Stops the authenticated call. The two checks below use unauthenticated calls, so a missing
  // token cannot be what refuses them.
  rig.cloud->token.clear();
  EXPECT_EQ(call(RPC).error, "请先登录测试账号。");
  // A single trailing slash is enough for the address to be refused.
  rig.connect(server.url() + "/", KEY);
  EXPECT_EQ(call(PASSWORD_PATH, Json::object(), false).error,
            "请填写 https://项目编号." + std::string(hosting_domain()) + " 格式的 Project URL。");
  rig.connect(server.url(), "service-role-key");
  EXPECT_EQ(call(PASSWORD_PATH, Json::object(), false).error,
            "只能填写 Publishable key 或旧版 anon key，不能使用 secret/service_role 密钥。");
  // Holds for all three refusals: nothing was sent, and none of them left the client busy.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(rig.cloud->busy);
}

}  // namespace
}  // namespace vaq::services
