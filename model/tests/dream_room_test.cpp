/*
 * Drives the duel's steps one at a time with fixed times and seeds, and checks the record, error
 * or payout each returns. A step takes a room and gives back a result whose `room` is the next
 * record, so tests chain `result.room` into the next call and can branch several ways from one
 * earlier room. Times are offsets from a fixed moment, which lets the deadlines be compared
 * exactly. Most tests pass successful results through `checked`, which also runs the room's own
 * consistency check on them.
 */
#include "model/dream_room.h"

#include <gtest/gtest.h>

#include "model/tests/dream_fixture.h"

namespace vaq::model {
namespace {

using testing::DreamWorld;
using namespace dream_rules;

constexpr std::int64_t NOW = DreamWorld::NOW;

// Every record a step returns keeps the rules of the duel.
DreamResult checked(DreamResult result) {
  // A result without a write has no new record to save, so it passes through unexamined. EXPECT
  // rather than ASSERT, as the function returns a value.
  if (result.write) EXPECT_EQ(room_fault(result.room), "") << result.room.dump();
  return result;
}

// Takes the room by value, so the caller's stays as it was. Just the status changes; the other
// fields keep what they held.
Json with_status(Json room, const char* status) {
  room["status"] = status;
  return room;
}

TEST(DreamRoom, CreateOpensAWaitingRoomWithTheHostInSeatA) {
  DreamWorld world;
  auto created = checked(create("room-1", "ABCDEFGHJK", world.alice, "collection", NOW));
  ASSERT_TRUE(created.ok());
  const Json& room = created.room;
  EXPECT_EQ(room["status"], "waiting");
  EXPECT_EQ(room["seats"]["a"]["user"], "user-alice");
  EXPECT_EQ(room["seats"]["a"]["name"], "爱丽丝");
  // Null marks the free seat that `join` fills.
  EXPECT_TRUE(room["seats"]["b"].is_null());
  EXPECT_EQ(room["round"], 1);
  // A waiting room has no round deadline; its due time comes from its last change plus the idle
  // allowance, as the next check shows.
  EXPECT_TRUE(room["deadline"].is_null());
  EXPECT_EQ(due_at(room), NOW + WAITING_IDLE_SECONDS);
  EXPECT_TRUE(is_unfinished(room));
  EXPECT_EQ(create("room-1", "ABCDEFGHJK", world.alice, "ranked", NOW).error,
            "暂不支持这种对战模式。");
}

TEST(DreamRoom, RoomCodesAreTenReadableCharacters) {
  // The fixed seed makes the 200 codes the same on each run.
  Rng rng(7);
  std::set<std::string> codes;
  for (int i = 0; i < 200; ++i) {
    std::string code = room_code(rng);
    ASSERT_EQ(code.size(), CODE_LENGTH);
    // The alphabet leaves out I, O, 0 and 1, which are easy to misread.
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHJKLMNPQRSTUVWXYZ23456789"), std::string::npos)
        << code;
    codes.insert(code);
  }
  // A repeated code would leave the set smaller than the number drawn.
  EXPECT_EQ(codes.size(), 200u);
}

TEST(DreamRoom, JoinSeatsOneGuestInAWaitingRoom) {
  DreamWorld world;
  Json open = create("room-1", "ABCDEFGHJK", world.alice, "collection", NOW).room;
  auto joined = checked(join(open, world.bob, NOW + 5));
  ASSERT_TRUE(joined.ok());
  EXPECT_EQ(joined.room["seats"]["b"]["user"], "user-bob");
  EXPECT_EQ(joined.room["updated_at"], NOW + 5);
  EXPECT_EQ(seat_of(joined.room, "user-bob"), "b");

  // The host or the guest joining again changes nothing.
  for (const auto& player : {world.alice, world.bob}) {
    // Joining again succeeds without a write, so a repeated request neither fails nor refreshes
    // `updated_at`.
    auto again = join(joined.room, player, NOW + 6);
    EXPECT_TRUE(again.ok() && !again.write) << player.user;
  }
  Player carol{"user-carol", "卡萝", "", ""};
  // A third player meets two taken seats. The rooms below show that the status is judged before
  // the seats: `open` still has a free one, and the playing room is full yet answers that the duel
  // has begun.
  EXPECT_EQ(join(joined.room, carol, NOW).error, "房间已满。");
  EXPECT_EQ(join(with_status(open, "closed"), carol, NOW).error, "房间已关闭。");
  Rng rng(3);
  Json playing = world.playing_room(rng);
  EXPECT_EQ(join(playing, carol, NOW).error, "对战已开始，无法加入。");
  auto resigned = resign(playing, "user-bob", NOW);
  EXPECT_EQ(join(resigned.room, carol, NOW).error, "这场梦境已经结束。");
}

TEST(DreamRoom, ReadyLocksADeckAndTheSecondReadyDealsFiveCardsEach) {
  DreamWorld world;
  Json room = world.seated_room();
  Rng rng(11);
  // Kept to show that the first ready leaves the generator alone; the cards are drawn when both
  // decks are known.
  const RngState before = rng.get_state();
  auto a = checked(ready(room, "user-alice", DreamWorld::deck_a(), world.every_id(),
                         world.content(), rng, NOW + 10));
  ASSERT_TRUE(a.ok()) << a.error;
  EXPECT_EQ(a.room["status"], "waiting");
  EXPECT_EQ(a.room["seats"]["a"]["deck"], DreamWorld::deck_a());
  EXPECT_EQ(rng.get_state(), before);  // nothing is dealt yet

  // Starts from `a.room`, which holds the first locked deck. From `room` this would again be a
  // first ready and nothing would be dealt.
  auto b = checked(ready(a.room, "user-bob", DreamWorld::deck_b(), world.every_id(),
                         world.content(), rng, NOW + 20));
  ASSERT_TRUE(b.ok()) << b.error;
  const Json& started = b.room;
  EXPECT_EQ(started["status"], "playing");
  EXPECT_EQ(started["round"], 1);
  // The round runs from the second ready at NOW + 20, not from the first at NOW + 10.
  EXPECT_EQ(started["deadline"], NOW + 20 + ROUND_SECONDS);
  EXPECT_EQ(due_at(started), NOW + 20 + ROUND_SECONDS);
  for (const char* seat : {"a", "b"}) {
    // The 15 deck cards split into 5 in hand and 10 in the pile.
    EXPECT_EQ(started["seats"][seat]["hand"].size(), 5u);
    EXPECT_EQ(started["seats"][seat]["pile"].size(), 10u);
  }
  // The traits of both decks are kept, foils under their base kind.
  EXPECT_EQ(started["traits"]["foil:stardust:s7"]["kind"], "s7");
  EXPECT_EQ(started["traits"]["foil:m1"]["kind"], "m1");
}

TEST(DreamRoom, ReadyAndUnreadyRefusals) {
  DreamWorld world;
  Json room = world.seated_room();
  Rng rng(1);
  auto content = world.content();
  Json eligible = world.every_id();
  Json deck = DreamWorld::deck_a();
  Json not_allowed = DreamWorld::deck_b();
  EXPECT_EQ(ready(room, "user-carol", deck, eligible, content, rng, NOW).error, NOT_IN_ROOM);
  // deck_a serves as the list of usable cards here. deck_b has 15 different cards, so the refusal
  // comes from those outside that list, such as n1.
  EXPECT_EQ(ready(room, "user-alice", not_allowed, deck, content, rng, NOW).error,
            "套牌需要 15 种不同的可用卡牌。");
  EXPECT_EQ(unready(room, "user-alice", NOW).error, "你还没有准备。");
  Json readied = ready(room, "user-alice", deck, eligible, content, rng, NOW).room;
  // A ready seat can't swap its deck in place, not even for the same one; it must unready first.
  EXPECT_EQ(ready(readied, "user-alice", deck, eligible, content, rng, NOW).error,
            "你已准备，如需更换套牌请先取消准备。");

  auto taken_back = checked(unready(readied, "user-alice", NOW + 1));
  ASSERT_TRUE(taken_back.ok());
  // Unready clears the flag but keeps the deck, so a deck in the record does not mean that the
  // seat is ready.
  EXPECT_FALSE(taken_back.room["seats"]["a"]["ready"].get<bool>());
  EXPECT_EQ(taken_back.room["seats"]["a"]["deck"], deck);  // shown again on return to the room

  Json playing = world.playing_room(rng);
  EXPECT_EQ(ready(playing, "user-alice", deck, eligible, content, rng, NOW).error, "对战已开始。");
  EXPECT_EQ(unready(playing, "user-alice", NOW).error, "对战已开始，无法取消准备。");
}

TEST(DreamRoom, LeavingAWaitingRoom) {
  DreamWorld world;
  Json room = world.seated_room();
  // A guest who leaves frees seat b and the room goes on waiting; when the host leaves, the room
  // closes.
  auto guest_left = checked(leave(room, "user-bob", NOW + 30));
  ASSERT_TRUE(guest_left.ok());
  EXPECT_TRUE(guest_left.room["seats"]["b"].is_null());
  EXPECT_EQ(guest_left.room["status"], "waiting");

  // Branches from `room` again, where both are still seated, not from the room the guest left.
  auto host_left = checked(leave(room, "user-alice", NOW + 30));
  ASSERT_TRUE(host_left.ok());
  EXPECT_EQ(host_left.room["status"], "closed");
  EXPECT_EQ(host_left.room["reason"], "left");
  EXPECT_FALSE(is_unfinished(host_left.room));
  // With no due time, later sweeps have nothing to wait for.
  EXPECT_EQ(due_at(host_left.room), std::nullopt);
  EXPECT_EQ(leave(host_left.room, "user-alice", NOW).error, "房间已关闭。");
  EXPECT_EQ(leave(room, "user-carol", NOW).error, NOT_IN_ROOM);

  Rng rng(5);
  // A running duel can't be left for free: the player has to resign, which gives the other seat
  // the win.
  EXPECT_EQ(leave(world.playing_room(rng), "user-bob", NOW).error,
            "对战进行中，请使用认输结束对局。");
}

TEST(DreamRoom, AWaitingRoomNobodyTouchesClosesAfterHalfAnHour) {
  DreamWorld world;
  Json room = world.seated_room();  // last changed at NOW + 1
  std::int64_t due = NOW + 1 + WAITING_IDLE_SECONDS;
  // One second early nothing happens; at the due second itself the room closes, so the limit is
  // inclusive.
  auto early = settle_due(room, due - 1);
  EXPECT_TRUE(early.ok() && !early.write);
  auto closed = checked(settle_due(room, due));
  ASSERT_TRUE(closed.write);
  EXPECT_EQ(closed.room["status"], "closed");
  EXPECT_EQ(closed.room["reason"], "expired");
  // The closed room is past that time too, yet a later sweep succeeds without writing.
  auto again = settle_due(closed.room, due + 100);
  EXPECT_TRUE(again.ok() && !again.write);
}

TEST(DreamRoom, PickRefusals) {
  DreamWorld world;
  Rng rng(9);
  Json room = world.playing_room(rng);
  // Points into `room`, which must stay unchanged while the cases are built from it.
  const Json& hand = room["seats"]["a"]["hand"];
  Json three = DreamWorld::first_three(room, "a");
  Json locked = pick(room, "user-alice", 1, three, NOW + 10).room;
  std::int64_t deadline = room["deadline"];
  struct Case {
    const char* what;
    // A reference, so cases can share one room without copies. The temporary waiting room in the
    // last case is bound by brace initialisation and lives as long as the array.
    const Json& room;
    std::string user;
    std::int64_t round;
    Json cards;
    std::int64_t now;
    std::string_view error;
  };
  // Each case departs from a legal pick in one respect, so the expected message shows which check
  // caught it. The boundary case uses the deadline itself: a pick must come strictly before it.
  // Sending the same pick twice is refused too, unlike a repeated join, which succeeds quietly.
  const Case cases[] = {
      {"a stranger", room, "user-carol", 1, three, NOW, NOT_IN_ROOM},
      {"a stale round", room, "user-alice", 0, three, NOW, "已进入新回合，请重新选择手牌。"},
      {"a round not begun", room, "user-alice", 2, three, NOW, "已进入新回合，请重新选择手牌。"},
      {"a locked round", locked, "user-alice", 1, Json::array({hand[2], hand[3], hand[4]}), NOW,
       "本回合已锁定，锁定后不可更改。"},
      {"the same pick again", locked, "user-alice", 1, three, NOW,
       "本回合已锁定，锁定后不可更改。"},
      {"past the deadline", room, "user-alice", 1, three, deadline,
       "本回合时间已到，云端正在代选。"},
      {"two cards", room, "user-alice", 1, Json::array({hand[0], hand[1]}), NOW,
       "请从手牌中选择三张不同的卡牌。"},
      {"four cards", room, "user-alice", 1, Json::array({hand[0], hand[1], hand[2], hand[3]}), NOW,
       "请从手牌中选择三张不同的卡牌。"},
      {"a card twice", room, "user-alice", 1, Json::array({hand[0], hand[0], hand[1]}), NOW,
       "请从手牌中选择三张不同的卡牌。"},
      {"a card of the other hand", room, "user-alice", 1,
       Json::array({hand[0], hand[1], room["seats"]["b"]["hand"][0]}), NOW,
       "请从手牌中选择三张不同的卡牌。"},
      {"a deck card still in the pile", room, "user-alice", 1,
       Json::array({hand[0], hand[1], room["seats"]["a"]["pile"][0]}), NOW,
       "请从手牌中选择三张不同的卡牌。"},
      {"not a list of ids", room, "user-alice", 1, Json::array({hand[0], hand[1], 3}), NOW,
       "请从手牌中选择三张不同的卡牌。"},
      {"a waiting room", world.seated_room(), "user-alice", 1, three, NOW, "对战尚未开始。"},
  };
  for (const auto& c : cases) {
    auto result = pick(c.room, c.user, c.round, c.cards, c.now);
    EXPECT_EQ(result.error, c.error) << c.what;
    EXPECT_FALSE(result.write) << c.what;
  }
}

TEST(DreamRoom, TheSecondLockSettlesTheRoundAndRefillsBothHands) {
  DreamWorld world;
  Rng rng(21);
  Json room = world.playing_room(rng);
  // `first_three` copies the cards, so they can be compared with the history after the hands have
  // changed.
  Json a_cards = DreamWorld::first_three(room, "a");
  Json b_cards = DreamWorld::first_three(room, "b");
  auto first = checked(pick(room, "user-alice", 1, a_cards, NOW + 30));
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.room["seats"]["a"]["pick"], a_cards);
  // One lock alone is stored on the seat and settles nothing.
  EXPECT_EQ(first.room["history"].size(), 0u);

