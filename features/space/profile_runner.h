#pragma once
// The player space's handlers: opening a space, re-reading it, saving the signature and showcase
// at the space revision, resetting a picture at the media revision, and the friend actions.
#include <cstdint>
#include <string>

#include "engine/core/task.h"
#include "engine/io/json.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

inline constexpr const char* PROFILE_RETURN_PAGE = "profile_return_page";

// An empty code opens one's own space.
void _profile_open(vaq::shell::main& shell, const std::string& code);
vaq::engine::Task<void> _profile_refresh(vaq::shell::main& shell);
vaq::engine::Task<void> _profile_save(vaq::shell::main& shell, std::int64_t revision_before);
void _profile_clear(vaq::shell::main& shell, const std::string& kind);
// "request", "accept" or "cancel" on the open space's player.
vaq::engine::Task<void> _profile_friend(vaq::shell::main& shell, std::string action);
// The draft from the saved showcase; editing on.
void profile_start_edit(vaq::shell::main& shell);

// The stored reply of the open space (an empty record while it loads).
const vaq::engine::Json& profile_reply(const vaq::shell::main& shell);
bool profile_mine(const vaq::shell::main& shell);

}  // namespace vaq::features
