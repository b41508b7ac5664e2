// Races on one room with 16 clients and more, on both engines: the last picks of a round locked
// at once settle it once and pay once, the last seat goes to one joiner, one player gets one
// unfinished room; and randomised duels in which every way of ending pays the winner exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <random>
#include <thread>

#include "server/dream/dream_store.h"
#include "server/dream/tests/dream_world.h"
#include "server/tests/support/server_process.h"

namespace vaq::server::testing {
namespace {

// Must stay even: the last-pick race splits the clients by `i % 2`, which gives eight to each
// player.
constexpr int kClients = 16;

// Each test gets its own server with the release already published, so rooms, coins and lobby rows
// left by one test never reach another.
class DreamRaceTest : public ::testing::Test {
protected:
    TestServer server{{}, false};
    void SetUp() override { publish_duel_release(server); }

    // Runs `work(i)` on `count` threads released together; the replies by thread.
    std::vector<HttpResult> at_once(int count, const std::function<HttpResult(int)>& work)
    {
        // Sized before any thread starts, so each thread writes its own element and the vector
        // needs no lock. Appending from the threads would race.
        std::vector<HttpResult> replies(static_cast<std::size_t>(count));
        // The count has to equal the number of threads started below. With one thread fewer, the
        // rest would wait at the barrier for ever.
        std::barrier start(count);
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                replies[static_cast<std::size_t>(i)] = work(i);
            });
        // The threads hold references to `start`, `replies` and `work`, so all of them must finish
        // before this function returns.
        for (auto& t : threads) t.join();
        return replies;
    }
    static int count_ok(const std::vector<HttpResult>& replies)
    {
        int ok = 0;
        for (const auto& r : replies) ok += r.status == 200 ? 1 : 0;
        return ok;
    }
    // Every reply but the successes is one of `texts`, or the conflict answer of a room that kept
    // changing (40001).
    static void expect_only(const std::vector<HttpResult>& replies, std::initializer_list<std::string> texts)
    {
        // Successes are skipped here and not counted, so a caller that cares how many calls won
        // checks that separately, as with `count_ok`.
        for (const auto& r : replies) {
            if (r.status == 200 || r.json.value("code", "") == "40001") continue;
            bool known = false;
            for (const std::string& t : texts) known = known || refused_with(r, t);
            EXPECT_TRUE(known) << r.status << " " << r.body;
        }
    }
    static Json three(const Json& hand) { return Json::array({hand[0], hand[1], hand[2]}); }
    // Plays one round with neither side racing: the host locks first, then the guest's pick
    // settles the round, so the next call finds `round + 1`. It returns void because the ASSERT
    // macros need that.
    void play_round(SeatedPair& pair, int round)
    {
        for (DreamPlayer* p : {pair.host.get(), pair.guest.get()}) {
            Json room = room_of(p->dream("view", {}, pair.room_id));
            ASSERT_EQ(room.value("round", 0), round);
            ASSERT_EQ(p->dream("pick", {{"round", round}, {"cards", three(room["my_hand"])}}, pair.room_id).status, 200);
        }
    }
};

TEST_F(DreamRaceTest, BothPlayersLockingTheLastPickAtOnceSettleTheDuelOnce)
{
    SeatedPair pair = playing_pair(server);
    // Four rounds use 4 x 3 = 12 of the 15 cards, which leaves both players exactly three and
    // makes the next picks the last ones.
    for (int round = 1; round <= 4; ++round) play_round(pair, round);
    // Read before the race, so the differences at the end hold only what settling the duel paid.
    std::int64_t before[2] = {pair.host->coins(), pair.guest->coins()};
    Json hands[2] = {room_of(pair.host->dream("view", {}, pair.room_id))["my_hand"],
                     room_of(pair.guest->dream("view", {}, pair.room_id))["my_hand"]};
    // Eight clients per player, each locking the player's last three cards.
    auto replies = at_once(kClients, [&](int i) {
        // Even threads play the host and odd ones the guest, and all eight clients of a player
        // send the same cards for round 5.
        DreamPlayer& p = i % 2 ? *pair.guest : *pair.host;
        return p.dream("pick", {{"round", 5}, {"cards", hands[i % 2]}}, pair.room_id);
    });
    int per_player[2] = {0, 0};
    for (int i = 0; i < kClients; ++i) per_player[i % 2] += replies[static_cast<std::size_t>(i)].status == 200 ? 1 : 0;
    EXPECT_EQ(per_player[0], 1);
    EXPECT_EQ(per_player[1], 1);
    // A losing client meets the lock while the other player has yet to pick, or the finished duel
    // once both picks are in; which one depends on timing.
    expect_only(replies, {"本回合已锁定，锁定后不可更改。", "这场梦境已经结束。"});

    Json done = room_of(pair.host->dream("view", {}, pair.room_id));
    EXPECT_EQ(done.value("status", ""), "finished");
    EXPECT_EQ(done["history"].size(), 5u);
    std::string winner = done.value("winner", "");
    // The host sits in seat a and the guest in seat b. On a tie neither comparison holds, so both
    // differences must be 0.
    EXPECT_EQ(pair.host->coins() - before[0], winner == "a" ? 50 : 0);
    EXPECT_EQ(pair.guest->coins() - before[1], winner == "b" ? 50 : 0);
}

