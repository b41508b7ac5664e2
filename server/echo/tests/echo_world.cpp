/*
 * Plays the hub and the auction over HTTP as a client would, and reads or edits the database
 * directly where replies are not enough. EchoPlayer's calls end in take(), which keeps the last
 * successful reply and game record; the next writing call sends its revision and rules version
 * from them. A player changed by someone else or by EchoWorld::edit() therefore needs an overview
 * or browse before writing again. EchoWorld makes the players on one shared server and checks
 * coins and names across the whole store.
 */
#include "server/echo/tests/echo_world.h"

#include <gtest/gtest.h>

#include "server/content/content_service.h"
#include "server/core/crypto.h"
#include "server/game/game_store.h"
#include "server/tests/support/fixture_release.h"

namespace vaq::server::testing {

EchoPlayer::EchoPlayer(TestServer& server) : game(server) { EXPECT_EQ(game.sync().status, 200); }

// Stores a reply only on success, so after a refusal the player still holds the earlier view and
// revision. Hub and auction keep separate views but share game.record.
HttpResult EchoPlayer::take(HttpResult r, Json& into)
{
    if (r.status != 200) return r;
    EXPECT_TRUE(r.json["game"].is_object()) << r.body.substr(0, 300);
    game.record = r.json["game"];
    into = r.json;
    return r;
}

HttpResult EchoPlayer::hub(const std::string& action, const Json& args) { return hub_with(action, args, crypto::uuid_v4()); }

HttpResult EchoPlayer::hub_with(const std::string& action, const Json& args, const std::string& request_id)
{
    Json body = {{"p_action", action}, {"p_args", args}};
    // Overview and browse are sent without request id, revision and rules version, so they work
    // even when the player's record is stale.
    if (action != "overview" && action != "browse") {
        body["p_request"] = request_id;
        body["p_expected"] = game.record.value("revision", -1);
        body["p_rules"] = echo.is_object() ? echo.value("rules_version", "") : "";
    }
    return take(game.http.rpc("vaq_echo_hub", body), echo);
}

HttpResult EchoPlayer::auction(const std::string& action, const Json& args, std::int64_t page)
{
    return auction_with(action, args, page, crypto::uuid_v4());
}

HttpResult EchoPlayer::auction_with(const std::string& action, const Json& args, std::int64_t page,
                                    const std::string& request_id)
{
    Json body = {{"p_action", action}, {"p_args", args}, {"p_page", page}};
    if (action != "browse") {
        body["p_request"] = request_id;
        body["p_expected"] = game.record.value("revision", -1);
        // The auction's rules version comes from its own last reply, not from the hub's.
        body["p_rules"] = auctions.is_object() ? auctions.value("rules_version", "") : "";
    }
    return take(game.http.rpc("vaq_auction", body), auctions);
}

// Gives the id of the first listed name with this text, or of the first name at all when the text
// is empty. No match gives an empty string.
std::string EchoPlayer::name_id(const std::string& text) const
{
    for (const Json& n : echo.value("owned", Json::array()))
        if (text.empty() || n["name"] == text) return n["id"];
    return {};
}

EchoWorld::EchoWorld() : server({}, true) {}

std::unique_ptr<EchoPlayer> EchoWorld::player(std::int64_t coins, std::int64_t tickets, std::int64_t level)
{
    auto p = std::make_unique<EchoPlayer>(server);
    // The edit comes before the first overview, so the views loaded below already show these
    // values and the raised revision.
    edit(p->id(), [&](Json& s) {
        s["coins"] = coins;
        s["echo_tickets"] = tickets;
        s["workshop"]["level"] = level;
    });
    EXPECT_EQ(p->hub("overview").status, 200);
    EXPECT_EQ(p->auction("browse").status, 200);
    auto social = p->game.http.rpc("vaq_social", {{"p_action", "overview"}});
    p->code = social.json.value("my_code", "");
    return p;
}

void EchoWorld::edit(const std::string& user, const std::function<void(Json&)>& change)
{
    run_write(server.app().db(), [&](WriteTransaction& tx) {
        auto row = GameStore::load(tx.conn(), user);
        // A failed assertion returns from this lambda only, before the commit; the calling test
        // goes on.
        ASSERT_TRUE(row);
        Json state = Json::parse(row->state);
        change(state);
        // The write names the revision just read and stores the next one, as a normal save would,
        // so clients with the old revision become stale.
        ASSERT_TRUE(GameStore::write(tx.conn(), user, row->revision, {row->revision + 1, state.dump()},
                                     server.clock().unix_seconds()));
        tx.commit();
    });
}

Json EchoWorld::stored(const std::string& user)
{
    auto lease = server.app().db().acquire();
    auto row = GameStore::load(*lease, user);
    return row ? Json::parse(row->state) : Json();
}

void EchoWorld::befriend(EchoPlayer& a, EchoPlayer& b)
{
    auto social = [](EchoPlayer& p, const std::string& action, Json params) {
        params["p_action"] = action;
        return p.game.http.rpc("vaq_social", params);
    };
    auto look = social(a, "lookup", {{"p_code", b.code}});
    ASSERT_EQ(look.status, 200) << look.body;
    ASSERT_EQ(social(a, "request", {{"p_code", b.code}, {"p_expected", look.json["lookup"]["revision"]}}).status, 200);
    // The request changed the relation, so b looks it up afresh to send the revision that the
    // acceptance expects.
    auto seen = social(b, "lookup", {{"p_code", a.code}});
    ASSERT_EQ(social(b, "accept", {{"p_code", a.code}, {"p_expected", seen.json["lookup"]["revision"]}}).status, 200);
}

std::int64_t EchoWorld::coins_in_world(const std::vector<EchoPlayer*>& players)
{
    std::int64_t total = 0;
    // stored() takes a database lease of its own for each player, so this loop runs before the
    // lease below is taken.
    for (EchoPlayer* p : players) total += stored(p->id()).value("coins", std::int64_t{0});
    auto lease = server.app().db().acquire();
    auto held = [&](const char* sql) {
        auto st = lease->prepare(sql);
        std::int64_t n = st.step() ? st.int64(0) : 0;
        st.reset();
        return n;
    };
    // Open buy orders hold their price in coins; open sales hold a name and add nothing. COALESCE
    // turns the null sum of an empty table into 0.
    total += held("SELECT COALESCE(SUM(price), 0) FROM echo_orders WHERE status = 'open' AND kind = 'buy'");
    // Just the leading bid of each open auction is counted as held.
    total += held("SELECT COALESCE(SUM(highest_bid), 0) FROM echo_auctions WHERE status = 'open'");
    return total;
}

void EchoWorld::expect_names_consistent()
{
    auto lease = server.app().db().acquire();
    auto count = [&](const std::string& sql) {
        auto st = lease->prepare(sql);
        std::int64_t n = st.step() ? st.int64(0) : 0;
        st.reset();
        return n;
    };
    // The left join keeps orders whose name row is gone; they appear with a null id and are
    // counted as errors.
    EXPECT_EQ(count("SELECT COUNT(*) FROM echo_orders o LEFT JOIN echo_names n ON n.id = o.name_id "
                    "WHERE o.status = 'open' AND o.kind = 'sale' AND (n.id IS NULL OR n.owner_id <> o.owner_id "
                    "OR n.status <> 'market')"),
              0)
        << "every open sale holds its owner's name in the market's keeping";
    EXPECT_EQ(count("SELECT COUNT(*) FROM echo_auctions a LEFT JOIN echo_names n ON n.id = a.name_id "
                    "WHERE a.status = 'open' AND (n.id IS NULL OR n.owner_id <> a.seller_id OR n.status <> 'auction')"),
              0)
        << "every open auction holds its seller's name";
    // The opposite direction: a name marked as held must have an open auction, or below an open
    // order, or its owner could never use it again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM echo_names n WHERE n.status = 'auction' AND NOT EXISTS (SELECT 1 FROM "
                    "echo_auctions a WHERE a.name_id = n.id AND a.status = 'open')"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM echo_names n WHERE n.status = 'market' AND NOT EXISTS (SELECT 1 FROM "
                    "echo_orders o WHERE o.name_id = n.id AND o.status = 'open')"),
              0);
    // One name in two open auctions could be sold twice, which the checks above would not notice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT name_id FROM echo_auctions WHERE status = 'open' GROUP BY name_id "
                    "HAVING COUNT(*) > 1) t"),
              0);
}

}  // namespace vaq::server::testing
