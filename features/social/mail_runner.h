#pragma once
// The shell's mailbox handlers: opening the mailbox, paging, opening a letter, the one
// vaq_mailbox request with the sync after a claim, the home badge poll, and the text of a
// reward bundle.
#include <string>

#include "engine/core/task.h"
#include "model/json.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

namespace mail_text {
inline constexpr const char* MALFORMED = "邮箱响应异常，请刷新重试。";
inline constexpr const char* CHECK_SYNC = "请同步游戏进度确认到账；重复领取不会重复发奖。";
inline constexpr const char* NOTICE_ONLY = "这是一封通知，没有奖励附件。";
}  // namespace mail_text

void _mail_open(vaq::shell::main& shell);
void _mail_turn(vaq::shell::main& shell, int delta);
void _mail_select(vaq::shell::main& shell, const std::string& id);
vaq::engine::Task<void> _mail_run(vaq::shell::main& shell, std::string action, std::string id = "");
vaq::engine::Task<void> _mail_badge_refresh(vaq::shell::main& shell);
// "记忆碎片 × 100    /    卡牌 × 3（2 种）", or the notice text for a bundle that gives nothing.
std::string rewards_text(const vaq::model::Json& rewards);

}  // namespace vaq::features
