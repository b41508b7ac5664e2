// vaq_dream over real HTTP on both engines: a whole duel with a round left to the server's clock,
// the reward paid once, resignation, saved decks with their revisions, the lobby's pages, the
// stranger's refusals and the parameters' types.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "server/dream/dream_store.h"
#include "server/dream/tests/dream_world.h"
#include "server/tests/support/server_process.h"

namespace vaq::server::testing {
namespace {

// Shared setup for the tests below. Time moves when a test advances the server's clock, so
// time-outs need no real waiting beyond the sweep's own delay.
class DreamRoutineTest : public ::testing::Test {
protected:
    TestServer server{{}, false};
    void SetUp() override { publish_duel_release(server); }

    // The stored room as the sweep leaves it.
    Json stored_room(const std::string& id)
    {
        // Reads the store directly and not through `view`, because a look by a player can itself
        // settle an expired round. A change seen here was therefore made by the sweep.
        auto lease = server.app().db().acquire();
        auto room = DreamStore::room(*lease, id);
        return room ? *room : Json();
    }
    // A fixed choice of cards, so the same view gives the same pick. The view must hold at least
    // three cards in `my_hand`.
    static Json first_three(const Json& room)
    {
        const Json& hand = room["my_hand"];
        return Json::array({hand[0], hand[1], hand[2]});
    }
};

TEST_F(DreamRoutineTest, AWholeDuelEndsOnTheServerClockAndPaysTheWinnerOnce)
{
    SeatedPair pair = playing_pair(server);
    DreamPlayer& host = *pair.host;
    DreamPlayer& guest = *pair.guest;
    // Coins and revisions are read once the duel is under way, so minting and seating the players
    // do not count towards the differences checked at the end.
    std::int64_t coins_before[2] = {host.coins(), guest.coins()};
    std::int64_t revision_before[2] = {host.revision(), guest.revision()};

    for (int round = 1; round <= 4; ++round) {
        Json mine = room_of(host.dream("view", {}, pair.room_id));
        ASSERT_EQ(mine.value("round", 0), round);
        ASSERT_EQ(mine["my_hand"].size(), 5u);
        ASSERT_EQ(mine["other_hand"].size(), 5u);
        Json locked = room_of(host.dream("pick", {{"round", round}, {"cards", first_three(mine)}}, pair.room_id));
        EXPECT_EQ(locked["my_pick"], first_three(mine));
        // Until the round settles the other seat sees only that a lock happened.
        Json theirs = room_of(guest.dream("view", {}, pair.room_id));
        // The guest's view must reveal the lock but neither the host's cards nor the stored
        // `seats`, which would give the pick away before the guest chooses.
        EXPECT_TRUE(theirs.value("other_locked", false));
        EXPECT_TRUE(theirs["my_pick"].is_null());
        EXPECT_FALSE(theirs.contains("seats"));
        // Integral reals count as whole numbers.
        Json settled = room_of(guest.dream("pick", {{"round", round * 1.0}, {"cards", first_three(theirs)}}, pair.room_id));
        // The second lock settles the round within the same call, so the guest's own reply already
        // shows it: after round 4 the history has four entries and the round is 5.
        EXPECT_EQ(settled["history"].size(), static_cast<std::size_t>(round));
        EXPECT_EQ(settled.value("round", 0), round + 1);
    }

    // Round 5: three cards left in each hand; the guest lets the clock run out.
    Json last = room_of(host.dream("view", {}, pair.room_id));
    // 15 cards less 4 x 3 played leaves three, so the last pick is the whole hand.
    ASSERT_EQ(last["my_hand"].size(), 3u);
    ASSERT_EQ(room_of(host.dream("pick", {{"round", 5}, {"cards", last["my_hand"]}}, pair.room_id)).value("status", ""),
              "playing");
    // Runs past the round's time limit with the host locked and the guest not, so the server has
    // to choose for the guest.
    server.clock().advance(91);
    // The clock is a fake, but the sweep runs on its own, so the test polls for up to 20 real
    // seconds until the stored room is finished.
    ASSERT_TRUE(wait_until([&] { return stored_room(pair.room_id).value("status", "") == "finished"; },
                           std::chrono::seconds(20)));

    Json done = room_of(guest.dream("view", {}, pair.room_id));
    ASSERT_EQ(done["history"].size(), 5u);
    // The defaults are the opposite of what is expected, here and in similar checks: a missing
    // `auto` reads as true for the host and false for the guest, so it fails the test instead of
    // passing unnoticed.
    EXPECT_FALSE(done["history"][4]["a"].value("auto", true));
    EXPECT_TRUE(done["history"][4]["b"].value("auto", false));
    EXPECT_TRUE(done["deadline"].is_null());
    std::string winner = done.value("winner", "");
    // The test does not fix who wins, so a tie is allowed too; the payments below are then
    // expected to be 0 for both.
    ASSERT_TRUE(winner == "a" || winner == "b" || winner == "tie") << winner;
    for (int i = 0; i < 3; ++i) host.dream("view", {}, pair.room_id);  // looking again pays nothing more
    EXPECT_TRUE(refused_with(host.dream("resign", {}, pair.room_id), "这场梦境已经结束。"));

    std::int64_t paid[2] = {host.coins() - coins_before[0], guest.coins() - coins_before[1]};
    std::int64_t raised[2] = {host.revision() - revision_before[0], guest.revision() - revision_before[1]};
    EXPECT_EQ(paid[0], winner == "a" ? 50 : 0);
    EXPECT_EQ(paid[1], winner == "b" ? 50 : 0);
    // The payment raises the winner's revision by one, and a player who was paid nothing keeps the
    // old revision.
    EXPECT_EQ(raised[0], winner == "a" ? 1 : 0);
    EXPECT_EQ(raised[1], winner == "b" ? 1 : 0);
    // Neither has an unfinished room any more; the duel is among the recent games of both.
    for (DreamPlayer* p : {&host, &guest}) {
        auto lobby = p->dream("lobby");
        EXPECT_TRUE(lobby.json["active_id"].is_null());
        ASSERT_FALSE(lobby.json["recent"].empty());
        // Compares the whole object, so a recent game carries its id and code and nothing else.
        EXPECT_EQ(lobby.json["recent"][0], (Json{{"id", pair.room_id}, {"code", pair.code}}));
    }
}

TEST_F(DreamRoutineTest, ResigningGivesTheOtherSeatTheWinAndBothMayPlayAgain)
{
    SeatedPair pair = playing_pair(server);
    std::int64_t host_coins = pair.host->coins();
    std::int64_t guest_coins = pair.guest->coins();
    // Leaving is for waiting rooms. During play it is refused, so a player cannot slip out without
    // giving the other seat the win.
    EXPECT_TRUE(refused_with(pair.host->dream("leave", {}, pair.room_id), "对战进行中，请使用认输结束对局。"));
    Json resigned = room_of(pair.guest->dream("resign", {}, pair.room_id));
    EXPECT_EQ(resigned.value("status", ""), "finished");
    EXPECT_EQ(resigned.value("winner", ""), "a");
    EXPECT_EQ(resigned.value("reason", ""), "resigned");
    EXPECT_EQ(pair.host->coins(), host_coins + 50);
    EXPECT_EQ(pair.guest->coins(), guest_coins);
    // The second resignation is refused, and the coins are read again to show that it did not pay
    // the host another 50.
    EXPECT_TRUE(refused_with(pair.guest->dream("resign", {}, pair.room_id), "这场梦境已经结束。"));
    EXPECT_EQ(pair.host->coins(), host_coins + 50);
    // A finished duel no longer counts as an unfinished room, so both the winner and the loser can
    // open a new one at once.
    for (DreamPlayer* p : {pair.host.get(), pair.guest.get()})
        EXPECT_EQ(room_of(p->dream("create")).value("status", ""), "waiting");
}

TEST_F(DreamRoutineTest, TheWaitingRoomReadiesUnreadiesAndLeaves)
{
    // Both seats are taken but neither player is ready, so the room still waits and its ready,
    // unready and leave actions can be tried.
    SeatedPair pair = seat_two(server);
    Json waiting = room_of(pair.host->dream("view", {}, pair.room_id));
    EXPECT_EQ(waiting.value("code", ""), pair.code);
    EXPECT_TRUE(waiting.value("has_guest", false));
    // The eligible cards while waiting: every normal card minted (no foils, no items).
    std::vector<std::string> eligible;
    for (const Json& e : waiting["eligible"]) eligible.push_back(e["id"]);
    EXPECT_EQ(eligible.size(), 15u);
    EXPECT_TRUE(waiting["cards"].contains("d1_1"));

    Json ready = room_of(pair.host->dream("ready", {{"cards", deck_one()}}, pair.room_id));
    EXPECT_TRUE(ready.value("a_ready", false));
    EXPECT_EQ(ready["my_deck"], deck_one());
    // Even the same deck is refused while ready; a player has to unready first, and unreadying
    // twice is refused as well.
    EXPECT_TRUE(refused_with(pair.host->dream("ready", {{"cards", deck_one()}}, pair.room_id),
                             "你已准备，如需更换套牌请先取消准备。"));
    EXPECT_FALSE(room_of(pair.host->dream("unready", {}, pair.room_id)).value("a_ready", true));
    EXPECT_TRUE(refused_with(pair.host->dream("unready", {}, pair.room_id), "你还没有准备。"));
    // The host has just readied with this very deck. For the guest it fails, because a deck is
    // checked against the cards its own player may use.
    EXPECT_TRUE(refused_with(pair.guest->dream("ready", {{"cards", deck_one()}}, pair.room_id),
                             "套牌需要 15 种不同的可用卡牌。"));

    // The guest leaving empties the seat and sends the guest back to the lobby.
    auto left = pair.guest->dream("leave", {}, pair.room_id);
    EXPECT_TRUE(room_of(left).is_null());
    EXPECT_TRUE(left.json["active_id"].is_null());
    EXPECT_FALSE(room_of(pair.host->dream("view", {}, pair.room_id)).value("has_guest", true));
    // A guest who left is treated like any stranger, whereas the host who closed the room can
    // still view it as closed.
    EXPECT_TRUE(refused_with(pair.guest->dream("view", {}, pair.room_id), "你不在这个房间中。"));
    // The host leaving closes the room.
    auto closed = pair.host->dream("leave", {}, pair.room_id);
    EXPECT_TRUE(room_of(closed).is_null());
    EXPECT_EQ(room_of(pair.host->dream("view", {}, pair.room_id)).value("status", ""), "closed");
    EXPECT_TRUE(refused_with(pair.guest->dream("join", {{"code", pair.code}}), "房间已关闭。"));
}

TEST_F(DreamRoutineTest, AStrangerMayNeitherLookNorActAndAFullRoomTakesNoOne)
{
    SeatedPair pair = seat_two(server);
    DreamPlayer stranger(server);
    // The stranger holds a full valid deck, so the refusal of `ready` can come only from having no
    // seat in the room.
    stranger.mint(deck_one());
    for (const char* action : {"view", "ready", "unready", "leave", "pick", "resign"}) {
        // `pick` is sent with no round and no cards, and still gets the seat's refusal: membership
        // is checked before the arguments.
        Json args = std::string(action) == "ready" ? Json{{"cards", deck_one()}} : Json::object();
        EXPECT_TRUE(refused_with(stranger.dream(action, args, pair.room_id), "你不在这个房间中。")) << action;
    }
    EXPECT_TRUE(refused_with(stranger.dream("join", {{"code", pair.code}}), "房间已满。"));
    // A code of the right length that belongs to no room gets the same answer as an unknown room
    // id in the next check.
    EXPECT_TRUE(refused_with(stranger.dream("join", {{"code", "ZZZZZZZZZZ"}}), "找不到这个房间，请检查房间码。"));
    EXPECT_TRUE(refused_with(stranger.dream("view", {}, "no-such-room"), "找不到这个房间，请检查房间码。"));
    // Refused joins leave the stranger free to open a room of their own.
    EXPECT_EQ(room_of(stranger.dream("create")).value("seat", ""), "a");
    EXPECT_TRUE(refused_with(stranger.dream("create"), "你还有一场未结束的梦境，请先返回当前房间。"));
}

TEST_F(DreamRoutineTest, ACodeJoinsWhateverItsCaseAndBlanks)
{
    DreamPlayer host(server), guest(server);
    Json made = room_of(host.dream("create"));
    std::string code = made.value("code", "");
    ASSERT_EQ(code.size(), 10u);
    // Codes leave out 0, O, 1 and I, which are easily confused when a code is read aloud or typed.
    EXPECT_EQ(code.find_first_of("0O1I"), std::string::npos) << code;
    std::string typed = "  " + code + " ";
    // The cast to unsigned char is needed because `std::tolower` is undefined for negative values,
    // which a plain char may hold.
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(room_of(guest.dream("join", {{"code", typed}})).value("seat", ""), "b");
    // A second join of one already seated changes nothing.
    EXPECT_EQ(room_of(guest.dream("join", {{"code", code}})).value("seat", ""), "b");
}

TEST_F(DreamRoutineTest, PicksAreRefusedForAnotherRoundALockedRoundAndCardsOutsideTheHand)
{
    SeatedPair pair = playing_pair(server);
    Json room = room_of(pair.host->dream("view", {}, pair.room_id));
    Json hand = room["my_hand"];
    Json other = room["other_hand"];
    const std::string stale = "已进入新回合，请重新选择手牌。";
    const std::string not_hand = "请从手牌中选择三张不同的卡牌。";
    // Each case breaks one thing about an otherwise possible first pick. A missing round is
    // answered like a wrong one, and a malformed card list like cards from outside the hand.
    struct Case {
        const char* name;
        Json args;
        std::string message;
    } cases[] = {
        {"a later round", {{"round", 2}, {"cards", first_three(room)}}, stale},
        {"no round", {{"cards", first_three(room)}}, stale},
        {"the other hand", {{"round", 1}, {"cards", Json::array({other[0], other[1], other[2]})}}, not_hand},
        {"a card twice", {{"round", 1}, {"cards", Json::array({hand[0], hand[0], hand[1]})}}, not_hand},
        {"two cards", {{"round", 1}, {"cards", Json::array({hand[0], hand[1]})}}, not_hand},
        {"not a list", {{"round", 1}, {"cards", "d1_1"}}, not_hand},
    };
    for (const Case& c : cases) EXPECT_TRUE(refused_with(pair.host->dream("pick", c.args, pair.room_id), c.message)) << c.name;
    // Comes after all the refusals on purpose: had one of them locked the round, this valid pick
    // would be refused.
    ASSERT_TRUE(room_of(pair.host->dream("pick", {{"round", 1}, {"cards", first_three(room)}}, pair.room_id)).is_object());
    // The round is right and the three cards are in the hand, so the lock is the one reason left
    // for refusing them.
    EXPECT_TRUE(refused_with(
        pair.host->dream("pick", {{"round", 1}, {"cards", Json::array({hand[2], hand[3], hand[4]})}}, pair.room_id),
        "本回合已锁定，锁定后不可更改。"));
    // A fractional round is a type error, not a stale round, and it is reported even though the
    // round is already locked. A whole real such as 1.0 is accepted in the duel test above.
    EXPECT_EQ(pair.host->dream("pick", {{"round", 1.5}, {"cards", first_three(room)}}, pair.room_id).json.value("code", ""),
              "22P02");
}

TEST_F(DreamRoutineTest, ARepeatedRequestIsAnsweredWithoutApplyingTwice)
{
    SeatedPair pair = seat_two(server);
    const std::string request = "3b1f7a52-9c3e-4d6a-8f21-6a0d9e5b7c44";
    auto first = pair.host->dream_with("ready", {{"cards", deck_one()}}, pair.room_id, request);
    ASSERT_TRUE(room_of(first).value("a_ready", false));
    // Undoing the first request makes a second application visible: if the repeat were carried
    // out, the host would be ready again.
    ASSERT_FALSE(room_of(pair.host->dream("unready", {}, pair.room_id)).value("a_ready", true));
    // The lost reply's repeat finds the request done: nothing is readied again, the room shows as it is.
    auto repeat = pair.host->dream_with("ready", {{"cards", deck_one()}}, pair.room_id, request);
    EXPECT_FALSE(room_of(repeat).value("a_ready", true));
}

TEST_F(DreamRoutineTest, SavedDecksKeepTwelveSlotsWithRevisionsThatOnlyGrow)
{
    DreamPlayer p(server);
    p.mint(deck_one());
    // `revision` is the one the client last saw, with 0 for a slot it believes to be empty. `name`
    // is Json so that a value that is not text can be sent as well.
    auto save = [&](std::int64_t slot, std::int64_t revision, const Json& name, const Json& cards) {
        return p.dream("save_deck", {{"slot", slot}, {"revision", revision}, {"name", name}, {"cards", cards}});
    };
    auto saved = save(3, 0, "  晨雾组合 ", deck_one());
    ASSERT_EQ(saved.status, 200) << saved.body;
    ASSERT_EQ(saved.json["decks"].size(), 1u);
    // The blanks around the name are trimmed before it is stored, and the first save of a slot
    // gets revision 1.
    EXPECT_EQ(saved.json["decks"][0], (Json{{"slot", 3}, {"name", "晨雾组合"}, {"cards", deck_one()}, {"valid", true}, {"revision", 1}}));
    EXPECT_EQ(saved.json["deck_slots"], (Json{{"3", 1}}));
    EXPECT_EQ(saved.json["deck_eligible"].size(), 15u);
    EXPECT_TRUE(saved.json["deck_catalog"].contains("d2_7"));

    const std::string stale = "云端套牌已更新，请重新载入后编辑。";
    // The slot is at revision 1 by now, so a client that still thinks it is empty must reload
    // instead of overwriting the deck.
    EXPECT_TRUE(refused_with(save(3, 0, "又一套", deck_one()), stale));
    // Three blanks trim to nothing, the next name has 21 characters, one over the limit, and the
    // last is a number; all three get the same message.
    EXPECT_TRUE(refused_with(save(3, 1, "   ", deck_one()), "套牌名称需要 1～20 个字符。"));
    EXPECT_TRUE(refused_with(save(3, 1, "一二三四五六七八九十一二三四五六七八九十一", deck_one()), "套牌名称需要 1～20 个字符。"));
    EXPECT_TRUE(refused_with(save(3, 1, 7, deck_one()), "套牌名称需要 1～20 个字符。"));
    Json fourteen = deck_one();
    // One card short of the 15 a deck needs. The two cases after it keep 15 entries and fail on
    // what they contain.
    fourteen.erase(fourteen.end() - 1);
    EXPECT_TRUE(refused_with(save(4, 0, "少一张", fourteen), "套牌需要 15 种不同的可用卡牌。"));
    Json unheld = deck_one();
    unheld[14] = "d3_6";
    EXPECT_TRUE(refused_with(save(4, 0, "未收录", unheld), "套牌需要 15 种不同的可用卡牌。"));
    Json twice = deck_one();
    // The list has 15 different strings, yet the foil of d1_1 does not pass as a fifteenth card.
    twice[14] = "foil:d1_1";
    EXPECT_TRUE(refused_with(save(4, 0, "同名两张", twice), "套牌需要 15 种不同的可用卡牌。"));
    // 13 and 0 are the values just outside the range on either side.
    EXPECT_TRUE(refused_with(save(13, 0, "第十三", deck_one()), "套牌位置需要是 1～12。"));
    EXPECT_TRUE(refused_with(save(0, 0, "第零", deck_one()), "套牌位置需要是 1～12。"));

    // Editing, deleting and saving the slot anew: each step a new revision, never one used before.
    EXPECT_EQ(save(3, 1, "二稿", deck_one()).json["deck_slots"], (Json{{"3", 2}}));
    // The deletion has to name the current revision, 2 after the edit, just as a save does. It
    // takes a revision of its own although `deck_slots` no longer lists the slot.
    auto deleted = p.dream("delete_deck", {{"slot", 3}, {"revision", 2}});
    ASSERT_EQ(deleted.status, 200) << deleted.body;
    EXPECT_TRUE(deleted.json["decks"].empty());
    EXPECT_TRUE(deleted.json["deck_slots"].empty());
    EXPECT_TRUE(refused_with(p.dream("delete_deck", {{"slot", 3}, {"revision", 2}}), stale));
    // An editor opened before the deletion still holds revision 2, and its save must not bring the
    // deleted deck back.
    EXPECT_TRUE(refused_with(save(3, 2, "旧编辑器", deck_one()), stale));
    // An emptied slot is saved with 0 again, but its count goes on: 1 for the first save, 2 for
    // the edit, 3 for the deletion, 4 now. Restarting at 1 would let an old client's number match
    // a different deck.
    EXPECT_EQ(save(3, 0, "三稿", deck_one()).json["deck_slots"], (Json{{"3", 4}}));

    // Twelve slots and no more.
    for (std::int64_t slot = 1; slot <= 12; ++slot)
        if (slot != 3) ASSERT_EQ(save(slot, 0, "组合", deck_one()).status, 200) << slot;
    auto full = p.dream("lobby");
    EXPECT_EQ(full.json["decks"].size(), 12u);

    // `valid` follows the cards the player may use now.
    ASSERT_EQ(p.game.act("sell", {{"id", "d2_7"}}).status, 200);
    auto after = p.dream("lobby");
    // All twelve decks were saved from the same cards, so selling d2_7 makes all of them invalid.
    // They stay listed and are not deleted.
    for (const Json& deck : after.json["decks"]) EXPECT_FALSE(deck.value("valid", true));
    EXPECT_TRUE(after.json["deck_catalog"].contains("d2_7"));  // still shown in the deck rows
}

TEST_F(DreamRoutineTest, TheLobbyPagesThroughOpenRoomsNewestFirst)
{
    std::vector<std::unique_ptr<DreamPlayer>> hosts;
    std::vector<std::string> codes;
    for (int i = 0; i < 12; ++i) {
        // One host per room, since a player can have only one unfinished room.
        hosts.push_back(std::make_unique<DreamPlayer>(server));
        codes.push_back(room_of(hosts.back()->dream("create")).value("code", ""));
        // One second between rooms gives them distinct times, so newest first has a single right
        // order. Twelve seconds in all is far too short for a waiting room to be closed.
        server.clock().advance(1);
    }
    DreamPlayer visitor(server);
    auto first = visitor.dream("lobby");
    ASSERT_EQ(first.status, 200) << first.body;
    // Twelve rooms make one page of ten and a second page of two; pages count from 0.
    ASSERT_EQ(first.json["rooms"].size(), 10u);
    EXPECT_TRUE(first.json["room_has_more"].get<bool>());
    EXPECT_EQ(first.json["room_page"], 0);
    EXPECT_EQ(first.json["rooms"][0]["code"], codes[11]);
    const Json& row = first.json["rooms"][0];
    EXPECT_EQ(row.value("status", ""), "waiting");
    EXPECT_FALSE(row.value("full", true));
    EXPECT_EQ(row.value("players", 0), 1);
    // The public row shows no room id. A visitor joins by the code, and the id alone would not let
    // a stranger view the room.
    EXPECT_FALSE(row.contains("id"));
    auto second = visitor.dream("lobby", {{"page", 1}});
    EXPECT_EQ(second.json["rooms"].size(), 2u);
    EXPECT_FALSE(second.json["room_has_more"].get<bool>());
    // A page past the end is brought back to the last one: 7 becomes 1, and the reply names the
    // page it really shows.
    auto past = visitor.dream("lobby", {{"page", 7}});
    EXPECT_EQ(past.json["room_page"], 1);
    EXPECT_EQ(past.json["rooms"].size(), 2u);
    EXPECT_TRUE(past.json["room"].is_null());
    EXPECT_TRUE(past.json["active_id"].is_null());
    EXPECT_EQ(past.json["settings"]["season"], "梦境试演");
    EXPECT_TRUE(past.json["server_time"].is_number_integer());
}

TEST_F(DreamRoutineTest, AWaitingRoomLeftAloneClosesAndFreesItsPlayers)
{
    SeatedPair pair = seat_two(server);
    // Just over half an hour without activity, which is enough for the sweep to close a room that
    // is still waiting.
    server.clock().advance(1801);
    ASSERT_TRUE(wait_until([&] { return stored_room(pair.room_id).value("status", "") == "closed"; },
                           std::chrono::seconds(20)));
    // Closing by time-out leaves the guest able to view the room, unlike a guest who left by
    // choice, but it no longer holds either player back.
    EXPECT_EQ(room_of(pair.guest->dream("view", {}, pair.room_id)).value("status", ""), "closed");
    EXPECT_TRUE(pair.host->dream("lobby").json["active_id"].is_null());
    EXPECT_TRUE(room_of(pair.host->dream("create")).is_object());
}

TEST_F(DreamRoutineTest, ParametersHaveDefaultsAndMistypedOnesAre22P02)
{
    DreamPlayer p(server);
    // Calls the routine directly, so that parameters can be left out, set to null or mistyped.
    auto bare = p.game.http.rpc("vaq_dream", Json::object());
    ASSERT_EQ(bare.status, 200) << bare.body;  // the lobby
    EXPECT_TRUE(bare.json["rooms"].is_array());
    auto nulls = p.game.http.rpc("vaq_dream", {{"p_action", nullptr}, {"p_args", nullptr}, {"p_room", nullptr}});
    EXPECT_EQ(nulls.status, 200) << nulls.body;
    // The last two cases show that `create` needs a request id and that it must be a UUID, while
    // reading the lobby works without one.
    struct Case {
        const char* name;
        Json body;
    } cases[] = {
        {"action", {{"p_action", 5}}},
        {"args", {{"p_action", "lobby"}, {"p_args", "page"}}},
        {"page", {{"p_action", "lobby"}, {"p_args", {{"page", "two"}}}}},
        {"fractional page", {{"p_action", "lobby"}, {"p_args", {{"page", 1.5}}}}},
        {"room", {{"p_action", "view"}, {"p_room", Json::array()}}},
        {"request", {{"p_action", "create"}, {"p_request", "not-a-uuid"}}},
        {"no request", {{"p_action", "create"}}},
    };
    for (const Case& c : cases) {
        auto r = p.game.http.rpc("vaq_dream", c.body);
        EXPECT_EQ(r.status, 400) << c.name << " " << r.body;
        EXPECT_EQ(r.json.value("code", ""), "22P02") << c.name;
    }
    // Well-typed values that mean nothing to the routine are refused with a message for the
    // player, not with the type error 22P02.
    EXPECT_TRUE(refused_with(p.dream("teleport"), "未知的梦境操作。"));
    EXPECT_TRUE(refused_with(p.dream("create", {{"mode", "ranked"}}), "暂不支持这种对战模式。"));
    auto anonymous = server.client().rpc("vaq_dream", {{"p_action", "lobby"}});
    EXPECT_EQ(anonymous.status, 401);
}

}  // namespace
}  // namespace vaq::server::testing
