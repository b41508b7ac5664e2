/*
 * Creates the gift code service before its route, which keeps a reference to it.
 */
#include "server/redeem/redeem_family.h"

#include "server/redeem/redeem_routes.h"

namespace vaq::server {

void RedeemFamily::install(ServiceContext& context)
{
    redeem_ = std::make_unique<RedeemService>(context.pipeline);
    install_redeem_routes(context.gateway, *redeem_);
}

}  // namespace vaq::server
