// Two vaq-server processes on one store: realtime across them, racing changes that apply once, and
// a process killed under load while the other keeps serving.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "server/core/crypto.h"
#include "server/tests/support/http_client.h"
#include "server/tests/support/server_process.h"
#include "server/tests/support/test_server.h"
#include "server/tests/support/test_store.h"
#include "server/tests/support/ws_client.h"

namespace vaq::server::testing {
namespace {

// Starts two server processes over one store for each test, then drives them through HTTP and
// websocket clients as the same signed-in players. Each purchase names the revision it expects, so
// the tests can tell a change that applied from one that came too late. The final checks rest on
// one tie: with only purchases made, the revision, the number of c1 held and the coins spent move
// in step. SetUp must succeed before a player is created, because a player's clients take their
// URLs from the running processes.
class MultiProcessTest : public ::testing::Test {
protected:
    std::string root = make_temp_dir("vaq-multi-");
    TestStore store;
    std::unique_ptr<ServerProcess> a, b;

    void SetUp() override
    {
        // SQLite: both processes on one data folder (its file, its secret); PostgreSQL: a data
        // folder each, everything shared through the store.
        std::string data_a = prepared_data_dir(root + "/a", {}, store.address());
        // An empty store address is the SQLite case: B is given A's folder instead of preparing a
        // second one.
        std::string data_b = store.address().empty() ? data_a : prepared_data_dir(root + "/b", {}, store.address());
        a = std::make_unique<ServerProcess>(data_a, free_port(), VAQ_SERVER_PROBE_BINARY);
        b = std::make_unique<ServerProcess>(data_b, free_port(), VAQ_SERVER_PROBE_BINARY);
        // A fatal failure here skips the test body, but TearDown still runs; resetting a pointer
        // that was never filled does nothing.
        ASSERT_TRUE(a->start()) << a->log();
        ASSERT_TRUE(b->start()) << b->log();
    }
    void TearDown() override
    {
        // Both process objects go before the folder tree their data lives in is deleted.
        a.reset();
        b.reset();
        std::filesystem::remove_all(root);
    }

