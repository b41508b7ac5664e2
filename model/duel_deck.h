#pragma once
// The duel deck rule ("梦境对战"): decks of 15 cards, each a different card, where a normal card
// and its foil versions count as one card; and the editor's quick fill, which prefers foils.
// Ids are taken as text; lists are JSON lists of ids.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/foil_patterns.h"
#include "model/json.h"

namespace vaq::model::dream_cards {

inline constexpr std::size_t DECK_SIZE = 15;

std::string base_id(std::string_view id, const FoilPatterns& foils);
// The number of different base ids among `ids`.
std::int64_t distinct_count(const Json& ids, const FoilPatterns& foils);
// Exactly 15 ids with 15 different base ids, every one of them in `eligible`.
bool valid_deck(const Json& ids, const Json& eligible, const FoilPatterns& foils);
// One id per base card in the order bases first appear, a later foil id taking its base's
// place; the first 15.
Json quick_deck(const Json& eligible, const FoilPatterns& foils);

}  // namespace vaq::model::dream_cards
