/*
 * Applies the ticket station's actions to a copy of the stored state and works out prices, card
 * draws and foil rolls. Claiming, buying and opening share one path: day_reset yields a separate
 * station, the checks refuse before anything is drawn, and the changed station is moved into a
 * deep copy of the state. The caller's state is not written to, so a refusal has nothing to undo.
 * The pool total and the draw weigh entries with the same function, which keeps the empty-pool
 * check and the draw in agreement.
 */
#include "model/station_rules.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "model/daily_clock.h"
#include "model/player_state.h"
#include "model/rule_values.h"

namespace vaq::model::station_rules {
namespace {

// A pool entry counts only with a natural weight of at least 1 and a card the catalog lists,
// so a draw never yields a card that does not exist.
std::int64_t usable_weight(const RuleContent& content, const std::string& id, const Json& weight) {
  std::int64_t w = rules::natural_value(weight);
  if (w < 1 || !content.cards.contains(id)) return 0;
  return w;
}

Json& station_of(Json& state) { return state["station"]; }

// The pool's usable entries in file order, weighed once for all draws of a trip.
struct PoolDraw {
  // Points at keys inside content.pool, so the pool must outlive this object and stay unchanged
  // while it is in use.
  std::vector<std::pair<const std::string*, std::int64_t>> entries;
  std::int64_t total = 0;

  explicit PoolDraw(const RuleContent& content) {
    if (!content.pool.is_object()) return;
    for (const auto& [id, weight] : content.pool.items()) {
      std::int64_t w = usable_weight(content, id, weight);
      if (w == 0) continue;
      entries.emplace_back(&id, w);
      total += w;
    }
  }

