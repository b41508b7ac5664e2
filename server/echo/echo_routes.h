/*
 * Declares one function, which takes the gateway and both services by reference.
 */
#pragma once
#include "server/echo/auction_service.h"
#include "server/echo/echo_service.h"
#include "server/rpc/gateway.h"

namespace vaq::server {

void install_echo_routes(Gateway& gateway, EchoService& hub, AuctionService& auction);

}  // namespace vaq::server
