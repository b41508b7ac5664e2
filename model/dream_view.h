#pragma once
// What a dream duel room shows: the room record of one player's reply, and the lobby's rows.
// Both hands are open; a seat's pick stays its own until the round settles (the other player
// sees only `other_locked`); draw piles and the other seat's deck are never shown.

#include <string_view>

#include "model/card_index.h"
#include "model/json.h"

namespace vaq::model::dream_rules {

// The reply's `room` for `user`, or null when `user` holds no seat. `eligible` are the ids the
// player may use now (eligible_cards); they are listed, with their records, only while the room
// waits, the one screen that builds a deck. `cards` gives the card records the room shows.
Json view_for(const Json& room, std::string_view user, const Json& eligible,
              const CardIndex& cards);

// A public room row of the lobby: {code, status, full, players, host_name, host_echo,
// host_avatar_url}.
Json lobby_row(const Json& room);
// A recent game row: {id, code}.
Json recent_row(const Json& room);

}  // namespace vaq::model::dream_rules
