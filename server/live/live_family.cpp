/*
 * Builds the live service from the context's database, clock and pipeline, then registers its
 * routes.
 */
#include "server/live/live_family.h"

#include "server/live/live_routes.h"

namespace vaq::server {

void LiveFamily::install(ServiceContext& context)
{
    service_ = std::make_unique<LiveService>(context.db, context.clock, context.pipeline);
    install_live_routes(context.gateway, *service_);
}

}  // namespace vaq::server
