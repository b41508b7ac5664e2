#pragma once
// One entry for every card-economy action by its wire name, with its argument record, as the
// game routine receives them: "buy" {id}, "sell" {id}, "collect" {set_id, variant, selection},
// "rename" {name}, "claim", "buy_pack" {price}, "open_pack" {count}, "craft" {materials | id,
// slot}, "sync", "workshop_rent", "workshop_speedup" {id, card_id}, "workshop_upgrade" {amount},
// "workshop_cancel" {id}, "workshop_claim" {id}.
//
// How to call (vaq-server, inside its transaction, on the stored state):
//   RuleResult r = game_rules::run_action(content, stored_state, action, args, now, rng);
//   r.ok()    → store r.state when r.write (after record_acquisitions and read_player_state);
//   !r.ok()   → refuse with r.error (a player-facing message), nothing changed.
// Missing or null arguments take their defaults; a mistyped one is refused by the rule it
// reaches (a price that is not a whole number never matches, for instance).

#include <cstdint>
#include <string_view>

#include "model/rng.h"
#include "model/rule_content.h"

namespace vaq::model::game_rules {

inline constexpr const char* UNKNOWN_ACTION = "未知操作。";

RuleResult run_action(const RuleContent& content, const Json& state, std::string_view action,
                      const Json& args, std::int64_t now, Rng& rng);

// What every reply shows, sync included: the station after its day reset and the workshop
// settled at `now`. write is false when nothing changed, so a repeated sync stores nothing.
RuleResult refresh(const Json& state, std::int64_t now);

// The argument of a trip's `count`: 1 when absent or null, 0 (refused) when not whole.
std::int64_t trip_count(const Json& args);
// The argument of a ticket purchase's `price`: -1 (no expectation) when absent or null,
// a value no price can have when it is not a whole number.
std::int64_t expected_price(const Json& args);

}  // namespace vaq::model::game_rules
