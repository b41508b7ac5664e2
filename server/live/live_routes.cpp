/*
 * Registers the vaq_live routine for signed-in callers and passes the caller's id, action and code
 * to LiveService::run.
 */
#include "server/live/live_routes.h"

#include "server/rpc/params.h"

namespace vaq::server {

void install_live_routes(Gateway& gateway, LiveService& service)
{
    // The handler keeps a reference to service, which must outlive the gateway's use of it.
    gateway.add_routine("vaq_live", RoutineAccess::signed_in, [&service](const Caller& caller, const Json& body) {
        Params p(body);
        const std::string action = p.text("p_action", "overview");
        const std::string code = p.text("p_code");
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        return service.run(caller.user_id, action, code);
    });
}

}  // namespace vaq::server
