#pragma once
// The shell's friends handlers: the one runner of vaq_social with its relation actions, the
// lookup, the removal question, private notes, the names shown for friend codes, the way from a
// friend to the bag's gift, and the friends refresh.
#include <string>

#include "engine/core/task.h"
#include "model/json.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

using Json = vaq::model::Json;

namespace social_text {
inline constexpr const char* REFRESHED = "好友与赠卡记录已刷新，背包已同步。";
inline constexpr const char* GIFT_REFRESHED = "已同步好友和背包。";
inline constexpr const char* TRADE_LOCKED = "双方造梦师等级达到 7 级后才能赠送和收取卡牌。";
inline constexpr const char* BUSY = "正在连接，请稍候。";
}  // namespace social_text

// vaq_social through the runner: the error text ("" on success), reported with `success`.
vaq::engine::Task<std::string> _social_run(vaq::shell::main& shell, std::string action, Json args,
                                           std::string success);
// `action` on a relation or lookup result: its code and revision, the action's success text.
void _social_relation(vaq::shell::main& shell, const std::string& action, const Json& relation);
void _social_lookup(vaq::shell::main& shell);
void _social_ask_remove(vaq::shell::main& shell, const Json& relation);
vaq::engine::Task<void> _friend_note(vaq::shell::main& shell, std::string code, std::string value);
// The note of the first relation with the code, else its name; `fallback` when none has it.
std::string _friend_display(const vaq::shell::main& shell, const std::string& code,
                            const std::string& fallback = "好友");
void _choose_gift_friend(vaq::shell::main& shell, const std::string& code);
vaq::engine::Task<void> _social_refresh(vaq::shell::main& shell);

// The stored social reply's relations (empty before the first reply) and one of them by code.
Json social_relations(const vaq::shell::main& shell);
Json relation_of(const vaq::shell::main& shell, const std::string& code, const char* status = nullptr);

}  // namespace vaq::features
