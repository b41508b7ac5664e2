/*
 * Buying, selling and renaming follow one path: test the given state, refuse with a message, or
 * edit a deep copy and return it as the next state. Buy prices come from the economy and sale
 * values from the catalog's card. Only buy draws from the generator, and only once price and coins
 * have passed, so a refusal leaves it where it was.
 */
#include "model/shop_rules.h"

#include "model/player_state.h"
#include "model/rule_values.h"
#include "model/station_rules.h"
#include "model/text.h"

namespace vaq::model::shop_rules {
namespace {

// The shop price of `id`, or -1. A price that is not natural, or a card the catalog does not
// list, is no offer: minting it would make coins fractional or a card that does not exist.
std::int64_t shop_price(const RuleContent& content, const std::string& id) {
  const Json* prices = get_object(content.economy, "buy_prices");
  const Json* price = prices ? find(*prices, id) : nullptr;
  if (!price || !content.cards.contains(id)) return -1;
  // A price of 0 is a valid offer, which is why -1 marks none and buy tests for below 0.
  return rules::natural_value(*price);
}

bool has_line_break(const std::string& text) {
  return text.find('\n') != std::string::npos || text.find('\r') != std::string::npos;
}

}  // namespace

RuleResult buy(const RuleContent& content, const Json& state, const std::string& id, Rng& rng) {
  std::int64_t price = shop_price(content, id);
  if (price < 0) return RuleResult::refuse("这张卡不在定型屋中。");
  std::int64_t coins = get_int(state, "coins", 0);
  if (coins < price) return RuleResult::refuse(rules::format("金币不足，需要 %d 金币。", price));
  Json next = deep_copy(state);
  next["coins"] = coins - price;
  std::string minted = station_rules::mint(content, id, 0, rng);
  // The id that mint returns is counted and reported, not the requested one, as the two need not
  // be equal.
  rules::add_count(next["inventory"], minted, 1);
  next["last_obtained"] = Json::array({minted});
  return RuleResult::next(std::move(next));
}

RuleResult sell(const RuleContent& content, const Json& state, const std::string& id) {
  const Json* card = content.cards.find(id);
  const Json* inventory = get_object(state, "inventory");
  // The count must be at least 1 here, since add_count would go below 0.
  if (!card || !inventory || rules::count_in(*inventory, id) < 1) {
    return RuleResult::refuse("没有可分解的卡牌。");
  }
  Json next = deep_copy(state);
  rules::add_count(next["inventory"], id, -1);
  // A card whose value is missing or not natural is still removed, but pays 0 coins.
  next["coins"] = get_int(state, "coins", 0) + rules::natural_or(*card, "value", 0);
  return RuleResult::next(std::move(next));
}

RuleResult rename_player(const Json& state, const std::string& name) {
  std::string trimmed = text::trim(name);
  // Tests and stores the trimmed name, so outer blanks do not count towards the 16.
  if (trimmed.empty() || text::length(trimmed) > PLAYER_NAME_MAX || has_line_break(trimmed)) {
    return RuleResult::refuse("玩家名需要 1～16 个字符。");
  }
  Json next = deep_copy(state);
  next["player_name"] = trimmed;
  return RuleResult::next(std::move(next));
}

}  // namespace vaq::model::shop_rules
