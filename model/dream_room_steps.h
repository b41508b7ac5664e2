#pragma once
// Internal to the dream room rules: what the room files share.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/dream_room.h"

namespace vaq::model::dream_rules::steps {

inline constexpr std::string_view ROOM_INVALID = "房间数据无效。";
inline constexpr std::string_view ROOM_FINISHED = "这场梦境已经结束。";
inline constexpr std::string_view ROOM_CLOSED = "房间已关闭。";

// Empty when the room's status is `wanted`; else the text for a finished or closed room, or
// `otherwise` for the remaining status.
std::string status_refusal(const Json& room, std::string_view wanted, std::string_view otherwise);

// The refusal of a step by `user` that needs the room's status to be `wanted`: a malformed room,
// a user without a seat, then status_refusal. Empty when the step may go on, `letter` then holds
// the user's seat.
std::string admit(const Json& room, std::string_view user, std::string_view wanted,
                  std::string_view otherwise, std::string& letter);

// The seat record of `letter`, or nothing for an empty seat.
const Json* seat(const Json& room, std::string_view letter);
Json& seat(Json& room, std::string_view letter);
std::string other_seat(std::string_view letter);
void touch(Json& room, std::int64_t now);

// The room as the finish of a duel leaves it, with the win reward when a seat won.
DreamResult end(Json room, std::string_view winner, std::string_view reason, std::int64_t now);
// Settles the round of `room`, whose two seats hold their picks; `automatic` tells per seat
// ("a" first) whether the server picked.
DreamResult settle(Json room, std::int64_t now, bool automatic_a, bool automatic_b);

}  // namespace vaq::model::dream_rules::steps