    struct Player {
        HttpClient via_a, via_b;
        std::string user_id;
        std::string content;
        std::int64_t revision = 0;
    };
    // Signed up and in through A; B takes the same token (one secret for both).
    Player player(const std::string& email)
    {
        // The token and content version are empty and the revision is 0 only until the calls below
        // fill them in.
        Player p{HttpClient(a->url(), kDefaultPublishableKey), HttpClient(b->url(), kDefaultPublishableKey), {}, {}, 0};
        EXPECT_EQ(p.via_a.post("/auth/v1/signup", {{"email", email}, {"password", "secret12"}}, false).status, 200);
        auto in = p.via_a.post("/auth/v1/token?grant_type=password", {{"email", email}, {"password", "secret12"}}, false);
        EXPECT_EQ(in.status, 200) << in.body;
        p.via_a.token = p.via_b.token = in.json.value("access_token", "");
        p.user_id = in.json["user"].value("id", "");
        // Syncing through B with the token A issued also proves that B accepts it and sees the
        // account.
        auto synced = p.via_b.rpc("vaq_game", {{"p_action", "sync"}});
        EXPECT_EQ(synced.status, 200) << synced.body;
        p.content = synced.json.value("content_version", "");
        // A missing revision becomes -1, so it can't pass for the 0 of a new record.
        p.revision = synced.json.value("revision", std::int64_t{-1});
        return p;
    }
    // Builds a purchase of one c1, which costs 10 coins. `expected` is the revision the caller
    // last saw; `request` identifies the purchase, so a repeat must reuse it and a new purchase
    // needs a fresh one.
    static Json buy(const Player& p, std::int64_t expected, const std::string& request)
    {
        return {{"p_action", "buy"}, {"p_args", {{"id", "c1"}}}, {"p_request", request},
                {"p_expected", expected}, {"p_content", p.content}};
    }
};

TEST_F(MultiProcessTest, AChangeThroughOneProcessReachesARealtimeSocketOnTheOther)
{
    if (!testing_postgresql()) GTEST_SKIP() << "with SQLite one process holds every socket";
    Player p = player("rt@example.com");
    WsClient ws;
    ASSERT_TRUE(ws.connect(b->port(), "/realtime/v1/websocket?apikey=" + std::string(kDefaultPublishableKey) + "&vsn=1.0.0"));
    // The filter limits the subscription to this player's rows. The join must be confirmed before
    // the note is written, or the change could happen with nobody subscribed.
    ws.send(phoenix_join("realtime:probe", "vaq_probe_events", "user_id=eq." + p.user_id, p.via_b.token));
    auto joined = ws.read_event("phx_reply");
    ASSERT_TRUE(joined);
    ASSERT_EQ((*joined)["payload"]["status"], "ok") << joined->dump();

    auto note = p.via_a.rpc("vaq_probe_note", {{"p_request", crypto::uuid_v4()}, {"p_text", "你好"}, {"p_coins", 5}});
    ASSERT_EQ(note.status, 200) << note.body;
    auto change = ws.read_event("postgres_changes", 10000);
    ASSERT_TRUE(change) << "no notice reached process B";
    const Json& row = (*change)["payload"]["data"]["new"];
    EXPECT_EQ(row["id"], note.json["note"]);
    EXPECT_EQ(row["body"], "你好");
    EXPECT_EQ(row["user_id"], p.user_id);
    // A new player has 1000 coins and the note took 5.
    EXPECT_EQ(note.json["game"]["state"]["coins"], 995);

    // A refused note was rolled back whole: no row, no notice.
    auto refused = p.via_a.rpc("vaq_probe_note", {{"p_request", crypto::uuid_v4()}, {"p_text", "x"}, {"p_coins", 5000}});
    EXPECT_EQ(refused.json.value("code", ""), "P0001");
    // This accepted note exposes a stray notice: had the refused one sent any, the next event read
    // would carry "x" instead of "second".
    auto next = p.via_b.rpc("vaq_probe_note", {{"p_request", crypto::uuid_v4()}, {"p_text", "second"}});
    ASSERT_EQ(next.status, 200);
    auto second = ws.read_event("postgres_changes", 10000);
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)["payload"]["data"]["new"]["body"], "second");
}

TEST_F(MultiProcessTest, SixteenRacingChangesSplitAcrossBothApplyOnce)
{
    Player p = player("race@example.com");
    for (int round = 0; round < 3; ++round) {
        // One revision, 16 different requests: one wins, the rest are told the record moved.
        std::atomic<int> won{0}, stale{0}, other{0};
        std::vector<std::thread> racers;
        for (int i = 0; i < 16; ++i)
            racers.emplace_back([&, i] {
                // Odd racers go through A and even ones through B, eight each. All read the same
                // p.revision, which changes only after the joins.
                auto r = (i % 2 ? p.via_a : p.via_b).rpc("vaq_game", buy(p, p.revision, crypto::uuid_v4()));
                if (r.status == 200) ++won;
                else if (r.json.value("code", "") == "40001") ++stale;
                else ++other;
            });
        for (auto& t : racers) t.join();
        EXPECT_EQ(won.load(), 1) << "round " << round;
        EXPECT_EQ(stale.load(), 15);
        EXPECT_EQ(other.load(), 0);
        // The next round needs the revision the winner produced; with the old one all 16 would be
        // stale.
        p.revision = p.via_a.rpc("vaq_game", {{"p_action", "sync"}}).json.value("revision", std::int64_t{-1});
    }
    // One request id sent 16 times through both: every answer is a success, one purchase stored.
    std::string id = crypto::uuid_v4();
    std::atomic<int> ok{0};
    std::vector<std::thread> repeats;
    for (int i = 0; i < 16; ++i)
        repeats.emplace_back([&, i] {
            // All 16 expect revision 3, yet the first to apply moves the record to 4. The others
            // can succeed only if the repeated id is recognised before the revision is held
            // against them.
            if ((i % 2 ? p.via_a : p.via_b).rpc("vaq_game", buy(p, p.revision, id)).status == 200) ++ok;
        });
    for (auto& t : repeats) t.join();
    EXPECT_EQ(ok.load(), 16);
    auto end = p.via_b.rpc("vaq_game", {{"p_action", "sync"}}).json;
    // Three rounds with one winner each, plus the repeated request counted once, give 4 purchases
    // and leave 960 coins.
    EXPECT_EQ(end["revision"], 4);
    EXPECT_EQ(end["state"]["coins"], 1000 - 10 * 4);
    EXPECT_EQ(end["state"]["inventory"]["c1"], 4);
}

