// vaq_game through HTTP: records, revisions, request ids, the day reset and a full session.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/core/crypto.h"
#include "server/tests/support/game_session.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {
namespace {

// Plays the game through HTTP and checks records, refusals and revisions along the way. A session
// starts with a sync, which supplies the revision and content version that later changes must
// name. act sends a change on the session's latest record, while act_raw takes the request id,
// revision and content version from the test, so stale, repeated and racing requests can be made.
// An accepted change raises the revision by one; a refused one leaves the stored record as it was.
// Time moves by the server's clock, which the tests push forward.
class GameTest : public ::testing::Test {
protected:
    TestServer server;
    GameSession game{server};
};

TEST_F(GameTest, FirstSyncGivesAFullRecord)
{
    auto r = game.sync();
    ASSERT_EQ(r.status, 200) << r.body;
    const Json& j = r.json;
    for (const char* key : {"state", "catalog", "economy", "station_config", "friend_workshop"})
        EXPECT_TRUE(j[key].is_object()) << key;
    EXPECT_EQ(j["revision"], 0);
    EXPECT_TRUE(j["content_version"].is_string());
    EXPECT_EQ(j["pack_price"], 50);
    EXPECT_EQ(j["server_time"], server.clock().unix_seconds());
    EXPECT_EQ(j["state"]["coins"], 1000);
    EXPECT_TRUE(j["friend_workshop"]["incoming"].is_array());
    EXPECT_TRUE(j["economy"]["workshop"].is_object());
    for (const Json& card : j["catalog"]["cards"])
        EXPECT_EQ(card["artwork"].get<std::string>().rfind(server.base_url() + "/storage/", 0), 0u);
    EXPECT_LT(r.body.size(), 2u * 1024 * 1024);
    EXPECT_EQ(game.sync().json["revision"], 0);  // a sync changes nothing
}

TEST_F(GameTest, AStationShopAndCollectSession)
{
    game.sync();
    auto claim = game.act("claim");
    ASSERT_EQ(claim.status, 200) << claim.body;
    EXPECT_EQ(claim.json["revision"], 1);
    EXPECT_EQ(claim.json["state"]["station"]["packs"], 3);
    game.expect_refusal(game.act("claim"), "今日试玩赠包已领取。");

    auto bought = game.act("buy_pack", {{"price", 50}});
    ASSERT_EQ(bought.status, 200) << bought.body;
    EXPECT_EQ(bought.json["state"]["coins"], 950);
    EXPECT_EQ(bought.json["state"]["station"]["packs"], 4);
    // 50 × 1.1 comes out a hair above 55 in doubles, so ceil gives 56, not 55. The old price in
    // the next request no longer matches and the purchase is refused.
    EXPECT_EQ(bought.json["pack_price"], 56);  // ceil(50 × 1.1) in doubles
    game.expect_refusal(game.act("buy_pack", {{"price", 50}}), "卡包价格已变化，请重新确认。");

    auto trip = game.act("open_pack", {{"count", 1.0}});  // integral reals are integers
    ASSERT_EQ(trip.status, 200) << trip.body;
    // One of the four packs is used up and its five cards are all c3, so the later steps can rely
    // on a known draw.
    EXPECT_EQ(trip.json["state"]["station"]["packs"], 3);
    EXPECT_EQ(trip.json["state"]["station"]["last"].size(), 5u);
    EXPECT_EQ(trip.json["state"]["inventory"]["c3"], 5);
    game.expect_refusal(game.act("open_pack", {{"count", 2}}), "旅行次数无效。");

    auto c1 = game.act("buy", {{"id", "c1"}});
    ASSERT_EQ(c1.status, 200) << c1.body;
    EXPECT_EQ(c1.json["state"]["last_obtained"], Json::array({"c1"}));
    ASSERT_EQ(game.act("buy", {{"id", "c2"}}).status, 200);
    std::int64_t coins = game.record["state"]["coins"];

    auto collected = game.act("collect", {{"set_id", "s1"}, {"variant", "normal"}});
    ASSERT_EQ(collected.status, 200) << collected.body;
    EXPECT_GT(collected.json["state"]["coins"].get<std::int64_t>(), coins);

    auto sold = game.act("sell", {{"id", "c3"}});
    ASSERT_EQ(sold.status, 200) << sold.body;
    auto renamed = game.act("rename", {{"name", "旅行者"}});
    ASSERT_EQ(renamed.status, 200) << renamed.body;
    EXPECT_EQ(game.sync().json["revision"], renamed.json["revision"]);
    game.expect_refusal(game.act("teleport"), "未知操作。");
    // Seventeen characters, or 51 bytes in UTF-8, are refused, where the three-character name
    // above was accepted.
    EXPECT_EQ(game.act("rename", {{"name", "一二三四五六七八九十一二三四五六七"}}).json.value("code", ""), "P0001");
}

TEST_F(GameTest, AWorkshopSessionWithTheFirstCraftBonus)
{
    game.sync();
    ASSERT_EQ(game.act("claim").status, 200);
    ASSERT_EQ(game.act("open_pack", {{"count", 1}}).status, 200);
    ASSERT_EQ(game.act("buy", {{"id", "c1"}}).status, 200);
    ASSERT_EQ(game.act("buy", {{"id", "c2"}}).status, 200);

    // One each of c1, c2 and c3 makes c4 and leaves four of the five c3 from the pack. The later
    // craft with three c3 is therefore not short of cards: the occupied slot refuses it.
    auto craft = game.act("craft", {{"materials", {{"c1", 1}, {"c2", 1}, {"c3", 1}}}, {"slot", 1}});
    ASSERT_EQ(craft.status, 200) << craft.body;
    const Json& job = craft.json["state"]["workshop"]["jobs"][0];
    EXPECT_EQ(job["status"], "running");
    EXPECT_EQ(job["output"], "c4");
    EXPECT_EQ(job["end"].get<std::int64_t>() - job["start"].get<std::int64_t>(), 1200);  // value 20 × 60 s
    std::string id = job["id"];
    game.expect_refusal(game.act("workshop_claim", {{"id", id}}), "任务尚未完成。");
    game.expect_refusal(game.act("craft", {{"materials", {{"c3", 3}}}, {"slot", 1}}), "该栏位尚有合成或待领取结果。");

    // The job finishes by the server clock; the sync that first shows it stores the bonus.
    server.clock().advance(1200);
    std::int64_t before = game.record["revision"];
    auto synced = game.sync();
    ASSERT_EQ(synced.status, 200);
    EXPECT_EQ(synced.json["revision"], before + 1);
    const Json& w = synced.json["state"]["workshop"];
    // The clock moved by exactly the job's 1200 seconds, so a job counts as finished at its end
    // second, not one later.
    EXPECT_EQ(w["jobs"][0]["status"], "ready");
    EXPECT_TRUE(w["discovered"].contains("r1"));
    ASSERT_TRUE(w["recipe_rewards"].contains("first:r1")) << w.dump();
    EXPECT_EQ(w["recipe_rewards"]["first:r1"]["recipe"]["id"], "r1");
    EXPECT_EQ(w["recipe_rewards"]["first:r1"]["bonus"]["id"], "r2");
    // r2 was never crafted; it becomes known as the bonus of the first r1 craft.
    EXPECT_TRUE(w["discovered"].contains("r2"));
    EXPECT_EQ(game.sync().json["revision"], before + 1);  // shown once, stored once

    auto claimed = game.act("workshop_claim", {{"id", id}});
    ASSERT_EQ(claimed.status, 200) << claimed.body;
    EXPECT_EQ(claimed.json["state"]["inventory"]["c4"], 1);
    EXPECT_EQ(claimed.json["state"]["last_obtained"], Json::array({"c4"}));
    game.expect_refusal(game.act("workshop_claim", {{"id", id}}), "任务不存在或已经处理。");

    auto upgraded = game.act("workshop_upgrade", {{"amount", 500}});
    ASSERT_EQ(upgraded.status, 200) << upgraded.body;
    EXPECT_EQ(upgraded.json["state"]["workshop"]["invested"], 500);
    auto rented = game.act("workshop_rent");
    ASSERT_EQ(rented.status, 200) << rented.body;
    EXPECT_EQ(rented.json["state"]["workshop"]["rental_until"], server.clock().unix_seconds() + 86400);
    game.expect_refusal(game.act("workshop_cancel", {{"id", "99"}}), "任务不存在或已经处理。");
}

TEST_F(GameTest, StaleRevisionOrContentIs40001)
{
    game.sync();
    ASSERT_EQ(game.act("claim").status, 200);
    // The claim raised the revision to 1, so naming 0 is stale. Each attempt carries a new request
    // id, otherwise it could be answered as a retry and never reach the revision check.
    auto stale = game.act_raw("buy", {{"id", "c1"}}, crypto::uuid_v4(), 0, game.content_version());
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.json["code"], "40001");
    auto other = game.act_raw("buy", {{"id", "c1"}}, crypto::uuid_v4(), 1, "older-content");
    EXPECT_EQ(other.json["code"], "40001");
    auto none = game.act_raw("buy", {{"id", "c1"}}, crypto::uuid_v4(), std::nullopt, game.content_version());
    EXPECT_EQ(none.json["code"], "40001");  // no expectation is no licence to write blind
    EXPECT_EQ(game.sync().json["revision"], 1);
}

