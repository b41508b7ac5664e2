// The game record of a sync answered from this process's last read of the player: the same bytes
// as a record read afresh, and never an older state than the one stored.
#include <gtest/gtest.h>

#include "model/daily_clock.h"
#include "model/game_rules.h"
#include "model/player_state.h"
#include "server/game/game_service.h"
#include "server/game/game_store.h"
#include "server/game/read_cache.h"
#include "server/tests/support/game_session.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {
namespace {

// Equal texts, or where they part (a record is too long to print whole).
::testing::AssertionResult same_bytes(const std::string& a, const std::string& b)
{
    if (a == b) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const std::size_t from = i < 40 ? 0 : i - 40;
    return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << " part at byte " << i
                                         << ":\n  " << a.substr(from, 120) << "\n  " << b.substr(from, 120);
}

class GameRecordTest : public ::testing::Test {
protected:
    TestServer server;
    GameSession game{server};

    // The record as the plain read makes it: the stored text parsed, read with the reading
    // rules and brought up to the clock, then printed, at the same clock as the sync beside it.
    std::string fresh_record()
    {
        auto content = server.app().game().current_content();
        auto lease = server.app().db().acquire();
        const std::int64_t now = server.clock().unix_seconds();
        GameService::Stored s = server.app().game().load(*lease, game.account.user_id, *content, now);
        model::RuleResult moved = model::game_rules::refresh(s.state, now);
        const Json& shown = moved.write ? moved.state : s.state;
        return server.app().game().record_text(*content, shown, s.revision, game.account.user_id, &*lease);
    }

    std::optional<PlayerRow> row()
    {
        auto lease = server.app().db().acquire();
        return GameStore::load(*lease, game.account.user_id);
    }

    void set_row(std::int64_t revision, const std::string& state)
    {
        auto lease = server.app().db().acquire();
        lease->prepare("UPDATE players SET revision = ?, state = ? WHERE user_id = ?")
            .bind(1, revision)
            .bind(2, state)
            .bind(3, game.account.user_id)
            .run();
    }
};

TEST_F(GameRecordTest, ARepeatedSyncAnswersTheBytesOfAFreshRead)
{
    game.sync();
    // A player with a station, packs and cards of its own, not only the fresh record.
    ASSERT_EQ(game.act("claim").status, 200);
    ASSERT_EQ(game.act("buy_pack", {{"price", 50}}).status, 200);
    ASSERT_EQ(game.act("open_pack", {{"count", 1}}).status, 200);
    ASSERT_EQ(game.act("buy", {{"id", "c1"}}).status, 200);

    auto first = game.sync();   // reads the stored text
    auto second = game.sync();  // the same text again: answered from the last read
    auto third = game.sync();
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_TRUE(same_bytes(second.body, first.body));
    EXPECT_TRUE(same_bytes(third.body, first.body));
    EXPECT_TRUE(same_bytes(first.body, fresh_record()));
    // What the record shows is what is stored.
    auto stored = row();
    ASSERT_TRUE(stored);
    EXPECT_EQ(first.json["revision"], stored->revision);
    EXPECT_EQ(model::dump_json(first.json["state"]), stored->state);
}

TEST_F(GameRecordTest, AStoredTextChangedBehindTheLastReadIsReadAfresh)
{
    // Another process, an operator's fix or a deletion change the row without this process.
    struct Case {
        const char* name;
        std::int64_t revision_step;  // added to the stored revision
        bool remove;
    };
    const Case cases[] = {
        {"the next revision", 1, false},
        {"the same revision", 0, false},
        {"a revision back", -1, false},
        {"the row deleted", 0, true},
    };
    game.sync();
    ASSERT_EQ(game.act("buy", {{"id", "c1"}}).status, 200);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        game.sync();
        ASSERT_EQ(game.sync().status, 200);  // warm
        auto stored = row();
        ASSERT_TRUE(stored);
        if (c.remove) {
            auto lease = server.app().db().acquire();
            lease->prepare("DELETE FROM players WHERE user_id = ?").bind(1, game.account.user_id).run();
        } else {
            auto state = model::parse_json(stored->state);
            ASSERT_TRUE(state);
            (*state)["coins"] = 700 + static_cast<int>(i);
            set_row(stored->revision + c.revision_step, model::dump_json(*state));
        }
        auto after = game.sync();
        ASSERT_EQ(after.status, 200) << after.body;
        if (c.remove) {
            EXPECT_EQ(after.json["revision"], 0);
            EXPECT_EQ(after.json["state"]["coins"], 1000);
            EXPECT_EQ(after.json["state"]["inventory"]["c1"], 0);
        } else {
            EXPECT_EQ(after.json["revision"], stored->revision + c.revision_step);
            EXPECT_EQ(after.json["state"]["coins"], 700 + static_cast<int>(i));
        }
        EXPECT_TRUE(same_bytes(after.body, fresh_record()));
        // A change made on the record just shown applies to it, not to the older read.
        auto bought = game.act("buy", {{"id", "c1"}});
        ASSERT_EQ(bought.status, 200) << bought.body;
        EXPECT_EQ(bought.json["state"]["coins"], after.json["state"]["coins"].get<int>() - 10);
    }
}

