// The realtime websocket: Phoenix JSON v1 joins, heartbeats and change notices.
#include <gtest/gtest.h>

#include "server/tests/support/test_server.h"
#include "server/tests/support/ws_client.h"

namespace vaq::server::testing {
namespace {

// Connects websocket clients to a TestServer whose hub the tests can reach directly, so they can
// publish a row and see who gets it. A join names a topic, a table, an optional filter and an
// access token; the server answers with phx_reply, followed by a system event when it was
// accepted. A row published to the hub then reaches the joined channels it matches as
// postgres_changes. The tests wait for the answer to a join before they publish, or the row could
// come before the subscription. The count publish returns shows that nobody was sent a row without
// waiting for silence.
class RealtimeTest : public ::testing::Test {
protected:
    TestServer server;
    std::string target() const
    {
        return "/realtime/v1/websocket?apikey=" + server.settings().publishable_key + "&vsn=1.0.0";
    }
};

TEST_F(RealtimeTest, JoinHeartbeatAndAChangeNotice)
{
    auto a = server.new_account();
    WsClient ws;
    ASSERT_TRUE(ws.connect(server.port(), target()));
    std::string topic = "realtime:dream:" + a.user_id;
    ws.send(phoenix_join(topic, "vaq_chat_events", "user_id=eq." + a.user_id, a.access_token));
    auto reply = ws.read_event("phx_reply");
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["topic"], topic);
    // The reply carries the ref of the request it answers; that is how a client tells replies
    // apart.
    EXPECT_EQ((*reply)["ref"], "1");
    EXPECT_EQ((*reply)["payload"]["status"], "ok");
    auto system = ws.read_event("system");
    ASSERT_TRUE(system);
    EXPECT_EQ((*system)["payload"]["status"], "ok");
    EXPECT_EQ((*system)["payload"]["extension"], "postgres_changes");

    ws.send({{"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", Json::object()}, {"ref", "2"}});
    auto beat = ws.read_event("phx_reply");
    ASSERT_TRUE(beat);
    EXPECT_EQ((*beat)["topic"], "phoenix");
    EXPECT_EQ((*beat)["ref"], "2");

    // Another user's row is not delivered; the own one is.
    EXPECT_EQ(server.app().hub().publish("vaq_chat_events", {{"id", 1}, {"user_id", "someone-else"}}), 0);
    EXPECT_EQ(server.app().hub().publish("vaq_chat_events", {{"id", 2}, {"user_id", a.user_id}}), 1);
    auto change = ws.read_event("postgres_changes");
    ASSERT_TRUE(change);
    EXPECT_EQ((*change)["topic"], topic);
    EXPECT_EQ((*change)["payload"]["data"]["table"], "vaq_chat_events");
    // Row 1 was published first, so a notice for it would have arrived ahead of this one.
    EXPECT_EQ((*change)["payload"]["data"]["new"]["id"], 2);
}

TEST_F(RealtimeTest, JoinsThatMayNotWatchAreRefused)
{
    auto a = server.new_account();
    auto b = server.new_account();
    // Each join differs from an allowed one in a single respect: whose rows, a missing filter, the
    // token, the table or the room.
    struct Case {
        const char* name;
        Json message;
    } cases[] = {
        {"another user's chat", phoenix_join("realtime:dream:x", "vaq_chat_events", "user_id=eq." + b.user_id, a.access_token)},
        {"all chat rows", phoenix_join("realtime:dream", "vaq_chat_events", "", a.access_token)},
        {"bad token", phoenix_join("realtime:dream", "vaq_dream_events", "", "forged")},
        {"unknown table", phoenix_join("realtime:dream", "users", "", a.access_token)},
        {"room nobody plays", phoenix_join("realtime:dream:r1", "vaq_dream_events", "room_id=eq.r1", a.access_token)},
    };
    // A new socket per case, because a refusal ends the channel with phx_close and must not affect
    // the next case.
    for (const Case& c : cases) {
        WsClient ws;
        ASSERT_TRUE(ws.connect(server.port(), target()));
        ws.send(c.message);
        auto reply = ws.read_event("phx_reply");
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ((*reply)["payload"]["status"], "error") << c.name;
        EXPECT_TRUE(ws.read_event("phx_close")) << c.name;
    }
    // The lobby (no filter) is open to any signed-in player.
    WsClient lobby;
    ASSERT_TRUE(lobby.connect(server.port(), target()));
    lobby.send(phoenix_join("realtime:dream", "vaq_dream_events", "", a.access_token));
    auto ok = lobby.read_event("phx_reply");
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)["payload"]["status"], "ok");
    // The player has no part in room r9; the row arrives because this channel has no filter.
    // Asking for one room by filter, as in the last case above, is refused.
    EXPECT_EQ(server.app().hub().publish("vaq_dream_events", {{"room_id", "r9"}}), 1);
    EXPECT_TRUE(lobby.read_event("postgres_changes"));
}

