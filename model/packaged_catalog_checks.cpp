/*
 * Validates the cards, sets and recipes of a catalog, stopping at the first defect. check_cards
 * fills the card index that the other two look ids up in, so it has to run before them. Ids
 * already met are collected in a set that lives for one pass over a list, which is how repeats are
 * found.
 */
#include <unordered_set>

#include "model/packaged_checks.h"

namespace vaq::model::packaged {
namespace {

bool is_catalog_card(const Json& id, const CardIndex& cards) {
  return id.is_string() && cards.contains(id.get_ref<const std::string&>());
}

std::string check_set(const Json& set, std::unordered_set<std::string>& seen,
                      const CardIndex& cards) {
  auto id = get_text(set, "id");
  // has must come before set["reward"]: on a const record, operator[] requires the key to exist.
  if (!id || seen.count(*id) || !get_text(set, "name") || !get_array(set, "cards") ||
      !has(set, "reward") || !is_natural(set["reward"])) {
    return "卡组配置无效。";
  }
  seen.insert(*id);
  std::unordered_set<std::string> members;
  for (const auto& member : set["cards"]) {
    // The catalog test also proves that the member is text, which the get after it relies on.
    // `members` is local to one set, so two sets may share a card.
    if (!is_catalog_card(member, cards) || !members.insert(member.get<std::string>()).second) {
      return "回响成员无效或重复。";
    }
  }
  return {};
}

std::string check_recipe(const Json& recipe, std::unordered_set<std::string>& seen,
                         const CardIndex& cards) {
  auto id = get_text(recipe, "id");
  if (!id || !get_text(recipe, "output") || !get_object(recipe, "materials")) {
    return "合成配方字段无效。";
  }
  const Json& materials = recipe["materials"];
  if (seen.count(*id) || !is_catalog_card(recipe["output"], cards) || materials.empty()) {
    return "合成配方无效。";
  }
  seen.insert(*id);
  for (const auto& [card, quantity] : materials.items()) {
    // is_natural lets 0 through, so zero quantities are refused separately; 1 is the least
    // accepted.
    if (!cards.contains(card) || !is_natural(quantity) || quantity.get<double>() == 0.0) {
      return "配方材料无效。";
    }
  }
  return {};
}

}  // namespace

std::string check_cards(const Json& catalog, CardIndex& cards) {
  if (!get_array(catalog, "cards") || !get_array(catalog, "recipes")) {
    return "卡牌与配方必须是列表。";
  }
  cards.reserve(catalog["cards"].size());
  for (const auto& card : catalog["cards"]) {
    auto id = get_text(card, "id");
    if (!id || cards.contains(*id)) return "卡牌 ID 无效或重复。";
    if (!get_text(card, "name") || !has(card, "value") || !is_natural(card["value"])) {
      return "卡牌字段无效。";
    }
    // Stored only after its fields pass, so on an error `cards` holds just the cards before the
    // defective one.
    cards.put(*id, card);
  }
  if (cards.empty()) return "至少需要一张卡牌。";
  return {};
}

std::string check_sets(const Json& catalog, const CardIndex& cards) {
  const Json* sets = find(catalog, "sets");
  if (!sets) return {};
  // A catalog may leave sets out, but a list that is present must not be empty.
  if (!sets->is_array() || sets->empty()) return "卡组列表不能为空。";
  std::unordered_set<std::string> seen;
  for (const auto& set : *sets) {
    std::string error = check_set(set, seen, cards);
    if (!error.empty()) return error;
  }
  return {};
}

std::string check_recipes(const Json& catalog, const CardIndex& cards) {
  const Json* recipes = get_array(catalog, "recipes");
  // Unlike sets, recipes are required, though an empty list passes.
  if (!recipes) return "卡牌与配方必须是列表。";
  std::unordered_set<std::string> seen;
  for (const auto& recipe : *recipes) {
    std::string error = check_recipe(recipe, seen, cards);
    if (!error.empty()) return error;
  }
  return {};
}

}  // namespace vaq::model::packaged
