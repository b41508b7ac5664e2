/*
 * Dispatches an action name to the rule that carries it out, after turning its loosely typed
 * arguments into what that rule takes. The incoming state is const throughout, and a changed state
 * travels back inside the RuleResult. `refresh` stands apart from the actions: it applies only
 * what the passing of time does to the station and the workshop.
 */
#include "model/game_rules.h"

#include <limits>
#include <optional>
#include <string>

#include "model/collection_rules.h"
#include "model/daily_clock.h"
#include "model/rule_values.h"
#include "model/shop_rules.h"
#include "model/station_rules.h"
#include "model/workshop_rules.h"

namespace vaq::model::game_rules {
namespace {

const Json* argument(const Json& args, std::string_view key) {
  const Json* value = find(args, key);
  return value && !value->is_null() ? value : nullptr;
}

// The fallback stands in only for an absent or null argument; any other value goes through
// `as_text`, whatever its type.
std::string text_argument(const Json& args, std::string_view key, std::string_view fallback) {
  const Json* value = argument(args, key);
  return value ? rules::as_text(*value) : std::string(fallback);
}

bool is_workshop_action(std::string_view action) {
  return action == "craft" || action == "workshop_sync" || action == "workshop_rent" || action == "workshop_speedup" ||
         action == "workshop_upgrade" || action == "workshop_cancel" || action == "workshop_claim";
}

}  // namespace

std::int64_t trip_count(const Json& args) {
  const Json* value = argument(args, "count");
  if (!value) return 1;
  return whole_of(*value).value_or(0);
}

std::int64_t expected_price(const Json& args) {
  const Json* value = argument(args, "price");
  if (!value) return -1;
  auto whole = whole_of(*value);
  // Negative prices are mapped here as well, because -1 means "no expectation": a sent -1 would
  // otherwise count as no price given.
  if (!whole || *whole < 0) return std::numeric_limits<std::int64_t>::max();
  return *whole;
}

RuleResult refresh(const Json& state, std::int64_t now) {
  // Only the station and the workshop move with the clock: the rest is copied only for a change.
  Json station = station_rules::day_reset(state, daily_clock::day(now));
  const Json* old_station = find(state, "station");
  const Json* old_workshop = find(state, "workshop");
  std::optional<Json> settled;
  // A workshop that is absent or not an object is left as it is, and `settled` stays empty.
  if (old_workshop && old_workshop->is_object()) {
    // `settle` works in place, so it gets a copy; the original is still needed for the comparison
    // below.
    settled = deep_copy(*old_workshop);
    workshop::settle(*settled, static_cast<double>(now));
  }
  // Leaves before the whole state is copied when neither part moved. A state without a station
  // does not stop here and gains one below. `settled` is set only when `old_workshop` exists,
  // which makes the second dereference valid.
  if (old_station && *old_station == station && (!settled || *settled == *old_workshop)) return RuleResult::unchanged();
  Json next = deep_copy(state);
  next["station"] = std::move(station);
  if (settled) next["workshop"] = std::move(*settled);
  if (next == state) return RuleResult::unchanged();
  return RuleResult::next(std::move(next));
}

// Only "buy", "open_pack", "sync" and the workshop actions receive `rng`; the others cannot
// advance the generator. Keep that in mind when moving an action, since it decides which calls
// change later draws.
RuleResult run_action(const RuleContent& content, const Json& state, std::string_view action,
                      const Json& args, std::int64_t now, Rng& rng) {
  if (action == "buy") return shop_rules::buy(content, state, text_argument(args, "id", ""), rng);
  if (action == "sell") return shop_rules::sell(content, state, text_argument(args, "id", ""));
  if (action == "rename") {
    // Only a text is a name; a number or a record is no name at all.
    const Json* name = argument(args, "name");
    // Not `text_argument`, which would turn a number into a text and so into a name. A missing or
    // mistyped name reaches the rule as the empty text.
    return shop_rules::rename_player(state, name && name->is_string() ? name->get<std::string>() : "");
  }
  if (action == "collect") {
    const Json* selection = argument(args, "selection");
    return collection_rules::collect(content, state, text_argument(args, "set_id", "0"),
                                     text_argument(args, "variant", "normal"),
                                     selection ? *selection : Json::object(), now);
  }
  if (action == "claim") return station_rules::claim_demo_packs(content, state, now);
  if (action == "buy_pack") {
    return station_rules::buy_pack(content, state, expected_price(args), now);
  }
  if (action == "open_pack") {
    return station_rules::open_pack(content, state, trip_count(args), now, rng);
  }
  // A second name for "workshop_sync" that drops the caller's arguments.
  if (action == "sync") return workshop::apply(content, state, "workshop_sync", Json::object(), now, rng);
  if (is_workshop_action(action)) return workshop::apply(content, state, action, args, now, rng);
  return RuleResult::refuse(UNKNOWN_ACTION);
}

}  // namespace vaq::model::game_rules
