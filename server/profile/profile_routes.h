#pragma once
#include "server/http/router.h"
#include "server/profile/profile_service.h"
#include "server/rpc/gateway.h"

namespace vaq::server {

// vaq_profile, vaq-profile-upload and the stored pictures' addresses.
void install_profile_routes(Gateway& gateway, Router& router, ProfileService& service);

}  // namespace vaq::server
