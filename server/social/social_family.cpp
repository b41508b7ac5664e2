/*
 * Builds the friend and chat services and connects them to the gateway, the realtime hub and the
 * scheduler.
 */
#include "server/social/social_family.h"

#include "server/social/chat_events.h"
#include "server/social/social_routes.h"

namespace vaq::server {

void SocialFamily::install(ServiceContext& context)
{
    // The services are made before the routes, whose handlers keep references to them.
    social_ = std::make_unique<SocialService>(context.db, context.pipeline);
    chat_ = std::make_unique<ChatService>(context.db, context.clock, context.bus);
    install_social_routes(context.gateway, *social_, *chat_);
    // A player watches only their own notices.
    context.hub.add_table(
        kChatEventsTable,
        [](const std::string& user, const std::string& column, const std::string& value) {
            return column == "user_id" && !user.empty() && value == user;
        },
        {"user_id"}, ChatEvents::read);
    // The hourly job outlives this call, so it captures the database and clock themselves, and
    // both must outlive the scheduler.
    Database& db = context.db;
    const Clock& clock = context.clock;
    context.scheduler.every(std::chrono::hours(1), "social:chat-events",
                            [&db, &clock] { ChatEvents::prune(db, clock.unix_seconds()); });
}

}  // namespace vaq::server
