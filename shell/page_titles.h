/*
 * Gives the page titles as inline constants, so files that include them share one definition of
 * each.
 */
#pragma once
// The display names of the pages, which are also the names `_go_to` takes.
namespace vaq::shell::titles {

inline constexpr const char* HOME = "主页";
inline constexpr const char* SHOP = "定型屋";
inline constexpr const char* BAG = "随身记忆";
inline constexpr const char* WORKSHOP = "余忆台";
inline constexpr const char* FRIEND_WORKSHOP = "好友余忆台";
inline constexpr const char* ALBUM = "记忆集卡册";
inline constexpr const char* STATION = "神秘车站";
inline constexpr const char* FRIENDS = "好友";
inline constexpr const char* FRIEND_CHAT = "好友聊天";
inline constexpr const char* MARKET = "印象集市";
inline constexpr const char* ECHO = "回响名";
inline constexpr const char* AUCTION = "回响拍卖";
// network_activity::step compares the page with its own literals for this title, PROFILE and
// LOGIN; changing one of the three here alone would stop its special caption text from matching.
inline constexpr const char* DUEL = "梦境对战";
inline constexpr const char* TAROT = "每日占卜";
inline constexpr const char* PROFILE = "个人空间";
inline constexpr const char* RANKING = "排行榜";
inline constexpr const char* MAIL = "邮箱";
inline constexpr const char* LIVE = "直播联动";
inline constexpr const char* LOGIN = "联网测试";
inline constexpr const char* SETTINGS = "设置";

}  // namespace vaq::shell::titles
