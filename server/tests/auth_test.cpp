// Contract tests of /auth/v1/*: real server, real HTTP on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "server/auth/rate_limiter.h"
#include "server/auth/token_signer.h"
#include "server/core/crypto.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {
namespace {

// Each server test starts its own TestServer and talks to it through HttpClient, so what is
// checked is the status, error code and JSON a client receives. Time passes through
// server.clock().advance(), which lets expiry, refresh grace and rate windows be crossed without
// waiting. Tests under AuthTest share a fixture, while those that need other limits, proxies or
// confirmation rules build a server with their own Settings. ClientAddress and TokenSignature
// start no server and call the functions directly. The two constants below share one path and
// differ only in grant_type, which selects password or refresh handling.
const char* kSignIn = "/auth/v1/token?grant_type=password";
const char* kRefresh = "/auth/v1/token?grant_type=refresh_token";

// The order of the members matters: http is made from server.client(), so server has to be
// constructed first. The grace of 10 seconds is what the refresh test's steps of 5 and 60 seconds
// are measured against.
class AuthTest : public ::testing::Test {
protected:
    TestServer server{[](Settings& s) { s.refresh_grace_seconds = 10; }};
    HttpClient http = server.client();
};

TEST_F(AuthTest, SignUpSignInGivesTheSessionShape)
{
    // Signed up in mixed case and signed in below in lower case: the address must match regardless
    // of case and come back in lower case.
    auto up = http.post("/auth/v1/signup", {{"email", "Ada@Example.com"}, {"password", "secret1"}}, false);
    ASSERT_EQ(up.status, 200) << up.body;
    auto in = http.post(kSignIn, {{"email", "ada@example.com"}, {"password", "secret1"}}, false);
    ASSERT_EQ(in.status, 200) << in.body;
    const Json& j = in.json;
    EXPECT_TRUE(j["access_token"].is_string());
    EXPECT_TRUE(j["refresh_token"].is_string());
    EXPECT_EQ(j["expires_in"], 3600);
    EXPECT_EQ(j["token_type"], "bearer");
    EXPECT_TRUE(crypto::is_uuid(j["user"]["id"].get<std::string>()));
    EXPECT_EQ(j["user"]["email"], "ada@example.com");
    // Sign-up gives the id at the top level, sign-in under "user"; both must name the same
    // account.
    EXPECT_EQ(j["user"]["id"], up.json["id"]);
}

TEST_F(AuthTest, RefusalsCarryTheirCodes)
{
    // The account has to exist first: the wrong-password case and the duplicate sign-up both
    // depend on this address being taken.
    server.new_account("taken@example.com");
    // A wrong password, an unknown address and an address that is not even a string all expect the
    // same 400 and code, so the reply does not reveal which addresses have accounts. The number 7
    // also checks that a field of the wrong type ends as an ordinary refusal.
    struct Case {
        const char* path;
        Json body;
        long status;
        const char* error_code;
    } cases[] = {
        {kSignIn, {{"email", "taken@example.com"}, {"password", "wrong password"}}, 400, "invalid_credentials"},
        {kSignIn, {{"email", "nobody@example.com"}, {"password", "whatever"}}, 400, "invalid_credentials"},
        {kSignIn, {{"email", 7}, {"password", "whatever"}}, 400, "invalid_credentials"},
        {"/auth/v1/signup", {{"email", "taken@example.com"}, {"password", "secret12"}}, 422, "user_already_exists"},
        {"/auth/v1/signup", {{"email", "new@example.com"}, {"password", "12345"}}, 422, "weak_password"},
        {"/auth/v1/signup", {{"email", "not an address"}, {"password", "secret12"}}, 400, "email_address_invalid"},
        {kRefresh, {{"refresh_token", "forged"}}, 400, "refresh_token_not_found"},
        {"/auth/v1/token?grant_type=magic", Json::object(), 400, "unsupported_grant_type"},
    };
    for (const Case& c : cases) {
        auto r = http.post(c.path, c.body, false);
        EXPECT_EQ(r.status, c.status) << c.path << " " << c.body.dump() << " " << r.body;
        // A reply object without error_code reads as an empty string here, so the check fails with
        // the body printed instead of throwing.
        EXPECT_EQ(r.json.value("error_code", ""), c.error_code) << r.body;
    }
    // Text that does not parse as JSON can't go through post, which takes a Json value; only the
    // status is fixed for it.
    auto r = http.post_raw(kSignIn, "{not json", false);
    EXPECT_EQ(r.status, 400);
}

TEST_F(AuthTest, MissingApiKeyIsRefused)
{
    http.send_apikey = false;
    // No such account exists on this server, so with the key these credentials would get 400. The
    // 401 shows that the key is judged before them.
    auto r = http.post(kSignIn, {{"email", "a@b.cd"}, {"password", "x"}}, false);
    EXPECT_EQ(r.status, 401);
}

// Follows one chain of tokens: the account's token is the parent, first and retry are its
// children, and next is the child of retry. The rotation happens at 0 s, the retry at 5 s and the
// late reuse at 65 s.
TEST_F(AuthTest, RefreshRotatesKeepsTheUserAndHasAShortGrace)
{
    auto a = server.new_account();
    auto first = http.post(kRefresh, {{"refresh_token", a.refresh_token}}, false);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.json["user"]["id"], a.user_id);
    EXPECT_NE(first.json["refresh_token"], a.refresh_token);

