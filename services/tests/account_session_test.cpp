// Sign-up, sign-in and sign-out against the real backend service.
#include <gtest/gtest.h>

#include "services/tests/support/backend_process.h"
#include "services/tests/support/client_rig.h"
#include "services/tests/support/gated_proxy.h"

namespace vaq::services {
namespace {

using vaq::engine::Json;
using testing::backend_process;
using testing::client_rig;
using testing::fresh_email;

constexpr const char* PASSWORD = "river-stone-42";

// The backend is shared between the tests while the rig is new for each, so every test signs up
// under an address of its own.
class AccountSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so `backend` is never used while it is
    // still null.
    if (!backend_process::available()) GTEST_SKIP() << "the backend service is not part of this build";
    backend = &testing::shared_backend();
    rig.connect(backend->url(), testing::test_publishable_key());
  }
  // Runs a sign-up to its end and returns its error text, empty on success. The account then
  // exists, but nobody is signed in.
  std::string signed_up(const std::string& email) {
    return rig.run(rig.cloud->sign_up(email, PASSWORD));
  }

  backend_process* backend = nullptr;
  client_rig rig;
};

TEST_F(AccountSessionTest, SignInStartsAFreshSessionAndDropsThePreviousAccount) {
  const std::string email = fresh_email();
  ASSERT_EQ(signed_up(email), "");
  EXPECT_EQ(rig.cloud->user_id, "");  // sign-up starts no session

  // Leftovers of an earlier account. Each value differs from the cleared one (4 against -1, "old"
  // against the empty text), so the checks below can only hold if the sign-in resets them.
  rig.cloud->market_data = Json{{"listings", Json::array()}};
  rig.cloud->market_needs_sync = false;
  rig.cloud->game_data = Json{{"state", Json::object()}};
  rig.cloud->game_revision = 4;
  rig.cloud->content_version = "old";
  const auto generation = rig.cloud->session_generation;

  // The blanks and the tab around the address must be trimmed: user_email is compared with the
  // bare address below.
  ASSERT_EQ(rig.run(rig.cloud->sign_in("  " + email + "\t", PASSWORD)), "");
  EXPECT_EQ(rig.cloud->user_id.size(), 36u);
  EXPECT_EQ(rig.cloud->user_email, email);
  EXPECT_FALSE(rig.cloud->token.empty());
  EXPECT_FALSE(rig.cloud->refresh_token.empty());
  // Exact only because the rig's clock stands still between the reply and this line: the expiry is
  // the current time plus a lifetime of 3600 seconds.
  EXPECT_DOUBLE_EQ(rig.cloud->token_expires_at, static_cast<double>(rig.clock.unix_seconds()) + 3600.0);
  EXPECT_EQ(rig.cloud->session_generation, generation + 1);
  EXPECT_EQ(rig.cloud->market_data, Json::object());
  EXPECT_TRUE(rig.cloud->market_needs_sync);
  EXPECT_EQ(rig.cloud->game_data, Json::object());
  EXPECT_EQ(rig.cloud->game_revision, -1);
  EXPECT_EQ(rig.cloud->content_version, "");
  EXPECT_FALSE(rig.cloud->busy);
}

TEST_F(AccountSessionTest, RefusedAccountRequestsShowTheAccountMessages) {
  const std::string email = fresh_email();
  ASSERT_EQ(signed_up(email), "");
  EXPECT_EQ(rig.run(rig.cloud->sign_in(email, "wrong-password")), "邮箱或密码不正确，请核对后重试。");
  // An unknown address gets the same text as a wrong password, so the message does not tell
  // whether an account exists.
  EXPECT_EQ(rig.run(rig.cloud->sign_in(fresh_email("nobody"), PASSWORD)), "邮箱或密码不正确，请核对后重试。");
  EXPECT_EQ(rig.run(rig.cloud->sign_up(fresh_email(), "1")), "密码不符合当前项目的密码强度要求，请使用更强的密码。");
  // This code has no text of its own and falls through to the general account message, which
  // carries status and code.
  EXPECT_EQ(signed_up(email), "账号请求未通过（HTTP 422，错误码 user_already_exists）。");
  EXPECT_EQ(rig.cloud->user_id, "");
}

