#pragma once
// The workshop ("余忆台") module: the state and settings checks the save reader stands on.
// The timing and action rules live in workshop_rules.h, in the same namespace.

#include "model/json.h"

namespace vaq::model::workshop {

// level 1, next_id 1, no jobs, empty requests, nothing invested, nothing discovered.
Json fresh();
// The workshop settings check (data/workshop.json or the server's economy.workshop).
bool valid_config(const Json& cfg);
// The workshop state check, part of the save's reading rules.
bool valid_state(const Json& w);

}  // namespace vaq::model::workshop

namespace vaq::model {
// The model offers its rule module under this name too.
namespace Workshop = workshop;
}  // namespace vaq::model
