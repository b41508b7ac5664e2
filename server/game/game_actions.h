#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "model/rng.h"
#include "model/rule_content.h"
#include "server/access/refusal.h"
#include "server/core/json.h"

namespace vaq::server {

// One card-economy action on a player state: the model's rule, or a refusal of its arguments.
struct ActionOutcome {
    std::optional<Refusal> refusal;  // 22P02 for mistyped arguments, P0001 for a rule refusal
    Json state;                      // the next state on success
};

ActionOutcome run_game_action(const model::RuleContent& content, const Json& state, const std::string& action,
                              const Json& args, std::int64_t now, model::Rng& rng);

// A stored state brought to `now` before any rule or reply (the model's refresh: the station's
// day reset and the workshop's settling).
Json brought_up_to_date(const Json& state, std::int64_t now);

}  // namespace vaq::server
