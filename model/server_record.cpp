/*
 * Tests a server record and builds the parts the model adopts: first the presence of the main
 * objects, then the catalog, then the player state and price. When the catalog equals the held one
 * its checks are skipped and later steps read the held copy. Each failure returns a message with
 * an empty Adopted, so the caller gets no half-filled record.
 */
#include "model/server_record.h"

#include <cmath>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/foil_patterns.h"
#include "model/packaged_checks.h"
#include "model/player_state.h"

namespace vaq::model::server_record {
namespace {

constexpr const char* INCOMPLETE = "云端响应不完整，请重新同步。";
constexpr const char* BAD_CONTENT = "云端内容格式无效。";
constexpr const char* BAD_CARD = "云端卡牌格式无效。";
constexpr const char* BAD_STATE = "云端角色格式无效。";

// check indexes these members of a const record directly, which is valid only when they exist.
bool complete(const Json& data) {
  for (const char* key : {"catalog", "economy", "station_config", "state"}) {
    if (!get_object(data, key)) return false;
  }
  return true;
}

bool catalog_shape(const Json& catalog) {
  return get_array(catalog, "cards") && get_array(catalog, "recipes") &&
         get_object(catalog, "buy_prices") && get_array(catalog, "collection_cards") &&
         get_object(catalog, "gacha_pool");
}

bool card_map(const Json& catalog, CardIndex& cards) {
  cards.reserve(catalog["cards"].size());
  for (const auto& card : catalog["cards"]) {
    auto id = get_text(card, "id");
    const Json* value = find(card, "value");
    if (!id || !get_text(card, "name") || !value || !is_natural(*value)) return false;
    cards.put(*id, card);
  }
  return true;
}

// Every card of the new map gets an inventory entry, 0 where the state had none.
void add_missing_cards(Json& inventory, const CardIndex& cards) {
  // The views point into the inventory's keys, so appending waits until all lookups are done.
  std::unordered_set<std::string_view> held;
  held.reserve(inventory.size());
  for (const auto& [id, count] : inventory.items()) held.insert(id);
  std::vector<const std::string*> missing;
  for (const auto& entry : cards)
    if (!held.contains(entry.id)) missing.push_back(&entry.id);
  for (const std::string* id : missing) append_new_member(inventory, *id, 0);
}

}  // namespace

Checked check(const Json& data, const CardIndex& known_cards, std::int64_t today, Held held) {
  Checked out;
  if (!complete(data)) return {INCOMPLETE, {}};
  Adopted& r = out.record;
  const Json& incoming = data["catalog"];
  // The content of a version is sent with every record: when it is what the model already holds
  // (and checked when it was adopted), it is neither copied nor checked again.
  r.catalog_kept = held.catalog && held.cards && identical(incoming, *held.catalog);
  if (!r.catalog_kept) {
    r.catalog = deep_copy(incoming);
    if (!catalog_shape(r.catalog)) return {BAD_CONTENT, {}};
    // Runs before card_map so that the index is built from normalised cards.
    FoilPatterns::normalize_names(r.catalog);
    if (!card_map(r.catalog, r.cards)) return {BAD_CARD, {}};
    if (std::string error = packaged::check_sets(r.catalog, r.cards); !error.empty()) {
      return {error, {}};
    }
  }
  const Json& catalog = r.catalog_kept ? *held.catalog : r.catalog;
  auto state = read_player_state(data["state"], known_cards, today);
  const Json* price = find(data, "pack_price");
  if (!state || !price || !is_natural(*price)) return {BAD_STATE, {}};

  r.state = std::move(*state);
  // read_player_state has added only the ids of `known_cards`; a card that is new in this record's
  // catalog gets its 0 here.
  add_missing_cards(r.state["inventory"], r.catalog_kept ? *held.cards : r.cards);
  FoilPatterns::normalize_names(r.state);
  r.economy = deep_copy(data["economy"]);
  // The catalog decides these two members: whatever the economy sent under the same keys is
  // replaced. shop_rules reads its prices from here.
  r.economy["buy_prices"] = catalog["buy_prices"];
  r.economy["collection_cards"] = catalog["collection_cards"];
  r.station_config = deep_copy(data["station_config"]);
  r.pool = catalog["gacha_pool"];
  r.pack_price = static_cast<std::int64_t>(price->get<double>());
  auto time = get_number(data, "server_time");
  // The time and the friend workshop are optional: a missing or non-finite time becomes 0 and a
  // missing workshop an empty object, without refusing the record.
  r.server_time = time && std::isfinite(*time) ? *time : 0.0;
  const Json* friends = get_object(data, "friend_workshop");
  r.friend_workshop = friends ? deep_copy(*friends) : Json::object();
  return out;
}

}  // namespace vaq::model::server_record
