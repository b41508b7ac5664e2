#pragma once
// A duel world on a real server: the fixture release with the duel sets (duel_release.h), and
// players who mint what they need through vaq_game and speak vaq_dream over HTTP.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server/dream/tests/duel_release.h"
#include "server/tests/support/game_session.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {

// Publishes the duel release on `server` (made without its fixture release).
void publish_duel_release(TestServer& server, const std::string& salt = "duel");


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
