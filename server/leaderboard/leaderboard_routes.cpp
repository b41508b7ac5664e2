/*
 * Registers a routine for signed-in callers that reads kind and page, with the coins board's page
 * 0 as defaults, and hands them to the service.
 */
#include "server/leaderboard/leaderboard_routes.h"

#include "server/rpc/params.h"

namespace vaq::server {

void install_leaderboard_routes(Gateway& gateway, LeaderboardService& service)
{
    // Holds `service` by reference, so it must outlive the routine.
    gateway.add_routine("vaq_leaderboard", RoutineAccess::signed_in, [&service](const Caller& caller, const Json& body) {
        Params p(body);
        std::string kind = p.text("p_kind", "coins");
        std::int64_t page = p.integer("p_page", 0, 0, leaderboard::MAX_PAGE);
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        return service.board(caller.user_id, kind, page);
    });
}

}  // namespace vaq::server
