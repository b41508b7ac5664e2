/*
 * Checks and fills duel decks, comparing cards by base id so that a foil and its normal card count
 * once. valid_deck judges a finished deck against the eligible ids, while quick_deck makes one
 * from them that may still be too short to be valid.
 */
#include "model/duel_deck.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/rule_values.h"

namespace vaq::model::dream_cards {

std::string base_id(std::string_view id, const FoilPatterns& foils) { return foils.base_id(id); }

std::int64_t distinct_count(const Json& ids, const FoilPatterns& foils) {
  if (!ids.is_array()) return 0;
  std::unordered_set<std::string> bases;
  for (const auto& id : ids) bases.insert(foils.base_id(rules::as_text(id)));
  return static_cast<std::int64_t>(bases.size());
}

bool valid_deck(const Json& ids, const Json& eligible, const FoilPatterns& foils) {
  if (!ids.is_array() || ids.size() != DECK_SIZE || !eligible.is_array()) return false;
  // Catches a card paired with its own foil: 15 ids with only 14 bases fail here.
  if (distinct_count(ids, foils) != static_cast<std::int64_t>(DECK_SIZE)) return false;
  std::unordered_set<std::string> allowed;
  for (const auto& id : eligible) allowed.insert(rules::as_text(id));
  for (const auto& id : ids) {
    // Eligibility goes by the full id, so an eligible normal card does not admit its foil.
    if (!allowed.contains(rules::as_text(id))) return false;
  }
  return true;
}

Json quick_deck(const Json& eligible, const FoilPatterns& foils) {
  std::vector<std::string> chosen;
  std::unordered_map<std::string, std::size_t> place;
  if (eligible.is_array()) {
    for (const auto& value : eligible) {
      std::string id = rules::as_text(value);
      std::string base = foils.base_id(id);
      auto found = place.find(base);
      if (found == place.end()) {
        place.emplace(base, chosen.size());
        chosen.push_back(id);
      } else if (foil_patterns::is_foil_id(id)) {
        // The foil takes over the slot, so the order stays: A, B, foil of A gives foil of A, B.
        // With several foils of one base the last wins.
        chosen[found->second] = id;
      }
    }
  }
  Json deck = Json::array();
  // The cut comes after the whole list is read, so a foil late in the list can still improve an
  // early slot.
  for (std::size_t i = 0; i < chosen.size() && i < DECK_SIZE; ++i) deck.push_back(chosen[i]);
  return deck;
}

}  // namespace vaq::model::dream_cards