  // One roll from 1 to the total; the first entry at which the roll reaches 0 or less.
  const std::string* draw(Rng& rng) const {
    // Returns before touching the generator, since a range from 1 to 0 has no value to roll.
    if (total == 0) return nullptr;
    std::int64_t roll = rng.randi_range(1, total);
    // With weights 3 and 5 the total is 8: rolls 1 to 3 give the first entry. A roll of 4 leaves 1
    // after the first and -4 after the second, so it gives the second.
    for (const auto& [id, weight] : entries) {
      roll -= weight;
      if (roll <= 0) return id;
    }
    return nullptr;
  }
};

}  // namespace

Json day_reset(const Json& state, std::int64_t today) {
  const Json* stored = get_object(state, "station");
  Json station = stored ? deep_copy(*stored) : fresh_station(today);
  // Strictly later, so a second call on the same day changes nothing. Stored day 10 with 4 bought
  // becomes day 11 with 0 bought, while `packs` keeps its count.
  if (today > get_int(station, "day", 0)) {
    station["day"] = today;
    station["claimed"] = false;
    station["purchased"] = 0;
  }
  return station;
}

std::int64_t ticket_price(const Json& station_config, std::int64_t purchased) {
  double base = rules::finite_or(station_config, "base_price", 1.0);
  double multiplier = rules::finite_or(station_config, "price_multiplier", 1.0);
  double cap = rules::finite_or(station_config, "price_cap", base);
  // A negative count is priced like 0. The limit also bounds the exponent, so a huge count cannot
  // drive the power further.
  std::int64_t steps = std::clamp<std::int64_t>(purchased, 0, PRICE_STEPS);
  double raised = base * std::pow(multiplier, static_cast<double>(steps));
  // fmin ignores a NaN operand, so a base of 0 times an infinite power falls back to the cap. With
  // base 10, multiplier 1.5, 3 bought and a cap of 50, 33.75 is rounded up to 34.
  double price = std::fmin(cap, raised);
  return std::clamp<std::int64_t>(rules::ceil_whole(price), 0,
                                  static_cast<std::int64_t>(NATURAL_MAX));
}

std::int64_t pack_price(const RuleContent& content, const Json& state, std::int64_t now) {
  // Resets a copy only, so asking for the price stores nothing. buy_pack computes its price the
  // same way, so both agree for the same state and day.
  Json station = day_reset(state, daily_clock::day(now));
  return ticket_price(content.station_config, get_int(station, "purchased", 0));
}

std::int64_t pool_total(const RuleContent& content) {
  std::int64_t total = 0;
  if (!content.pool.is_object()) return 0;
  for (const auto& [id, weight] : content.pool.items()) total += usable_weight(content, id, weight);
  return total;
}

std::int64_t cards_per_pack(const Json& station_config) {
  return std::clamp<std::int64_t>(rules::whole_or(station_config, "cards_per_pack", 1), 1, 100);
}

std::int64_t foil_chance_ppm(const Json& economy) {
  return rules::whole_or(economy, "foil_chance_ppm", DEFAULT_FOIL_CHANCE_PPM);
}

RuleResult claim_demo_packs(const RuleContent& content, const Json& state, std::int64_t now) {
  Json station = day_reset(state, daily_clock::day(now));
  if (get_bool(station, "claimed", false)) return RuleResult::refuse("今日试玩赠包已领取。");
  // A negative setting counts as 0, so claiming cannot take tickets away. The claim is still
  // marked as used when the gift is 0.
  std::int64_t gift = std::max<std::int64_t>(
      0, rules::whole_or(content.station_config, "daily_demo_packs", 0));
  station["claimed"] = true;
  station["packs"] = get_int(station, "packs", 0) + gift;
  Json next = deep_copy(state);
  station_of(next) = std::move(station);
  return RuleResult::next(std::move(next));
}

RuleResult buy_pack(const RuleContent& content, const Json& state, std::int64_t expected_price,
                    std::int64_t now, std::optional<std::int64_t> price) {
  // Refused up front so that no coins go into tickets that open_pack would turn down for the same
  // reason.
  if (pool_total(content) == 0) return RuleResult::refuse("卡池为空，暂时无法购买。");
  Json station = day_reset(state, daily_clock::day(now));
  std::int64_t cost =
      price ? *price : ticket_price(content.station_config, get_int(station, "purchased", 0));
  // Catches a price that moved after it was shown, for example through another purchase or the
  // turn of the day.
  if (expected_price >= 0 && cost != expected_price) {
    return RuleResult::refuse("卡包价格已变化，请重新确认。");
  }
  std::int64_t coins = get_int(state, "coins", 0);
  if (coins < cost) return RuleResult::refuse(rules::format("金币不足，购买卡包需要 %d 金币。", cost));
  station["packs"] = get_int(station, "packs", 0) + 1;
  // Raises the next price even when `price` replaced the computed one for this purchase.
  station["purchased"] = get_int(station, "purchased", 0) + 1;
  Json next = deep_copy(state);
  next["coins"] = coins - cost;
  station_of(next) = std::move(station);
  return RuleResult::next(std::move(next));
}

bool valid_trip_count(std::int64_t count) { return count == 1 || count == 10; }

RuleResult open_pack(const RuleContent& content, const Json& state, std::int64_t count,
                     std::int64_t now, Rng& rng) {
  if (!valid_trip_count(count)) return RuleResult::refuse("旅行次数无效。");
  if (pool_total(content) == 0) return RuleResult::refuse("卡池为空，暂时无法开包。");
  Json station = day_reset(state, daily_clock::day(now));
  std::int64_t packs = get_int(station, "packs", 0);
  if (packs < count) {
    return RuleResult::refuse(rules::format("车票不足，本次旅行需要 %d 张车票。", count));
  }
  station["packs"] = packs - count;
  // Counts tickets used, not cards drawn.
  station["opened"] = get_int(station, "opened", 0) + count;
  Json last = Json::array();
  Json next = deep_copy(state);
  PoolDraw pool(content);
  // Gains are summed first: the inventory is an ordered record with linear lookups.
  std::map<std::string, std::int64_t> gained;
  std::int64_t draws = cards_per_pack(content.station_config) * count;
  for (std::int64_t i = 0; i < draws; ++i) {
    // The pointer is not null here: pool_total was above 0 and PoolDraw weighs the same entries.
    // Each card takes its pool roll first and its foil roll next, so changing this order changes
    // what a given generator state yields.
    std::string minted = mint(content, *pool.draw(rng), 0, rng);
    // Must come before the move below, which leaves `minted` without a dependable value.
    ++gained[minted];
    last.push_back(std::move(minted));
  }
  Json& inventory = next["inventory"];
  for (const auto& [id, amount] : gained) rules::add_count(inventory, id, amount);
  station["last"] = std::move(last);
  station_of(next) = std::move(station);
  return RuleResult::next(std::move(next));
}

std::string draw(const RuleContent& content, Rng& rng) {
  // The temporary PoolDraw is gone after this line, but the pointer leads to a key of content.pool
  // and stays valid.
  const std::string* id = PoolDraw(content).draw(rng);
  return id ? *id : std::string();
}

std::string mint(const RuleContent& content, std::string_view id, std::int64_t bonus, Rng& rng) {
  // The bonus is added in parts per million. After clamping, 0 can never hit and PPM always does,
  // because the roll runs from 0 to PPM - 1. A chance of 1000 hits on rolls 0 to 999.
  std::int64_t chance = std::clamp<std::int64_t>(foil_chance_ppm(content.economy) + bonus, 0, PPM);
  std::int64_t roll = rng.randi_range(0, PPM - 1);
  const auto& patterns = content.foils.ids();
  // With no pattern at all there is nothing to turn into, and no second draw to make.
  if (roll >= chance || patterns.empty()) return std::string(id);
  auto index = rng.randi_range(0, static_cast<std::int64_t>(patterns.size()) - 1);
  std::string variant = FoilPatterns::variant_id(id, patterns[static_cast<std::size_t>(index)]);
  // A hit on a pattern this card has no variant for gives the normal card, with both draws already
  // spent.
  if (content.cards.contains(variant)) return variant;
  return std::string(id);
}

std::string inherit_mint(const RuleContent& content, std::string_view id, const Json& materials,
                         std::int64_t bonus, Rng& rng) {
  std::int64_t total = 0;
  if (materials.is_object()) {
    for (const auto& [card, quantity] : materials.items()) {
      total += std::max<std::int64_t>(0, rules::natural_value(quantity));
    }
  }
  // No parent to inherit from: the output is minted like any other card gained.
  if (total == 0) return mint(content, id, bonus, rng);
  std::int64_t pick = rng.randi_range(0, total - 1);
  for (const auto& [card, quantity] : materials.items()) {
    // The pick starts at 0, so an entry wins when the rest drops below 0, not at 0. With
    // quantities 2 and 1, picks 0 and 1 choose the first card and pick 2 the second.
    pick -= std::max<std::int64_t>(0, rules::natural_value(quantity));
    if (pick >= 0) continue;
    const Json* parent = content.cards.find(card);
    // An unknown or normal parent leads to a fresh foil roll, which costs one or two more draws. A
    // foil parent skips that roll, and `bonus` plays no part.
    if (!parent || !get_bool(*parent, "foil", false)) return mint(content, id, bonus, rng);
    std::string pattern = get_text(*parent, "foil_pattern", DEFAULT_FOIL_PATTERN);
    std::string variant = FoilPatterns::variant_id(id, pattern);
    // A pattern the catalog does not list for this card gives the normal card.
    return content.cards.contains(variant) ? variant : std::string(id);
  }
  return std::string(id);
}

}  // namespace vaq::model::station_rules
