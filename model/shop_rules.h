#pragma once
// The mint shop ("定型屋"), decomposing a card into memory fragments, and renaming the player.
//
// How to call: pure rules (model/rule_content.h), e.g.
//   RuleResult r = shop_rules::buy(content, stored_state, card_id, rng);
// `buy` sets `last_obtained` to the card minted; the others draw nothing.

#include <string>

#include "model/rng.h"
#include "model/rule_content.h"

namespace vaq::model::shop_rules {

// Mints one copy of a shop card for its price in `economy.buy_prices`.
RuleResult buy(const RuleContent& content, const Json& state, const std::string& id, Rng& rng);
// One copy of a catalog card becomes its face value in coins.
RuleResult sell(const RuleContent& content, const Json& state, const std::string& id);
// Trimmed, 1 to 16 characters, no line breaks.
RuleResult rename_player(const Json& state, const std::string& name);

}  // namespace vaq::model::shop_rules
