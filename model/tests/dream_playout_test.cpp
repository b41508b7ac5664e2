// Plays many rooms with players who act at random, well or badly, while the clock runs and the
// server sweeps due rooms. Every room must end, both hands must stay legal after every step,
// a refused step must change nothing, a seat's pick must stay hidden from the other seat until
// the round settles, and a won duel must pay its 50 coins exactly once.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "model/dream_room.h"
#include "model/dream_scoring.h"
#include "model/dream_view.h"
#include "model/tests/dream_fixture.h"

namespace vaq::model {
namespace {

using testing::DreamWorld;
using namespace dream_rules;

// One seeded playout. `run` moves the clock and lets `act` try a step for a random player; results
// pass through `step` or `sweep` to `apply`, which replaces `m_room` and records payouts.
class DreamPlayout {
 public:
  // Both generators take the same seed but a different second argument, and they keep separate
  // states. Rolls for the players' choices therefore never move the dealer, which `ready_step`
  // relies on when it compares dealer states.
  explicit DreamPlayout(std::uint64_t seed) : m_dice(seed, 3), m_dealer(seed, 5) {
    m_players = {m_world.alice, m_world.bob, Player{"user-carol", "卡萝", "", ""}};
    m_eligible = m_world.every_id();
  }

  void run() {
    m_room = create("room-1", "ABCDEFGHJK", m_players[0], "collection", m_now).room;
    // Zero steps is allowed: the room then has just its host, and the sweeps alone must close it.
    std::int64_t steps = roll(0, 400);
    for (std::int64_t i = 0; i < steps && is_unfinished(m_room); ++i) {
      // One step in twenty may jump up to 2000 seconds, so deadlines get missed; the others add 0
      // to 40. The clock never runs backwards.
      m_now += roll(0, 19) == 0 ? roll(0, 2000) : roll(0, 40);
      sweep();
      // The sweep just before may have ended the room, so the state is read again.
      if (is_unfinished(m_room)) act();
    }
    // The players are gone: the server's sweeps alone end the room, each on its due time.
    for (int sweeps = 0; sweeps < ROUNDS + 1 && is_unfinished(m_room); ++sweeps) {
      // An unfinished room must have a due time, or this dereference is invalid. `max` keeps the
      // clock from going back when that time has already passed. The loop bound leaves one sweep
      // more than the rounds, so a room that stops advancing fails the assertion below instead of
      // looping forever.
      m_now = std::max(m_now, *due_at(m_room));
      sweep();
    }
    ASSERT_FALSE(is_unfinished(m_room)) << m_room.dump();
    ASSERT_EQ(due_at(m_room), std::nullopt);
    std::string winner = get_text(m_room, "winner", "");
    // A tie is finished too but pays nobody, and a closed room has no winner, so both need an
    // empty payout list.
    bool won = m_room["status"] == "finished" && (winner == "a" || winner == "b");
    ASSERT_EQ(m_payouts.size(), won ? 1u : 0u) << m_room.dump();
    if (won) {
      EXPECT_EQ(m_payouts[0].seat, winner);
      EXPECT_EQ(m_payouts[0].user, m_room["seats"][winner]["user"]);
      EXPECT_EQ(m_payouts[0].coins, 50);
    }
    // Nothing a player or the sweep does to an ended room changes it or pays again.
    for (const auto& player : m_players) {
      EXPECT_FALSE(resign(m_room, player.user, m_now).write);
      EXPECT_FALSE(leave(m_room, player.user, m_now).write);
    }
    EXPECT_FALSE(settle_due(m_room, m_now + 100'000).write);
  }

  const Json& room() const { return m_room; }

 private:
  std::int64_t roll(std::int64_t low, std::int64_t high) { return m_dice.randi_range(low, high); }
  const Player& anyone() { return m_players[static_cast<std::size_t>(roll(0, 2))]; }

  void sweep() {
    // ASSERT leaves just this helper, not `run`; the test body looks for the fatal failure
    // afterwards.
    DreamResult due = settle_due(m_room, m_now);
    ASSERT_TRUE(due.ok()) << due.error;
    if (!due.write) return;
    apply(due);
    // Same room, same moment: the first sweep must have ended the room or set a later due time, so
    // a repeat has nothing left to do.
    DreamResult twice = settle_due(m_room, m_now);
    EXPECT_TRUE(twice.ok() && !twice.write && !twice.payout) << "a second sweep changed the room";
  }

  void act() {
    const Player& who = anyone();
    // Of 100 rolls, 12 join, 18 ready, 4 unready, 3 leave, 43 pick, 2 resign and 18 do nothing.
    // The room's status is not consulted, so many steps come at the wrong time and must be
    // refused.
    std::int64_t kind = roll(0, 99);
    if (kind < 12) {
      step(join(m_room, who, m_now));
    }
    else if (kind < 30) {
      ready_step(who);
    }
    else if (kind < 34) {
      step(unready(m_room, who.user, m_now));
    }
    else if (kind < 37) {
      step(leave(m_room, who.user, m_now));
    }
    else if (kind < 80) {
      pick_step(who);
    }
    else if (kind < 82) {
      step(resign(m_room, who.user, m_now));
    }
    // else: nobody acts this time.
  }

  void ready_step(const Player& who) {
    Json deck = roll(0, 4) == 0 ? junk_deck() : random_deck();
    RngState before = m_dealer.get_state();
    DreamResult result =
        ready(m_room, who.user, deck, m_eligible, m_world.content(), m_dealer, m_now);
    // Compared before the result is moved into `step`, since its error can't be relied on
    // afterwards.
    if (!result.ok()) EXPECT_EQ(m_dealer.get_state(), before) << "a refused ready drew cards";
    step(std::move(result));
  }

  void pick_step(const Player& who) {
    std::string seat = seat_of(m_room, who.user);
    std::int64_t round = get_int(m_room, "round", 1);
    // One pick in ten names a neighbouring round, before or after the current one, which is stale
    // or not yet begun.
    if (roll(0, 9) == 0) round += roll(0, 1) == 0 ? -1 : 1;
    Json cards = Json::array();
    if (!seat.empty() && m_room["status"] == "playing") {
      // A copy, so adding and shuffling cards leaves the room's own hand alone.
      Json hand = m_room["seats"][seat]["hand"];
      // One time in ten a card from outside the hand is mixed in: the front of the pile, or `n9`,
      // which no set has. The shuffle may still leave it out of the first three, so the pick can
      // be legal: with six cards that happens half the time.
      if (roll(0, 9) == 0)
        hand.push_back(m_room["seats"][seat]["pile"].empty() ? Json("n9")
                                                             : m_room["seats"][seat]["pile"][0]);
      for (std::size_t i = hand.size(); i > 1; --i)
        std::swap(hand[i - 1],
                  hand[static_cast<std::size_t>(roll(0, static_cast<std::int64_t>(i) - 1))]);
      for (std::size_t i = 0; i < hand.size() && cards.size() < 3; ++i) cards.push_back(hand[i]);
      // One pick in fifteen repeats its first card in the last place.
      if (roll(0, 14) == 0 && !cards.empty()) cards[cards.size() - 1] = cards[0];
    }
    std::string other = seat == "a" ? "b" : "a";
    // The other seat's view is taken before the pick. It stays null for a stranger, which also
    // skips the comparison below.
    Json hidden_before = seat.empty() ? Json()
                                      : view_for(m_room,
                                                 m_room["seats"][other].is_object()
                                                     ? get_text(m_room["seats"][other], "user", "")
                                                     : "",
                                                 m_eligible, m_world.cards);
    DreamResult result = pick(m_room, who.user, round, cards, m_now);
    // Worked out before `step` moves the result and replaces `m_room`. A history of the same
    // length means the round is still open; once it grows, the cards are meant to be seen.
    bool locked_only = result.write && result.room["history"].size() == m_room["history"].size();
    step(std::move(result));
    if (locked_only && hidden_before.is_object()) {
      // The other seat's reply learns only that this seat locked.
      Json after =
          view_for(m_room, get_text(m_room["seats"][other], "user", ""), m_eligible, m_world.cards);
      EXPECT_TRUE(after["other_locked"].get<bool>());
      // With the one permitted difference put back, any other change in the view is a leak of the
      // pick.
      after["other_locked"] = hidden_before["other_locked"];
      EXPECT_EQ(after, hidden_before);
    }
  }

  Json random_deck() {
    std::vector<std::string> kinds;
    for (const char* prefix : {"m", "s"}) {
      for (int i = 1; i <= 8; ++i) kinds.push_back(prefix + std::to_string(i));
    }
    for (int i = 1; i <= 6; ++i) kinds.push_back("n" + std::to_string(i));
    // Shuffles the 22 kinds and keeps the first 15, so no kind appears twice, not even once plain
    // and once foil.
    for (std::size_t i = kinds.size(); i > 1; --i)
      std::swap(kinds[i - 1],
                kinds[static_cast<std::size_t>(roll(0, static_cast<std::int64_t>(i) - 1))]);
    Json deck = Json::array();
    for (std::size_t i = 0; i < 15; ++i) {
      // Forms 2 and 3 both give the plain card: half plain, a quarter for each foil form.
      std::int64_t form = roll(0, 3);
      deck.push_back(form == 0   ? "foil:" + kinds[i]
                     : form == 1 ? "foil:stardust:" + kinds[i]
                                 : kinds[i]);
    }
    return deck;
  }

  Json junk_deck() {
    Json deck = random_deck();
    switch (roll(0, 2)) {
      case 0:
        deck.erase(deck.begin());
        break;
      case 1:
        deck[0] = "gear";
        break;  // a card outside the album is not usable
      default:
        // Still 15 entries, but just 14 different cards.
        deck[1] = deck[0];
        break;
    }
    return deck;
  }

  void step(DreamResult result) {
    if (!result.ok()) {
      // A refusal must neither ask for a save nor owe coins; `m_room` stays as it was.
      EXPECT_FALSE(result.write) << result.error;
      EXPECT_FALSE(result.payout) << result.error;
      return;
    }
    if (result.write) apply(result);
  }

  void apply(const DreamResult& result) {
    // Checked first, because `check_hands` reads fields without testing that they exist.
    ASSERT_EQ(room_fault(result.room), "") << result.room.dump();
    check_hands(result.room);
    if (result.payout) m_payouts.push_back(*result.payout);
    // `m_room` is still the room before the step here, so this compares both sides of the change.
    // The assignment has to stay last.
    EXPECT_TRUE(!result.payout ||
                (m_room["status"] == "playing" && result.room["status"] == "finished"))
        << "a payout from a step that did not end the duel";
    m_room = result.room;
  }

  // The hand rule, checked apart from the room's own check: at most five cards of the seat's
  // deck, none twice, none already played, and a pick from the hand.
  static void check_hands(const Json& room) {
    for (const char* seat : {"a", "b"}) {
      const Json& record = room["seats"][seat];
      // Seat b is null until a guest joins.
      if (!record.is_object()) continue;
      std::set<std::string> deck, played, hand;
      for (const auto& id : record["deck"]) deck.insert(id.get<std::string>());
      for (const auto& round : room["history"]) {
        for (const auto& id : round[seat]["cards"]) {
          EXPECT_TRUE(played.insert(id.get<std::string>()).second);
        }
        EXPECT_NE(std::find(RATING_NAMES.begin(), RATING_NAMES.end(),
                            round[seat]["rating"].get<std::string>()),
                  RATING_NAMES.end());
      }
      EXPECT_LE(record["hand"].size(), HAND_SIZE);
      for (const auto& id : record["hand"]) {
        std::string text = id.get<std::string>();
        // The insert runs last and fills `hand`, which the pick check below reads.
        EXPECT_TRUE(deck.contains(text) && !played.contains(text) && hand.insert(text).second)
            << text;
      }
      if (record["pick"].is_array()) {
        EXPECT_EQ(record["pick"].size(), PICK_SIZE);
        for (const auto& id : record["pick"]) EXPECT_TRUE(hand.contains(id.get<std::string>()));
      }
    }
  }

  // Declared first so that it is ready before the constructor body takes players and ids from it.
  DreamWorld m_world;
  Rng m_dice;
  Rng m_dealer;
  std::vector<Player> m_players;
  Json m_eligible;
  Json m_room;
  std::int64_t m_now = DreamWorld::NOW;
  std::vector<Payout> m_payouts;
};

TEST(DreamPlayout, EveryRoomEndsWithLegalHandsAndTheRewardPaidOnce) {
  int finished = 0;
  int by_rounds = 0;
  int resigned = 0;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    DreamPlayout playout(seed);
    playout.run();
    // An ASSERT in a helper ends just that helper, so the loop has to look for it and name the
    // seed that failed.
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "seed " << seed;
      return;
    }
    // Adds one when the comparison holds. Closed rooms count in none of the three totals.
    finished += playout.room()["status"] == "finished";
    by_rounds += playout.room()["reason"] == "rounds";
    resigned += playout.room()["reason"] == "resigned";
  }
  // The players' chances are set so that every way to end a room is taken many times.
  EXPECT_GT(finished, 100);
  EXPECT_GT(by_rounds, 50);
  EXPECT_GT(resigned, 20);
}

}  // namespace
}  // namespace vaq::model
