/*
 * Validates the station numbers and the card pool, returning the first defect as text. check_pool
 * also hands back a copy of the pool with whole weights stored as integers.
 */
#include <cmath>

#include "model/packaged_checks.h"

namespace vaq::model::packaged {

std::string check_station(const Json& station) {
  // Must precede the reads below, which need all these keys to exist as numbers.
  for (const char* key : {"cards_per_pack", "base_price", "price_cap", "daily_demo_packs"}) {
    const Json* value = find(station, key);
    if (!value || !is_natural(*value)) return std::string("车站数值无效：") + key;
  }
  double per_pack = station["cards_per_pack"].get<double>();
  double base_price = station["base_price"].get<double>();
  double price_cap = station["price_cap"].get<double>();
  // A cap equal to the base price is accepted.
  if (per_pack < 1 || per_pack > 100 || base_price < 1 || price_cap < base_price) {
    return "卡包张数或价格范围无效。";
  }
  // Fractions such as 1.5 are allowed, and so are both ends, 1 and 10.
  const Json* multiplier = find(station, "price_multiplier");
  if (!multiplier || !is_finite_number(*multiplier) || multiplier->get<double>() < 1.0 ||
      multiplier->get<double>() > 10.0) {
    return "卡包涨价倍率须为 1～10。";
  }
  return {};
}

std::string check_pool(const Json& catalog, const CardIndex& cards, Json& pool) {
  const Json* source = find(catalog, "gacha_pool");
  pool = Json::object();
  if (!source) return {};
  if (!source->is_object()) return "卡池格式无效。";
  pool = *source;
  double total = 0;
  for (const auto& [card, weight] : source->items()) {
    if (!cards.contains(card) || !is_natural(weight) || weight.get<double>() < 1.0) {
      return "卡池 ID 或权重无效。";
    }
    total += weight.get<double>();
  }
  // Weights can pass singly and still fail together: two of 600,000,000 make 1,200,000,000, above
  // NATURAL_MAX.
  if (total > NATURAL_MAX) return "卡池总权重过大。";
  for (auto& [card, weight] : pool.items()) make_whole(weight);
  return {};
}

}  // namespace vaq::model::packaged
