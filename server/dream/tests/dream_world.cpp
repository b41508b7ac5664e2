/*
 * Prepares a test server for duels and drives it through its HTTP calls. A test publishes the duel
 * release first, because the cards that players mint exist only in that catalogue. Each player
 * then syncs, buys a deck and calls vaq_dream. The seating helpers build on each other: one gets
 * both players into a room, the next makes them both ready.
 */
#include "server/dream/tests/dream_world.h"

#include "server/content/content_service.h"
#include "server/content/release.h"
#include "server/core/crypto.h"
#include "server/tests/support/fixture_release.h"

namespace vaq::server::testing {

void publish_duel_release(TestServer& server, const std::string& salt)
{
    // The sets are added while the fixture is being written, and the directory is then read back,
    // so what gets published is the release as parsed from disk.
    std::string dir = write_fixture_release(make_temp_dir("vaq-duel-release-"), salt, [](Json& body) { add_duel_sets(body); });
    Release release;
    if (auto e = read_release_dir(dir, release); !e.empty()) throw std::runtime_error(e);
    if (auto e = ContentService::publish(server.app().db(), server.settings().files_root(), release, dir,
                                         server.clock().unix_seconds());
        !e.empty())
        throw std::runtime_error(e);
}

DreamPlayer::DreamPlayer(TestServer& server) : game(server), user_id(game.account.user_id)
{
    // EXPECT and not ASSERT: the fatal macros return from the function, which a constructor does
    // not allow.
    auto synced = game.sync();
    EXPECT_EQ(synced.status, 200) << synced.body;
}

HttpResult DreamPlayer::dream(const std::string& action, const Json& args, const std::string& room) const
{
    // Every action but these two reads gets a new id, so two equal calls count as two requests. To
    // repeat one request, call dream_with twice with the same id.
    bool change = action != "lobby" && action != "view";
    return dream_with(action, args, room, change ? crypto::uuid_v4() : std::string());
}

HttpResult DreamPlayer::dream_with(const std::string& action, const Json& args, const std::string& room,
                                   const std::string& request_id) const
{
    Json body = {{"p_action", action}, {"p_args", args}};
    // An empty room or id leaves its key out of the body instead of sending an empty text.
    if (!room.empty()) body["p_room"] = room;
    if (!request_id.empty()) body["p_request"] = request_id;
    return game.http.rpc("vaq_dream", body);
}

void DreamPlayer::mint(const Json& ids)
{
    // A failed ASSERT leaves mint but not the calling test, which goes on with the cards bought so
    // far.
    for (const Json& id : ids) {
        auto r = game.act("buy", {{"id", id}});
        ASSERT_EQ(r.status, 200) << r.body;
    }
}

std::int64_t DreamPlayer::coins()
{
    game.sync();
    // -1 stands for a missing balance, so it cannot be mistaken for an empty purse.
    return game.record["state"].value("coins", std::int64_t{-1});
}

std::int64_t DreamPlayer::revision()
{
    game.sync();
    return game.record.value("revision", std::int64_t{-1});
}

::testing::AssertionResult refused_with(const HttpResult& r, const std::string& message)
{
    if (r.status == 400 && r.json.value("code", "") == "P0001" && r.json.value("message", "") == message)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected P0001 \"" << message << "\", got " << r.status << " " << r.body.substr(0, 300);
}

Json room_of(const HttpResult& r)
{
    EXPECT_EQ(r.status, 200) << r.body.substr(0, 400);
    // value() works only on objects, so a reply of another kind gives null here instead of
    // throwing.
    if (!r.json.is_object()) return Json();
    return r.json.value("room", Json());
}

SeatedPair seat_two(TestServer& server)
{
    SeatedPair pair{std::make_unique<DreamPlayer>(server), std::make_unique<DreamPlayer>(server), {}, {}};
    pair.host->mint(deck_one());
    pair.guest->mint(deck_two());
    Json made = room_of(pair.host->dream("create", {{"mode", "collection"}}));
    EXPECT_TRUE(made.is_object());
    // Without a room the pair goes back with empty room_id and code; the failure is already
    // recorded.
    if (!made.is_object()) return pair;
    pair.room_id = made.value("id", "");
    pair.code = made.value("code", "");
    Json joined = room_of(pair.guest->dream("join", {{"code", pair.code}}));
    EXPECT_EQ(joined.value("seat", ""), "b");
    return pair;
}

SeatedPair playing_pair(TestServer& server)
{
    SeatedPair pair = seat_two(server);
    // The order matters to the expected states: the first ready leaves the room waiting, the
    // second starts the duel. Both decks must be the ones seat_two minted.
    EXPECT_EQ(room_of(pair.host->dream("ready", {{"cards", deck_one()}}, pair.room_id)).value("status", ""), "waiting");
    EXPECT_EQ(room_of(pair.guest->dream("ready", {{"cards", deck_two()}}, pair.room_id)).value("status", ""), "playing");
    return pair;
}

}  // namespace vaq::server::testing
