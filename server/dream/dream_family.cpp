/*
 * Builds the dream service and connects it to the gateway's routes, the hub's event table and a
 * repeating sweep.
 */
#include "server/dream/dream_family.h"

#include "server/dream/dream_routes.h"

namespace vaq::server {

void DreamFamily::install(ServiceContext& context)
{
    service_ = std::make_unique<DreamService>(context.db, context.clock, context.game, context.pipeline, context.bus);
    // The callbacks below keep this raw pointer, so the family must outlive their use by the hub
    // and the scheduler.
    DreamService* dream = service_.get();
    install_dream_routes(context.gateway, *dream);
    context.hub.add_table(
        DreamService::EVENTS,
        [dream](const std::string& user, const std::string& column, const std::string& value) {
            return dream->may_watch(user, column, value);
        },
        {"room_id"}, [dream](Connection& c, const Json& id) { return dream->event_row(c, id); });
    context.scheduler.every(std::chrono::milliseconds(SWEEP_MS), "dream-sweep", [dream] { dream->sweep(); });
}

}  // namespace vaq::server
