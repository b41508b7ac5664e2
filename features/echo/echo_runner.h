#pragma once
// The runners and small handlers of the echo-name page "回响名" and the name auction "回响拍卖":
// every request of both pages passes `echo_run` or `auction_run`, which send one action, apply the
// game record of the reply, adjust the shell's echo state and the names UI memory to the outcome,
// report it and re-render. The names UI memory (filter drafts, applied filters, local pages,
// selections, locks) lives on the shell for the run, never on disk, and starts empty for each
// account.
#include <cstdint>
#include <string>

#include "engine/core/task.h"
#include "engine/io/json.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

using Json = vaq::engine::Json;

// The names UI memory of the signed-in account (emptied when another account signs in).
Json& names_ui(vaq::shell::main& shell);

vaq::engine::Task<std::string> echo_run(vaq::shell::main& shell, std::string action, Json args = Json::object());
// Toggles a fusion material, at most `fusion_count` of them; re-renders.
void echo_select(vaq::shell::main& shell, const std::string& id);
// The name market query of the names UI memory.
Json echo_market_args(vaq::shell::main& shell);
// The success text of an echo action, given the reply after it.
std::string echo_success(const std::string& action, const Json& data);

vaq::engine::Task<std::string> auction_run(vaq::shell::main& shell, std::string action, Json args = Json::object());
// The shell's small auction operations: the tab (no request), the hall page (browses), and the way
// in from an owned echo name (the publish tab with that name chosen).
void auction_tab(vaq::shell::main& shell, const std::string& title);
vaq::engine::Task<void> auction_next(vaq::shell::main& shell, std::int64_t delta);
void auction_from_echo(vaq::shell::main& shell, const std::string& id);

// A whole number as the player typed it (an optional sign, digits); nothing otherwise.
bool whole_text(const std::string& text, std::int64_t& value);

}  // namespace vaq::features
