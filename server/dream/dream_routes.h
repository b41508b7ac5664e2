#pragma once
#include "server/dream/dream_service.h"

namespace vaq::server {

// vaq_dream's parameters: p_action, p_args, p_room, p_request.
void install_dream_routes(Gateway& gateway, DreamService& dream);

}  // namespace vaq::server
