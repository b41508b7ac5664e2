/*
 * Turns the economy's price table into one page of shop offers. Prices are first joined with the
 * card catalog, then the model's set list decides which sets are offered and in what order, and
 * finally the current set and page are chosen. The result holds copies, so it does not follow
 * later price changes; price() reads the table anew.
 */
#include "features/collection/shop_offers.h"

#include <algorithm>
#include <cmath>

#include "model/json.h"

namespace vaq::features {

using vaq::model::Json;

namespace {

const Json* price_table(const vaq::model::game_state& game) {
  const auto it = game.economy.find("buy_prices");
  return it != game.economy.end() && it->is_object() ? &*it : nullptr;
}

// Rounds down, so 12.9 becomes 12; anything that is not a number counts as 0.
std::int64_t whole(const Json& value) {
  return value.is_number() ? static_cast<std::int64_t>(std::floor(value.get<double>())) : 0;
}

}  // namespace

std::int64_t shop_offers::price(const vaq::model::game_state& game, const std::string& id) {
  const Json* prices = price_table(game);
  if (!prices) return 0;
  const auto it = prices->find(id);
  return it == prices->end() ? 0 : whole(*it);
}

shop_offers shop_offers::of(const vaq::model::game_state& game, const std::string& wanted_set,
                            std::int64_t wanted_page) {
  shop_offers out;
  // Priced ids that are catalog cards with a set, in price-table order.
  std::vector<std::pair<std::string, offer>> priced;
  if (const Json* prices = price_table(game)) {
    for (const auto& [id, value] : prices->items()) {
      const Json* card = game.cards.find(id);
      if (!card) continue;
      const std::string set = vaq::model::get_text(*card, "set_id", "");
      if (set.empty()) continue;
      priced.push_back({set, offer{id, whole(value)}});
    }
  }
  const Json sets = game.card_sets();
  if (sets.is_array()) {
    for (const auto& set : sets) {
      const std::string id = vaq::model::get_text(set, "id", "");
      const bool offered =
          std::any_of(priced.begin(), priced.end(), [&](const auto& p) { return !id.empty() && p.first == id; });
      if (offered) out.sets.push_back({id, vaq::model::get_text(set, "name", id)});
    }
  }
  const bool known =
      std::any_of(out.sets.begin(), out.sets.end(), [&](const set_entry& s) { return s.id == wanted_set; });
  // A wanted set that offers nothing falls back to the first offered one.
  out.set_id = known ? wanted_set : (out.sets.empty() ? std::string() : out.sets.front().id);
  for (const auto& [set, o] : priced)
    if (!out.set_id.empty() && set == out.set_id) out.offers.push_back(o);
  // Rounds up: 13 offers make (13 + 5) / 6 = 3 pages, and a wanted page 7 becomes 2. No offers
  // still make one page, which keeps the clamp's upper bound at 0 or more.
  out.pages = std::max<int>(1, static_cast<int>((out.offers.size() + PAGE_SIZE - 1) / PAGE_SIZE));
  out.page = static_cast<int>(std::clamp<std::int64_t>(wanted_page, 0, out.pages - 1));
  return out;
}

std::string shop_offers::set_name() const {
  for (const auto& s : sets)
    if (s.id == set_id) return s.name;
  return "";
}

}  // namespace vaq::features
