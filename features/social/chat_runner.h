#pragma once
// The shell's chat handlers: the per-frame driver, the one vaq_chat request with its pending
// sends and read marks, opening a chat or the inbox, the reset at every sign-in and sign-out, and
// the claim of a delivery.
#include <cstdint>
#include <string>

#include "engine/core/task.h"
#include "model/json.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

namespace chat_text {
inline constexpr const char* SENT = "消息已送达云端，好友离线也能查看。";
inline constexpr const char* KEPT = "（原消息保留，点击发送重试不会重复发出）";
inline constexpr const char* CLAIMED = "已领取，背包与配方册已同步。";
inline constexpr const char* BLOCKED = "好友关系已变化，无法继续聊天。";
inline constexpr const char* EMPTY_LOG = "还没有留言，打个招呼吧。";
inline constexpr const char* LIVE_SUFFIX = " · 断线时自动定时同步";
inline constexpr std::size_t BODY_MAX = 500;
}  // namespace chat_text

// The per-frame share of the frame loop (its poll in the registry runs the timed part).
void _chat_tick(vaq::shell::main& shell);
// One vaq_chat request; `before` ≥ 0 becomes `chat_before` first.
vaq::engine::Task<void> _chat_run(vaq::shell::main& shell, std::string action, std::int64_t before = -1);
void _chat_open(vaq::shell::main& shell, const std::string& code);
void _chat_inbox_open(vaq::shell::main& shell);
void _chat_reset(vaq::shell::main& shell);
vaq::engine::Task<void> _claim_delivery(vaq::shell::main& shell, std::string id);

// The summed unread count of the inbox.
std::int64_t chat_unread(const vaq::shell::main& shell);
// The inbox entry of a friend code, null when there is none.
vaq::model::Json inbox_entry(const vaq::shell::main& shell, const std::string& code);
// The window has the input focus (polls then mark what the player sees as read).
bool window_focused(const vaq::shell::main& shell);

}  // namespace vaq::features
