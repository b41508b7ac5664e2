// What a hostile peer sends to the real vaq-server program: mistyped and deeply nested JSON on every
// path. The process stays up and keeps answering; each bad input gets its refusal.
#include <gtest/gtest.h>

#include <filesystem>

#include "server/app/server_app.h"
#include "server/core/crypto.h"
#include "server/game/game_store.h"
#include "server/tests/support/server_process.h"
#include "server/tests/support/test_server.h"
#include "server/tests/support/ws_client.h"

namespace vaq::server::testing {
namespace {

// Runs the server as its own process for each test, sends it bad input over HTTP or a websocket,
// and checks both the refusal and that it still answers. The fixture prepares a data directory,
// starts the process, and afterwards stops it before deleting the directory. Tests build clients
// from http() and target() and get their bad values from token_with_header() and nested(), whose
// brackets balance: nested(2) is [[]], so depth is the one thing wrong with it. A still_serving()
// check follows each bad input, so a crash is pinned to the case that caused it.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A token whose header is `header` and whose other parts are junk: no secret needed to send it.
std::string token_with_header(const std::string& header)
{
    // The three dotted parts keep the outline of a JWT, and the first decodes to exactly the given
    // text, so the header is what a test varies.
    return crypto::base64url_encode(header) + "." + crypto::base64url_encode("{}") + ".x";
}

// Members are destroyed in reverse order, so the store outlives the process that was given its
// address.
class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directory must exist and hold the store's address before the process is constructed,
        // because its path is a constructor argument.
        root_ = make_temp_dir("vaq-hostile-");
        server_ = std::make_unique<ServerProcess>(prepared_data_dir(root_, {}, store_.address()), free_port());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test talks to a
        // process that did not start.
        ASSERT_TRUE(server_->start());
    }
    void TearDown() override
    {
        // The process goes first, so nothing is still using the directory when it is removed.
        server_.reset();
        std::filesystem::remove_all(root_);
    }

    // Builds a new client on each call. A test that needs a player sets the token on its own copy,
    // so http() itself stays signed out.
    HttpClient http() const { return HttpClient(server_->url(), kDefaultPublishableKey); }
    // The handshake carries just the publishable key; the player's token travels later, inside the
    // join message.
    std::string target() const { return std::string("/realtime/v1/websocket?apikey=") + kDefaultPublishableKey + "&vsn=1.0.0"; }

    TestStore store_;
    std::string root_;
    std::unique_ptr<ServerProcess> server_;
};

// Each case is a valid join with one value of the wrong type, or a mistyped event on a joined
// channel. All of them must end the same way: an error reply, then the channel's close.
TEST_F(HostileInputTest, AMistypedWebsocketMessageEndsItsChannelNotTheProcess)
{
    auto player = create_account(http(), "ws@example.com");
    Json lobby = phoenix_join("realtime:dream", "vaq_dream_events", "", player.access_token);
    // Works on a copy of the valid join and replaces one key of its first change entry, so the
    // refusal can be put down to that key.
    auto with_change = [&](const char* key, Json value) {
        Json j = lobby;
        j["payload"]["config"]["postgres_changes"][0][key] = std::move(value);
        return j;
    };
    Json token_five = lobby;
    token_five["payload"]["access_token"] = 5;
    Json bad_alg = lobby;
    bad_alg["payload"]["access_token"] = "eyJhbGciOjV9.e30.x";  // {"alg":5}
    struct Case {
        const char* name;
        Json message;
        bool join_first;  // sent on a channel that is already joined
    } cases[] = {
        {"a join whose access_token is a number", token_five, false},
        {"a change entry whose table is a number", with_change("table", 5), false},
        {"a change entry whose schema is null", with_change("schema", nullptr), false},
        {"a change entry whose event is a list", with_change("event", Json::array()), false},
        {"a change entry whose filter is an object", with_change("filter", Json::object()), false},
        {"a join whose token names a numeric algorithm", bad_alg, false},
        {"an access_token event carrying a list",
         {{"topic", "realtime:dream"}, {"event", "access_token"}, {"payload", {{"access_token", Json::array()}}}, {"ref", "2"}},
         true},
    };
    for (const Case& c : cases) {
        // A new socket for each case, since the previous one has had its channel closed.
        WsClient ws;
        ASSERT_TRUE(ws.connect(server_->port(), target())) << c.name;
        if (c.join_first) {
            ws.send(lobby);
            // Waiting for the system event makes sure the channel is joined before the bad token
            // arrives, so the next reply read belongs to that token.
            ASSERT_TRUE(ws.read_event("system")) << c.name;
        }
        ws.send(c.message);
        auto reply = ws.read_event("phx_reply");
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ((*reply)["topic"], "realtime:dream") << c.name;
        EXPECT_EQ((*reply)["payload"]["status"], "error") << c.name;
        EXPECT_TRUE(ws.read_event("phx_close")) << c.name;
        EXPECT_TRUE(still_serving(*server_)) << c.name;
    }
}

