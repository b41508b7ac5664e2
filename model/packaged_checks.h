#pragma once
// The checks of the packaged data, in the order initialize runs them. Each returns the message
// of the first defect, or the empty text. The set checks also serve the server's catalog.

#include <string>

#include "model/card_index.h"
#include "model/json.h"

namespace vaq::model::packaged {

// Checks 3 to 6; fills `cards` with every card that passed, in catalog order.
std::string check_cards(const Json& catalog, CardIndex& cards);
// Checks 7 to 9, against `cards`.
std::string check_sets(const Json& catalog, const CardIndex& cards);
// Checks 10 to 12.
std::string check_recipes(const Json& catalog, const CardIndex& cards);
// Checks 13 to 19 on the economy settings (catalog prices and collection already copied in).
std::string check_economy(const Json& economy, const CardIndex& cards);
// Checks 21 to 23 on the station settings.
std::string check_station(const Json& station);
// Checks 24 to 26 on the catalog's gacha_pool; `pool` gets the pool (empty when absent).
std::string check_pool(const Json& catalog, const CardIndex& cards, Json& pool);

}  // namespace vaq::model::packaged
