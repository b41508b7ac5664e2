/*
 * Registers vaq_redeem for signed-in callers; the handler holds the service by reference, so the
 * service must outlive it.
 */
#include "server/redeem/redeem_routes.h"

#include "server/rpc/params.h"

namespace vaq::server {

void install_redeem_routes(Gateway& gateway, RedeemService& redeem)
{
    gateway.add_routine("vaq_redeem", RoutineAccess::signed_in, [&redeem](const Caller& caller, const Json& body) {
        Params p(body);
        std::string code = p.text("p_code");
        // A parameter error ends the call before any change starts.
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        return redeem.redeem(caller.user_id, code);
    });
}

}  // namespace vaq::server
