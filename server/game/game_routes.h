#pragma once
#include "server/game/game_service.h"
#include "server/rpc/gateway.h"

namespace vaq::server {

void install_game_routes(Gateway& gateway, GameService& game);

}  // namespace vaq::server
