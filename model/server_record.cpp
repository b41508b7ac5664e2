#include "model/server_record.h"

#include <cmath>

#include "model/foil_patterns.h"
#include "model/packaged_checks.h"
#include "model/player_state.h"

namespace vaq::model::server_record {
namespace {

constexpr const char* INCOMPLETE = "云端响应不完整，请重新同步。";
constexpr const char* BAD_CONTENT = "云端内容格式无效。";
constexpr const char* BAD_CARD = "云端卡牌格式无效。";
constexpr const char* BAD_STATE = "云端角色格式无效。";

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
  for (const auto& card : catalog["cards"]) {
    auto id = get_text(card, "id");
    const Json* value = find(card, "value");
    if (!id || !get_text(card, "name") || !value || !is_natural(*value)) return false;
    cards.put(*id, card);
  }
  return true;
}

}  // namespace

Checked check(const Json& data, const CardIndex& known_cards, std::int64_t today) {
  Checked out;
  if (!complete(data)) return {INCOMPLETE, {}};
  Adopted& r = out.record;
  r.catalog = deep_copy(data["catalog"]);
  if (!catalog_shape(r.catalog)) return {BAD_CONTENT, {}};
  FoilPatterns::normalize_names(r.catalog);
  if (!card_map(r.catalog, r.cards)) return {BAD_CARD, {}};
  if (std::string error = packaged::check_sets(r.catalog, r.cards); !error.empty()) {
    return {error, {}};
  }
  auto state = read_player_state(data["state"], known_cards, today);
  const Json* price = find(data, "pack_price");
  if (!state || !price || !is_natural(*price)) return {BAD_STATE, {}};

  r.state = std::move(*state);
  Json& inventory = r.state["inventory"];
  for (const auto& entry : r.cards) {
    if (!has(inventory, entry.id)) inventory[entry.id] = 0;
  }
  FoilPatterns::normalize_names(r.state);
  r.economy = deep_copy(data["economy"]);
  r.economy["buy_prices"] = r.catalog["buy_prices"];
  r.economy["collection_cards"] = r.catalog["collection_cards"];
  r.station_config = deep_copy(data["station_config"]);
  r.pool = r.catalog["gacha_pool"];
  r.pack_price = static_cast<std::int64_t>(price->get<double>());
  auto time = get_number(data, "server_time");
  r.server_time = time && std::isfinite(*time) ? *time : 0.0;
  const Json* friends = get_object(data, "friend_workshop");
  r.friend_workshop = friends ? deep_copy(*friends) : Json::object();
  return out;
}

}  // namespace vaq::model::server_record
