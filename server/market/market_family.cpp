/*
 * Builds the market service, which the family owns, then gives the gateway a reference to it.
 */
#include "server/market/market_family.h"

#include "server/market/market_routes.h"

namespace vaq::server {

void MarketFamily::install(ServiceContext& context)
{
    service_ = std::make_unique<MarketService>(context.db, context.pipeline, context.game);
    install_market_routes(context.gateway, *service_);
}

}  // namespace vaq::server
