#pragma once
// The player state record: its fresh form and the reading rules (tests and migration from
// versions 1 to 3) shared by the trial save, its backup, the read-back of every write and the
// server's game record.

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/card_index.h"
#include "model/json.h"

namespace vaq::model {

inline constexpr int PLAYER_STATE_VERSION = 4;
inline constexpr std::string_view DEFAULT_PLAYER_NAME = "旅人";
inline constexpr std::size_t PLAYER_NAME_MAX = 16;
inline constexpr std::size_t ECHO_NAME_MAX = 64;
inline constexpr std::size_t STATION_LAST_MAX = 1000;

// A station on `day` with nothing claimed, bought, held or opened.
Json fresh_station(std::int64_t day);

// A new player state: the economy's initial coins, every card of `cards` at 0.
Json make_fresh_state(const CardIndex& cards, const Json& economy, std::int64_t today);

// The tested and migrated state, or nothing when any reading rule fails. `value` is not changed.
// `cards` are the ids added to the inventory; `today` dates a station rebuilt by migration.
std::optional<Json> read_player_state(const Json& value, const CardIndex& cards,
                                      std::int64_t today);
// The same on a value the caller gives up (a record just parsed): read in place, not copied.
std::optional<Json> read_player_state(Json&& value, const CardIndex& cards, std::int64_t today);

// Step 3 of a write: every card whose count rose gets a new, shared acquisition serial.
void record_acquisitions(const Json& current, Json& next);

}  // namespace vaq::model
