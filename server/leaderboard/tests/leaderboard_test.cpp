// vaq_leaderboard through HTTP: pages of ten with ties across a page boundary, the shared ranks,
// the level board's second key, the caller's own row, and random boards checked against ranks
// counted here. Sections: fixture · examples · random boards · refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "server/game/game_store.h"
#include "server/tests/support/game_session.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {
namespace {

// ------------------------------------------------------------------------------------ fixture

struct Score {
    std::int64_t coins = 0, level = 1, invested = 0;
};

// Each test gets its own server. `scores` mirrors the records written through set(), and
// expected() ranks from that mirror alone, so a record changed any other way would make the checks
// disagree with the server.
class Leaderboard : public ::testing::Test {
protected:
    // A player with a record of these values (written straight into the store, as a long game would).
    GameSession& player(const Score& s)
    {
        // Held by pointer so that references returned earlier stay valid when the vector grows.
        players.push_back(std::make_unique<GameSession>(server));
        GameSession& p = *players.back();
        // The first sync creates the record that set() then loads.
        EXPECT_EQ(p.sync().status, 200);
        set(p, s);
        return p;
    }
    // Replaces three values inside the stored state and keeps the rest. The write names the
    // revision just loaded and stores the next one; the mirror is updated only after the write
    // succeeded, because a failed ASSERT returns first.
    void set(GameSession& p, const Score& s)
    {
        auto lease = server.app().db().acquire();
        auto row = GameStore::load(*lease, p.account.user_id);
        ASSERT_TRUE(row);
        Json state = Json::parse(row->state);
        state["coins"] = s.coins;
        state["workshop"]["level"] = s.level;
        state["workshop"]["invested"] = s.invested;
        ASSERT_TRUE(GameStore::write(*lease, p.account.user_id, row->revision, {row->revision + 1, state.dump()}, 0));
        scores[p.account.user_id] = s;
    }
    HttpResult board(const GameSession& p, const std::string& kind, std::int64_t page)
    {
        return p.http.rpc("vaq_leaderboard", {{"p_kind", kind}, {"p_page", page}});
    }
    // Every page of a board, in order, checked for its envelope.
    std::vector<Json> walk(const GameSession& p, const std::string& kind)
    {
        std::vector<Json> rows;
        // Follows has_more rather than the total, so a wrong flag shows up as a missing or surplus
        // row in expect_board(). The cap on `page` ends the loop if the flag never clears.
        for (std::int64_t page = 0;; ++page) {
            HttpResult r = board(p, kind, page);
            EXPECT_EQ(r.status, 200) << r.body;
            EXPECT_EQ(r.json["kind"], kind);
            EXPECT_EQ(r.json["page"], page);
            EXPECT_EQ(r.json["total"], static_cast<std::int64_t>(scores.size()));
            EXPECT_LE(r.json["rows"].size(), 10u);
            for (const Json& row : r.json["rows"]) rows.push_back(row);
            if (!r.json["has_more"].get<bool>() || page > 100) break;
            // Reached only when more rows follow, so this page has to be full.
            EXPECT_EQ(r.json["rows"].size(), 10u);
        }
        return rows;
    }
    // The board as it should be: every player, best first, tied players in user-id order, each
    // ranked one more than the players strictly ahead.
    std::vector<std::pair<std::string, std::int64_t>> expected(const std::string& kind) const
    {
        // The coins board pairs with a constant 0, so one pair comparison serves both boards; the
        // level board compares level first and invested on a tie.
        auto key = [&](const Score& s) {
            return kind == "coins" ? std::make_pair(s.coins, std::int64_t{0}) : std::make_pair(s.level, s.invested);
        };
        std::vector<std::string> ids;
        for (const auto& [id, s] : scores) ids.push_back(id);
        std::sort(ids.begin(), ids.end(), [&](const std::string& a, const std::string& b) {
            auto ka = key(scores.at(a)), kb = key(scores.at(b));
            // Higher key first, then the smaller id, as in the store's ORDER BY.
            return ka != kb ? ka > kb : a < b;
        });
        std::vector<std::pair<std::string, std::int64_t>> out;
        for (const std::string& id : ids) {
            std::int64_t ahead = 0;
            // Counts against every player instead of reusing the sort, which keeps the check
            // independent of the service's shortcut for later rows. Coins of 900, 800, 800, 700
            // give 1, 2, 2, 4.
            for (const auto& [other, s] : scores) ahead += key(s) > key(scores.at(id)) ? 1 : 0;
            out.push_back({id, ahead + 1});
        }
        return out;
    }
    void expect_board(const GameSession& p, const std::string& kind)
    {
        std::vector<Json> rows = walk(p, kind);
        auto want = expected(kind);
        // Stops here on a mismatch, since the loop below indexes `want` by row position.
        ASSERT_EQ(rows.size(), want.size());
        std::set<std::string> codes;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Score& s = scores.at(want[i].first);
            EXPECT_EQ(rows[i]["rank"], want[i].second) << kind << " position " << i;
            EXPECT_EQ(rows[i]["coins"], s.coins) << kind << " position " << i;
            EXPECT_EQ(rows[i]["level"], s.level) << kind << " position " << i;
            EXPECT_EQ(rows[i]["invested"], s.invested) << kind << " position " << i;
            EXPECT_EQ(rows[i]["mine"], want[i].first == p.account.user_id);
            // New players may have no code yet; the service makes the missing ones before it
            // replies, so each row must carry one.
            EXPECT_EQ(rows[i]["code"].get<std::string>().size(), 8u);
            codes.insert(rows[i]["code"].get<std::string>());
        }
        // Codes stand in for user ids, which rows do not carry: a repeated player would repeat a
        // code and leave the set smaller than the list.
        EXPECT_EQ(codes.size(), rows.size()) << "a player listed twice";
    }

