#pragma once
#include <cstdint>

#include "model/rng.h"
#include "model/rule_content.h"
#include "server/core/json.h"

namespace vaq::server {

// The first-craft bonus: every recipe that `next` has completed for the first time (new in the
// workshop's recipe book since `before`) adds one random recipe of the same set that the player
// has not unlocked yet, and records the event in workshop.recipe_rewards. Returns the events added.
int grant_first_craft_bonus(const model::RuleContent& content, const Json& before, Json& next, model::Rng& rng);

// True when `next` has completed a recipe that `before` had not.
bool has_new_discovery(const Json& before, const Json& next);

}  // namespace vaq::server
