#pragma once
#include "server/game/change_pipeline.h"
#include "server/game/game_service.h"
#include "server/rpc/gateway.h"

namespace vaq::server {

// vaq_game: parameters in, the pipeline with the game's rule, the record out.
void install_game_routes(Gateway& gateway, GameService& game, ChangePipeline& pipeline);

}  // namespace vaq::server
