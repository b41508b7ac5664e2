/*
 * Recognises a material map that combines shine cards with copies of one base card and builds the
 * craft recipe for it. A single pass over the map gathers totals, bonus and target, and the record
 * is then made from the map folded to base ids. An empty object means that the materials form no
 * such recipe.
 */
#include "model/item_cards.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/rule_values.h"

namespace vaq::model::item_cards {
namespace {

std::int64_t quantity_of(const Json& value) {
  auto number = number_of(value);
  return number ? rules::trunc_whole(*number) : 0;
}

bool is_shine(const Json* card) {
  const Json* effect = card ? get_object(*card, "item_effect") : nullptr;
  return effect && get_text(*effect, "kind", "") == "shine";
}

// "shine", then ":id=quantity" for every folded base id in ascending character order.
std::string recipe_id(const Json& folded) {
  std::vector<std::pair<std::string, std::int64_t>> entries;
  for (const auto& [id, quantity] : folded.items()) entries.emplace_back(id, quantity_of(quantity));
  // Sorting makes the id independent of the order in which the materials were given.
  std::sort(entries.begin(), entries.end());
  std::string id = "shine";
  for (const auto& [base, quantity] : entries) id += ":" + base + "=" + std::to_string(quantity);
  return id;
}

}  // namespace

// With s1 a shine card, {"c7": 1, "foil:c7": 1, "s1": 1} folds to c7=2 and s1=1, giving the id
// "shine:c7=2:s1=1" and the output "c7".
Json shine_recipe(const Json& materials, const CardIndex& cards, const FoilPatterns& foils) {
  if (!materials.is_object()) return Json::object();
  std::int64_t total = 0;
  std::int64_t shines = 0;
  double bonus = 0.0;
  std::string target;
  Json parents = Json::object();
  for (const auto& [id, value] : materials.items()) {
    std::int64_t quantity = quantity_of(value);
    total += quantity;
    const Json* card = cards.find(id);
    if (is_shine(card)) {
      shines += quantity;
      bonus += rules::finite_or(card->at("item_effect"), "amount", 0.0) * static_cast<double>(quantity);
      continue;
    }
    // A card without `base_id`, or an id not in the index, counts as its own base.
    std::string base = card ? get_text(*card, "base_id", id) : id;
    if (!target.empty() && base != target) return Json::object();
    target = base;
    // Keeps the unfolded id, so `parents` still tells foil copies from normal ones.
    parents[id] = quantity;
  }
  // Exactly three cards in all, so one shine goes with two parents and two shines with one.
  if (total != 3 || shines < 1 || shines > 2 || target.empty()) return Json::object();
  Json folded = foils.normalized(materials);
  return Json{{"id", recipe_id(folded)},
              {"output", target},
              {"materials", folded},
              {"base_seconds", static_cast<std::int64_t>(SHINE_BASE_SECONDS)},
              {"shine_bonus_ppm", number_value(bonus)},
              {"parents", std::move(parents)}};
}

}  // namespace vaq::model::item_cards
