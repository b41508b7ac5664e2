#pragma once
#include "server/rpc/gateway.h"
#include "server/tarot/tarot_service.h"

namespace vaq::server::tarot {

// vaq_tarot {p_action: "overview" | "draw", p_question, p_request} and the edge function
// vaq-tarot {reading_id}: parameters only.
void install_tarot_routes(Gateway& gateway, TarotService& service);

}  // namespace vaq::server::tarot
