/*
 * Declares the hookup of the workshop routines; the service must outlive their handlers.
 */
#pragma once
#include "server/rpc/gateway.h"
#include "server/workshop/workshop_service.h"

namespace vaq::server {

void install_workshop_routes(Gateway& gateway, WorkshopService& workshop);

}  // namespace vaq::server
