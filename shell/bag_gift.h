#pragma once
// The bag's two links to the trading features: the card gift (trade lock, a fresh friends list,
// the bag's own gift sheet, then the social "gift") and the start of a market listing. The
// social runner here serves the gift only, until the friends page brings its own.
#include <cstdint>
#include <string>

#include "engine/core/task.h"
#include "model/json.h"

namespace vaq::shell {

class main;

// A page that can show the gift sheet for one card (the bag).
class gift_picker_surface {
 public:
  virtual ~gift_picker_surface() = default;
  // `friends`: the accepted friend relations, in the social reply's order.
  virtual void open_gift_picker(const std::string& card_id, const vaq::model::Json& friends) = 0;
};

inline constexpr const char* TRADE_LOCKED_TEXT = "双方造梦师等级达到 7 级后才能赠送和收取卡牌。";

vaq::engine::Task<void> _open_gift(main& shell, std::string card_id);
vaq::engine::Task<void> _send_gift(main& shell, std::string card_id, vaq::model::Json peer, std::int64_t count);
// Opens the market's publish tab with this card; the market page checks everything itself.
void _market_from_bag(main& shell, const std::string& card_id);

}  // namespace vaq::shell
