#pragma once
// The shell's side of the card market: the one runner every market request passes through, the
// tab and batch moves, the way in from the bag and the two confirmations the shell shows itself
// (publishing a listing, withdrawing one). The page never talks to the backend; it calls these.
#include <cstdint>
#include <string>

#include "engine/core/task.h"
#include "model/json.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

// Runs one vaq_market_v3 action: the trade lock, the busy and sign-in guards, the request, the
// game record applied, the tab after a new listing or buy order, the report and the trade sound.
// The error text, empty on success.
vaq::engine::Task<std::string> _market_run(vaq::shell::main& shell, std::string action,
                                           vaq::model::Json args = vaq::model::Json::object());
// Shows another tab of the last reply; sends nothing.
void _market_tab(vaq::shell::main& shell, const std::string& title);
// Moves the public lists' batch by `delta` (never below 0) and browses it.
vaq::engine::Task<void> _market_next(vaq::shell::main& shell, std::int64_t delta);
// The listing form's "核对并上架": asks, then lists the form's card, quantity and price.
void _market_publish(vaq::shell::main& shell);
// The "撤回卡牌" of an own listing: asks, then withdraws it (`action` "cancel").
void _market_confirm(vaq::shell::main& shell, const std::string& action, const vaq::model::Json& row);

}  // namespace vaq::features
