/*
 * Registers the duel routine with the gateway, turns the four parameters into a DreamRequest and
 * returns a parameter refusal before the service is reached.
 */
#include "server/dream/dream_routes.h"

#include "server/rpc/params.h"

namespace vaq::server {

void install_dream_routes(Gateway& gateway, DreamService& dream)
{
    // The handler keeps a reference to dream, so the service must outlive it.
    gateway.add_routine(DreamService::ROUTINE, RoutineAccess::signed_in, [&dream](const Caller& caller, const Json& body) {
        Params p(body);
        DreamRequest r;
        r.action = p.text("p_action", "lobby");
        r.args = p.object("p_args");
        r.room_id = p.text("p_room");
        r.request_id = p.text("p_request");
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        return dream.handle(caller.user_id, r);
    });
}

}  // namespace vaq::server
