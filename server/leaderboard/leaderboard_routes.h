/*
 * Declares the call that registers the leaderboard routine with the gateway.
 */
#pragma once
#include "server/leaderboard/leaderboard_service.h"
#include "server/rpc/gateway.h"

namespace vaq::server {

void install_leaderboard_routes(Gateway& gateway, LeaderboardService& service);

}  // namespace vaq::server
