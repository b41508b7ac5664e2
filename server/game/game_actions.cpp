/*
 * Adapts the model's rule calls to the server: an error becomes a Refusal, and a rule with nothing
 * to write gives back a copy of the state it was handed.
 */
#include "server/game/game_actions.h"

#include "model/game_rules.h"

namespace vaq::server {

Json brought_up_to_date(const Json& state, std::int64_t now)
{
    model::RuleResult r = model::game_rules::refresh(state, now);
    return r.write ? std::move(r.state) : state;
}

ActionOutcome run_game_action(const model::RuleContent& content, const Json& state, const std::string& action,
                              const Json& args, std::int64_t now, model::Rng& rng)
{
    // The pipeline runs a sync with an empty rule, so one arriving here is refused.
    if (action == "sync") return {Refusal::rule(model::game_rules::UNKNOWN_ACTION), {}};
    model::RuleResult r = model::game_rules::run_action(content, state, action, args, now, rng);
    if (!r.ok()) return {Refusal::rule(r.error), {}};
    return {std::nullopt, r.write ? std::move(r.state) : state};
}

}  // namespace vaq::server