TEST_F(GameTest, TheSameRequestIdAppliesOnce)
{
    game.sync();
    std::string id = crypto::uuid_v4();
    auto first = game.act_raw("buy", {{"id", "c1"}}, id, 0, game.content_version());
    ASSERT_EQ(first.status, 200) << first.body;
    // The retry still names revision 0: it gets the current record, and nothing is bought twice.
    auto again = game.act_raw("buy", {{"id", "c1"}}, id, 0, game.content_version());
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.json["revision"], 1);
    // 1000 − 10 = 990: the price is paid once, although the purchase was sent twice.
    EXPECT_EQ(again.json["state"]["coins"], 990);
    EXPECT_EQ(again.json["state"]["inventory"]["c1"], 1);
    // A refused change stores nothing under its id; the retry is judged again.
    std::string refused = crypto::uuid_v4();
    // The refused purchase and the accepted one share an id. If refusals were remembered by id,
    // the second request would not be judged on its own content.
    game.expect_refusal(game.act_raw("buy", {{"id", "c3"}}, refused, 1, game.content_version()), "");
    EXPECT_EQ(game.act_raw("buy", {{"id", "c1"}}, refused, 1, game.content_version()).status, 200);
}

TEST_F(GameTest, TheDayResetFollowsTheServerClock)
{
    game.sync();
    ASSERT_EQ(game.act("claim").status, 200);
    ASSERT_EQ(game.act("buy_pack", {{"price", 50}}).status, 200);
    server.clock().advance(86400);
    game.sign_in_again(server);
    auto next_day = game.sync();
    EXPECT_EQ(next_day.json["state"]["station"]["claimed"], false);
    EXPECT_EQ(next_day.json["state"]["station"]["purchased"], 0);
    // Only the daily parts start over. The packs stay: 3 claimed and 1 bought make 4, and claiming
    // again gives 7. The price is back at 50 along with the count of today's purchases, now 0.
    EXPECT_EQ(next_day.json["state"]["station"]["packs"], 4);
    EXPECT_EQ(next_day.json["pack_price"], 50);
    EXPECT_EQ(game.act("claim").json["state"]["station"]["packs"], 7);
}

