/*
 * Builds new player states, checks and migrates existing ones, and stamps newly gained cards.
 * read_player_state takes the version from the record, then runs the read steps in a fixed order
 * on one record that each step may fill in or reject; the first false drops the whole record. The
 * order matters: read_collections compares its maps with totals that must already be proven
 * numbers. record_acquisitions stands apart and compares two states, the one before a change and
 * the one after it.
 */
#include "model/player_state.h"

#include <unordered_map>
#include <unordered_set>

#include "model/text.h"
#include "model/workshop.h"

namespace vaq::model {
namespace {

// Each rule works on the deep copy and returns false at the first defect.

bool natural_member(Json& record, const char* key) {
  // A missing member fails like a wrong one, so members a record may lack go through
  // default_member first.
  Json* value = find(record, key);
  if (!value || !is_natural(*value)) return false;
  make_whole(*value);
  return true;
}

// Fills only an absent key. A present value of the wrong type stays, for the test that follows to
// reject.
void default_member(Json& record, const char* key, Json fallback) {
  if (!has(record, key)) record[key] = std::move(fallback);
}

// A record of natural values whose sum is `total`.
bool natural_map_with_total(Json& record, const char* key, const Json& total) {
  // `total` must already be tested as a number. {"0": 2, "1": 3} passes with total 5 and fails
  // with 4; an empty map passes only with 0. Naturals end at 1e9, so the double sum stays exact
  // for millions of entries and == is enough.
  Json* map = find(record, key);
  if (!map || !map->is_object()) return false;
  double sum = 0;
  for (auto& [id, count] : map->items()) {
    if (!is_natural(count)) return false;
    make_whole(count);
    sum += count.get<double>();
  }
  return sum == total.get<double>();
}

bool read_collections(Json& s, std::int64_t version) {
  // Up to version 3 the map is rebuilt from the total, replacing any the record held: 7 becomes
  // {"0": 7}, and 0 leaves an empty map, whose sum matches too.
  if (version <= 3) {
    Json counts = Json::object();
    if (s["collections"].get<double>() > 0) counts["0"] = s["collections"];
    s["collection_counts"] = counts;
  }
  if (!natural_map_with_total(s, "collection_counts", s["collections"])) return false;
  // These defaults apply at every version. A record with a foil total above 0 but no map still
  // fails, because the empty default sums to 0.
  default_member(s, "foil_collections", 0);
  default_member(s, "foil_collection_counts", Json::object());
  if (!natural_member(s, "foil_collections")) return false;
  return natural_map_with_total(s, "foil_collection_counts", s["foil_collections"]);
}

bool read_snapshot(Json& snapshot) {
  if (!snapshot.is_object() || !get_object(snapshot, "cards")) return false;
  if (!natural_member(snapshot, "number")) return false;
  // Optional, and tested without natural_member so that the natural limit of 1e9 does not apply.
  if (Json* at = find(snapshot, "collected_at")) {
    if (!is_whole(*at) || at->get<double>() < 0) return false;
    make_whole(*at);
  }
  return true;
}

bool read_history(Json& s) {
  Json* history = find(s, "foil_collection_history");
  // An absent history is valid and stays absent; no empty one is added.
  if (!history) return true;
  if (!history->is_object()) return false;
  for (auto& [set, collections] : history->items()) {
    if (!collections.is_object()) return false;
    for (auto& [number, snapshot] : collections.items()) {
      if (!read_snapshot(snapshot)) return false;
    }
  }
  return true;
}

bool read_inventory(Json& s, const CardIndex& cards) {
  Json* inventory = find(s, "inventory");
  if (!inventory || !inventory->is_object()) return false;
  default_member(s, "card_acquired", Json::object());
  default_member(s, "acquisition_serial", 0);
  if (!natural_member(s, "acquisition_serial")) return false;
  double serial = s["acquisition_serial"].get<double>();
  Json& acquired = s["card_acquired"];
  if (!acquired.is_object()) return false;
  for (auto& [id, value] : acquired.items()) {
    // A serial above the counter would clash with later ones, since record_acquisitions hands out
    // counter + 1. With a counter of 4, an entry of 4 passes and 5 fails.
    if (!is_natural(value) || value.get<double>() > serial) return false;
    make_whole(value);
  }
  // The defaults added to `s` above may have moved its members, so the earlier pointer is looked
  // up again.
  inventory = find(s, "inventory");
  // An inventory first made from the catalog lists its cards in the catalog's order: then none
  // is missing, known without hashing every key.
  bool in_catalog_order = inventory->size() >= cards.size();
  auto next = cards.begin();
  for (auto& [id, count] : inventory->items()) {
    if (!is_natural(count)) return false;
    make_whole(count);
    // With cards a, b the inventory a, b, x keeps the flag, while b, a clears it. A cleared flag
    // does not mean a card is missing, only that the ids must be looked up one by one.
    if (in_catalog_order && next != cards.end()) in_catalog_order = id == (next++)->id;
  }
  if (in_catalog_order) return true;
  // The set holds views into the inventory's own keys, so nothing may be appended while it is in
  // use: missing ids are gathered first and added after the last lookup. Ids the catalog does not
  // list are kept.
  std::unordered_set<std::string_view> held;
  held.reserve(inventory->size());
  for (auto& [id, count] : inventory->items()) held.insert(id);
  std::vector<const std::string*> missing;
  for (const auto& entry : cards) {
    if (!held.count(entry.id)) missing.push_back(&entry.id);
  }
  for (const auto* id : missing) append_new_member(*inventory, *id, 0);
  return true;
}

bool read_names(Json& s, std::int64_t version) {
  // Version 1 gets both names set outright, whatever it held; from version 2 on a missing name
  // fails the record.
  if (version == 1) {
    s["player_name"] = DEFAULT_PLAYER_NAME;
    s["echo_name"] = "";
  }
  auto player = get_text(s, "player_name");
  auto echo = get_text(s, "echo_name");
  if (!player || !echo) return false;
  // Trimming serves only the blank test. The length counts outer spaces, and the name is kept
  // untrimmed.
  if (text::trim(*player).empty() || text::length(*player) > PLAYER_NAME_MAX) return false;
  return text::length(*echo) <= ECHO_NAME_MAX;
}

bool read_station(Json& s, std::int64_t version, std::int64_t today) {
  // Versions 1 and 2 get a new station dated today; from version 3 on the record must bring its
  // own, and its day is kept.
  if (version <= 2) s["station"] = fresh_station(today);
  Json* station = find(s, "station");
  if (!station || !station->is_object()) return false;
  for (const char* key : {"day", "purchased", "packs", "opened"}) {
    if (!natural_member(*station, key)) return false;
  }
  if (!get_bool(*station, "claimed")) return false;
  const Json* last = get_array(*station, "last");
  if (!last || last->size() > STATION_LAST_MAX) return false;
  for (const auto& id : *last) {
    if (!id.is_string()) return false;
  }
  return true;
}

bool read_workshop(Json& s) {
  default_member(s, "workshop", workshop::fresh());
  Json& w = s["workshop"];
  // This test must come first: the lines after it index level and next_id without checking them.
  if (!workshop::valid_state(w)) return false;
  make_whole(w["level"]);
  make_whole(w["next_id"]);
  return true;
}

}  // namespace

Json fresh_station(std::int64_t day) {
  return Json{{"day", day}, {"claimed", false}, {"purchased", 0},
              {"packs", 0}, {"opened", 0},      {"last", Json::array()}};
}

Json make_fresh_state(const CardIndex& cards, const Json& economy, std::int64_t today) {
  Json inventory = Json::object();
  // Appending in the order of `cards` is what lets read_inventory take its quick exit later.
  for (const auto& entry : cards) append_new_member(inventory, entry.id, 0);
  Json coins = has(economy, "initial_coins") ? economy["initial_coins"] : Json(0);
  make_whole(coins);
  return Json{{"version", PLAYER_STATE_VERSION},
              {"coins", coins},
              {"inventory", std::move(inventory)},
              {"card_acquired", Json::object()},
              {"acquisition_serial", 0},
              {"collections", 0},
              {"collection_counts", Json::object()},
              {"foil_collections", 0},
              {"foil_collection_counts", Json::object()},
              {"player_name", DEFAULT_PLAYER_NAME},
              {"echo_name", ""},
              {"station", fresh_station(today)},
              {"workshop", workshop::fresh()}};
}

std::optional<Json> read_player_state(const Json& value, const CardIndex& cards,
                                      std::int64_t today) {
  // Tested before the copy, so a value that would be refused anyway is not copied.
  if (!value.is_object()) return std::nullopt;
  return read_player_state(deep_copy(value), cards, today);
}

std::optional<Json> read_player_state(Json&& value, const CardIndex& cards, std::int64_t today) {
  if (!value.is_object()) return std::nullopt;
  const Json* version_value = find(value, "version");
  if (!version_value || !is_natural(*version_value)) return std::nullopt;
  // whole_of is dereferenced unchecked because is_natural has just passed. Versions 0 and 5 are
  // natural too, so the range test below is still needed.
  std::int64_t version = *whole_of(*version_value);
  if (version < 1 || version > PLAYER_STATE_VERSION) return std::nullopt;

  // Until here a refusal leaves the caller's value as it was; after this move it is spent, even
  // when a later step fails.
  Json s = std::move(value);
  if (!natural_member(s, "coins") || !natural_member(s, "collections")) return std::nullopt;
  if (!read_collections(s, version)) return std::nullopt;
  if (!read_history(s)) return std::nullopt;
  if (!read_inventory(s, cards)) return std::nullopt;
  if (!read_names(s, version)) return std::nullopt;
  if (!read_station(s, version, today)) return std::nullopt;
  if (!read_workshop(s)) return std::nullopt;
  s["version"] = PLAYER_STATE_VERSION;
  return s;
}

// With serial 4 in `current` and counts going from a:1, b:0 to a:2, b:1, both cards get serial 5.
// The new map starts from the one in `current`, so a map already in `next` is replaced. Without a
// gain `next` is left alone and the serial does not advance.
void record_acquisitions(const Json& current, Json& next) {
  const Json* before = get_object(current, "inventory");
  const Json* after = get_object(next, "inventory");
  if (!after) return;
  std::unordered_map<std::string_view, double> previous_counts;
  if (before) {
    for (const auto& [id, count] : before->items()) {
      // A count that is not a number is left out here and so reads as 0 before the change.
      if (auto n = number_of(count)) previous_counts.emplace(id, *n);
    }
  }
  std::vector<std::string> gained;
  for (const auto& [id, count] : after->items()) {
    auto found = previous_counts.find(id);
    double previous = found == previous_counts.end() ? 0.0 : found->second;
    auto now = number_of(count);
    if (now && *now > previous) gained.push_back(id);
  }
  if (gained.empty()) return;
  std::int64_t serial = get_int(current, "acquisition_serial", 0) + 1;
  const Json* acquired = get_object(current, "card_acquired");
  Json updated = acquired ? deep_copy(*acquired) : Json::object();
  std::unordered_set<std::string_view> gained_set(gained.begin(), gained.end());
  for (auto& [id, value] : updated.items()) {
    // erase does two jobs: it tells whether this id was gained, and leaves in the set only the ids
    // without an entry, which the next loop appends.
    if (gained_set.erase(id)) value = serial;
  }
  for (const auto& id : gained) {
    if (gained_set.count(id)) append_new_member(updated, id, serial);
  }
  next["card_acquired"] = std::move(updated);
  next["acquisition_serial"] = serial;
}

}  // namespace vaq::model
