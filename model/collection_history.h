#pragma once
// Numbered snapshots of foil collections, kept per set in the player state's
// foil_collection_history. Collections made before snapshots existed are rebuilt, as "legacy"
// snapshots, from foil_collection_cards (the variants of the set's latest foil collection).

#include <cstdint>
#include <string>

#include "model/rule_content.h"

namespace vaq::model::collection_history {

// The snapshot of the set's foil collection `number`: the stored one (names normalised), a
// legacy one for the latest collection, or a stub without cards.
Json entry(const RuleContent& content, const Json& state, const std::string& set_id,
           std::int64_t number);

// Records a new foil collection of `chosen` (base id → variant id) into `next`; `current` is the
// state before the collection. A latest collection without its snapshot is kept as legacy first.
void append(const RuleContent& content, const Json& current, Json& next,
            const std::string& set_id, const Json& chosen, std::int64_t now);

}  // namespace vaq::model::collection_history
