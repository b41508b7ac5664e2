#pragma once
// The workshop's handlers: own-workshop actions of vaq_game through the dispatcher
// (`_workshop_run`), a friend's workshop through vaq_friend_workshop (`_friend_workshop_run`),
// recipe sharing through vaq_share_recipes, and the confirmations that lead to them. Each reports
// through the shell's `_result`; none of them is ever queued behind a running request.
#include <cstdint>
#include <string>

#include "engine/core/task.h"
#include "engine/io/json.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

using vaq::engine::Json;
using vaq::engine::Task;

namespace workshop_text {
inline constexpr const char* SYNC_FAILED = "暂时无法更新合成进度，将自动重试。";
inline constexpr const char* UNCONFIRMED = "请先同步进度确认上次操作结果。";
inline constexpr const char* FRIEND_BAD_REPLY = "好友余忆台响应异常，请同步确认。";
inline constexpr const char* SHARE_BAD_REPLY = "分享响应异常，请同步确认。";
}  // namespace workshop_text

// "sync", "craft", "workshop_rent", "workshop_speedup", "workshop_upgrade", "workshop_claim".
Task<void> _workshop_run(vaq::shell::main& shell, std::string action, Json args = Json::object());
// "view", "borrow", "claim" or "assist" at the friend opened last (`friend_workshop_code`).
Task<void> _friend_workshop_run(vaq::shell::main& shell, std::string action, Json args = Json::object());
Task<void> _share_workshop_recipes(vaq::shell::main& shell, std::string code, std::string set_id);

// Asks to invest `amount` fragments (-1: as much as possible) in the current level.
void _workshop_upgrade(vaq::shell::main& shell, std::int64_t amount = -1);
// Asks to craft `materials` in `workshop_slot`, or on a friend's page to borrow that slot.
void _workshop_experiment(vaq::shell::main& shell, const Json& materials);
void _friend_workshop_open(vaq::shell::main& shell, const std::string& code);

// "%d:%02d:%02d" of hours (unbounded), minutes and seconds; negative counts as 0.
std::string workshop_time_text(double seconds);
// The workshop settings of the content in use.
Json workshop_settings(const vaq::shell::main& shell);
// A card's name, its id when the card is unknown.
std::string workshop_card_name(const vaq::shell::main& shell, const std::string& id);
// The name a friend goes by here: the player's note for them, else their own name.
std::string friend_display(const Json& relation);

}  // namespace vaq::features