// Lets 50 threads send the same change against one revision, four times over, with eight server
// threads configured. Checking the revision and writing the record must act as one step: if two
// requests both passed the check on the old revision, two would win and one purchase could be
// lost.
TEST(GameRace, FiftyClientsRaceOneRevision)
{
    TestServer server([](Settings& s) { s.threads = 8; });
    GameSession game(server);
    game.sync();
    const int clients = 50, rounds = 4;
    for (int round = 0; round < rounds; ++round) {
        // Read once before the threads start, so all 50 requests name the same revision; each has
        // its own request id, so none passes as another's retry.
        std::int64_t revision = game.sync().json["revision"];
        std::atomic<int> won{0}, stale{0}, other{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i) {
            threads.emplace_back([&] {
                auto r = game.act_raw("buy", {{"id", "c1"}}, crypto::uuid_v4(), revision, game.content_version());
                if (r.status == 200) ++won;
                else if (r.json.value("code", "") == "40001") ++stale;
                else ++other;
            });
        }
        // All threads must be joined before the counters are read, and before the round's locals,
        // which the threads hold by reference, go out of scope.
        for (auto& t : threads) t.join();
        EXPECT_EQ(won.load(), 1) << "round " << round;
        EXPECT_EQ(stale.load(), clients - 1);
        EXPECT_EQ(other.load(), 0);
    }
    auto end = game.sync().json;
    // One winner in each of 4 rounds: revision 4, 1000 − 10 × 4 = 960 coins and four c1.
    EXPECT_EQ(end["revision"], rounds);
    EXPECT_EQ(end["state"]["coins"], 1000 - 10 * rounds);
    EXPECT_EQ(end["state"]["inventory"]["c1"], rounds);
}

}  // namespace
}  // namespace vaq::server::testing
