#pragma once
// Players speaking vaq_echo_hub and vaq_auction beside vaq_game against a real server, and the
// store read directly for the invariants.
#include <functional>
#include <memory>
#include <string>

#include "server/tests/support/game_session.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {

class EchoPlayer {
public:
    explicit EchoPlayer(TestServer& server);

    // A change with a fresh request id, the last record's revision and the last rules.
    HttpResult hub(const std::string& action, const Json& args = Json::object());
    HttpResult hub_with(const std::string& action, const Json& args, const std::string& request_id);
    HttpResult auction(const std::string& action, const Json& args = Json::object(), std::int64_t page = 0);
    HttpResult auction_with(const std::string& action, const Json& args, std::int64_t page,
                            const std::string& request_id);

    std::int64_t coins() const { return game.record["state"].value("coins", std::int64_t{0}); }
    const std::string& id() const { return game.account.user_id; }
    // The id of a held name with this text, or of the first held name.
    std::string name_id(const std::string& text = {}) const;
    void expect_refusal(const HttpResult& r, const std::string& message) const { game.expect_refusal(r, message); }

    GameSession game;
    Json echo;     // last hub reply
    Json auctions; // last auction reply
    std::string code;

private:
    HttpResult take(HttpResult r, Json& into);
};

class EchoWorld {
public:
    EchoWorld();

    std::unique_ptr<EchoPlayer> player(std::int64_t coins = 100000, std::int64_t tickets = 100, std::int64_t level = 7);
    // Changes a stored player record directly, as a long game would have (levels, holdings).
    void edit(const std::string& user, const std::function<void(Json&)>& change);
    Json stored(const std::string& user);
    void befriend(EchoPlayer& a, EchoPlayer& b);
    // Coins of the players plus those the market and the auctions hold.
    std::int64_t coins_in_world(const std::vector<EchoPlayer*>& players);
    // Every name row: none may have two owners, which the key already makes true; each open order
    // and open auction must hold a name of its owner in the matching status.
    void expect_names_consistent();

    TestServer server;
};

}  // namespace vaq::server::testing