TEST_F(MultiProcessTest, KillingOneUnderLoadLosesNothingAnsweredAndTheOtherKeepsServing)
{
    const int players = 4;
    std::vector<Player> all;
    // The vector is filled before any writer starts, since the writers keep references into it and
    // growth would move the players.
    for (int i = 0; i < players; ++i) all.push_back(player("load" + std::to_string(i) + "@example.com"));
    std::atomic<bool> killed{false};
    // Each writer touches only its own slot, and the slots are read after the joins, so plain
    // integers are enough.
    std::vector<std::int64_t> answered(players, 0);
    std::atomic<int> total{0};
    std::vector<std::thread> writers;
    for (int i = 0; i < players; ++i)
        writers.emplace_back([&, i] {
            Player& p = all[i];
            std::int64_t revision = p.revision;
            for (int n = 0; n < 90; ++n) {  // 90 purchases at most: 900 of the 1000 coins
                // Alternate between the processes; after the kill, only B is asked.
                bool use_a = n % 2 == 0 && !killed;
                // A can die between the choice above and this call, so a failed request to A is
                // expected here.
                auto r = (use_a ? p.via_a : p.via_b).rpc("vaq_game", buy(p, revision, crypto::uuid_v4()));
                if (r.status == 200) {
                    revision = r.json.value("revision", revision);
                    answered[i] = revision;
                    ++total;
                } else if (r.status == 0 || (r.json.is_object() && r.json.value("code", "") == "40001")) {
                    // Unknown outcome (A died mid-request): read the truth before going on.
                    auto s = p.via_b.rpc("vaq_game", {{"p_action", "sync"}});
                    // If A stored the purchase before dying, the revision has moved and the old
                    // one would be refused. Example: 20 was answered, A stored 21 and died; the
                    // sync returns 21 and the next purchase makes 22. If the sync fails, the old
                    // value stays and a later 40001 leads back here.
                    if (s.status == 200 && s.json.is_object()) revision = s.json.value("revision", revision);
                } else {
                    ADD_FAILURE() << r.status << " " << r.body;
                    return;
                }
            }
        });
    // At most 360 purchases are possible (4 × 90), so waiting for 60 puts the kill in the middle
    // of the load.
    ASSERT_TRUE(wait_until([&] { return total >= 60; }, std::chrono::seconds(30)));
    // The flag is set after the kill, so writers may still pick A for a moment and meet the dead
    // process.
    a->kill(SIGKILL);
    killed = true;
    for (auto& t : writers) t.join();

    ASSERT_GT(total.load(), 100) << "B went on serving";
    for (int i = 0; i < players; ++i) {
        auto s = all[i].via_b.rpc("vaq_game", {{"p_action", "sync"}});
        ASSERT_EQ(s.status, 200) << s.body;
        std::int64_t revision = s.json["revision"];
        // The stored revision may be ahead of the last answer, when a purchase was stored but its
        // reply was lost. Being behind would mean an answered purchase vanished.
        EXPECT_GE(revision, answered[i]);
        // Every stored revision is one whole purchase: nothing half-applied, nothing twice.
        EXPECT_EQ(s.json["state"]["coins"], 1000 - 10 * revision);
        // At revision 25, for example, the player must hold 25 c1 and 750 coins.
        EXPECT_EQ(s.json["state"]["inventory"]["c1"], revision);
    }
}

}  // namespace
}  // namespace vaq::server::testing
