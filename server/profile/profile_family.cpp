/*
 * Builds the profile service from the shared context and registers its routes, which keep a
 * reference to it.
 */
#include "server/profile/profile_family.h"

#include "server/profile/profile_routes.h"

namespace vaq::server {

void ProfileFamily::install(ServiceContext& context)
{
    service_ = std::make_unique<ProfileService>(context.db, context.clock, context.settings, context.game);
    install_profile_routes(context.gateway, context.router, *service_);
}

}  // namespace vaq::server
