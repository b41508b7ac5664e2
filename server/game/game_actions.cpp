#include "server/game/game_actions.h"

#include <functional>
#include <map>

#include "model/collection_rules.h"
#include "model/daily_clock.h"
#include "model/shop_rules.h"
#include "model/station_rules.h"
#include "server/rpc/params.h"

namespace vaq::server {

namespace {

using model::RuleResult;
using Rule = std::function<RuleResult(const model::RuleContent&, const Json& state, Params& args, std::int64_t now,
                                      model::Rng& rng)>;

const std::map<std::string, Rule>& rules()
{
    namespace st = model::station_rules;
    static const std::map<std::string, Rule> table = {
        {"buy", [](auto& c, auto& s, Params& a, auto, auto& rng) { return model::shop_rules::buy(c, s, a.text("id"), rng); }},
        {"sell", [](auto& c, auto& s, Params& a, auto, auto&) { return model::shop_rules::sell(c, s, a.text("id")); }},
        {"rename", [](auto&, auto& s, Params& a, auto, auto&) { return model::shop_rules::rename_player(s, a.text("name")); }},
        {"collect",
         [](auto& c, auto& s, Params& a, auto now, auto&) {
             return model::collection_rules::collect(c, s, a.text("set_id"), a.text("variant", "normal"),
                                                      a.object("selection"), now);
         }},
        {"claim", [](auto& c, auto& s, Params&, auto now, auto&) { return st::claim_demo_packs(c, s, now); }},
        {"buy_pack",
         [](auto& c, auto& s, Params& a, auto now, auto&) { return st::buy_pack(c, s, a.integer("price", -1), now); }},
        {"open_pack",
         [](auto& c, auto& s, Params& a, auto now, auto& rng) { return st::open_pack(c, s, a.integer("count", 1), now, rng); }},
    };
    return table;
}

}  // namespace

Json bring_up_to_date(const model::RuleContent&, const Json& state, std::int64_t now)
{
    Json next = state;
    next["station"] = model::station_rules::day_reset(state, model::daily_clock::day(now));
    return next;
}

ActionOutcome run_game_action(const model::RuleContent& content, const Json& state, const std::string& action,
                              const Json& args, std::int64_t now, model::Rng& rng)
{
    auto it = rules().find(action);
    if (it == rules().end()) return {Refusal::rule("未知操作。"), {}};
    Params params(args);
    model::RngState before = rng.get_state();
    RuleResult r = it->second(content, state, params, now, rng);
    if (params.refusal()) {
        rng.set_state(before);
        return {params.refusal(), {}};
    }
    if (!r.ok()) return {Refusal::rule(r.error), {}};
    return {std::nullopt, r.write ? std::move(r.state) : state};
}

}  // namespace vaq::server
