// The duel's realtime rows: who may watch a room and the lobby, what a notice carries (ids only),
// and two server instances on one store serving one room, with the rounds' time-outs settled
// once by whichever sweep gets there.
#include <gtest/gtest.h>

#include "server/dream/dream_store.h"
#include "server/dream/tests/dream_world.h"
#include "server/tests/support/server_process.h"
#include "server/tests/support/ws_client.h"

namespace vaq::server::testing {
namespace {

std::string socket_target(const Settings& settings)
{
    return "/realtime/v1/websocket?apikey=" + settings.publishable_key + "&vsn=1.0.0";
}

// A socket joined to `topic`; nothing when the join was refused.
std::unique_ptr<WsClient> joined(unsigned short port, const Settings& settings, const std::string& topic,
                                 const std::string& filter, const std::string& token)
{
    auto ws = std::make_unique<WsClient>();
    if (!ws->connect(port, socket_target(settings))) return nullptr;
    ws->send(phoenix_join(topic, "vaq_dream_events", filter, token));
    auto reply = ws->read_event("phx_reply");
    if (!reply || (*reply)["payload"].value("status", "") != "ok") return nullptr;
    return ws;
}

class DreamRealtimeTest : public ::testing::Test {
protected:
    TestServer server{{}, false};
    void SetUp() override { publish_duel_release(server); }
};

TEST_F(DreamRealtimeTest, ARoomIsWatchedByItsPlayersOnlyAndTheLobbyByAnyone)
{
    SeatedPair pair = seat_two(server);
    DreamPlayer stranger(server);
    std::string topic = "realtime:dream:" + pair.room_id;
    std::string filter = "room_id=eq." + pair.room_id;
    auto host = joined(server.port(), server.settings(), topic, filter, pair.host->game.http.token);
    auto guest = joined(server.port(), server.settings(), topic, filter, pair.guest->game.http.token);
    ASSERT_TRUE(host && guest);
    EXPECT_FALSE(joined(server.port(), server.settings(), topic, filter, stranger.game.http.token));
    auto lobby = joined(server.port(), server.settings(), "realtime:dream", "", stranger.game.http.token);
    ASSERT_TRUE(lobby);

    ASSERT_EQ(pair.guest->dream("ready", {{"cards", deck_two()}}, pair.room_id).status, 200);
    for (WsClient* ws : {host.get(), guest.get(), lobby.get()}) {
        auto notice = ws->read_event("postgres_changes");
        ASSERT_TRUE(notice);
        const Json& row = (*notice)["payload"]["data"]["new"];
        // Ids only: the lobby's channel is unfiltered, so nothing of a room may ride on it.
        EXPECT_EQ(row.size(), 2u) << row.dump();
        EXPECT_EQ(row.value("room_id", ""), pair.room_id);
        EXPECT_TRUE(row.contains("id"));
    }
    // A deck saved is no room change.
    ASSERT_EQ(pair.host->dream("save_deck", {{"slot", 1}, {"revision", 0}, {"name", "甲"}, {"cards", deck_one()}}).status, 200);
    EXPECT_FALSE(lobby->read_event("postgres_changes", 300));
}

TEST_F(DreamRealtimeTest, TwoServersOnOneStoreServeOneRoomAndSettleItsTimeOutOnce)
{
    // A second instance on the same store, with its own clock, hub, bus and sweep.
    Settings settings = server.settings();
    settings.listen = "127.0.0.1:0";
    FakeClock other_clock(server.clock().unix_seconds());
    ServerApp other(settings, other_clock);
    ASSERT_EQ(other.start(), "");
    SeatedPair pair = playing_pair(server);
    HttpClient guest_via_other("http://127.0.0.1:" + std::to_string(other.port()), settings.publishable_key);
    guest_via_other.token = pair.guest->game.http.token;

    std::unique_ptr<WsClient> watching;
    if (testing_postgresql())
        watching = joined(other.port(), settings, "realtime:dream:" + pair.room_id, "room_id=eq." + pair.room_id,
                          pair.guest->game.http.token);

    Json view = room_of(pair.host->dream("view", {}, pair.room_id));
    Json hand = view["my_hand"];
    ASSERT_EQ(pair.host->dream("pick", {{"round", 1}, {"cards", Json::array({hand[0], hand[1], hand[2]})}}, pair.room_id).status, 200);
    auto seen = guest_via_other.rpc("vaq_dream", {{"p_action", "view"}, {"p_room", pair.room_id}});
    ASSERT_EQ(seen.status, 200) << seen.body;
    EXPECT_TRUE(seen.json["room"].value("other_locked", false));
    if (watching) EXPECT_TRUE(watching->read_event("postgres_changes"));  // across instances, by the store's notices

    std::int64_t before[2] = {pair.host->coins(), pair.guest->coins()};
    // Round 1's time runs out on both clocks: both sweeps look, one settles.
    server.clock().advance(91);
    other_clock.advance(91);
    ASSERT_TRUE(wait_until([&] {
        auto lease = server.app().db().acquire();
        auto room = DreamStore::room(*lease, pair.room_id);
        return room && room->value("round", 0) == 2;
    }, std::chrono::seconds(20)));
    Json after = room_of(pair.host->dream("view", {}, pair.room_id));
    ASSERT_EQ(after["history"].size(), 1u);
    EXPECT_TRUE(after["history"][0]["b"].value("auto", false));
    EXPECT_FALSE(after["history"][0]["a"].value("auto", true));
    // The guest resigns through the other instance: the host is paid once.
    ASSERT_EQ(guest_via_other.rpc("vaq_dream", {{"p_action", "resign"}, {"p_room", pair.room_id},
                                                {"p_request", "0f8e7d6c-5b4a-4392-8171-605f4e3d2c1b"}}).status, 200);
    EXPECT_EQ(pair.host->coins(), before[0] + 50);
    EXPECT_EQ(pair.guest->coins(), before[1]);
    other.stop();
}

}  // namespace
}  // namespace vaq::server::testing
