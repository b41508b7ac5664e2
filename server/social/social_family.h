#pragma once
#include <memory>

#include "server/app/family.h"
#include "server/social/chat_service.h"
#include "server/social/social_service.h"

namespace vaq::server {

// Friends, card gifts and their deliveries, and the chat: vaq_social, vaq_friend_note,
// vaq_claim_delivery, vaq_chat, the realtime table vaq_chat_events and its hourly prune.
// Other families read friends through FriendDirectory and send through Deliveries.
class SocialFamily : public Family {
public:
    void install(ServiceContext& context) override;

private:
    std::unique_ptr<SocialService> social_;
    std::unique_ptr<ChatService> chat_;
};

}  // namespace vaq::server
