/*
 * Registers the vaq_game routine with the gateway, on the context's service and pipeline.
 */
#include "server/game/game_family.h"

#include "server/game/game_routes.h"

namespace vaq::server {

void GameFamily::install(ServiceContext& context)
{
    install_game_routes(context.gateway, context.game, context.pipeline);
}

}  // namespace vaq::server
