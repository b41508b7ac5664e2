#pragma once
// The day's six cards. Game cards: six different memory cards of the current catalog (different
// base cards; item cards never), each in the version a station trip would mint (a foil variant at
// the economy's foil chance). Tarot cards: six different cards of the 78-card deck, each reversed
// with an even chance, drawn apart from the game cards. Position n takes the n-th of both.
#include <optional>

#include "model/rng.h"
#include "server/core/json.h"
#include "server/game/game_content.h"

namespace vaq::server::tarot {

inline constexpr int SPREAD_SIZE = 6;

// The spread entries in position order, or nothing when the catalog holds fewer than six memory
// cards.
std::optional<Json> draw_spread(const GameContent& content, model::Rng& rng);

}  // namespace vaq::server::tarot
