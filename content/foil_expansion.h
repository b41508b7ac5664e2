#pragma once
// Card ids of foil variants and the completion of a catalog with them, as the game model does it.

#include <string>

#include "content/json.h"

namespace vaq::content {

// "foil:" + base for the default pattern, "foil:" + pattern + ":" + base otherwise.
std::string variant_id(const std::string& base, const std::string& pattern);
// Appends every missing foil variant to catalog.cards (a list); listed variants get their
// pattern and the base card's name only. `patterns` is the foil pattern list.
void expand_catalog(Json& catalog, const Json& patterns);

}  // namespace vaq::content
