/*
 * Declares the call that adds the live routine to a gateway.
 */
#pragma once
#include "server/live/live_service.h"
#include "server/rpc/gateway.h"

namespace vaq::server {

void install_live_routes(Gateway& gateway, LiveService& service);

}  // namespace vaq::server
