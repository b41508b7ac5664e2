// vaq_live through HTTP with the room's feed driven here (the store feed every process reads) and
// once through `vaq-server live-feed` on the real program: binding by code, tiers on the server
// clock with the cooldown and the resume window, gift rewards per stream, rebinding and
// unbinding, and the one claim that credits both kinds of tickets. Sections: fixture · binding ·
// rewards · claims · the operator command.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <thread>

#include "server/live/live_feed.h"
#include "server/tests/support/game_session.h"
#include "server/tests/support/server_process.h"
#include "server/tests/support/test_server.h"
#include "server/tests/support/test_store.h"

namespace vaq::server::testing {
namespace {

// ------------------------------------------------------------------------------------ fixture

class Live : public ::testing::Test {
protected:
    // The room starts closed, so the fixture opens the tie-in. Gift rewards stay closed until a
    // test calls gifts(true).
    Live() : feed(server.app().db(), server.clock()), player(server)
    {
        EXPECT_EQ(player.sync().status, 200);
        feed.open(true);
    }
    HttpResult live(const GameSession& p, const std::string& action, const std::string& code = "")
    {
        return p.http.rpc("vaq_live", {{"p_action", action}, {"p_code", code}});
    }
    Json overview(const GameSession& p)
    {
        HttpResult r = live(p, "overview");
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json;
    }
    // Binds `p` to `account` through a code sent in the room's chat.
    void bind(GameSession& p, const std::string& account, const std::string& nickname)
    {
        // The spaces put round the code below check that the feed trims a message before looking
        // it up.
        HttpResult code = live(p, "code");
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(code.status, 200) << code.body;
        feed.chat(account, nickname, " " + code.json["code"].get<std::string>() + " ");
        // The candidate must be there before confirm, which refuses a code nobody has sent.
        ASSERT_EQ(overview(p)["candidate"], nickname);
        HttpResult bound = live(p, "confirm", code.json["code"]);
        ASSERT_EQ(bound.status, 200) << bound.body;
        ASSERT_TRUE(bound.json["bound"].get<bool>());
    }
    // The server clock moves on; the player signs in again, as the client would after an hour.
    void later(std::int64_t seconds)
    {
        server.clock().advance(seconds);
        // Only player signs in again; a second session made by a test keeps the token it had.
        player.sign_in_again(server);
    }
    // Rewards need both reports: a working link and the state "live". In a new store this starts
    // stream 1.
    void go_live()
    {
        feed.link(true);
        feed.room_state("live");
    }
    // Syncs first, so p.record is fresh afterwards.
    std::int64_t packs(GameSession& p)
    {
        EXPECT_EQ(p.sync().status, 200);
        return p.record["state"]["station"].value("packs", std::int64_t{0});
    }
    // Reads the record as last synced, so call packs before it to see a recent claim.
    std::int64_t echo_tickets(GameSession& p) { return p.record["state"].value("echo_tickets", std::int64_t{0}); }
    void expect_refusal(const HttpResult& r, const std::string& message)
    {
        EXPECT_EQ(r.status, 400) << r.body;
        EXPECT_EQ(r.json.value("message", ""), message) << r.body;
    }

