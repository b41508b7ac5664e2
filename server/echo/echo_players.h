#pragma once
// What the echo hub and the auction share inside a change: the caller's and other players'
// balances, the owned limit with the places standing bids hold, wearing, history and the notices
// for the other party of a trade.
#include <functional>
#include <optional>
#include <string>

#include "server/echo/echo_store.h"
#include "server/game/change_pipeline.h"
#include "server/game/game_service.h"

namespace vaq::server::echo {

std::int64_t coins(const Json& state);
void add_coins(Json& state, std::int64_t delta);
// Would `delta` more coins pass the balance cap?
bool over_cap(const Json& state, std::int64_t delta);
std::string player_name(const Json& state);

// Names held (any status) + places held by leading bids + `incoming` within the owned limit.
bool room_for(Connection& c, const std::string& user_id, std::int64_t incoming);

// The owner stops wearing `name` (its row and the record's echo_name) when they wore it.
void unwear(Connection& c, Json& owner_state, const EchoName& name);

using Edit = std::function<std::optional<Refusal>(Json& state)>;
// Changes another player's stored record in this transaction: read with the reading rules,
// edited, checked again and written with its revision raised. Both players' rows are locked first,
// in id order, so two trades between the same players wait for each other.
std::optional<Refusal> change_other(Change& ch, GameService& game, const std::string& user_id, const Edit& edit);

// A notice row for the other party (outbid, sold, bought, given), published after the commit.
void notify(Change& ch, const std::string& user_id, const std::string& kind, const std::string& name);
inline constexpr const char* EVENTS_TABLE = "vaq_echo_events";
std::optional<Json> read_event(Connection& c, const Json& id);

}  // namespace vaq::server::echo