TEST_F(DreamRaceTest, JoinsRacingForTheLastSeatSeatOne)
{
    DreamPlayer host(server);
    Json made = room_of(host.dream("create"));
    std::string code = made.value("code", "");
    std::vector<std::unique_ptr<DreamPlayer>> joiners;
    // All joiners exist before the threads are released, so the race is between the joins alone
    // and not the setup of the players.
    for (int i = 0; i < kClients; ++i) joiners.push_back(std::make_unique<DreamPlayer>(server));
    auto replies = at_once(kClients, [&](int i) { return joiners[static_cast<std::size_t>(i)]->dream("join", {{"code", code}}); });
    EXPECT_EQ(count_ok(replies), 1);
    expect_only(replies, {"房间已满。"});
    EXPECT_TRUE(room_of(host.dream("view", {}, made.value("id", ""))).value("has_guest", false));
    int seated = 0;
    for (int i = 0; i < kClients; ++i) {
        auto lobby = joiners[static_cast<std::size_t>(i)]->dream("lobby");
        bool has_room = !lobby.json["active_id"].is_null();
        seated += has_room ? 1 : 0;
        // Ties the reply to the stored state: the client told 200 has an active room, and those
        // refused were not left half seated.
        EXPECT_EQ(has_room, replies[static_cast<std::size_t>(i)].status == 200) << i;
    }
    EXPECT_EQ(seated, 1);
}

TEST_F(DreamRaceTest, OnePlayerCreatingFromManyClientsGetsOneRoom)
{
    DreamPlayer p(server);
    // All threads share one player here, so the rule under test is one unfinished room per player,
    // not one seat per room.
    auto replies = at_once(kClients, [&](int) { return p.dream("create"); });
    EXPECT_EQ(count_ok(replies), 1);
    expect_only(replies, {"你还有一场未结束的梦境，请先返回当前房间。"});
    auto lobby = p.dream("lobby");
    // The server is fresh, so a second room created by the race would show up as a second row.
    ASSERT_EQ(lobby.json["rooms"].size(), 1u);
    EXPECT_EQ(lobby.json["recent"].size(), 1u);
}

// Random duels: picks, rounds left to the clock, resignations at any point, and requests sent
// twice. Whatever happens, the winner is paid 50 exactly once and nobody else anything.
TEST_F(DreamRaceTest, RandomDuelsPayTheWinnerExactlyOnce)
{
    // A fixed seed gives the same stream of draws on each run. How many draws a step uses depends
    // on the branch it takes.
    std::mt19937 random(20260101);
    for (int duel = 0; duel < 6; ++duel) {
        SCOPED_TRACE("duel " + std::to_string(duel));
        SeatedPair pair = playing_pair(server);
        DreamPlayer* players[2] = {pair.host.get(), pair.guest.get()};
        std::int64_t before[2] = {players[0]->coins(), players[1]->coins()};
        // Forty steps are a cap, not a promise that the duel ends; one still open afterwards is
        // closed by the guest's resignation below.
        for (int step = 0; step < 40; ++step) {
            Json room = room_of(players[0]->dream("view", {}, pair.room_id));
            if (room.value("status", "") != "playing") break;
            int who = static_cast<int>(random() % 2);
            DreamPlayer& p = *players[who];
            Json mine = who == 0 ? room : room_of(p.dream("view", {}, pair.room_id));
            // Of ten values, 0 resigns, 1 and 2 run the clock out, and 3 to 9 pick. A pick drawn
            // for a player who has already locked does nothing in this step.
            int choice = static_cast<int>(random() % 10);
            if (choice == 0) {
                ASSERT_EQ(p.dream("resign", {}, pair.room_id).status, 200);
            } else if (choice <= 2) {
                server.clock().advance(91);  // the clock runs out; the next look settles it
            } else if (mine["my_pick"].is_null()) {
                Json hand = mine["my_hand"];
                std::vector<Json> cards(hand.begin(), hand.end());
                std::shuffle(cards.begin(), cards.end(), random);
                // Three cards are there in any round: the hand holds five in rounds 1 to 4 and
                // three in round 5.
                Json pick = Json::array({cards[0], cards[1], cards[2]});
                Json args = {{"round", mine["round"]}, {"cards", pick}};
                // The last group keeps twelve digits and is unique per step, since steps stay
                // below 1000: duel 2, step 7 ends in 100000002007.
                std::string request = "5d2c1b0a-1e2f-4a3b-9c4d-" + std::to_string(100000000000 + duel * 1000 + step);
                auto first = p.dream_with("pick", args, pair.room_id, request);
                ASSERT_EQ(first.status, 200) << first.body;
                // The repeat carries the same request id, so it must get 200 although the round is
                // already locked or even settled by the first send.
                if (random() % 3 == 0) ASSERT_EQ(p.dream_with("pick", args, pair.room_id, request).status, 200);
            }
        }
        Json end = room_of(players[1]->dream("view", {}, pair.room_id));
        if (end.value("status", "") == "playing") ASSERT_EQ(players[1]->dream("resign", {}, pair.room_id).status, 200);
        end = room_of(players[1]->dream("view", {}, pair.room_id));
        ASSERT_EQ(end.value("status", ""), "finished");
        std::string winner = end.value("winner", "");
        for (int i = 0; i < 2; ++i) {
            // One more look at the finished room before the coins are read, so a payment repeated
            // by looking would show in the difference.
            players[i]->dream("view", {}, pair.room_id);
            EXPECT_EQ(players[i]->coins() - before[i], winner == (i == 0 ? "a" : "b") ? 50 : 0) << winner;
        }
        // A resignation can cut the duel short, while any other ending has to come after all five
        // rounds, including those the clock settled.
        if (end.value("reason", "") != "resigned") EXPECT_EQ(end["history"].size(), 5u);
    }
}

}  // namespace
}  // namespace vaq::server::testing
