#include "server/tests/support/game_session.h"

#include <gtest/gtest.h>

#include "model/card_index.h"
#include "model/daily_clock.h"
#include "model/server_record.h"
#include "server/core/crypto.h"

namespace vaq::server::testing {

GameSession::GameSession(TestServer& server) : account(server.new_account()), http(server.client())
{
    http.token = account.access_token;
}

void GameSession::sign_in_again(TestServer& server)
{
    HttpClient c = server.client();
    auto in = c.post("/auth/v1/token?grant_type=password", {{"email", account.email}, {"password", account.password}}, false);
    ASSERT_EQ(in.status, 200) << in.body;
    http.token = in.json["access_token"].get<std::string>();
}

void GameSession::take(const HttpResult& r)
{
    if (r.status != 200 || !r.json.is_object() || !r.json.contains("state")) return;
    // Every record sent must pass the client's own record checks, or the player is locked out.
    std::int64_t today = model::daily_clock::day(r.json.value("server_time", std::int64_t{0}));
    auto checked = model::server_record::check(r.json, model::CardIndex{}, today);
    EXPECT_EQ(checked.error, "") << r.body.substr(0, 400);
    record = r.json;
}

HttpResult GameSession::sync()
{
    auto r = http.rpc("vaq_game", {{"p_action", "sync"}});
    take(r);
    return r;
}

HttpResult GameSession::act(const std::string& action, const Json& args)
{
    auto r = act_raw(action, args, crypto::uuid_v4(), record.value("revision", -1), content_version());
    take(r);
    return r;
}

HttpResult GameSession::act_raw(const std::string& action, const Json& args, const std::string& request_id,
                                std::optional<std::int64_t> expected, const std::string& content) const
{
    Json body = {{"p_action", action}, {"p_args", args}, {"p_request", request_id}, {"p_content", content}};
    if (expected) body["p_expected"] = *expected;
    return http.rpc("vaq_game", body);
}

void GameSession::expect_refusal(const HttpResult& r, const std::string& message) const
{
    EXPECT_EQ(r.status, 400) << r.body;
    EXPECT_EQ(r.json.value("code", ""), "P0001") << r.body;
    if (!message.empty()) {
        EXPECT_EQ(r.json.value("message", ""), message);
    }
}

}  // namespace vaq::server::testing