    // Members are built in the order declared. The feed and the player are made from server, so it
    // has to stay first.
    TestServer server;
    StoreLiveFeed feed;
    GameSession player;
};

// ------------------------------------------------------------------------------------ binding

TEST_F(Live, AnAccountIsBoundByTheCodeItSentAndACodeExpires)
{
    feed.open(false);
    expect_refusal(live(player, "code"), "直播联动尚未开通。");
    feed.open(true);
    EXPECT_FALSE(overview(player)["bound"].get<bool>());
    HttpResult code = live(player, "code");
    ASSERT_EQ(code.status, 200) << code.body;
    const std::string typed = code.json["code"];
    EXPECT_EQ(typed.size(), 6u);
    // 600 is CODE_SECONDS, ten minutes on the server's clock.
    EXPECT_EQ(code.json["expires_at"], server.clock().unix_seconds() + 600);
    EXPECT_TRUE(code.json["candidate"].is_null());
    // The code is right and in time, so the missing candidate is the one thing left to refuse.
    expect_refusal(live(player, "confirm", typed), "还没有检测到发送绑定码的 B 站账号。");

    // Binding works while the room is offline; the code's message earns nothing even when live.
    go_live();
    // A viewer may type the code in lower case; the feed raises it before the lookup.
    std::string lower = typed;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    feed.chat("uid-1", "小明", lower);
    Json seen = overview(player);
    EXPECT_EQ(seen["candidate"], "小明");
    EXPECT_EQ(seen["stage"], 0);
    // The code is random and could be "ABCDEF" itself, so the wrong one is chosen to differ from
    // it.
    expect_refusal(live(player, "confirm", "ABCDEF" == typed ? "BCDEFG" : "ABCDEF"), "绑定码已失效，请重新生成。");
    HttpResult bound = live(player, "confirm", typed);
    ASSERT_EQ(bound.status, 200) << bound.body;
    EXPECT_TRUE(bound.json["bound"].get<bool>());
    EXPECT_EQ(bound.json["nickname"], "小明");
    // Confirming drops the code, so it can't be used a second time.
    EXPECT_TRUE(bound.json["code"].is_null());
    expect_refusal(live(player, "code"), "已绑定 B 站账号，换绑请先解除绑定。");

    // Another player's code sent by the bound account cannot take the account away.
    GameSession other(server);
    ASSERT_EQ(other.sync().status, 200);
    HttpResult theirs = live(other, "code");
    // The feed accepts uid-1 as a candidate here; the existing binding is checked only at confirm.
    feed.chat("uid-1", "小明", theirs.json["code"]);
    expect_refusal(live(other, "confirm", theirs.json["code"]), "这个 B 站账号已绑定其他造梦师。");

    // A code past its time is met by nobody.
    HttpResult late = live(other, "code");
    // One second past the 600 the code lasts.
    later(601);
    feed.chat("uid-2", "小红", late.json["code"]);
    // Drawing the second code cleared uid-1 as candidate, and the feed doesn't record uid-2 on an
    // expired one.
    EXPECT_TRUE(overview(other)["candidate"].is_null());
    expect_refusal(live(other, "confirm", late.json["code"]), "绑定码已过期，请重新生成。");
}

// ------------------------------------------------------------------------------------ rewards

TEST_F(Live, SevenTiersAStreamEachAfterTheCooldownOnlyWhileLiveAndLinked)
{
    bind(player, "uid-1", "小明");
    // The account is bound but the room isn't live yet, so the message earns nothing.
    feed.chat("uid-1", "小明", "还没开播");
    EXPECT_EQ(overview(player)["pending"], 0);
    go_live();
    const std::int64_t start = server.clock().unix_seconds();
    feed.chat("uid-1", "小明", "来了");
    Json one = overview(player);
    EXPECT_EQ(one["stage"], 1);
    EXPECT_EQ(one["pending"], 1);
    // The first tier pays 1 and sets the cooldown of 30 minutes, 1800 seconds.
    EXPECT_EQ(one["next_at"], start + 1800);
    EXPECT_EQ(one["live_state"], "live");
    EXPECT_TRUE(one["healthy"].get<bool>());

    // One second short of the cooldown. The later(1) that follows lands exactly on next_at, which
    // already counts.
    later(1799);
    feed.chat("uid-1", "小明", "还在冷却");
    EXPECT_EQ(overview(player)["stage"], 1);
    later(1);
    feed.chat("uid-1", "小明", "冷却结束");
    EXPECT_EQ(overview(player)["stage"], 2);
    // The second tier pays 2 on top of the first 1.
    EXPECT_EQ(overview(player)["pending"], 3);

    // The link down: nothing, even past the cooldown.
    later(1800);
    // The cooldown has just run out, so the broken link alone holds the next tier back.
    feed.link(false);
    feed.chat("uid-1", "小明", "断线");
    EXPECT_EQ(overview(player)["stage"], 2);
    feed.link(true);

    // A pause within 15 minutes resumes the stream; its tiers and cooldown are kept.
    feed.room_state("offline");
    // Exactly RESUME_SECONDS, the last moment at which the stream still resumes.
    later(900);
    feed.chat("uid-1", "小明", "下播中");
    feed.room_state("live");
    EXPECT_EQ(overview(player)["stage"], 2);
    // Seven messages for the five tiers left: 3 to 7 are earned, and the last two find the stage
    // already at 7.
    for (int tier = 3; tier <= 9; ++tier) {
        feed.chat("uid-1", "小明", "第" + std::to_string(tier));
        later(1800);
    }
    Json full = overview(player);
    EXPECT_EQ(full["stage"], 7);
    EXPECT_TRUE(full["next_at"].is_null());
    // All tiers together: 1 + 2 + 3 + 4 + 5 + 6 + 10 = 31.
    EXPECT_EQ(full["pending"], 31);

    // A longer pause starts the next stream: tiers from the first again.
    feed.room_state("offline");
    // One second over the resume window, so going live raises the stream number and the overview
    // shows stage 0 before any message.
    later(901);
    feed.room_state("live");
    EXPECT_EQ(overview(player)["stage"], 0);
    feed.chat("uid-1", "小明", "新一场");
    EXPECT_EQ(overview(player)["stage"], 1);
    // The 31 of the last stream still wait, and the new first tier adds 1.
    EXPECT_EQ(overview(player)["pending"], 32);
}

TEST_F(Live, TenPopularityTicketsMakeARewardAndTheRemainderEndsWithTheStream)
{
    bind(player, "uid-1", "小明");
    go_live();
    // Enough for a reward if gifts were open. It isn't kept for later either, as the total of 7
    // further down shows.
    feed.gift("uid-1", "小明", 10);
    EXPECT_EQ(overview(player)["pending"], 0) << "gift rewards are closed";
    feed.gifts(true);
    feed.gift("uid-1", "小明", 7);
    feed.gift("uid-2", "路人", 50);  // not bound: nobody's
    EXPECT_EQ(overview(player)["gift_total"], 7);
    feed.gift("uid-1", "小明", 16);
    Json seen = overview(player);
    EXPECT_EQ(seen["gift_total"], 23);
    // 7 + 16 = 23 passes two tens at once, so a single gift pays 2 and leaves 3 over.
    EXPECT_EQ(seen["pending"], 2);
    EXPECT_TRUE(seen["gift_enabled"].get<bool>());
    feed.room_state("offline");
    later(3600);
    feed.room_state("live");
    feed.gift("uid-1", "小明", 7);
    seen = overview(player);
    EXPECT_EQ(seen["gift_total"], 7);
    // Had the old 23 been kept, 7 more would make 30 and pay a third reward. The new stream counts
    // from 0, so 7 pays nothing.
    EXPECT_EQ(seen["pending"], 2);
}

TEST_F(Live, RebindingKeepsTheTiersAndCooldownAndUnbindingKeepsWhatWasEarned)
{
    bind(player, "uid-1", "小明");
    go_live();
    feed.chat("uid-1", "小明", "一");
    const Json before = overview(player);
    HttpResult unbound = live(player, "unbind");
    ASSERT_EQ(unbound.status, 200) << unbound.body;
    EXPECT_FALSE(unbound.json["bound"].get<bool>());
    EXPECT_EQ(unbound.json["pending"], 1);
    // The cooldown is over, so only the missing binding keeps the next message from earning.
    later(1800);
    feed.chat("uid-1", "小明", "解绑后");
    EXPECT_EQ(overview(player)["pending"], 1);
    expect_refusal(live(player, "unbind"), "尚未绑定 B 站账号。");

    // A different account for the same player. Progress belongs to the player and not the account,
    // so stage and next_at must come back unchanged.
    bind(player, "uid-9", "小号");
    const Json after = overview(player);
    EXPECT_EQ(after["stage"], before["stage"]);
    EXPECT_EQ(after["next_at"], before["next_at"]);
    feed.chat("uid-9", "小号", "二");
    // The cooldown from the first account has passed, so the new account earns the second tier and
    // not the first again.
    EXPECT_EQ(overview(player)["stage"], 2);
}

// ------------------------------------------------------------------------------------- claims

TEST_F(Live, OneClaimCreditsStationAndEchoTicketsOnce)
{
    bind(player, "uid-1", "小明");
    go_live();
    feed.gifts(true);
    feed.chat("uid-1", "小明", "一");
    // 30 tickets pay 3 and the message paid 1, so 4 wait in two reward rows.
    feed.gift("uid-1", "小明", 30);
    // packs runs first and syncs the record that echo_tickets and the revision are then read from.
    const std::int64_t packs_before = packs(player), echo_before = echo_tickets(player);
    const std::int64_t revision = player.record["revision"];

    // Sixteen claims at once: one pays, the rest find nothing.
    std::vector<std::unique_ptr<HttpClient>> clients;
    // Each thread gets its own copy of the signed-in client, so the claims don't share one.
    for (int i = 0; i < 16; ++i) clients.push_back(std::make_unique<HttpClient>(player.http));
    std::atomic<int> paid{0}, empty{0};
    std::atomic<std::int64_t> claimed{0};
    std::vector<std::thread> threads;
    for (auto& c : clients)
        threads.emplace_back([&, client = c.get()] {
            HttpResult r = client->rpc("vaq_live", {{"p_action", "claim"}});
            if (r.status == 200) {
                ++paid;
                claimed += r.json["claimed"].get<std::int64_t>();
            } else if (r.json.value("message", "") == "没有待领取的奖励。") {
                // Only the expected refusal is counted. Any other failure adds to neither counter
                // and shows up in the totals of 1 and 15.
                ++empty;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(empty, 15);
    EXPECT_EQ(claimed, 4);
    // The claimed 4 is credited in full to both balances, not split between them. packs syncs
    // again, so the echo balance below is current.
    EXPECT_EQ(packs(player), packs_before + 4);
    EXPECT_EQ(echo_tickets(player), echo_before + 4);
    // The claim changed the game record, so its revision must have moved on.
    EXPECT_GT(player.record["revision"].get<std::int64_t>(), revision);
    const Json after = overview(player);
    EXPECT_EQ(after["pending"], 0);
    // One row for the tier and one for the gift, both marked by the single claim.
    ASSERT_EQ(after["history"].size(), 2u);
    for (const Json& row : after["history"]) {
        EXPECT_FALSE(row["claimed_at"].is_null());
        for (const char* key : {"source", "quantity", "created_at"}) EXPECT_TRUE(row.contains(key)) << key;
    }
}

TEST_F(Live, RandomFeedsAndClaimsCreditExactlyWhatWasEarned)
{
    bind(player, "uid-1", "小明");
    feed.gifts(true);
    // A fixed seed gives the same sequence in each run, so a failing step can be repeated.
    std::mt19937 rng(2026);
    std::int64_t credited = 0, claimed = 0;
    const std::int64_t packs_before = packs(player), echo_before = echo_tickets(player);
    for (int step = 0; step < 120; ++step) {
        switch (rng() % 6) {
        // Live for two draws in three, so most steps can earn while pauses still happen.
        case 0: feed.room_state(rng() % 3 ? "live" : "offline"); break;
        case 1: feed.link(rng() % 4 != 0); break;
        // 1 to 25 tickets: some gifts pay nothing alone, others pass two or three tens.
        case 2: feed.gift("uid-1", "小明", static_cast<std::int64_t>(rng() % 25) + 1); break;
        // At most 1199 seconds, so a jump may outlast the resume window of 900, but the cooldown
        // of 1800 needs several.
        case 3: later(static_cast<std::int64_t>(rng() % 1200)); break;
        case 4: {
            HttpResult r = live(player, "claim");
            // A claim with nothing waiting is refused, which is normal here and leaves the total
            // as it was.
            if (r.status == 200) claimed += r.json["claimed"].get<std::int64_t>();
            break;
        }
        default: feed.chat("uid-1", "小明", "弹幕"); break;
        }
        const Json seen = overview(player);
        EXPECT_LE(seen["stage"].get<std::int64_t>(), 7);
        std::int64_t earned = 0;
        for (const Json& row : seen["history"]) earned += row["quantity"].get<std::int64_t>();
        credited = earned;  // every reward row is shown while fewer than twenty exist
        // Nothing may be lost or paid twice: with rows of 1, 2 and 3 and the first two claimed, 3
        // pending plus 3 claimed equals 6.
        EXPECT_EQ(seen["pending"].get<std::int64_t>() + claimed, credited) << "step " << step;
        // The overview shows at most twenty rows. A step adds one at most, so stopping at twenty
        // ends the loop before an old row drops out of the sum.
        if (seen["history"].size() >= 20) break;
    }
    // Both balances must have grown by the sum of all the claims, and by nothing else.
    EXPECT_EQ(packs(player), packs_before + claimed);
    EXPECT_EQ(echo_tickets(player), echo_before + claimed);
}

// ------------------------------------------------------------------------- the operator command

TEST(LiveFeedCommand, TheProgramsCommandFeedsTheRoomARunningServerReads)
{
    const std::string root = make_temp_dir("vaq-live-feed");
    TestStore store;
    const std::string data = prepared_data_dir(root, {}, store.address());
    // The server and the command below are given the same data directory, which is how both reach
    // one store.
    ServerProcess server(data, free_port());
    ASSERT_TRUE(server.start());
    auto feed = [&](const std::string& args) {
        // The line goes through the shell, so a nickname is quoted in args. Output is thrown away,
        // and the tests look only at whether the result is 0.
        return std::system((std::string(VAQ_SERVER_BINARY) + " live-feed " + args + " --data " + data + " >/dev/null 2>&1").c_str());
    };
    HttpClient client(server.url(), Settings{}.publishable_key);
    TestServer::Account account = create_account(client, "viewer@example.com");
    client.token = account.access_token;
    ASSERT_EQ(client.rpc("vaq_game", {{"p_action", "sync"}}).status, 200);

    // Run as a separate process while the server is up. The code request that follows is refused
    // unless the server sees the change.
    EXPECT_EQ(feed("open"), 0);
    HttpResult code = client.rpc("vaq_live", {{"p_action", "code"}});
    ASSERT_EQ(code.status, 200) << code.body;
    EXPECT_EQ(feed("chat uid-7 '主播的粉丝' " + code.json["code"].get<std::string>()), 0);
    ASSERT_EQ(client.rpc("vaq_live", {{"p_action", "confirm"}, {"p_code", code.json["code"]}}).status, 200);
    // The link and the state are both needed before the next message can earn the first tier.
    EXPECT_EQ(feed("link up"), 0);
    EXPECT_EQ(feed("state live"), 0);
    EXPECT_EQ(feed("chat uid-7 '主播的粉丝' 你好"), 0);
    HttpResult seen = client.rpc("vaq_live", {{"p_action", "overview"}});
    EXPECT_EQ(seen.json["nickname"], "主播的粉丝");
    EXPECT_EQ(seen.json["stage"], 1);
    EXPECT_EQ(seen.json["pending"], 1);
    // An empty command, zero tickets, a count that isn't a number, an unknown link word and a chat
    // without its text must each fail with a nonzero result.
    for (const char* wrong : {"", "gift uid-7 x 0", "gift uid-7 x ten", "link sideways", "chat uid-7"})
        EXPECT_NE(feed(wrong), 0) << wrong;
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace vaq::server::testing