    // Declared before `players`, so the sessions are destroyed while the server still exists.
    TestServer server;
    std::vector<std::unique_ptr<GameSession>> players;
    std::map<std::string, Score> scores;
};

// ----------------------------------------------------------------------------------- examples

TEST_F(Leaderboard, TiedPlayersAcrossAPageBoundaryShareARankAndAreListedOnce)
{
    // Positions 1..23: 900, 800, 800, 700, then seven at 500 (positions 5..11, over the page
    // boundary), then twelve below.
    std::vector<std::int64_t> coins = {900, 800, 800, 700};
    for (int i = 0; i < 7; ++i) coins.push_back(500);
    // Runs from 400 down to 290, so the player made last is alone at position 23.
    for (int i = 0; i < 12; ++i) coins.push_back(400 - i * 10);
    for (std::int64_t c : coins) player({c, 1, 0});
    GameSession& last = *players.back();

    HttpResult first = board(last, "coins", 0);
    ASSERT_EQ(first.status, 200) << first.body;
    std::vector<std::int64_t> ranks;
    for (const Json& r : first.json["rows"]) ranks.push_back(r["rank"]);
    // Six of the seven tied players fit on this page, at positions 5 to 10.
    EXPECT_EQ(ranks, (std::vector<std::int64_t>{1, 2, 2, 4, 5, 5, 5, 5, 5, 5}));
    HttpResult second = board(last, "coins", 1);
    // Position 11 is the seventh tied player. As the first row of its page it has no neighbour to
    // compare with, so its rank comes from counting the four players ahead.
    EXPECT_EQ(second.json["rows"][0]["rank"], 5);
    // The tie ends here, so the rank is the position: offset 10 + index 1 + 1 = 12.
    EXPECT_EQ(second.json["rows"][1]["rank"], 12);
    // The caller is not among the first ten rows, so this rank is counted separately: 22 ahead,
    // plus one.
    EXPECT_EQ(first.json["mine"]["rank"], 23);
    EXPECT_EQ(first.json["mine"]["coins"], 290);
    EXPECT_TRUE(first.json["mine"]["mine"].get<bool>());
    expect_board(last, "coins");

    // Offset 30 lies past all 23 players: the page is empty but still a valid reply, and the total
    // is unaffected.
    HttpResult past = board(last, "coins", 3);
    EXPECT_EQ(past.json["rows"], Json::array());
    EXPECT_FALSE(past.json["has_more"].get<bool>());
    EXPECT_EQ(past.json["total"], 23);
}

