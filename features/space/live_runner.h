#pragma once
// The live tie-in's handlers: opening the page and the one call of vaq_live behind every button,
// the claim followed by the game sync that brings the tickets into the record.
#include <string>

#include "engine/core/task.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

inline constexpr const char* LIVE_RECEIVED = "live_received";  // seconds since start of the last reply
inline constexpr const char* LIVE_ROOM = "2345678";            // the streaming room the tie-in watches
inline constexpr const char* LIVE_ROOM_URL = "https://live.bilibili.com/2345678";

void _live_open(vaq::shell::main& shell);
// The page's next automatic overview on the shell's clock (0: at once).
double& live_next(const vaq::shell::main& shell);
vaq::engine::Task<void> _live_run(vaq::shell::main& shell, std::string action = "overview", std::string code = "");

}  // namespace vaq::features
