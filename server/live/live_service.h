#pragma once
// vaq_live: overview, code, confirm, unbind and claim. Rewards wait on the server until one
// claim, which credits the station tickets to the game record and the echo tickets to the echo
// balance through the change pipeline; what the room reports arrives through the feed
// (live_feed.h). No SQL here.
#include <string>

#include "server/core/clock.h"
#include "server/game/change_pipeline.h"
#include "server/rpc/gateway.h"
#include "server/store/database.h"

namespace vaq::server {

class LiveService {
public:
    LiveService(Database& db, const Clock& clock, ChangePipeline& pipeline) : db_(db), clock_(clock), pipeline_(pipeline) {}

    RoutineReply run(const std::string& user_id, const std::string& action, const std::string& code);

private:
    Json reply(Connection& c, const std::string& user_id);
    RoutineReply overview(const std::string& user_id);
    RoutineReply claim(const std::string& user_id);

    Database& db_;
    const Clock& clock_;
    ChangePipeline& pipeline_;
};

}  // namespace vaq::server
