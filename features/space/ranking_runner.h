#pragma once
// The leaderboard's handlers: opening a board, turning its pages and the one fetch behind both
// and behind the page's 45-second refresh.
#include <cstdint>
#include <string>

#include "engine/core/task.h"
#include "engine/io/json.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

// "coins" or "level" opens that board on its first page; "echo" the auction's hall of fame.
void _ranking_open(vaq::shell::main& shell, const std::string& kind);
void _ranking_turn(vaq::shell::main& shell, std::int64_t delta);
vaq::engine::Task<void> _ranking_refresh(vaq::shell::main& shell);
// Whether the leaderboard poll may fetch now.
bool ranking_due(const vaq::shell::main& shell);
// The page count of a reply: the larger of 1 and total / 10 rounded up.
std::int64_t ranking_pages(const vaq::engine::Json& data);
// Digits with a comma before each group of three from the right.
std::string grouped(std::int64_t value);

}  // namespace vaq::features
