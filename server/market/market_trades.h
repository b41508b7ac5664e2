#pragma once
// The rules of the market's changes, each run inside the change pipeline's write transaction on
// the acting player (`ch.state`), the shared offers and, for a trade, the other party's record.
#include <optional>

#include "server/game/change_pipeline.h"
#include "server/game/game_service.h"
#include "server/market/market_service.h"

namespace vaq::server::market_trades {

// The refusal of a player below the trade level, or nothing.
std::optional<Refusal> trade_lock(const Change& ch);

std::optional<Refusal> list(Change& ch, const MarketArgs& args);
std::optional<Refusal> buy(Change& ch, GameService& game, const MarketArgs& args);
std::optional<Refusal> cancel(Change& ch, const MarketArgs& args);
std::optional<Refusal> bounty_create(Change& ch, const MarketArgs& args);
std::optional<Refusal> bounty_fill(Change& ch, GameService& game, const MarketArgs& args);
std::optional<Refusal> bounty_cancel(Change& ch, const MarketArgs& args);

}  // namespace vaq::server::market_trades