TEST_F(HostileInputTest, DeeplyNestedJsonIsRefusedAsMalformedOnEveryPath)
{
    auto player = create_account(http(), "deep@example.com");
    HttpClient signed_in = http();
    signed_in.token = player.access_token;

    // 50,000 levels fit in an RPC body; 22P02 like any malformed body.
    auto rpc = signed_in.post_raw("/rest/v1/rpc/vaq_game", R"({"p_action":"buy","p_args":)" + nested(50000) + "}");
    EXPECT_EQ(rpc.status, 400) << rpc.body;
    EXPECT_EQ(rpc.json.value("code", ""), "22P02");
    EXPECT_TRUE(still_serving(*server_)) << "a nested RPC body";

    // The auth routes report the same fault in their own form: error_code with bad_json, where the
    // RPC route gives code with 22P02.
    auto auth = http().post_raw("/auth/v1/signup", R"({"email":"x@example.com","password":)" + nested(30000) + "}", false);
    EXPECT_EQ(auth.status, 400) << auth.body;
    EXPECT_EQ(auth.json.value("error_code", ""), "bad_json");
    EXPECT_TRUE(still_serving(*server_)) << "a nested auth body";

    HttpClient deep_token = http();
    // 1,500 levels are 3,000 characters, or 4,000 once base64url encoded. The RPC body is valid
    // here, so the 401 comes from the token.
    deep_token.token = token_with_header(nested(1500));
    EXPECT_EQ(deep_token.rpc("vaq_game", {{"p_action", "sync"}}).status, 401);
    EXPECT_TRUE(still_serving(*server_)) << "a nested token header";

    // 32,000 levels fit in one 64 KiB websocket message: a Phoenix error, and the socket still works.
    WsClient ws;
    ASSERT_TRUE(ws.connect(server_->port(), target()));
    // Sent as raw text because it is no Phoenix message: it names no channel, which is why the
    // error comes back on the topic phoenix.
    ws.send_text(nested(32000));
    auto error = ws.read_event("phx_error");
    ASSERT_TRUE(error);
    EXPECT_EQ((*error)["topic"], "phoenix");
    // The heartbeat uses the same socket, and its ref of 3 ties the reply to it.
    ws.send({{"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", Json::object()}, {"ref", "3"}});
    auto beat = ws.read_event("phx_reply");
    ASSERT_TRUE(beat);
    EXPECT_EQ((*beat)["ref"], "3");
    EXPECT_TRUE(still_serving(*server_)) << "a nested websocket message";
}

TEST_F(HostileInputTest, ATokenWithAMistypedAlgorithmIsUnauthorizedAndNotLogged)
{
    // The first four headers are objects with an alg that is not a string. The last two are valid
    // JSON but no objects, so there is no alg to look up.
    for (const char* header : {R"({"alg":5})", R"({"alg":null})", R"({"alg":["HS256"]})", R"({"alg":{}})", "[]", "5"}) {
        HttpClient c = http();
        c.token = token_with_header(header);
        auto rpc = c.rpc("vaq_game", {{"p_action", "sync"}});
        EXPECT_EQ(rpc.status, 401) << header << ": " << rpc.body;
        // The same token goes to an auth route as well, so both ways of reading it are covered.
        auto logout = c.post("/auth/v1/logout?scope=local", Json::object());
        EXPECT_EQ(logout.status, 401) << header << ": " << logout.body;
        EXPECT_TRUE(still_serving(*server_)) << header;
    }
    // Refusing a peer's token is no fault of the service: nothing for the operator's log.
    EXPECT_EQ(server_->log().find("failed"), std::string::npos) << server_->log();
}

TEST_F(HostileInputTest, ARuleResultPastTheCapIsARefusalAndChangesNothing)
{
    auto player = create_account(http(), "rich@example.com");
    HttpClient c = http();
    c.token = player.access_token;
    auto first = c.rpc("vaq_game", {{"p_action", "sync"}});
    ASSERT_EQ(first.status, 200) << first.body;
    // A full purse, a card to sell and a station full of packs, written as the service stores them.
    Json state = first.json["state"];
    state["coins"] = 1000000000;
    state["inventory"]["c3"] = 1;
    state["station"]["packs"] = 999999999;
    {
        // The store is opened a second time from the server's own settings, and the block closes
        // it before the next request.
        Settings settings = open_data_dir(server_->data_dir()).settings;
        auto db = open_migrated_store(settings);
        run_write(*db, [&](WriteTransaction& tx) {
            // The write expects revision 0 and stores revision 1, which the requests below quote.
            // On failure the assertion leaves the lambda before the commit.
            ASSERT_TRUE(GameStore::write(tx.conn(), player.user_id, 0, {1, state.dump()}, 0));
            tx.commit();
        });
    }
    std::string content = first.json["content_version"];
    struct Case {
        const char* name;
        const char* action;
        Json args;
    } cases[] = {
        {"selling a card with a full purse", "sell", {{"id", "c3"}}},
        {"claiming the gift with the station full of packs", "claim", Json::object()},
    };
    for (const Case& k : cases) {
        // Both cases expect revision 1: if the first refusal had written anything, the second
        // would fail as a conflict and not with P0001.
        auto r = c.rpc("vaq_game", {{"p_action", k.action}, {"p_args", k.args}, {"p_request", crypto::uuid_v4()},
                                    {"p_expected", 1}, {"p_content", content}});
        EXPECT_EQ(r.status, 400) << k.name << ": " << r.body;
        EXPECT_EQ(r.json.value("code", ""), "P0001") << k.name;
        EXPECT_EQ(r.json.value("message", ""), "存档校验失败，资源未改变。") << k.name;
        auto after = c.rpc("vaq_game", {{"p_action", "sync"}});
        ASSERT_EQ(after.status, 200) << k.name << ": " << after.body;
        EXPECT_EQ(after.json["revision"], 1) << k.name;
        EXPECT_EQ(after.json["state"]["coins"], 1000000000) << k.name;
        EXPECT_EQ(after.json["state"]["inventory"]["c3"], 1) << k.name;
        EXPECT_EQ(after.json["state"]["station"]["packs"], 999999999) << k.name;
        EXPECT_TRUE(still_serving(*server_)) << k.name;
    }
    EXPECT_EQ(server_->log().find("failed"), std::string::npos) << server_->log();
}

}  // namespace
}  // namespace vaq::server::testing
