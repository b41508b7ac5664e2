#pragma once
// The material rows a player places in each workshop slot before crafting. The drafts map is
// held by the shell so that it survives page rebuilds: slot number (as text) → list of rows; a
// row is an empty record or {id, qty}. Every operation changes the given map in place.

#include <cstdint>
#include <string_view>

#include "model/json.h"

namespace vaq::model::workshop_drafts {

inline constexpr std::size_t DEFAULT_ROWS = 3;
// `fill` makes one row per unit; a recipe asking for more units than this is cut here, so a
// server recipe of absurd quantities cannot make the page build millions of rows.
inline constexpr std::int64_t MAX_FILL_ROWS = 100;

// The slot's rows; a slot without a list first gets three empty rows.
Json& rows(Json& drafts, std::int64_t slot);
// Card id → summed qty of the slot's non-empty rows.
Json materials(Json& drafts, std::int64_t slot);
// Held count of `id` less what every row of every slot holds of it, leaving out row `index` of
// `slot`; never below 0.
std::int64_t available(const Json& inventory, Json& drafts, std::string_view id,
                       std::int64_t slot, std::int64_t index);
// Sets row `index` of the slot to {id, qty}; false, with nothing changed, when the row does not
// exist, qty is below 1 or fewer than qty are available.
bool choose(const Json& inventory, Json& drafts, std::int64_t slot, std::int64_t index,
            std::string_view id, std::int64_t qty = 1);
// One {id, qty 1} row per unit of every input, in order, then empty rows up to three.
void fill(Json& drafts, std::int64_t slot, const Json& inputs);

}  // namespace vaq::model::workshop_drafts
