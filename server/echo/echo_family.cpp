/*
 * Connects the echo hub and the auction to the server: their routines, the realtime notices and an
 * hourly clean-up of old notices.
 */
#include "server/echo/echo_family.h"

#include "server/echo/echo_players.h"
#include "server/echo/echo_routes.h"

namespace vaq::server {

void EchoFamily::install(ServiceContext& context)
{
    // The services are built before the routes, whose handlers keep references to them; this
    // family must therefore outlive those handlers.
    hub_ = std::make_unique<EchoService>(context.db, context.clock, context.pipeline, context.game);
    auction_ = std::make_unique<AuctionService>(context.db, context.pipeline, context.game);
    install_echo_routes(context.gateway, *hub_, *auction_);
    // A player watches only their own notices.
    context.hub.add_table(
        echo::EVENTS_TABLE,
        [](const std::string& user, const std::string& column, const std::string& value) {
            return column == "user_id" && !user.empty() && value == user;
        },
        {"user_id"}, echo::read_event);
    Database& db = context.db;
    const Clock& clock = context.clock;
    context.scheduler.every(std::chrono::hours(1), "echo:events", [&db, &clock] {
        run_write(db, [&](WriteTransaction& tx) {
            // 86400 seconds is one day. With an hourly run, a notice can stay for about 25 hours.
            EchoStore::delete_events_before(tx.conn(), clock.unix_seconds() - 86400);
            tx.commit();
        });
    });
}

}  // namespace vaq::server
