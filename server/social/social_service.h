#pragma once
// The rules of friends and card gifts: vaq_social (overview, lookup, request, accept, decline,
// cancel, remove, gift), vaq_friend_note and vaq_claim_delivery. No SQL here.
#include <cstdint>
#include <string>

#include "server/core/json.h"
#include "server/game/change_pipeline.h"
#include "server/rpc/gateway.h"
#include "server/store/database.h"

namespace vaq::server {

struct SocialRequest {
    std::string action = "overview";
    std::string code;
    std::int64_t expected = -1;  // the relation's revision; -1: not checked
    std::string card_id;
    std::int64_t quantity = 0;
    std::string request_id;
    std::int64_t game_revision = -1;
    std::string content_version;
};

class SocialService {
public:
    static constexpr int GIFT_HISTORY = 50;
    static constexpr std::int64_t OPEN_RELATIONS_MAX = 200;
    static constexpr std::int64_t GIFT_QUANTITY_MAX = 99;
    static constexpr std::size_t NOTE_MAX = 24;

    SocialService(Database& db, ChangePipeline& pipeline) : db_(db), pipeline_(pipeline) {}

    RoutineReply social(const std::string& user_id, const SocialRequest& request);
    RoutineReply note(const std::string& user_id, const std::string& code, const std::string& note);
    RoutineReply claim(const std::string& user_id, const std::string& delivery_id);

    // {my_code, relations, gifts}: what every reply of the friends page carries besides `game`.
    static Json overview(Connection& c, const std::string& user_id);

private:
    Database& db_;
    ChangePipeline& pipeline_;
};

}  // namespace vaq::server
