#pragma once
#include "server/auth/auth_service.h"
#include "server/http/router.h"

namespace vaq::server {

// /auth/v1/token (password, refresh_token), /auth/v1/signup, /auth/v1/logout.
void install_auth_routes(Router& router, AuthService& auth, const Settings& settings);

}  // namespace vaq::server
