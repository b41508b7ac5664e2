// The room's life outside the rounds: code, create, join, ready (which starts the duel),
// unready, leave, resign, the idle close of waiting rooms, and the queries.
#include "model/dream_room.h"

#include <utility>

#include "model/dream_eligibility.h"
#include "model/dream_room_steps.h"
#include "model/dream_scoring.h"

namespace vaq::model::dream_rules {
namespace {

// There are 32 symbols, so ten independent draws can give 32^10, or 2^50, different codes.
constexpr std::string_view CODE_ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// Every key is present from the start, even while empty, because room_fault rejects a seat that
// lacks its lists, its ready flag or its pick entry.
Json seat_record(const Player& player) {
  return Json{{"user", player.user},   {"name", player.name},
              {"echo", player.echo},   {"avatar_url", player.avatar_url},
              {"ready", false},        {"deck", Json::array()},
              {"pile", Json::array()}, {"hand", Json::array()},
              {"pick", nullptr}};
}

// A Fisher-Yates shuffle on a copy: place i - 1 swaps with one of the first i places, itself
// included, and is then final. The seat's deck keeps its order and stays available for the
// consistency check.
Json shuffled(const Json& deck, Rng& rng) {
  Json pile = deep_copy(deck);
  for (std::size_t i = pile.size(); i > 1; --i) {
    std::size_t j = static_cast<std::size_t>(rng.range(i));
    std::swap(pile[i - 1], pile[j]);
  }
  return pile;
}

// Requires both seats to be filled with checked decks. The traits cover the cards of both decks
// and are stored in the room, so later rounds can be scored without the catalog. Seat a is
// shuffled before seat b; swapping them would change the deal a given generator state produces.
void start(Json& room, const RuleContent& content, Rng& rng, std::int64_t now) {
  Json ids = Json::array();
  for (const char* letter : {"a", "b"}) {
    for (const auto& id : steps::seat(room, letter)["deck"]) ids.push_back(id);
  }
  room["traits"] = card_traits(content, ids);
  for (const char* letter : {"a", "b"}) {
    Json& seat = steps::seat(room, letter);
    Json pile = shuffled(seat["deck"], rng);
    seat["hand"] = Json::array();
    for (std::size_t i = 0; i < HAND_SIZE && i < pile.size(); ++i) seat["hand"].push_back(pile[i]);
    // The dealt cards must leave the pile, or they would be counted twice. A deck of 15 becomes a
    // hand of 5 and a pile of 10.
    pile.erase(pile.begin(), pile.begin() + static_cast<long>(seat["hand"].size()));
    seat["pile"] = std::move(pile);
    seat["pick"] = nullptr;
  }
  room["status"] = "playing";
  room["round"] = 1;
  room["deadline"] = now + ROUND_SECONDS;
}

}  // namespace

std::string room_code(Rng& rng) {
  std::string code;
  for (std::size_t i = 0; i < CODE_LENGTH; ++i) {
    code += CODE_ALPHABET[rng.range(CODE_ALPHABET.size())];
  }
  return code;
}

DreamResult create(std::string_view id, std::string_view code, const Player& host,
                   std::string_view mode, std::int64_t now) {
  if (mode != MODE_COLLECTION) return DreamResult::refuse("暂不支持这种对战模式。");
  if (id.empty() || code.empty() || host.user.empty()) {
    return DreamResult::refuse(steps::ROOM_INVALID);
  }
  // A waiting room already stands at round 1 with zero wins and null deadline and reward;
  // room_fault demands these values before the duel starts.
  return DreamResult::next(Json{{"rules", RULES_VERSION},
                                {"id", id},
                                {"code", code},
                                {"mode", mode},
                                {"status", "waiting"},
                                {"created_at", now},
                                {"updated_at", now},
                                {"round", 1},
                                {"deadline", nullptr},
                                {"seats", {{"a", seat_record(host)}, {"b", nullptr}}},
                                {"wins", {{"a", 0}, {"b", 0}}},
                                {"traits", Json::object()},
                                {"history", Json::array()},
                                {"winner", ""},
                                {"reason", ""},
                                {"reward", nullptr}});
}

DreamResult join(const Json& room, const Player& guest, std::int64_t now) {
  if (!room_fault(room).empty() || guest.user.empty()) {
    return DreamResult::refuse(steps::ROOM_INVALID);
  }
  if (auto refusal = steps::status_refusal(room, "waiting", "对战已开始，无法加入。");
      !refusal.empty()) {
    return DreamResult::refuse(refusal);
  }
  // Tested before the full-room check, so a seated player who repeats the join in a waiting room
  // gets "unchanged" instead of being told that the room is full.
  if (!seat_of(room, guest.user).empty()) return DreamResult::unchanged();
  if (steps::seat(room, "b")) return DreamResult::refuse("房间已满。");
  Json next = deep_copy(room);
  next["seats"]["b"] = seat_record(guest);
  steps::touch(next, now);
  return DreamResult::next(std::move(next));
}

// The checks run on the stored record and the changes on a copy, so a refusal leaves nothing half
// done. If the other seat is not ready yet, the room simply stays waiting with this deck locked.
DreamResult ready(const Json& room, std::string_view user, const Json& cards, const Json& eligible,
                  const RuleContent& content, Rng& rng, std::int64_t now) {
  std::string letter;
  if (auto refusal = steps::admit(room, user, "waiting", "对战已开始。", letter);
      !refusal.empty()) {
    return DreamResult::refuse(refusal);
  }
  // A locked deck cannot be swapped by calling again; the player has to call unready first.
  if (get_bool(*steps::seat(room, letter), "ready", false)) {
    return DreamResult::refuse("你已准备，如需更换套牌请先取消准备。");
  }
  if (auto problem = deck_problem(cards, eligible, content.foils); !problem.empty()) {
    return DreamResult::refuse(problem);
  }
  Json next = deep_copy(room);
  Json& seat = steps::seat(next, letter);
  seat["deck"] = deep_copy(cards);
  seat["ready"] = true;
  steps::touch(next, now);
  // The const overload yields a pointer that is null for an empty seat, whereas the mutable one
  // yields a reference. The const view is therefore needed to ask whether there is an opponent at
  // all.
  const Json* other = steps::seat(std::as_const(next), steps::other_seat(letter));
  if (other && get_bool(*other, "ready", false)) start(next, content, rng, now);
  return DreamResult::next(std::move(next));
}

DreamResult unready(const Json& room, std::string_view user, std::int64_t now) {
  std::string letter;
  if (auto refusal = steps::admit(room, user, "waiting", "对战已开始，无法取消准备。", letter);
      !refusal.empty()) {
    return DreamResult::refuse(refusal);
  }
  if (!get_bool(*steps::seat(room, letter), "ready", false)) {
    return DreamResult::refuse("你还没有准备。");
  }
  Json next = deep_copy(room);
  // The deck stays in the seat; it has no effect while the flag is false, and the next ready
  // overwrites it.
  steps::seat(next, letter)["ready"] = false;
  steps::touch(next, now);
  return DreamResult::next(std::move(next));
}

DreamResult leave(const Json& room, std::string_view user, std::int64_t now) {
  std::string letter;
  if (auto refusal =
          steps::admit(room, user, "waiting", "对战进行中，请使用认输结束对局。", letter);
      !refusal.empty()) {
    return DreamResult::refuse(refusal);
  }
  Json next = deep_copy(room);
  // Seat a is the host and cannot be empty in a valid record, so its departure closes the room
  // instead of clearing the seat. A guest's departure leaves the room waiting for someone else.
  if (letter == "b") {
    next["seats"]["b"] = nullptr;
  } else {
    next["status"] = "closed";
    next["reason"] = "left";
  }
  steps::touch(next, now);
  return DreamResult::next(std::move(next));
}

DreamResult resign(const Json& room, std::string_view user, std::int64_t now) {
  std::string letter;
  if (auto refusal = steps::admit(room, user, "playing", "对战尚未开始，可直接离开房间。", letter);
      !refusal.empty()) {
    return DreamResult::refuse(refusal);
  }
  return steps::end(deep_copy(room), steps::other_seat(letter), "resigned", now);
}

// A room exactly at its due time is already handled, since only now < due is turned away. Closing
// a waiting room or settling a round relies on the record having passed room_fault first.
DreamResult settle_due(const Json& room, std::int64_t now) {
  if (!room_fault(room).empty()) return DreamResult::refuse(steps::ROOM_INVALID);
  auto due = due_at(room);
  if (!due || now < *due) return DreamResult::unchanged();
  Json next = deep_copy(room);
  if (get_text(room, "status", "") == "waiting") {
    next["status"] = "closed";
    next["reason"] = "expired";
    steps::touch(next, now);
    return DreamResult::next(std::move(next));
  }
  bool automatic[2] = {false, false};
  for (int i = 0; i < 2; ++i) {
    Json& seat = steps::seat(next, i == 0 ? "a" : "b");
    // A pick the player locked in time is kept. Only a seat without one gets best_pick from its
    // own hand, and its flag tells settle that the choice was automatic.
    if (seat["pick"].is_array()) continue;
    seat["pick"] = best_pick(next["traits"], seat["hand"]);
    automatic[i] = true;
  }
  return steps::settle(std::move(next), now, automatic[0], automatic[1]);
}

// The waiting clock runs from the last change, so a join or an unready restarts it: a room last
// updated at 1000 is due at 2800. A playing room uses its stored deadline instead.
std::optional<std::int64_t> due_at(const Json& room) {
  std::string status = get_text(room, "status", "");
  if (status == "waiting") return get_int(room, "updated_at", 0) + WAITING_IDLE_SECONDS;
  if (status == "playing") return get_int(room, "deadline");
  return std::nullopt;
}

std::string seat_of(const Json& room, std::string_view user) {
  // Without this test an empty name would match a seat whose user text is missing, because the
  // lookup below falls back to an empty text.
  if (user.empty()) return {};
  for (const char* letter : {"a", "b"}) {
    const Json* seat = steps::seat(room, letter);
    if (seat && get_text(*seat, "user", "") == user) return letter;
  }
  return {};
}

bool is_unfinished(const Json& room) {
  std::string status = get_text(room, "status", "");
  return status == "waiting" || status == "playing";
}

}  // namespace vaq::model::dream_rules
