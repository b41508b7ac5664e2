// The consistency check of a stored room record: every room function refuses a record that fails
// it, and the tests hold every record a function returns to it.
#include <set>
#include <vector>

#include "model/dream_room.h"
#include "model/dream_room_steps.h"
#include "model/duel_deck.h"

namespace vaq::model::dream_rules {
namespace {

using Ids = std::vector<std::string>;

// The texts of `list` when it is a list of different texts.
std::optional<Ids> distinct_texts(const Json* list) {
  // A null pointer, a non-list, a non-text entry and a duplicate all give nothing, so callers can
  // pass a lookup result straight in. An empty list is valid and gives an empty result.
  if (!list || !list->is_array()) return std::nullopt;
  Ids ids;
  std::set<std::string> seen;
  for (const auto& id : *list) {
    if (!id.is_string() || !seen.insert(id.get<std::string>()).second) return std::nullopt;
    ids.push_back(id.get<std::string>());
  }
  return ids;
}

// Tests membership only, not counts; callers that need distinct ids must check that separately. An
// empty part is a subset of anything.
bool subset(const Ids& part, const Ids& whole) {
  std::set<std::string> all(whole.begin(), whole.end());
  for (const auto& id : part) {
    if (!all.contains(id)) return false;
  }
  return true;
}

// Checks the shape of one seat, whatever the room's status. Later checks index these entries and
// unwrap their lists without testing again, so a key they use has to be covered here.
std::string seat_fault(const Json& seat) {
  for (const char* key : {"user", "name", "echo", "avatar_url"}) {
    if (!get_text(seat, key)) return std::string("seat without text ") + key;
  }
  if (get_text(seat, "user", "").empty()) return "seat without a user";
  // This tests that the flag exists, not that it is true: a seat with ready false passes.
  if (!get_bool(seat, "ready")) return "seat without its ready flag";
  for (const char* key : {"deck", "pile", "hand"}) {
    if (!distinct_texts(find(seat, key))) {
      return std::string("seat ") + key + " is not a list of different ids";
    }
  }
  const Json* pick = find(seat, "pick");
  if (!pick || (!pick->is_null() && !pick->is_array())) {
    return "seat pick is neither null nor a list";
  }
  return {};
}

// The cards `letter` played in the settled rounds, when each round holds three.
std::optional<Ids> played(const Json& history, const std::string& letter) {
  // Gives nothing as soon as one round lacks a proper list of three, so a damaged history is not
  // mistaken for fewer played cards.
  Ids ids;
  for (const auto& entry : history) {
    const Json* outcome = get_object(entry, letter);
    auto cards = distinct_texts(outcome ? get_array(*outcome, "cards") : nullptr);
    if (!cards || cards->size() != PICK_SIZE) return std::nullopt;
    ids.insert(ids.end(), cards->begin(), cards->end());
  }
  return ids;
}

// Deck, pile, hand and the played cards of a seat that has been dealt.
std::string dealt_fault(const Json& seat, const Json& history, const std::string& letter) {
  // Unwrapping is valid because seat_fault has already accepted these three lists.
  Ids deck = *distinct_texts(find(seat, "deck"));
  Ids pile = *distinct_texts(find(seat, "pile"));
  Ids hand = *distinct_texts(find(seat, "hand"));
  auto gone = played(history, letter);
  if (deck.size() != dream_cards::DECK_SIZE) return "a dealt deck without 15 cards";
  if (!gone) return "a settled round without three cards per seat";
  Ids all = pile;
  all.insert(all.end(), hand.begin(), hand.end());
  all.insert(all.end(), gone->begin(), gone->end());
  // Equal size, membership in the deck and no duplicates together prove that pile, hand and played
  // cards split the deck exactly. Any one test alone would miss a card that is lost, foreign or in
  // two places.
  if (all.size() != deck.size() || !subset(all, deck) ||
      std::set<std::string>(all.begin(), all.end()).size() != all.size()) {
    return "hand, pile and played cards are not the deck";
  }
  // The split above ensures that no more cards were played than the deck holds, so the unsigned
  // subtraction cannot wrap. After one round 12 cards are left and the hand must hold 5; after
  // four rounds 3 are left and the hand must hold exactly those.
  std::size_t left = deck.size() - gone->size();
  if (hand.size() != std::min(HAND_SIZE, left)) return "a hand that is not refilled to its size";
  const Json& pick = seat["pick"];
  if (pick.is_array()) {
    auto chosen = distinct_texts(&pick);
    if (!chosen || chosen->size() != PICK_SIZE || !subset(*chosen, hand)) {
      return "a pick not from the hand";
    }
  }
  return {};
}

// Recounts the wins from the settled rounds rather than trusting the stored totals. Ties add to
// neither seat, so the two totals may sum to less than the number of rounds.
std::string history_fault(const Json& room, const Json& history) {
  if (history.size() > static_cast<std::size_t>(ROUNDS)) {
    return "more settled rounds than a duel has";
  }
  std::int64_t wins[2] = {0, 0};
  for (std::size_t i = 0; i < history.size(); ++i) {
    const Json& entry = history[i];
    // Entry 0 must be round 1, entry 1 round 2 and so on, which rules out gaps, repeats and
    // reordering.
    if (get_int(entry, "round", 0) != static_cast<std::int64_t>(i) + 1) {
      return "rounds out of order";
    }
    std::string winner = get_text(entry, "winner", "");
    if (winner == "a") {
      ++wins[0];
    }
    else if (winner == "b") {
      ++wins[1];
    }
    else if (winner != "tie") {
      return "a round without a winner";
    }
  }
  const Json* counted = get_object(room, "wins");
  // The fallback of -1 can never equal a count, so a missing total is a fault even when the seat
  // has won nothing.
  if (!counted || get_int(*counted, "a", -1) != wins[0] || get_int(*counted, "b", -1) != wins[1]) {
    return "wins that do not match the rounds";
  }
  return {};
}

// The reward entry must exist in every status, but may be filled only in a finished duel that one
// seat won. A tie, a closed room and a running duel must hold null.
std::string reward_fault(const Json& room, const std::string& status, const std::string& winner) {
  const Json* reward = find(room, "reward");
  if (!reward) return "no reward entry";
  bool owed = status == "finished" && (winner == "a" || winner == "b");
  if (!owed) return reward->is_null() ? std::string() : "a reward without a winner";
  const Json* seat = steps::seat(room, winner);
  // The reward is tied to the winning seat in three ways: seat letter, amount and account. A
  // missing field falls back to a value that cannot match.
  if (get_text(*reward, "seat", "") != winner || get_int(*reward, "coins", 0) != WIN_COINS ||
      !seat || get_text(*reward, "user", "") != get_text(*seat, "user", "")) {
    return "a reward that is not the winner's";
  }
  return {};
}

// Closed rooms pass through here too, since a room closes only from waiting and so must look as if
// no card was ever dealt.
std::string waiting_fault(const Json& room, const Json& history) {
  if (!history.empty()) return "a waiting room with settled rounds";
  if (get_int(room, "round", 0) != 1) return "a waiting room past round 1";
  for (const char* letter : {"a", "b"}) {
    const Json* seat = steps::seat(room, letter);
    if (!seat) continue;
    if (!(*seat)["hand"].empty() || !(*seat)["pile"].empty() || !(*seat)["pick"].is_null()) {
      return "cards dealt in a waiting room";
    }
    // The deck size matters only for a ready seat; a seat that withdrew its readiness may still
    // hold its former deck, and a new seat holds an empty one.
    if (get_bool(*seat, "ready", false) && (*seat)["deck"].size() != dream_cards::DECK_SIZE) {
      return "ready without a deck";
    }
  }
  return {};
}

// Covers playing and finished duels. Both seats must still be ready and their cards must add up,
// also after a resignation; a finished duel must in addition have its picks cleared.
std::string duel_fault(const Json& room, const Json& history, const std::string& status,
                       const std::string& winner) {
  for (const char* letter : {"a", "b"}) {
    const Json* seat = steps::seat(room, letter);
    if (!seat) return "a duel with an empty seat";
    if (!get_bool(*seat, "ready", false)) return "a duel seat that is not ready";
    if (auto fault = dealt_fault(*seat, history, letter); !fault.empty()) return fault;
    if (status == "finished" && !(*seat)["pick"].is_null()) return "a pick left in a finished duel";
  }
  if (!get_object(room, "traits")) return "a duel without card traits";
  std::int64_t round = get_int(room, "round", 0);
  if (status == "playing") {
    // The current round is not yet in the history: in round 3 there are 2 settled rounds. The
    // round is at least 1 by now, so the subtraction cannot go negative.
    if (history.size() != static_cast<std::size_t>(round - 1)) {
      return "settled rounds do not match the round";
    }
    if (!whole_of(room["deadline"])) return "a round without a deadline";
    return {};
  }
  // A duel may end with its current round settled or still open. A resignation in round 3 leaves 2
  // settled rounds, while a duel played out stands at round 5 with 5.
  if (history.size() != static_cast<std::size_t>(round) &&
      history.size() + 1 != static_cast<std::size_t>(round)) {
    return "settled rounds do not match the round";
  }
  std::string reason = get_text(room, "reason", "");
  if (reason == "rounds") {
    std::int64_t a = get_int(room["wins"], "a", 0);
    std::int64_t b = get_int(room["wins"], "b", 0);
    // A duel that ran its course needs all five rounds, and the winner must follow from the
    // totals: 2 wins each with one tied round must give "tie". Other reasons skip this comparison,
    // since a player who resigns may be ahead.
    if (history.size() != static_cast<std::size_t>(ROUNDS) || winner != (a > b   ? "a"
                                                                         : b > a ? "b"
                                                                                 : "tie")) {
      return "a duel ended by rounds before its rounds or against its wins";
    }
  }
  if (winner != "a" && winner != "b" && winner != "tie") return "a finished duel without a winner";
  return {};
}

// Establishes the keys and types that the remaining checks take for granted, so it has to run
// first.
std::string frame_fault(const Json& room) {
  if (!room.is_object()) return "not a record";
  for (const char* key : {"id", "code", "mode", "status", "winner", "reason"}) {
    if (!get_text(room, key)) return std::string("no text ") + key;
  }
  if (get_text(room, "id", "").empty()) return "no room id";
  // A missing round falls back to 0 and is caught by the same range test.
  std::int64_t round = get_int(room, "round", 0);
  if (round < 1 || round > ROUNDS) return "round out of range";
  if (!get_int(room, "updated_at")) return "no change time";
  if (!get_array(room, "history")) return "no history";
  const Json* seats = get_object(room, "seats");
  if (!seats || !get_object(*seats, "a")) return "no seat a";
  const Json* b = find(*seats, "b");
  // An empty seat b must be stored as an explicit null; leaving the key out is a fault.
  if (!b || (!b->is_null() && !b->is_object())) return "seat b is neither a record nor null";
  for (const char* letter : {"a", "b"}) {
    const Json* seat = steps::seat(room, letter);
    if (!seat) continue;
    if (auto fault = seat_fault(*seat); !fault.empty()) return fault;
  }
  const Json* guest = steps::seat(room, "b");
  // seat_of returns the first match, so an account in both seats could never act for seat b.
  if (guest && get_text(*guest, "user", "") == get_text((*seats)["a"], "user", "")) {
    return "one player in both seats";
  }
  const Json* deadline = find(room, "deadline");
  if (!deadline || (!deadline->is_null() && !whole_of(*deadline))) {
    return "a deadline that is no time";
  }
  return {};
}

}  // namespace

// Returns the first fault found, in a fixed order: shape, then history and totals, then reward,
// then the rules of the status. Later steps index entries that earlier ones have verified, so
// moving a step forward can make it read a missing key.
std::string room_fault(const Json& room) {
  if (auto fault = frame_fault(room); !fault.empty()) return fault;
  const Json& history = room["history"];
  if (auto fault = history_fault(room, history); !fault.empty()) return fault;
  std::string status = get_text(room, "status", "");
  std::string winner = get_text(room, "winner", "");
  if (auto fault = reward_fault(room, status, winner); !fault.empty()) return fault;
  // Only a playing room may carry a deadline. Whether a playing room actually has one is tested in
  // duel_fault.
  if (status != "playing" && !room["deadline"].is_null()) {
    return "a clock outside a duel";
  }
  if ((status == "waiting" || status == "playing") && !winner.empty()) {
    return "a winner before the end";
  }
  if (status == "waiting" || status == "closed") return waiting_fault(room, history);
  if (status == "playing" || status == "finished") return duel_fault(room, history, status, winner);
  return "unknown status";
}

}  // namespace vaq::model::dream_rules
