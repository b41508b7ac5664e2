#pragma once
#include "server/rpc/gateway.h"
#include "server/social/chat_service.h"
#include "server/social/social_service.h"

namespace vaq::server {

// vaq_social, vaq_friend_note, vaq_claim_delivery and vaq_chat: parameters in, the service's reply out.
void install_social_routes(Gateway& gateway, SocialService& social, ChatService& chat);

}  // namespace vaq::server
