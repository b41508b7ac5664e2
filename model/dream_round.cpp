// The rounds of a duel: locking a pick, settling a round, ending the duel, and the helpers the
// room files share.
#include <unordered_set>

#include "model/dream_room.h"
#include "model/dream_room_steps.h"
#include "model/dream_scoring.h"

namespace vaq::model::dream_rules {
namespace steps {

// A room without a status reads as "" and gets `otherwise`, as does a status this function does
// not know.
std::string status_refusal(const Json& room, std::string_view wanted, std::string_view otherwise) {
  std::string status = get_text(room, "status", "");
  if (status == wanted) return {};
  if (status == "finished") return std::string(ROOM_FINISHED);
  if (status == "closed") return std::string(ROOM_CLOSED);
  return std::string(otherwise);
}

std::string admit(const Json& room, std::string_view user, std::string_view wanted,
                  std::string_view otherwise, std::string& letter) {
  // The fault check comes first because the steps after admission index seats, hands and picks
  // without testing their shape.
  if (!room_fault(room).empty()) return std::string(ROOM_INVALID);
  // `letter` is filled before the status is tested, so it can hold a seat even when a refusal
  // comes back; only an empty result means go on.
  letter = seat_of(room, user);
  if (letter.empty()) return std::string(NOT_IN_ROOM);
  return status_refusal(room, wanted, otherwise);
}

const Json* seat(const Json& room, std::string_view letter) {
  const Json* seats = get_object(room, "seats");
  return seats ? get_object(*seats, letter) : nullptr;
}

// Unlike the const overload this one cannot report an empty seat, so the seat must already be
// taken when it is called.
Json& seat(Json& room, std::string_view letter) { return room["seats"][std::string(letter)]; }

std::string other_seat(std::string_view letter) { return letter == "a" ? "b" : "a"; }

void touch(Json& room, std::int64_t now) { room["updated_at"] = now; }

// Takes the room by value and edits that copy. settle reaches it after the last round and finish
// from outside, so the round may be half played when it runs.
DreamResult end(Json room, std::string_view winner, std::string_view reason, std::int64_t now) {
  room["status"] = "finished";
  room["winner"] = winner;
  room["reason"] = reason;
  room["deadline"] = nullptr;
  // One seat may have locked its cards when the duel ends early, so both picks are dropped and a
  // finished room holds none.
  for (const char* letter : {"a", "b"}) seat(room, letter)["pick"] = nullptr;
  touch(room, now);
  std::optional<Payout> payout;
  // A tie skips this block: the room gets no `reward` and the result no payout. For a winner both
  // carry the same seat, user and coins, one as the room's record and one for the caller.
  if (winner == "a" || winner == "b") {
    payout = Payout{get_text(seat(room, winner), "user", ""), std::string(winner), WIN_COINS};
    room["reward"] = Json{{"seat", payout->seat}, {"user", payout->user}, {"coins", payout->coins}};
  }
  DreamResult result = DreamResult::next(std::move(room));
  result.payout = std::move(payout);
  return result;
}

namespace {

// The cards are copied because `cards` refers to the seat's live pick, which refill sets to null
// right after the history entry is made.
Json outcome_record(const Outcome& outcome, const Json& cards, bool automatic) {
  return Json{{"cards", deep_copy(cards)},    {"rating", rating_name(outcome.rating)},
              {"marks", outcome.marks},       {"auto", automatic},
              {"unstable", outcome.unstable}, {"score", outcome.score}};
}

// The hand without the played cards, refilled from the front of the pile.
void refill(Json& seat) {
  // Needs a locked pick made of text ids. Cards that were not played keep their order, and drawn
  // cards go behind them.
  std::unordered_set<std::string> played;
  for (const auto& id : seat["pick"]) played.insert(id.get<std::string>());
  Json hand = Json::array();
  for (const auto& id : seat["hand"]) {
    if (!played.contains(id.get<std::string>())) hand.push_back(id);
  }
  Json& pile = seat["pile"];
  // Stops at a full hand or an empty pile. A full hand that plays three cards with two left in the
  // pile ends one short of HAND_SIZE.
  while (hand.size() < HAND_SIZE && !pile.empty()) {
    hand.push_back(pile[0]);
    pile.erase(pile.begin());
  }
  seat["hand"] = std::move(hand);
  // pick() refuses a seat whose pick is an array, so this null is what lets the seat choose again
  // next round.
  seat["pick"] = nullptr;
}

// Compares rounds won, not points. Two wins against one, with the other rounds tied, gives "a";
// two against two gives "tie".
std::string duel_winner(const Json& wins) {
  std::int64_t a = get_int(wins, "a", 0);
  std::int64_t b = get_int(wins, "b", 0);
  return a > b ? "a" : b > a ? "b" : "tie";
}

}  // namespace

// `a` and `b` refer into `room`, so `room` must stay in place until both refills are done. Each
// outcome needs both picks, so both are scored before either hand changes.
DreamResult settle(Json room, std::int64_t now, bool automatic_a, bool automatic_b) {
  const Json& traits = room["traits"];
  Json& a = seat(room, "a");
  Json& b = seat(room, "b");
  Outcome of_a = score_pick(traits, a["pick"], b["pick"]);
  Outcome of_b = score_pick(traits, b["pick"], a["pick"]);
  std::string winner = round_winner(of_a, of_b);
  std::int64_t round = get_int(room, "round", 1);
  room["history"].push_back(Json{{"round", round},
                                 {"winner", winner},
                                 {"a", outcome_record(of_a, a["pick"], automatic_a)},
                                 {"b", outcome_record(of_b, b["pick"], automatic_b)}});
  // A tied round adds to neither count but is still in the history and still uses up a round.
  if (winner != "tie") room["wins"][winner] = get_int(room["wins"], winner, 0) + 1;
  refill(a);
  refill(b);
  if (round >= ROUNDS) return end(std::move(room), duel_winner(room["wins"]), "rounds", now);
  room["round"] = round + 1;
  // The next round's time runs from the moment of settling, not from the old deadline, so time
  // left over from a quick round is not carried on.
  room["deadline"] = now + ROUND_SECONDS;
  touch(room, now);
  return DreamResult::next(std::move(room));
}

}  // namespace steps

namespace {

// Three different text ids, all in `hand`.
bool legal_pick(const Json& cards, const Json& hand) {
  if (!cards.is_array() || cards.size() != PICK_SIZE) return false;
  std::unordered_set<std::string> in_hand;
  for (const auto& id : hand) in_hand.insert(id.get<std::string>());
  std::unordered_set<std::string> chosen;
  for (const auto& id : cards) {
    // The type test must come before get, which throws on a value that is not text. `hand` needs
    // no such test, as it comes from a room that passed room_fault.
    if (!id.is_string() || !in_hand.contains(id.get<std::string>())) return false;
    // insert reports false for an id already chosen, so x, x, y fails at the second x.
    if (!chosen.insert(id.get<std::string>()).second) return false;
  }
  return true;
}

}  // namespace

// All refusals are decided on the caller's room, which stays untouched; the change is made on a
// copy. The first pick of a round is only stored, the second settles the round in the same call.
DreamResult pick(const Json& room, std::string_view user, std::int64_t round, const Json& cards,
                 std::int64_t now) {
  std::string letter;
  if (auto refusal = steps::admit(room, user, "playing", "对战尚未开始。", letter);
      !refusal.empty()) {
    return DreamResult::refuse(refusal);
  }
  // A pick sent for a round that has since been settled is turned away here, before its cards are
  // compared with a hand that has changed.
  if (round != get_int(room, "round", 0)) {
    return DreamResult::refuse("已进入新回合，请重新选择手牌。");
  }
  const Json& seat = *steps::seat(room, letter);
  if (seat["pick"].is_array()) return DreamResult::refuse("本回合已锁定，锁定后不可更改。");
  // The deadline itself is already too late: with a deadline of 100, a pick at 99 counts and one
  // at 100 is refused.
  if (now >= get_int(room, "deadline", 0)) {
    return DreamResult::refuse("本回合时间已到，云端正在代选。");
  }
  if (!legal_pick(cards, seat["hand"])) {
    return DreamResult::refuse("请从手牌中选择三张不同的卡牌。");
  }
  Json next = deep_copy(room);
  steps::seat(next, letter)["pick"] = deep_copy(cards);
  steps::touch(next, now);
  if (!steps::seat(next, steps::other_seat(letter))["pick"].is_array()) {
    return DreamResult::next(std::move(next));
  }
  // Both flags are false because each seat's cards came through this function from its player.
  return steps::settle(std::move(next), now, false, false);
}

// Settles a playing room that already holds both picks, and reports no change for a room that is
// not playing or still waits for a pick. Repeating the call after a round is settled is harmless,
// since refill has cleared the picks.
DreamResult settle_round(const Json& room, std::int64_t now) {
  if (!room_fault(room).empty()) return DreamResult::refuse(steps::ROOM_INVALID);
  if (get_text(room, "status", "") != "playing") return DreamResult::unchanged();
  for (const char* letter : {"a", "b"}) {
    if (!(*steps::seat(room, letter))["pick"].is_array()) return DreamResult::unchanged();
  }
  return steps::settle(deep_copy(room), now, false, false);
}

DreamResult finish(const Json& room, std::string_view winner, std::string_view reason,
                   std::int64_t now) {
  if (!room_fault(room).empty()) return DreamResult::refuse(steps::ROOM_INVALID);
  if (auto refusal = steps::status_refusal(room, "playing", "对战尚未开始。"); !refusal.empty()) {
    return DreamResult::refuse(refusal);
  }
  if (winner != "a" && winner != "b" && winner != "tie") {
    return DreamResult::refuse(steps::ROOM_INVALID);
  }
  // The ending is built on a copy, so it can be judged as a whole and dropped without touching the
  // caller's room.
  DreamResult result = steps::end(deep_copy(room), winner, reason, now);
  // A reason that claims more than the room shows ("rounds" before round 5) is refused.
  if (!room_fault(result.room).empty()) return DreamResult::refuse(steps::ROOM_INVALID);
  return result;
}

}  // namespace vaq::model::dream_rules
