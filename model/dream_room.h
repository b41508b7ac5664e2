#pragma once
// The dream duel's room ("梦境对战"): the record the server keeps in one store row, and every
// change to it as a pure function of the stored record, the caller's arguments, `now` (whole Unix
// seconds) and, where cards are dealt, the caller's generator. A function never touches the room
// it is given: it returns the next record, a refusal (the player's message), or "unchanged".
//
// The record:
//   {rules: 1, id, code, mode: "collection", status: "waiting" | "playing" | "finished" | "closed",
//    created_at, updated_at, round: 1…5, deadline: null | unix seconds,
//    seats: {a: seat, b: seat | null}, wins: {a, b}, traits: {card id → trait} (dream_scoring.h),
//    history: [round result], winner: "" | "a" | "b" | "tie", reason: "" | "rounds" | "resigned" |
//    "left" | "expired", reward: null | {seat, user, coins}}
//   seat = {user, name, echo, avatar_url, ready, deck: [15 ids], pile: [ids], hand: [ids],
//           pick: null | [3 ids]}
//   round result = {round, winner, a: outcome, b: outcome}
//   outcome = {cards, rating, marks, auto, unstable, score}
//
// The duel: both seats ready → each deck is shuffled into its pile and 5 cards are dealt; each
// round both seats lock 3 cards of their hand within 90 s (the server picks for a seat out of
// time, see settle_due); the round settles when both are in; the played cards leave the hand and
// the hand is refilled from the pile up to 5, so the hands of rounds 1 to 5 hold 5, 5, 5, 5 and 3
// cards and every deck card is played exactly once. After round 5 the seat with more round wins
// takes the duel (equal: a tie); a resignation gives the other seat the win. A win pays
// WIN_COINS once, through DreamResult::payout of the step that ends the duel.
//
// How to call, per request, in the transaction that holds the room's row:
//   DreamResult due = dream_rules::settle_due(stored, now);    // store it when due.write
//   DreamResult r = dream_rules::pick(due.write ? due.room : stored, user, round, cards, now);
//   when r.write: store r.room; when r.payout: pay it into the winner's game record, same
//   transaction.
// One unfinished room per player, the room lookup by code and the stranger check are the
// server's (seat_of, is_unfinished and the texts below help).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/rng.h"
#include "model/rule_content.h"

namespace vaq::model::dream_rules {

inline constexpr std::int64_t RULES_VERSION = 1;
inline constexpr std::int64_t ROUNDS = 5;
inline constexpr std::size_t HAND_SIZE = 5;
inline constexpr std::size_t PICK_SIZE = 3;
inline constexpr std::int64_t ROUND_SECONDS = 90;
inline constexpr std::int64_t WIN_COINS = 50;
// A waiting room nobody changed for this long is closed, so the lobby never fills with rooms
// whose players went away.
inline constexpr std::int64_t WAITING_IDLE_SECONDS = 1800;
inline constexpr std::size_t CODE_LENGTH = 10;
inline constexpr std::string_view MODE_COLLECTION = "collection";

// Refusals the server gives itself, before a room function runs.
inline constexpr std::string_view ROOM_NOT_FOUND = "找不到这个房间，请检查房间码。";
inline constexpr std::string_view NOT_IN_ROOM = "你不在这个房间中。";
inline constexpr std::string_view ACTIVE_ROOM = "你还有一场未结束的梦境，请先返回当前房间。";

struct Player {
  std::string user;  // the account id
  std::string name;
  std::string echo;
  std::string avatar_url;
};

struct Payout {
  std::string user;
  std::string seat;
  std::int64_t coins = 0;
};

struct DreamResult {
  std::string error;  // the player's message; empty on success
  Json room;          // the next record, when `write`
  bool write = false;
  std::optional<Payout> payout;  // owed by this step, which ended the duel

  bool ok() const { return error.empty(); }
  static DreamResult refuse(std::string_view message) {
    return {std::string(message), Json(), false, {}};
  }
  static DreamResult next(Json room) { return {std::string(), std::move(room), true, {}}; }
  static DreamResult unchanged() { return {}; }
};

// A room code: 10 upper-case letters and digits, without 0, O, 1 and I, which read alike.
std::string room_code(Rng& rng);

// A waiting room with `host` in seat a. Only the mode "collection" exists.
DreamResult create(std::string_view id, std::string_view code, const Player& host,
                   std::string_view mode, std::int64_t now);
// Seats `guest` in seat b of a waiting room; unchanged for a player already seated.
DreamResult join(const Json& room, const Player& guest, std::int64_t now);
// Locks `cards` as the seat's deck for the room; `eligible` are the ids the player may use now
// (eligible_cards). The second seat to be ready starts the duel: the only step that draws.
DreamResult ready(const Json& room, std::string_view user, const Json& cards, const Json& eligible,
                  const RuleContent& content, Rng& rng, std::int64_t now);
DreamResult unready(const Json& room, std::string_view user, std::int64_t now);
// Seat b leaving empties it; seat a leaving closes the room. Waiting rooms only.
DreamResult leave(const Json& room, std::string_view user, std::int64_t now);
// Locks three different ids of the seat's hand for the current `round`; the second lock of a
// round settles it.
DreamResult pick(const Json& room, std::string_view user, std::int64_t round, const Json& cards,
                 std::int64_t now);
DreamResult resign(const Json& room, std::string_view user, std::int64_t now);

// The timed work of a room that is due at `now`: a round past its deadline gets the server's
// pick for every seat without one and settles; a waiting room idle for WAITING_IDLE_SECONDS
// closes. Unchanged when nothing is due, so running it twice changes nothing more.
DreamResult settle_due(const Json& room, std::int64_t now);
// Settles the current round once both seats have locked; unchanged otherwise.
DreamResult settle_round(const Json& room, std::int64_t now);
// Ends a playing room with `winner` ("a", "b" or "tie") for `reason`.
DreamResult finish(const Json& room, std::string_view winner, std::string_view reason,
                   std::int64_t now);

// When settle_due next has work for the room; nothing for finished and closed rooms.
std::optional<std::int64_t> due_at(const Json& room);
// "a", "b", or empty when `user` holds no seat.
std::string seat_of(const Json& room, std::string_view user);
// Waiting or playing: the room counts as the player's one unfinished room and is listed.
bool is_unfinished(const Json& room);
// Empty for a record that keeps every rule of the duel (hands and piles drawn from the deck,
// counts that match the round, a reward only for a winner), else what is wrong, for the log.
std::string room_fault(const Json& room);

}  // namespace vaq::model::dream_rules