TEST_F(RealtimeTest, AChannelEndsWithItsToken)
{
    auto a = server.new_account();
    WsClient ws;
    ASSERT_TRUE(ws.connect(server.port(), target()));
    ws.send(phoenix_join("realtime:dream", "vaq_dream_events", "", a.access_token));
    // The join must be complete before the clock moves, or the token would already be out of date
    // when it is checked.
    ASSERT_TRUE(ws.read_event("system"));
    // Moves the server's clock one second past an hour without any waiting.
    server.clock().advance(3601);
    ws.send({{"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", Json::object()}, {"ref", "5"}});
    auto closed = ws.read_event("phx_close");
    ASSERT_TRUE(closed);
    // The close names the joined topic, not the phoenix topic the heartbeat was sent on.
    EXPECT_EQ((*closed)["topic"], "realtime:dream");
    EXPECT_EQ(server.app().hub().publish("vaq_dream_events", {{"room_id", "r1"}}), 0);
}

TEST_F(RealtimeTest, UpgradeWithoutTheKeyIsRefusedAndJunkIsIgnored)
{
    WsClient refused;
    EXPECT_FALSE(refused.connect(server.port(), "/realtime/v1/websocket?apikey=wrong&vsn=1.0.0"));
    WsClient ws;
    ASSERT_TRUE(ws.connect(server.port(), target()));
    // Valid JSON, but not an object. Neither message may end the connection, and the heartbeat's
    // own ref coming back below shows that it still works.
    ws.send(Json("not an object"));
    ws.send(Json::array({1, 2}));
    ws.send({{"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", Json::object()}, {"ref", "9"}});
    auto beat = ws.read_event("phx_reply");
    ASSERT_TRUE(beat);
    EXPECT_EQ((*beat)["ref"], "9");
}

TEST(RealtimeQueue, AClientThatDoesNotDrainIsClosed)
{
    // Builds its own server because the fixture's has default settings and this test needs a queue
    // limit of 4.
    TestServer server([](Settings& s) { s.ws_queue_limit = 4; });
    auto a = server.new_account();
    WsClient ws;
    ASSERT_TRUE(ws.connect(server.port(), "/realtime/v1/websocket?apikey=" + server.settings().publishable_key));
    ws.send(phoenix_join("realtime:dream", "vaq_dream_events", "", a.access_token));
    ASSERT_TRUE(ws.read_event("system"));
    // Many notices at once overrun a queue of four: the server drops the socket instead of buffering.
    std::string pad(60000, 'x');
    int queued = 0;
    // Nothing is read during the loop. Each notice counts 1 while the socket is subscribed and 0
    // once it is dropped, so a sum under 2,000 shows that it was dropped on the way. All notices
    // together would be about 120 MB.
    for (int i = 0; i < 2000; ++i) queued += server.app().hub().publish("vaq_dream_events", {{"n", i}, {"pad", pad}});
    EXPECT_LT(queued, 2000);
    // Reads off what was already sent before the close. The loop also ends when nothing more
    // arrives in time, so closed() has to confirm that the server really ended the connection.
    while (ws.read(3000)) {
    }
    EXPECT_TRUE(ws.closed());
}

}  // namespace
}  // namespace vaq::server::testing
