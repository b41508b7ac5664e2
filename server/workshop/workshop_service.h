#pragma once
// The friends' workshop ("好友余忆台") and recipe sharing: vaq_friend_workshop (view, borrow,
// claim, assist), vaq_share_recipes, the game record's `friend_workshop` member and vaq_game's
// refusal of a craft into a borrowed slot. Every action runs on the change pipeline, in its write
// transaction where it reads or writes what other players share. No SQL here.
#include <cstdint>
#include <optional>
#include <string>

#include "server/core/clock.h"
#include "server/core/json.h"
#include "server/game/change_pipeline.h"
#include "server/game/game_service.h"
#include "server/rpc/gateway.h"

namespace vaq::server {

struct FriendWorkshopRequest {
    std::string action = "view";
    std::string code;
    Json args = Json::object();
    std::string request_id;
    std::optional<std::int64_t> expected;
    std::string content_version;
};

namespace friend_workshop {
inline constexpr const char* ROUTINE = "vaq_friend_workshop";
inline constexpr const char* SHARE_ROUTINE = "vaq_share_recipes";
inline constexpr std::int64_t BORROW_LIMIT = 2;       // slots one visitor holds at friends at once
inline constexpr std::int64_t ASSIST_SECONDS = 600;   // taken off the owner's job
inline constexpr std::int64_t ASSIST_COINS = 20;      // paid to the visitor
inline constexpr std::int64_t ASSIST_KEEP_SECONDS = 90 * 86400;
}  // namespace friend_workshop

class WorkshopService {
public:
    WorkshopService(const Clock& clock, ChangePipeline& pipeline, GameService& game)
        : clock_(clock), pipeline_(pipeline), game_(game)
    {
    }

    RoutineReply friend_workshop(const std::string& user_id, const FriendWorkshopRequest& request);
    RoutineReply share_recipes(const std::string& user_id, const std::string& code, const std::string& set_id);

    // {incoming, outgoing}: the jobs friends run in the player's slots and those the player runs
    // in friends' slots, as the game record carries them.
    Json record_member(Connection& c, const std::string& user_id) const;
    // vaq_game's check of a craft: a slot a friend borrowed is taken.
    static std::optional<Refusal> craft_guard(Change& ch, const GameRequest& request);

private:
    std::optional<Refusal> view(Change& ch, const std::string& owner);
    std::optional<Refusal> borrow(Change& ch, const std::string& owner, const Json& args);
    std::optional<Refusal> claim(Change& ch, const Json& args);
    std::optional<Refusal> assist(Change& ch, const std::string& owner, const Json& args);
    // The owner's workshop as the visitor sees it.
    Json visit(Change& ch, const std::string& owner);

    const Clock& clock_;
    ChangePipeline& pipeline_;
    GameService& game_;
};

}  // namespace vaq::server