TEST_F(Leaderboard, LevelBoardRanksByLevelThenInvestedAndTheCallerWithoutARecordIsNotRanked)
{
    // Coins are set against the level order on purpose: 999999 coins at level 3 must stay behind
    // 10 coins at level 4, and must tie with 5000 coins at the same level and investment.
    player({5000, 3, 10});
    player({10, 4, 0});
    player({999999, 3, 10});
    player({0, 3, 40});
    GameSession& low = player({7, 1, 0});
    HttpResult r = board(low, "level", 0);
    ASSERT_EQ(r.status, 200) << r.body;
    std::vector<std::pair<std::int64_t, std::int64_t>> seen;
    for (const Json& row : r.json["rows"]) seen.push_back({row["rank"], row["level"]});
    // Level 4 leads, 40 invested comes next, the two with 10 invested share rank 3, and level 1
    // has four players ahead.
    EXPECT_EQ(seen, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 4}, {2, 3}, {3, 3}, {3, 3}, {5, 1}}));
    EXPECT_EQ(r.json["rows"][1]["invested"], 40);
    EXPECT_EQ(r.json["rows"][0]["player_name"].get<std::string>().empty(), false);
    EXPECT_EQ(r.json["mine"]["rank"], 5);

    // Signed in but never synced: no record, so not on the board.
    GameSession stranger(server);
    HttpResult none = board(stranger, "level", 0);
    ASSERT_EQ(none.status, 200);
    EXPECT_TRUE(none.json["mine"].is_null());
    // Asking for a board must not add the stranger to it.
    EXPECT_EQ(none.json["total"], 5);
}

TEST_F(Leaderboard, ABoardFollowsTheRecordsAsTheyChange)
{
    GameSession& a = player({100, 2, 0});
    GameSession& b = player({200, 2, 0});
    EXPECT_EQ(board(a, "coins", 0).json["mine"]["rank"], 2);
    set(a, {300, 2, 5});
    HttpResult coins = board(a, "coins", 0);
    EXPECT_EQ(coins.json["mine"]["rank"], 1);
    EXPECT_EQ(coins.json["rows"][0]["mine"], true);
    // Both stood at level 2 with nothing invested; the 5 now invested by `a` puts it alone ahead
    // of `b`.
    EXPECT_EQ(board(b, "level", 0).json["mine"]["rank"], 2);
}

// ------------------------------------------------------------------------------ random boards

TEST_F(Leaderboard, RandomBoardsMatchTheRanksCountedFromEveryRecord)
{
    // Few distinct values, so ties are common and fall on page boundaries.
    std::mt19937 rng(20261231);
    // 41 players fill four pages and leave one row on a fifth. Six coin values and nine level and
    // invested pairs make ties certain on both boards.
    for (int i = 0; i < 41; ++i)
        player({static_cast<std::int64_t>(rng() % 6) * 1000, static_cast<std::int64_t>(rng() % 3) + 1,
                static_cast<std::int64_t>(rng() % 3) * 50});
    // Later rounds check boards whose records have changed since the last look, each time as a
    // randomly picked caller.
    for (int round = 0; round < 3; ++round) {
        expect_board(*players[static_cast<std::size_t>(rng() % players.size())], "coins");
        expect_board(*players[static_cast<std::size_t>(rng() % players.size())], "level");
        for (int k = 0; k < 8; ++k)
            set(*players[static_cast<std::size_t>(rng() % players.size())],
                {static_cast<std::int64_t>(rng() % 6) * 1000, static_cast<std::int64_t>(rng() % 3) + 1,
                 static_cast<std::int64_t>(rng() % 3) * 50});
    }
}

// ----------------------------------------------------------------------------------- refusals

TEST_F(Leaderboard, UnknownBoardsAndMistypedPagesAreRefused)
{
    GameSession& p = player({1, 1, 0});
    // A well-formed text that names no board passes the parameter checks and is refused by the
    // service, hence a different code from the pages below.
    HttpResult echo = board(p, "echo", 0);
    EXPECT_EQ(echo.status, 400);
    EXPECT_EQ(echo.json["code"], "P0001");
    // Below the minimum, not whole, and a number sent as text.
    for (const Json& page : {Json(-1), Json(1.5), Json("2")}) {
        HttpResult r = p.http.rpc("vaq_leaderboard", {{"p_kind", "coins"}, {"p_page", page}});
        EXPECT_EQ(r.json["code"], "22P02") << page.dump();
    }
    // An empty body is valid: both parameters have defaults.
    HttpResult defaults = p.http.rpc("vaq_leaderboard", Json::object());
    EXPECT_EQ(defaults.json["kind"], "coins");
    EXPECT_EQ(defaults.json["page"], 0);
    HttpClient anonymous = server.client();
    EXPECT_EQ(anonymous.rpc("vaq_leaderboard", Json::object()).status, 401);
}

}  // namespace
}  // namespace vaq::server::testing