    // The reply above "was lost": the parent still works within the grace.
    server.clock().advance(5);
    // 5 s after rotation is inside the grace of 10, so the parent yields a second child instead of
    // counting as reuse.
    auto retry = http.post(kRefresh, {{"refresh_token", a.refresh_token}}, false);
    ASSERT_EQ(retry.status, 200) << retry.body;
    EXPECT_EQ(retry.json["user"]["id"], a.user_id);
    // The unseen child of the lost reply is gone; the newest one works.
    EXPECT_EQ(http.post(kRefresh, {{"refresh_token", first.json["refresh_token"]}}, false).status, 400);
    auto next = http.post(kRefresh, {{"refresh_token", retry.json["refresh_token"]}}, false);
    ASSERT_EQ(next.status, 200) << next.body;

    // Long after its rotation the parent is refused, and the reuse ends the session.
    server.clock().advance(60);
    auto reuse = http.post(kRefresh, {{"refresh_token", a.refresh_token}}, false);
    EXPECT_EQ(reuse.status, 400);
    // This token is the newest of the chain and was never used, so its refusal shows that the
    // whole session ended, not just the parent.
    EXPECT_EQ(http.post(kRefresh, {{"refresh_token", next.json["refresh_token"]}}, false).status, 400);
    // The access token is only 60 s old out of 3600, so expiry can't explain the 401: a revoked
    // session must stop access tokens that are still in date.
    http.token = next.json["access_token"].get<std::string>();
    EXPECT_EQ(http.rpc("vaq_game", {{"p_action", "sync"}}).status, 401);
}

TEST_F(AuthTest, LogoutRevokesTheSessionEvenWithAnExpiredToken)
{
    auto a = server.new_account();
    http.token = a.access_token;
    ASSERT_EQ(http.rpc("vaq_game", {{"p_action", "sync"}}).status, 200);
    // 7200 s is twice the lifetime of 3600. The call below confirms the expiry, so the logout
    // after it really runs with an expired token.
    server.clock().advance(7200);  // the access token has expired
    EXPECT_EQ(http.rpc("vaq_game", {{"p_action", "sync"}}).status, 401);
    auto out = http.post("/auth/v1/logout?scope=local", Json::object());
    EXPECT_EQ(out.status, 204) << out.body;
    EXPECT_EQ(http.post(kRefresh, {{"refresh_token", a.refresh_token}}, false).status, 400);
    // Expiry is forgiven at logout, but a token that can't be read at all is still refused.
    http.token = "garbage";
    EXPECT_EQ(http.post("/auth/v1/logout?scope=local", Json::object()).status, 401);
}

TEST_F(AuthTest, ForgedAndOddTokensAreRefused)
{
    auto a = server.new_account();
    // Signs with a different key but with the real user id and current times, so the signature is
    // what should get the token refused.
    TokenSigner other("another secret entirely, thirty-two+");
    std::int64_t now = server.clock().unix_seconds();
    std::string forged = other.sign({a.user_id, "whatever", now, now + 3600});
    std::string payload = crypto::base64url_encode(
        Json{{"sub", a.user_id}, {"session_id", "x"}, {"role", "authenticated"}, {"exp", now + 3600}}.dump());
    // Header, payload and an empty signature after the last dot: a token that declares it needs no
    // signature must not be believed.
    std::string none_alg = crypto::base64url_encode(R"({"alg":"none"})") + "." + payload + ".";
    // Keeps header and payload of a genuine token up to the last dot, so the tampered one differs
    // from it in the signature alone.
    std::string dot = a.access_token.substr(0, a.access_token.rfind('.'));
    std::string tampered = dot + "." + crypto::base64url_encode("not the signature");
    for (const std::string& t : {forged, none_alg, tampered, std::string("a.b.c"), std::string("")}) {
        http.token = t;
        auto r = http.rpc("vaq_game", {{"p_action", "sync"}});
        EXPECT_EQ(r.status, 401) << t;
        // The rpc route reports its code as the string "401" under "code", unlike the error_code
        // of the auth routes.
        EXPECT_EQ(r.json.value("code", ""), "401");
    }
}

