/*
 * Builds the replies that show a duel room, by copying chosen fields out of the stored record
 * rather than removing secret ones. view_for finds the user's seat, fills the view from both seats
 * and the duel's progress, and last adds the card records for the ids now in the view. lobby_row
 * and recent_row give short rows that depend on no user.
 */
#include "model/dream_view.h"

#include "model/dream_eligibility.h"
#include "model/dream_room.h"
#include "model/dream_room_steps.h"

namespace vaq::model::dream_rules {
namespace {

// An empty seat and a missing list both give an empty array, so the reply has the key in either
// case.
Json list_or_empty(const Json* seat, const char* key) {
  const Json* list = seat ? get_array(*seat, key) : nullptr;
  return list ? deep_copy(*list) : Json::array();
}

void append_all(Json& into, const Json& ids) {
  if (!ids.is_array()) return;
  for (const auto& id : ids) into.push_back(id);
}

void add_seat_fields(Json& view, const Json* seat, const std::string& letter) {
  view[letter + "_ready"] = seat ? get_bool(*seat, "ready", false) : false;
  // An empty seat yields only its `_ready` flag, as false; the name, echo and avatar keys are then
  // absent rather than blank.
  if (!seat) return;
  view[letter + "_name"] = get_text(*seat, "name", "");
  view[letter + "_echo"] = get_text(*seat, "echo", "");
  view[letter + "_avatar_url"] = get_text(*seat, "avatar_url", "");
}

// The ids whose records the reply carries: the eligible cards, the own deck, both hands and
// every card played so far.
Json shown_ids(const Json& view) {
  // Reads the view, not the room, so records are requested only for ids the view already shows. An
  // id found in several lists is added several times.
  Json ids = Json::array();
  for (const auto& entry : view["eligible"]) ids.push_back(entry["id"]);
  append_all(ids, view["my_deck"]);
  append_all(ids, view["my_hand"]);
  append_all(ids, view["other_hand"]);
  for (const auto& entry : view["history"]) {
    for (const char* letter : {"a", "b"}) {
      if (const Json* outcome = get_object(entry, letter)) {
        if (const Json* played = get_array(*outcome, "cards")) append_all(ids, *played);
      }
    }
  }
  return ids;
}

}  // namespace

Json view_for(const Json& room, std::string_view user, const Json& eligible,
              const CardIndex& cards) {
  std::string letter = seat_of(room, user);
  if (letter.empty()) return Json();
  const Json* mine = steps::seat(room, letter);
  // `theirs` is null until a guest sits down and is tested at each use. `mine` is dereferenced
  // without a test because seat_of has just found that seat.
  const Json* theirs = steps::seat(room, steps::other_seat(letter));
  std::string status = get_text(room, "status", "");
  const Json* wins = get_object(room, "wins");
  const Json* history = get_array(room, "history");
  const Json* deadline = find(room, "deadline");

  Json view = Json{{"id", get_text(room, "id", "")},
                   {"code", get_text(room, "code", "")},
                   {"status", status},
                   {"seat", letter}};
  add_seat_fields(view, steps::seat(room, "a"), "a");
  add_seat_fields(view, steps::seat(room, "b"), "b");
  view["has_guest"] = steps::seat(room, "b") != nullptr;
  view["eligible"] = Json::array();
  if (status == "waiting" && eligible.is_array()) {
    for (const auto& id : eligible) view["eligible"].push_back(Json{{"id", id}});
  }
  view["my_deck"] = list_or_empty(mine, "deck");
  view["my_hand"] = list_or_empty(mine, "hand");
  view["other_hand"] = list_or_empty(theirs, "hand");
  const Json* pick = find(*mine, "pick");
  view["my_pick"] = pick && pick->is_array() ? deep_copy(*pick) : Json();
  const Json* their_pick = theirs ? find(*theirs, "pick") : nullptr;
  // Only the fact of a lock leaves the room. Locking does not take cards out of the hand, so
  // `other_hand` gives no hint of which were chosen.
  view["other_locked"] = their_pick && their_pick->is_array();
  view["round"] = get_int(room, "round", 1);
  view["wins"] =
      Json{{"a", wins ? get_int(*wins, "a", 0) : 0}, {"b", wins ? get_int(*wins, "b", 0) : 0}};
  // Outside play the key is still sent, as null, even if the room holds a deadline.
  view["deadline"] = deadline && status == "playing" ? deep_copy(*deadline) : Json();
  view["history"] = history ? deep_copy(*history) : Json::array();
  // `winner` and `reason` are left out while empty, so a reader has to expect their absence.
  if (auto winner = get_text(room, "winner", ""); !winner.empty()) view["winner"] = winner;
  if (auto reason = get_text(room, "reason", ""); !reason.empty()) view["reason"] = reason;
  // Must come after the eligible cards, deck, hands and history are set, since shown_ids collects
  // from them; a list added later would have no records.
  view["cards"] = card_records(cards, shown_ids(view));
  return view;
}

Json lobby_row(const Json& room) {
  const Json* host = steps::seat(room, "a");
  // The guest's seat alone decides `full` and `players`: 2 when seat b is taken, otherwise 1.
  bool full = steps::seat(room, "b") != nullptr;
  return Json{{"code", get_text(room, "code", "")},
              {"status", get_text(room, "status", "")},
              {"full", full},
              {"players", full ? 2 : 1},
              {"host_name", host ? get_text(*host, "name", "") : ""},
              {"host_echo", host ? get_text(*host, "echo", "") : ""},
              {"host_avatar_url", host ? get_text(*host, "avatar_url", "") : ""}};
}

Json recent_row(const Json& room) {
  return Json{{"id", get_text(room, "id", "")}, {"code", get_text(room, "code", "")}};
}

}  // namespace vaq::model::dream_rules