TEST_F(AccountSessionTest, SignOutClearsEverythingEvenWhenTheServerCallFails) {
  const std::string email = fresh_email();
  ASSERT_EQ(signed_up(email), "");
  ASSERT_EQ(rig.run(rig.cloud->sign_in(email, PASSWORD)), "");
  rig.cloud->tarot_data = Json{{"history", Json::array()}};
  rig.cloud->tarot_needs_sync = false;
  rig.cloud->session_warning = "warning";

  // The server-side logout needs no refresh, even with an expired token; here it cannot arrive.
  rig.cloud->token_expires_at = 0;
  // Port 1 of the loopback address stands for a server that cannot be reached.
  rig.connect("http://127.0.0.1:1", testing::test_publishable_key());
  const auto logout = rig.run(rig.cloud->_request("/auth/v1/logout?scope=local", "POST"));
  EXPECT_EQ(logout.error, "登录连接失败，请检查网络后重试。");
  EXPECT_FALSE(rig.cloud->refreshing);

  // Noted after the failed logout, so the step of one below belongs to sign_out alone.
  const auto generation = rig.cloud->session_generation;
  rig.cloud->sign_out();
  EXPECT_EQ(rig.cloud->session_generation, generation + 1);
  for (const std::string* field : {&rig.cloud->token, &rig.cloud->refresh_token, &rig.cloud->user_id,
                                   &rig.cloud->user_email, &rig.cloud->session_warning, &rig.cloud->content_version}) {
    EXPECT_EQ(*field, "");
  }
  EXPECT_EQ(rig.cloud->token_expires_at, 0);
  EXPECT_EQ(rig.cloud->tarot_data, Json::object());
  EXPECT_TRUE(rig.cloud->tarot_needs_sync);
  EXPECT_EQ(rig.cloud->game_revision, -1);
  // Counted over the whole test: the saved sign-in is erased once, by sign_out, although the
  // server never heard of it.
  EXPECT_EQ(rig.store.clears, 1);
}

TEST_F(AccountSessionTest, TheServerLogoutRevokesTheSession) {
  const std::string email = fresh_email();
  ASSERT_EQ(signed_up(email), "");
  ASSERT_EQ(rig.run(rig.cloud->sign_in(email, PASSWORD)), "");
  const auto logout = rig.run(rig.cloud->_request("/auth/v1/logout?scope=local", "POST"));
  EXPECT_EQ(logout.error, "");
  EXPECT_EQ(logout.status, 204);
  // The revoked refresh token no longer works: the next refresh signs the player out.
  rig.cloud->token_expires_at = 0;
  rig.advance(1);
  // An expiry of 0 lies in the past, so the client has to ask the server, which refuses the
  // revoked token.
  EXPECT_EQ(rig.run(rig.cloud->_refresh_if_needed()), "登录状态已失效，请重新登录。");
  // The refusal must drop the session too, not only return a text.
  EXPECT_EQ(rig.cloud->user_id, "");
}

TEST_F(AccountSessionTest, AccountSwitchDuringSignInWins) {
  // The sign-in's reply waits at a gate until the account has changed: a loopback reply could
  // otherwise end the sign-in before the next line.
  testing::gated_proxy gate(backend->url());
  rig.connect(gate.url(), testing::test_publishable_key());
  const std::string email = fresh_email();
  // Signs up while the gate is still open; only the sign-in's reply is to be held back.
  ASSERT_EQ(signed_up(email), "");
  gate.shut();
  auto signing_in = rig.begin(rig.cloud->sign_in(email, PASSWORD));
  // Moves session_generation on while the sign-in waits, so the reply let through afterwards
  // belongs to an older generation and must not be adopted.
  rig.cloud->sign_out();
  gate.open();
  EXPECT_EQ(rig.finish(signing_in), "账号已切换，请重新登录。");
  EXPECT_EQ(rig.cloud->user_id, "");
  EXPECT_EQ(rig.cloud->token, "");
}

TEST(AccountServiceSettingsTest, UnconfirmedAddressesAndRateLimitsHaveTheirOwnMessages) {
  if (!backend_process::available()) GTEST_SKIP() << "the backend service is not part of this build";
  // A backend of its own, because these settings would change the outcome of the tests on the
  // shared one.
  backend_process backend(testing::test_settings({{"require_email_confirmation", true}, {"auth_rate_limit", 3}}));
  ASSERT_TRUE(backend.start());
  client_rig rig;
  rig.connect(backend.url(), testing::test_publishable_key());
  const std::string email = fresh_email();
  ASSERT_EQ(rig.run(rig.cloud->sign_up(email, PASSWORD)), "");
  EXPECT_EQ(rig.run(rig.cloud->sign_in(email, PASSWORD)), "邮箱尚未验证，请先完成邮箱验证。");
  std::string last;
  // Stops at the first rate-limit answer. With a limit of 3, four more sign-ins are enough to pass
  // it, whether or not the two requests above count. If none is refused, `last` shows what came
  // instead.
  for (int attempt = 0; attempt < 4 && last != "请求过于频繁，请稍后重试。"; ++attempt) {
    last = rig.run(rig.cloud->sign_in(email, PASSWORD));
  }
  EXPECT_EQ(last, "请求过于频繁，请稍后重试。");
}

}  // namespace
}  // namespace vaq::services
