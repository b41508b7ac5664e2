#pragma once
// A duel world on a real server: a content release with three album sets (d1: 8 cards, d2: 8,
// d3: 6, in that story order) beside the fixture's own cards, every card minted for one coin, and
// players who mint what they need through vaq_game and speak vaq_dream over HTTP.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server/tests/support/game_session.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {

// The release body's catalog widened with the duel sets; foil variants listed for every card.
void widen_for_duels(Json& body);
// Publishes the duel release on `server` (made without its fixture release).
void publish_duel_release(TestServer& server, const std::string& salt = "duel");

// The ids of set `set` (d1, d2, d3), `count` of them from `first` (1-based).
Json duel_ids(const std::string& set, int first, int count);
// Fifteen different cards: d1 1…8 and d2 1…7.
Json deck_one();
// Fifteen others: d2 2…8 and d3 1…6 and d1 1…2.
Json deck_two();

class DreamPlayer {
public:
    explicit DreamPlayer(TestServer& server);

    // vaq_dream with a fresh request id for changes.
    HttpResult dream(const std::string& action, const Json& args = Json::object(), const std::string& room = {}) const;
    HttpResult dream_with(const std::string& action, const Json& args, const std::string& room,
                          const std::string& request_id) const;
    // Mints every id of `ids` once.
    void mint(const Json& ids);
    std::int64_t coins();
    std::int64_t revision();

    GameSession game;
    std::string user_id;
};

// A P0001 refusal with exactly `message`.
::testing::AssertionResult refused_with(const HttpResult& r, const std::string& message);
// A 200 reply; its room record (null outside rooms).
Json room_of(const HttpResult& r);

// Two players with their decks minted and a room where both sit, not ready yet.
struct SeatedPair {
    std::unique_ptr<DreamPlayer> host, guest;
    std::string room_id, code;
};
SeatedPair seat_two(TestServer& server);
// ... and both ready: the duel runs at round 1.
SeatedPair playing_pair(TestServer& server);

}  // namespace vaq::server::testing