TEST(AuthRateLimit, SignInAndSignUpAreLimitedPerAddress)
{
    TestServer server([](Settings& s) {
        s.auth_rate_limit = 3;
        s.auth_rate_window_seconds = 60;
    });
    HttpClient http = server.client();
    // Three failed sign-ins use up the limit of 3, so the sign-up that follows is the fourth
    // attempt and gets 429: both routes draw on one bucket, and failures count.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(http.post(kSignIn, {{"email", "x@y.zz"}, {"password", "nope"}}, false).status, 400);
    auto limited = http.post("/auth/v1/signup", {{"email", "x@y.zz"}, {"password", "secret12"}}, false);
    EXPECT_EQ(limited.status, 429);
    server.clock().advance(61);
    // The 200 also shows that the limited sign-up created nothing; otherwise this address would
    // now be refused as already existing.
    EXPECT_EQ(http.post("/auth/v1/signup", {{"email", "x@y.zz"}, {"password", "secret12"}}, false).status, 200);
}

// Sixteen clients at once from one address: the window lets exactly the limit through.
TEST(AuthRateLimit, AFloodOfSignInsFromOneAddressMeetsTheLimitExactly)
{
    // Taken from the default Settings and passed in explicitly, so the counts below are compared
    // with the limit the server really has. It must not exceed the 160 attempts made; a limit of
    // 30, say, would give 30 refusals as wrong and 130 as limited.
    const int limit = Settings{}.auth_rate_limit;
    TestServer server([&](Settings& s) { s.auth_rate_limit = limit; });
    std::atomic<int> refused_as_wrong{0}, limited{0}, other{0};
    std::vector<std::thread> flood;
    for (int t = 0; t < 16; ++t)
        flood.emplace_back([&] {
            HttpClient http = server.client();
            for (int i = 0; i < 10; ++i) {
                long status = http.post(kSignIn, {{"email", "x@y.zz"}, {"password", "nope"}}, false).status;
                if (status == 400) ++refused_as_wrong;
                else if (status == 429) ++limited;
                else ++other;
            }
        });
    for (auto& t : flood) t.join();
    EXPECT_EQ(refused_as_wrong, limit);
    EXPECT_EQ(limited, 160 - limit);
    EXPECT_EQ(other, 0);
}

// A bucket's first attempts all at once, on a bucket with no earlier row: a limit of one lets
// exactly one through. Each round is a client nobody has used yet.
TEST(AuthRateLimit, SimultaneousFirstAttemptsAtALimitOfOneLetExactlyOneThrough)
{
    const int clients = 16;
    TestServer server([&](Settings& s) {
        s.auth_rate_limit = 1;
        s.auth_rate_window_seconds = 60;
        // The test connects over loopback, so loopback must be a trusted proxy for X-Forwarded-For
        // to choose the bucket.
        s.trusted_proxies = {"127.0.0.1"};
        s.threads = clients;  // every attempt in a transaction at once
    });
    for (int round = 0; round < 6; ++round) {
        // Rounds 0 to 5 use the addresses ending in 1 to 6, so each round starts on a bucket
        // without history although the server is shared.
        const std::string client = "198.51.100." + std::to_string(round + 1);
        std::atomic<int> ready{0}, passed{0}, limited{0}, other{0};
        std::vector<std::thread> attempts;
        for (int t = 0; t < clients; ++t)
            attempts.emplace_back([&] {
                HttpClient http = server.client();
                http.extra["X-Forwarded-For"] = client;
                // Each thread builds its client first, then reports ready and spins until all 16
                // have. Without this gate early threads could finish before later ones start, and
                // the first attempts would not overlap.
                ++ready;
                while (ready.load() < clients) std::this_thread::yield();
                long status = http.post(kSignIn, {{"email", "x@y.zz"}, {"password", "nope"}}, false).status;
                if (status == 400) ++passed;  // let through to the password check
                else if (status == 429) ++limited;
                else ++other;
            });
        // The threads hold the round's counters by reference, so they must be joined before the
        // counters are read or go out of scope.
        for (auto& t : attempts) t.join();
        EXPECT_EQ(passed, 1) << "round " << round;
        EXPECT_EQ(limited, clients - 1) << "round " << round;
        EXPECT_EQ(other, 0) << "round " << round;
    }
    // Once the window has passed, the bucket lets one attempt through again.
    server.clock().advance(61);
    // Returns to the address of round 0. The second attempt must be limited again, so the new
    // window has the same limit of one.
    HttpClient http = server.client();
    http.extra["X-Forwarded-For"] = "198.51.100.1";
    EXPECT_EQ(http.post(kSignIn, {{"email", "x@y.zz"}, {"password", "nope"}}, false).status, 400);
    EXPECT_EQ(http.post(kSignIn, {{"email", "x@y.zz"}, {"password", "nope"}}, false).status, 429);
}

