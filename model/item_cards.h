#pragma once
// Item cards in crafts. A craft of one card with one or two "shine" items (three cards in all)
// needs no recipe: it yields the same card again with a higher chance to turn foil. The recipe
// is derived on the fly, here, by the workshop rules and by the workshop page's preview.

#include "model/card_index.h"
#include "model/foil_patterns.h"
#include "model/json.h"

namespace vaq::model::item_cards {

inline constexpr double SHINE_BASE_SECONDS = 7200.0;

// The derived shine recipe of `materials` (card id → quantity), or an empty record.
Json shine_recipe(const Json& materials, const CardIndex& cards, const FoilPatterns& foils);

}  // namespace vaq::model::item_cards