  auto second = checked(pick(first.room, "user-bob", 1, b_cards, NOW + 40));
  ASSERT_TRUE(second.ok()) << second.error;
  const Json& settled = second.room;
  EXPECT_EQ(settled["round"], 2);
  // The next round gets its full time from the second lock at NOW + 40, whatever was left of the
  // old one.
  EXPECT_EQ(settled["deadline"], NOW + 40 + ROUND_SECONDS);
  ASSERT_EQ(settled["history"].size(), 1u);
  const Json& result = settled["history"][0];
  EXPECT_EQ(result["round"], 1);
  EXPECT_EQ(result["a"]["cards"], a_cards);
  EXPECT_EQ(result["b"]["cards"], b_cards);
  EXPECT_FALSE(result["a"]["auto"].get<bool>());
  for (const char* seat : {"a", "b"}) {
    const Json& now_seat = settled["seats"][seat];
    EXPECT_TRUE(now_seat["pick"].is_null());
    EXPECT_EQ(now_seat["hand"].size(), 5u);
    // Three cards leave the pile of 10 to bring the hand of 2 back to 5.
    EXPECT_EQ(now_seat["pile"].size(), 7u);
    // The two cards kept lead the new hand; the three drawn come from the front of the pile.
    const Json& old_seat = room["seats"][seat];
    // The picks were cards 0 to 2 of the old hand, so 3 and 4 move to the front in their old
    // order.
    EXPECT_EQ(now_seat["hand"][0], old_seat["hand"][3]);
    EXPECT_EQ(now_seat["hand"][1], old_seat["hand"][4]);
    EXPECT_EQ(now_seat["hand"][2], old_seat["pile"][0]);
  }
  // A settled round adds one win in all, or none when it is tied.
  std::int64_t wins =
      settled["wins"]["a"].get<std::int64_t>() + settled["wins"]["b"].get<std::int64_t>();
  EXPECT_EQ(wins, result["winner"] == "tie" ? 0 : 1);
  // Settling again, or sweeping before the new deadline, changes nothing.
  EXPECT_FALSE(settle_round(settled, NOW + 41).write);
  // The picks are null again and the new deadline lies ahead, so neither call has anything to
  // settle.
  EXPECT_FALSE(settle_due(settled, NOW + 41).write);
}

TEST(DreamRoom, TheServerPicksForASeatOutOfTimeOnce) {
  DreamWorld world;
  Rng rng(33);
  Json room = world.playing_room(rng);
  Json b_cards = DreamWorld::first_three(room, "b");
  // Bob locks and Alice does not, so the sweep has to fill just one seat.
  Json locked = pick(room, "user-bob", 1, b_cards, NOW + 50).room;
  std::int64_t deadline = locked["deadline"];
  EXPECT_FALSE(settle_due(locked, deadline - 1).write);

  // The sweep comes seven seconds late, to show that the next deadline counts from the sweep and
  // not from the old deadline.
  auto swept = checked(settle_due(locked, deadline + 7));
  ASSERT_TRUE(swept.write);
  const Json& result = swept.room["history"][0];
  EXPECT_TRUE(result["a"]["auto"].get<bool>());
  EXPECT_FALSE(result["b"]["auto"].get<bool>());
  // A pick locked in time is kept as it is; `auto` marks the seat chosen for.
  EXPECT_EQ(result["b"]["cards"], b_cards);
  EXPECT_EQ(swept.room["round"], 2);
  EXPECT_EQ(swept.room["deadline"], deadline + 7 + ROUND_SECONDS);  // a full round from the sweep
  EXPECT_FALSE(settle_due(swept.room, deadline + 7).write);
  // The late pick of the round the sweep settled is stale.
  EXPECT_EQ(
      pick(swept.room, "user-alice", 1, DreamWorld::first_three(room, "a"), deadline + 8).error,
      "已进入新回合，请重新选择手牌。");
}

// Plays the duel to its end with every seat's first three cards; the hands hold 5, 5, 5, 5, 3.
TEST(DreamRoom, FiveRoundsPlayEveryDeckCardOnceAndPayTheWinnerOnce) {
  DreamWorld world;
  // Eight seeds give different deals, and the checks below allow for a win by either seat as well
  // as a tie.
  for (std::uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    Rng rng(seed);
    Json room = world.playing_room(rng);
    std::int64_t now = NOW + 10;
    int payouts = 0;
    for (std::int64_t round = 1; round <= ROUNDS; ++round) {
      // Each round plays three cards and refills to five while the pile lasts: the pile goes 10,
      // 7, 4, 1. After round 4 two cards are kept and one is drawn, which leaves three for round
      // 5, and 5 * 3 = 15 uses up the deck.
      std::size_t hand_size = round < ROUNDS ? 5 : 3;
      ASSERT_EQ(room["seats"]["a"]["hand"].size(), hand_size) << round;
      ASSERT_EQ(room["seats"]["b"]["hand"].size(), hand_size) << round;
      auto locked =
          checked(pick(room, "user-alice", round, DreamWorld::first_three(room, "a"), now));
      ASSERT_TRUE(locked.ok()) << locked.error;
      room = locked.room;
      auto settled =
          checked(pick(room, "user-bob", round, DreamWorld::first_three(room, "b"), now + 1));
      ASSERT_TRUE(settled.ok()) << settled.error;
      // Counted over all rounds, so a payout that came early or came twice would show in the
      // total.
      payouts += settled.payout ? 1 : 0;
      room = settled.room;
      now += 20;
    }
    EXPECT_EQ(room["status"], "finished");
    EXPECT_EQ(room["reason"], "rounds");
    EXPECT_EQ(room["history"].size(), 5u);
    EXPECT_TRUE(room["deadline"].is_null());
    EXPECT_EQ(due_at(room), std::nullopt);
    std::int64_t a = room["wins"]["a"], b = room["wins"]["b"];
    // Whoever won more rounds takes the duel. Tied rounds count for neither seat, so wins of 2 and
    // 2 end in a tie.
    std::string winner = a > b ? "a" : b > a ? "b" : "tie";
    EXPECT_EQ(room["winner"], winner);
    EXPECT_EQ(payouts, winner == "tie" ? 0 : 1);
    if (winner != "tie") {
      // The finished record names who is owed, in step with the payout counted above.
      EXPECT_EQ(room["reward"],
                (Json{{"seat", winner}, {"user", room["seats"][winner]["user"]}, {"coins", 50}}));
    } else {
      EXPECT_TRUE(room["reward"].is_null());
    }
    // The end of the duel is reported before the cards are looked at: an empty pick still gets
    // this message.
    EXPECT_EQ(pick(room, "user-alice", 5, Json::array(), now).error, "这场梦境已经结束。");
  }
}

TEST(DreamRoom, ResigningGivesTheOtherSeatTheWinOnce) {
  DreamWorld world;
  Rng rng(44);
  Json room = world.playing_room(rng);
  // Alice locks a pick first, so that the check below can show that resigning clears it.
  room = pick(room, "user-alice", 1, DreamWorld::first_three(room, "a"), NOW + 10).room;
  auto resigned = checked(resign(room, "user-alice", NOW + 20));
  ASSERT_TRUE(resigned.ok());
  EXPECT_EQ(resigned.room["status"], "finished");
  EXPECT_EQ(resigned.room["winner"], "b");
  EXPECT_EQ(resigned.room["reason"], "resigned");
  EXPECT_TRUE(resigned.room["seats"]["a"]["pick"].is_null());
  // The payout goes to the seat that did not resign, although no round was settled.
  ASSERT_TRUE(resigned.payout.has_value());
  EXPECT_EQ(resigned.payout->user, "user-bob");
  EXPECT_EQ(resigned.payout->seat, "b");
  EXPECT_EQ(resigned.payout->coins, WIN_COINS);
  // Both resigning at once: the second finds the duel over, and nothing more is owed.
  auto late = resign(resigned.room, "user-bob", NOW + 21);
  // The refusal carries no payout, so the earlier winner is not paid again and the later resigner
  // earns the other seat nothing.
  EXPECT_EQ(late.error, "这场梦境已经结束。");
  EXPECT_FALSE(late.payout.has_value());
  EXPECT_FALSE(settle_due(resigned.room, NOW + 10'000).write);
  EXPECT_EQ(resign(world.seated_room(), "user-alice", NOW).error, "对战尚未开始，可直接离开房间。");
}

TEST(DreamRoom, FinishRefusesAReasonTheRoomDoesNotShow) {
  DreamWorld world;
  Rng rng(45);
  Json room = world.playing_room(rng);
  // No round has been played, so a finish by rounds contradicts the history and is refused; the
  // next line names a seat that does not exist.
  EXPECT_EQ(finish(room, "a", "rounds", NOW).error, "房间数据无效。");
  EXPECT_EQ(finish(room, "c", "resigned", NOW).error, "房间数据无效。");
  // A tie by abandonment is accepted in a running duel and owes nobody.
  auto tie = checked(finish(room, "tie", "abandoned", NOW));
  EXPECT_TRUE(tie.ok());
  EXPECT_FALSE(tie.payout.has_value());
}

TEST(DreamRoom, ARecordThatBreaksTheRulesIsRefusedByEveryStep) {
  DreamWorld world;
  Rng rng(55);
  Json room = world.playing_room(rng);
  // The untouched room has to pass first; otherwise a fault found below might not come from the
  // change made there.
  ASSERT_EQ(room_fault(room), "");
  // Changes a deep copy, so each broken room starts from the same sound one and differs by one
  // edit.
  auto broken = [&](auto change) {
    Json copy = deep_copy(room);
    change(copy);
    return copy;
  };
  // Each edit breaks one rule. Moving the pile's front card into the hand as well puts it in two
  // places, erasing it leaves 14 of the 15 deck cards, a win needs a settled round behind it, and
  // round 6 is past the last. The plain string is no object at all, so the record's shape must be
  // checked before its fields are read.
  const Json faulty[] = {
      broken([](Json& r) { r["seats"]["a"]["hand"][0] = "n1"; }),  // not from the deck
      broken([](Json& r) { r["seats"]["a"]["hand"].push_back(r["seats"]["a"]["pile"][0]); }),
      broken([](Json& r) { r["seats"]["a"]["pile"].erase(r["seats"]["a"]["pile"].begin()); }),
      broken([](Json& r) {
        r["seats"]["a"]["pick"] = Json::array({"s8", "n1", "n2"});
      }),
      broken([](Json& r) {
        r["reward"] = Json{{"seat", "a"}, {"user", "user-alice"}, {"coins", 50}};
      }),
      broken([](Json& r) { r["wins"]["a"] = 1; }),
      broken([](Json& r) { r["round"] = 6; }),
      broken([](Json& r) { r["deadline"] = nullptr; }),
      broken([](Json& r) { r["seats"]["b"]["user"] = "user-alice"; }),
      broken([](Json& r) { r["status"] = "lost"; }),
      Json("room"),
  };
  for (const auto& bad : faulty) {
    EXPECT_NE(room_fault(bad), "") << bad.dump();
    // The arguments would suit the sound room, so the refusal comes from the record itself.
    EXPECT_EQ(pick(bad, "user-alice", 1, DreamWorld::first_three(room, "a"), NOW).error,
              "房间数据无效。");
    EXPECT_EQ(resign(bad, "user-alice", NOW).error, "房间数据无效。");
    // The sweep must refuse as well, or it could settle a round from bad data without any player
    // acting.
    EXPECT_EQ(settle_due(bad, NOW + 1000).error, "房间数据无效。");
  }
}

}  // namespace
}  // namespace vaq::model
