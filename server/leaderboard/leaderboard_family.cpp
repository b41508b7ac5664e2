/*
 * Builds the leaderboard service from the context's database and settings and registers its
 * routine; the family keeps ownership.
 */
#include "server/leaderboard/leaderboard_family.h"

#include "server/leaderboard/leaderboard_routes.h"

namespace vaq::server {

void LeaderboardFamily::install(ServiceContext& context)
{
    service_ = std::make_unique<LeaderboardService>(context.db, context.settings);
    install_leaderboard_routes(context.gateway, *service_);
}

}  // namespace vaq::server
