#pragma once
// The bridge between the trial model (game_state) and the pure rules.

#include "model/game_state.h"
#include "model/rule_content.h"

namespace vaq::model {

// The model's catalog, cards, settings, pool and pattern list, by reference.
RuleContent content_of(const game_state& game);

}  // namespace vaq::model
