#pragma once
// The shell's handlers of the duel page ("梦境对战"): the runner `_dream_run` that sends every duel
// action to vaq_dream and keeps the shell's duel fields in step with the reply, entering a room or
// the lobby, choosing cards for a deck or a round, the tabs, lobby pages and saved-deck editing,
// and the per-frame duel step (realtime channel, turn clock, polls). The shell owns every task.
#include <optional>
#include <string>

#include "engine/core/task.h"
#include "model/json.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

using Json = vaq::model::Json;
using vaq::shell::main;

namespace dream_text {
inline constexpr const char* SYNCED = "梦境已同步 · 对战不消耗收藏卡牌或金币。";
inline constexpr const char* RESYNC = "（将重新同步房间）";
inline constexpr const char* NEW_ROUND = "已进入新回合，请重新选择手牌。";
inline constexpr const char* FULL = "请先取消一张已选卡牌，再选择新卡牌。";
inline constexpr const char* DECK_SAVED = "套牌已保存到云端，进入房间后可直接选用。";
inline constexpr const char* DECK_DELETED = "预组套牌已删除，收藏和背包卡牌不受影响。";
inline constexpr const char* PRESET_UNUSABLE = "这套组合含本房间不可用的牌，请先编辑套牌。";
inline constexpr const char* CONNECTING = "正在连接梦境大厅…";
}  // namespace dream_text

vaq::engine::Task<void> _dream_run(main& shell, std::string action, Json args = Json::object(),
                                   bool background = false);
// The dream reply printed without its `server_time`.
std::string _dream_fingerprint(const main& shell);
void _dream_page_change(main& shell, std::int64_t amount);
void _dream_tab_change(main& shell, const std::string& value);
void _dream_edit_preset(main& shell, std::int64_t slot);
void _dream_save_preset(main& shell);
void _dream_delete_preset(main& shell, const Json& preset);
void _dream_apply_preset(main& shell, const Json& preset);
vaq::engine::Task<void> _dream_open(main& shell, std::string id);
void _dream_toggle(main& shell, const std::string& id, bool deck);

// The cached room record, or an empty record.
Json dream_room_record(const main& shell);
// The base id of a card id under the current catalog's foil patterns.
std::string dream_base_id(const main& shell, const std::string& id);
// The duel deck rule against `eligible` (a list of ids).
bool dream_valid_deck(const main& shell, const Json& ids, const Json& eligible);
Json dream_quick_deck(const main& shell, const Json& eligible);
std::int64_t dream_distinct_count(const main& shell, const Json& ids);

// The per-frame duel step on the duel page: the channel, the turn clock.
void dream_frame(main& shell);
// Finishes a room left behind on the way home: "lobby"; when the room is still the player's
// active one, "view"; then "resign" (playing) or "leave" (waiting), each naming the room and the
// changes with a request id of their own, so the routine accepts them. The shown dream reply is
// left alone. Runs from the duel module's step just before the shell's own retry, holding the
// shell's running flag, so only this one goes out.
vaq::engine::Task<void> dream_finish_home_resign(main& shell);
// The per-frame step that starts it when due (every page, at most every 10 s).
void dream_home_resign_step(main& shell);
// Whole seconds left of the cached room's round, or nothing without a deadline.
std::optional<int> dream_seconds_left(const main& shell);

}  // namespace vaq::features