// Behind a trusted balancer the bucket is the client it names, not the balancer; a client that
// names itself in the header gains nothing.
TEST(AuthRateLimit, BehindATrustedProxyEachClientHasItsOwnBucket)
{
    TestServer server([](Settings& s) {
        s.auth_rate_limit = 2;
        s.auth_rate_window_seconds = 60;
        s.trusted_proxies = {"127.0.0.1"};
    });
    auto attempt = [&](const std::string& forwarded) {
        HttpClient http = server.client();
        if (!forwarded.empty()) http.extra["X-Forwarded-For"] = forwarded;
        return http.post(kSignIn, {{"email", "x@y.zz"}, {"password", "nope"}}, false).status;
    };
    // With a limit of 2, the third attempt is refused. The forged header further down must hit
    // this same full bucket: were its first hop used, the fresh address would get 400.
    EXPECT_EQ(attempt("203.0.113.1"), 400);
    EXPECT_EQ(attempt("203.0.113.1"), 400);
    EXPECT_EQ(attempt("203.0.113.1"), 429);
    EXPECT_EQ(attempt("203.0.113.2"), 400);  // another player behind the same balancer
    // A forged first hop does not move the bucket: the last untrusted hop is the client.
    EXPECT_EQ(attempt("198.51.100.7, 203.0.113.1"), 429);
    server.clock().advance(61);
    EXPECT_EQ(attempt("203.0.113.1"), 400);
}

TEST(ClientAddress, OnlyHopsATrustedProxyAppendedCount)
{
    struct Case {
        const char* peer;
        const char* forwarded;
        const char* client;
    } cases[] = {
        {"127.0.0.1", "", "127.0.0.1"},
        {"127.0.0.1", "203.0.113.1", "203.0.113.1"},
        {"127.0.0.1", "198.51.100.7, 203.0.113.1", "203.0.113.1"},
        {"127.0.0.1", "203.0.113.1, 127.0.0.1", "203.0.113.1"},
        {"192.0.2.9", "203.0.113.1", "192.0.2.9"},  // an untrusted peer names nobody
        {"127.0.0.1", "127.0.0.1", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        HttpRequest r;
        r.remote_address = c.peer;
        // An empty string in the table stands for a request without the header, not for a header
        // with an empty value.
        if (*c.forwarded) r.headers["x-forwarded-for"] = c.forwarded;
        EXPECT_EQ(client_address(r, {"127.0.0.1"}), c.client) << c.peer << " / " << c.forwarded;
    }
}

TEST(AuthConfirmation, UnconfirmedAccountsCannotSignIn)
{
    TestServer server([](Settings& s) { s.require_email_confirmation = true; });
    HttpClient http = server.client();
    // Sign-up itself succeeds; confirmation is demanded only at sign-in.
    ASSERT_EQ(http.post("/auth/v1/signup", {{"email", "c@d.ef"}, {"password", "secret12"}}, false).status, 200);
    auto in = http.post(kSignIn, {{"email", "c@d.ef"}, {"password", "secret12"}}, false);
    EXPECT_EQ(in.status, 400);
    EXPECT_EQ(in.json.value("error_code", ""), "email_not_confirmed");
    // Runs the server binary as a separate process on the data directory of the running server.
    // The capitals check that the command, too, finds the address regardless of case.
    std::string cmd = std::string(VAQ_SERVER_BINARY) + " confirm C@D.EF --data " + server.data_dir() + "/data";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The running server must see the confirmation without a restart.
    EXPECT_EQ(http.post(kSignIn, {{"email", "c@d.ef"}, {"password", "secret12"}}, false).status, 200);
}

// Access tokens are HS256: what any other signer computes for the same key and text must be
// what ours computes, for an empty key and for keys shorter and longer than the hash's block.
TEST(TokenSignature, TheMacIsHmacSha256AsPublished)
{
    // Keys are std::string so that their length is explicit. The 131-byte key exceeds SHA-256's
    // block of 64 bytes and so takes the path that hashes the key first; the 20-byte key and
    // "Jefe" are padded instead.
    struct Case {
        std::string key, data, mac_hex;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const Case& c : cases) EXPECT_EQ(crypto::hex(crypto::hmac_sha256(c.key, c.data)), c.mac_hex) << c.data;
}

}  // namespace
}  // namespace vaq::server::testing
