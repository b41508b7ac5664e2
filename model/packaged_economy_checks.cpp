/*
 * Validates the economy settings against the card index and returns the first defect found.
 * check_economy tests the required amounts first, then the optional foil rewards, then shop prices
 * and collection cards.
 */
#include <unordered_set>

#include "model/packaged_checks.h"

namespace vaq::model::packaged {
namespace {

bool natural_at(const Json& record, const char* key) {
  const Json* value = find(record, key);
  return value && is_natural(*value);
}

std::string check_foil_rewards(const Json& economy) {
  const Json* reward = find(economy, "foil_collection_reward");
  const Json* rewards = find(economy, "foil_collection_rewards");
  // Both settings are optional, and a null pointer here means absent, which passes. The keys of
  // the rewards record are not compared with any set list.
  if ((reward && !is_natural(*reward)) || (rewards && !rewards->is_object())) {
    return "镭射收录奖励配置无效。";
  }
  if (rewards) {
    for (const auto& [set, value] : rewards->items()) {
      if (!is_natural(value)) return "镭射收录奖励配置无效。";
    }
  }
  return {};
}

std::string check_shop_and_collection(const Json& economy, const CardIndex& cards) {
  const Json* prices = get_object(economy, "buy_prices");
  const Json* members = get_array(economy, "collection_cards");
  if (!prices || !members) return "定型屋或收录配置无效。";
  for (const auto& [card, price] : prices->items()) {
    // A price of 0 passes; a price for a card outside the index does not.
    if (!cards.contains(card) || !is_natural(price)) return "购买价格无效。";
  }
  std::unordered_set<std::string> seen;
  for (const auto& member : *members) {
    // is_string has to come first, because get_ref throws on a value of another type. A failed
    // insert means the card was listed before.
    if (!member.is_string() || !cards.contains(member.get_ref<const std::string&>()) ||
        !seen.insert(member.get<std::string>()).second) {
      return "收录卡牌配置无效。";
    }
  }
  if (members->empty()) return "收录至少需要一种卡牌。";
  return {};
}

}  // namespace

std::string check_economy(const Json& economy, const CardIndex& cards) {
  if (!natural_at(economy, "initial_coins") || !natural_at(economy, "craft_fee") ||
      !natural_at(economy, "collection_reward")) {
    return "经济配置无效。";
  }
  std::string error = check_foil_rewards(economy);
  if (!error.empty()) return error;
  return check_shop_and_collection(economy, cards);
}

}  // namespace vaq::model::packaged
