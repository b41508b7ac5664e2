#pragma once
// Workshop ("余忆台") timing and actions: own slots that open with the level, one rental slot,
// crafts of three cards that finish over time, experiments, speed cards, upgrades that also pay
// a ticket per 500 coins invested. The checks (fresh, valid_config, valid_state) are in
// model/workshop.h.
//
// How to call: `apply` is a pure rule (model/rule_content.h). The server, per request:
//   RuleResult r = workshop::apply(content, stored_state, action, args, now, rng);
//   if (r.ok() && r.write) store r.state;
// and before every reply it settles the stored workshop: workshop::settle(state["workshop"], now).
// settle is idempotent, so settling an already settled workshop changes nothing.

#include <cstdint>
#include <string_view>

#include "model/rng.h"
#include "model/rule_content.h"
#include "model/workshop.h"

namespace vaq::model::workshop {

inline constexpr std::int64_t RENT_PRICE = 300;
inline constexpr std::int64_t RENT_SECONDS = 86'400;
// Every this many coins invested give one ticket.
inline constexpr std::int64_t COINS_PER_TICKET = 500;
inline constexpr std::size_t HISTORY_MAX = 100;
inline constexpr double DEFAULT_FAILED_BASE_SECONDS = 180.0;
inline constexpr std::string_view UNKNOWN_CARD_NAME = "未知的记忆";

// Own slots open at `level`: the unlock levels not above it.
std::int64_t slots(std::int64_t level, const Json& cfg);
// The rental slot's number: one past the own slots.
std::int64_t rental_slot(const Json& cfg);
bool rental_active(const Json& w, double now);
// Coins that finish `level`: ceil(base × growth^(level − 1) / rounding) × rounding, in doubles.
std::int64_t cost(std::int64_t level, const Json& cfg);
// Job seconds: ceil(base × (100 − step × (level − 1)) / 100), in doubles.
std::int64_t duration(double base, std::int64_t level, double step);
std::int64_t material_count(const Json& materials);
// Same number of entries, every id of `a` in `b` with a numerically equal quantity.
bool materials_match(const Json& a, const Json& b);

// Starts queued jobs whose time has come, finishes running jobs that reached their end, files
// finished crafts into the recipe book, the history (latest end first, then the higher job id,
// at most 100) and the failed combinations. Changes `w` in place.
void settle(Json& w, double now);

// One action ("workshop_sync", "workshop_rent", "workshop_upgrade", "craft",
// "workshop_speedup", "workshop_cancel", "workshop_claim") at whole second `now`.
RuleResult apply(const RuleContent& content, const Json& state, std::string_view action,
                 const Json& args, std::int64_t now, Rng& rng);

}  // namespace vaq::model::workshop
