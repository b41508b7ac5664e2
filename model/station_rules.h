#pragma once
// The ticket station: daily free tickets, ticket prices, trips that draw cards, and the mint
// (foil roll) that every card gain of the economy goes through.
//
// How to call: every action is pure (see model/rule_content.h). The server runs, per request,
//   RuleResult r = station_rules::open_pack(content, stored_state, count, now, rng);
// and stores r.state when r.ok(). Before any reply it shows the station after day_reset
// (game_rules::refresh does that and the workshop settle in one step).
// A refusal leaves `rng` as it was; draws advance it only on success.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/rng.h"
#include "model/rule_content.h"

namespace vaq::model::station_rules {

inline constexpr std::int64_t DEFAULT_FOIL_CHANCE_PPM = 1000;
inline constexpr std::int64_t PPM = 1'000'000;
// From this many tickets bought on a day on, the price stops rising.
inline constexpr std::int64_t PRICE_STEPS = 100;

// The station of `state` (a fresh one of `today` when missing), with the day reset: a stored day
// before `today` becomes `today` with nothing claimed or bought; tickets, trips and the last
// trip stay. A stored day ahead of `today` is left alone.
Json day_reset(const Json& state, std::int64_t today);

// The price of the next ticket after `purchased` tickets on the day:
// ceil(min(price_cap, base_price × price_multiplier ^ min(purchased, 100))), in doubles.
std::int64_t ticket_price(const Json& station_config, std::int64_t purchased);
// The price for the station of `state` on the day of `now`.
std::int64_t pack_price(const RuleContent& content, const Json& state, std::int64_t now);

// The sum of the pool's usable weights: natural weights of at least 1 of catalog cards.
std::int64_t pool_total(const RuleContent& content);
// cards_per_pack, kept within 1 … 100.
std::int64_t cards_per_pack(const Json& station_config);
// foil_chance_ppm taken as a whole number, 1000 when absent or not a finite number.
std::int64_t foil_chance_ppm(const Json& economy);

RuleResult claim_demo_packs(const RuleContent& content, const Json& state, std::int64_t now);
// `expected_price` below 0 means no expectation. `price` replaces the computed price (the
// trial model in server mode shows the server's price).
RuleResult buy_pack(const RuleContent& content, const Json& state, std::int64_t expected_price,
                    std::int64_t now, std::optional<std::int64_t> price = std::nullopt);
bool valid_trip_count(std::int64_t count);
RuleResult open_pack(const RuleContent& content, const Json& state, std::int64_t count,
                     std::int64_t now, Rng& rng);

// One draw from the pool (one roll over the total weight); empty when the pool has no weight.
std::string draw(const RuleContent& content, Rng& rng);
// The foil roll of a card gained: `id`, or a listed foil variant of it. One draw, two on a hit.
std::string mint(const RuleContent& content, std::string_view id, std::int64_t bonus, Rng& rng);
// The card a craft yields: a parent is drawn from `materials` by quantity; a foil parent passes
// its pattern on, a normal one gives a mint of `id` with `bonus`.
std::string inherit_mint(const RuleContent& content, std::string_view id, const Json& materials,
                         std::int64_t bonus, Rng& rng);

}  // namespace vaq::model::station_rules
