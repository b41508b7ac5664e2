/*
 * Builds the workshop service and hooks it into the gateway, the game's record and craft check,
 * and an hourly cleanup of old assists. The hooks hold references, so the service must outlive
 * them.
 */
#include "server/workshop/workshop_family.h"

#include "server/workshop/workshop_routes.h"
#include "server/workshop/workshop_store.h"

namespace vaq::server {

void WorkshopFamily::install(ServiceContext& context)
{
    service_ = std::make_unique<WorkshopService>(context.clock, context.pipeline, context.game);
    install_workshop_routes(context.gateway, *service_);
    WorkshopService& service = *service_;
    context.game.set_record_member("friend_workshop", [&service](Connection& c, const std::string& user_id) {
        return service.record_member(c, user_id);
    });
    context.game.set_action_guard("craft", WorkshopService::craft_guard);
    // Bound to locals so the hourly job captures the database and clock rather than the context;
    // both must live as long as the job.
    Database& db = context.db;
    const Clock& clock = context.clock;
    context.scheduler.every(std::chrono::hours(1), "workshop:assists", [&db, &clock] {
        run_write(db, [&](WriteTransaction& tx) {
            WorkshopStore::forget_assists_before(tx.conn(), clock.unix_seconds() - friend_workshop::ASSIST_KEEP_SECONDS);
            tx.commit();
        });
    });
}

}  // namespace vaq::server
