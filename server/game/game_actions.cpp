#include "server/game/game_actions.h"

#include "model/daily_clock.h"
#include "model/game_rules.h"
#include "model/station_rules.h"
#include "model/workshop_rules.h"

namespace vaq::server {

Json bring_up_to_date(const model::RuleContent&, const Json& state, std::int64_t now)
{
    Json next = state;
    next["station"] = model::station_rules::day_reset(state, model::daily_clock::day(now));
    if (next.contains("workshop") && next["workshop"].is_object())
        model::workshop::settle(next["workshop"], static_cast<double>(now));
    return next;
}

ActionOutcome run_game_action(const model::RuleContent& content, const Json& state, const std::string& action,
                              const Json& args, std::int64_t now, model::Rng& rng)
{
    if (action == "sync") return {Refusal::rule(model::game_rules::UNKNOWN_ACTION), {}};
    model::RuleResult r = model::game_rules::run_action(content, state, action, args, now, rng);
    if (!r.ok()) return {Refusal::rule(r.error), {}};
    return {std::nullopt, r.write ? std::move(r.state) : state};
}

}  // namespace vaq::server