TEST_F(GameRecordTest, ADayLaterTheStationIsReadForTheNewDay)
{
    game.sync();
    ASSERT_EQ(game.act("claim").status, 200);
    game.sync();
    ASSERT_EQ(game.sync().json["state"]["station"]["claimed"], true);
    server.clock().advance(86400);
    game.sign_in_again(server);
    auto next_day = game.sync();
    EXPECT_EQ(next_day.json["state"]["station"]["claimed"], false);
    EXPECT_TRUE(same_bytes(next_day.body, fresh_record()));
    EXPECT_TRUE(same_bytes(game.sync().body, next_day.body));
}

// The cache itself: an entry stands only for the exact read it was made from, and the least
// recently used go first once the budget is spent.
TEST(ReadCache, AnEntryAnswersOnlyItsOwnRead)
{
    auto release = std::make_shared<const CurrentContent>();
    auto other_release = std::make_shared<const CurrentContent>();
    ReadCache cache;
    auto read = std::make_shared<const ReadState>(ReadState{Json{{"coins", 5}}, R"({"coins":5})"});
    cache.put("u1", 3, R"({"coins":5})", release, 100, read);

    struct Case {
        const char* name;
        std::string user;
        std::int64_t revision;
        std::string text;
        std::shared_ptr<const CurrentContent> source;
        std::int64_t today;
        bool hit;
    };
    const Case cases[] = {
        {"the same read", "u1", 3, R"({"coins":5})", release, 100, true},
        {"another player", "u2", 3, R"({"coins":5})", release, 100, false},
        {"another revision", "u1", 4, R"({"coins":5})", release, 100, false},
        {"another text", "u1", 3, R"({"coins":6})", release, 100, false},
        {"a text one byte longer", "u1", 3, R"({"coins":5} )", release, 100, false},
        {"another day", "u1", 3, R"({"coins":5})", release, 101, false},
        {"another release", "u1", 3, R"({"coins":5})", other_release, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = cache.find(c.user, c.revision, c.text, c.source, c.today);
        EXPECT_EQ(found == read, c.hit);
    }
    // A read under a new release drops every entry of the old one.
    cache.put("u2", 1, "{}", other_release, 100, std::make_shared<const ReadState>(ReadState{Json::object(), "{}"}));
    EXPECT_FALSE(cache.find("u1", 3, R"({"coins":5})", release, 100));
    EXPECT_EQ(cache.size(), 1u);
}

TEST(ReadCache, TheLeastRecentlyUsedGoFirstAndTheBudgetHolds)
{
    auto release = std::make_shared<const CurrentContent>();
    const std::string text(100, 'x');  // each entry costs its stored and its printed text: 200 bytes
    auto entry = [&] { return std::make_shared<const ReadState>(ReadState{Json::object(), text}); };
    ReadCache cache(1000);
    for (int i = 0; i < 5; ++i) cache.put("u" + std::to_string(i), 1, text, release, 1, entry());
    EXPECT_EQ(cache.size(), 5u);
    ASSERT_TRUE(cache.find("u0", 1, text, release, 1));  // u0 used again: u1 is now the oldest
    cache.put("u5", 1, text, release, 1, entry());
    EXPECT_LE(cache.bytes(), 1000u);
    EXPECT_TRUE(cache.find("u0", 1, text, release, 1));
    EXPECT_FALSE(cache.find("u1", 1, text, release, 1));
    for (const char* kept : {"u2", "u3", "u4", "u5"}) EXPECT_TRUE(cache.find(kept, 1, text, release, 1)) << kept;
    // A new read of a known player replaces its entry instead of adding one.
    cache.put("u5", 2, text, release, 1, entry());
    EXPECT_EQ(cache.size(), 5u);
    EXPECT_FALSE(cache.find("u5", 1, text, release, 1));
    EXPECT_TRUE(cache.find("u5", 2, text, release, 1));
    // One read larger than the whole budget is not kept, and keeps the rest.
    const std::string huge(2000, 'y');
    cache.put("u6", 1, huge, release, 1, std::make_shared<const ReadState>(ReadState{Json::object(), huge}));
    EXPECT_FALSE(cache.find("u6", 1, huge, release, 1));
    EXPECT_EQ(cache.size(), 5u);
}

}  // namespace
}  // namespace vaq::server::testing
