/*
 * Completes a card list with a variant for each pairing of a plain card and a foil pattern. An
 * index from id to position tells whether a variant exists already, and so whether it is touched
 * up or built from its base card. New variants wait in a second list until the walk is over, so
 * the card list does not grow while it is being read.
 */
#include "content/foil_expansion.h"

#include <map>
#include <vector>

namespace vaq::content {

std::string variant_id(const std::string& base, const std::string& pattern) {
  if (pattern == "rainbow") return "foil:" + base;
  return "foil:" + pattern + ":" + base;
}

void expand_catalog(Json& catalog, const Json& patterns) {
  if (!catalog.is_object() || !catalog.contains("cards") || !catalog["cards"].is_array()) return;
  Json& cards = catalog["cards"];
  std::map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (cards[i].is_object() && cards[i].contains("id") && cards[i]["id"].is_string())
      index[cards[i]["id"].get<std::string>()] = i;
  }
  const std::size_t listed = cards.size();
  std::vector<Json> appended;
  for (std::size_t i = 0; i < listed; ++i) {
    const Json base = cards[i];
    if (!base.is_object() || !base.contains("id") || !base["id"].is_string()) continue;
    // Foil cards are no base for further variants.
    if (base.contains("foil") && base["foil"] == true) continue;
    const std::string base_id = base["id"].get<std::string>();
    for (const Json& pattern : patterns) {
      if (!pattern.is_object() || !pattern.contains("id") || !pattern["id"].is_string()) continue;
      const std::string pattern_id = pattern["id"].get<std::string>();
      const std::string id = variant_id(base_id, pattern_id);
      if (auto it = index.find(id); it != index.end()) {
        // Positions run on from the card list into the waiting list: with 10 listed cards, index
        // 12 means appended[2].
        Json& existing = it->second < listed ? cards[it->second] : appended[it->second - listed];
        existing["foil_pattern"] = pattern_id;
        if (base.contains("name")) existing["name"] = base["name"];
        continue;
      }
      Json variant = base;
      variant["id"] = id;
      variant["base_id"] = base_id;
      variant["foil"] = true;
      variant["foil_pattern"] = pattern_id;
      index[id] = listed + appended.size();
      appended.push_back(std::move(variant));
    }
  }
  for (Json& card : appended) cards.push_back(std::move(card));
}

}  // namespace vaq::content
