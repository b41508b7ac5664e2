/*
 * Connects two signed-in endpoints to TarotService, checking the shape of the parameters and
 * leaving the rules to the service. The user id comes from the caller and not from the body. Both
 * handlers hold a reference to the service, which must outlive the gateway's use of them.
 */
#include "server/tarot/tarot_routes.h"

#include "server/core/crypto.h"
#include "server/rpc/params.h"

namespace vaq::server::tarot {

void install_tarot_routes(Gateway& gateway, TarotService& service)
{
    gateway.add_routine("vaq_tarot", RoutineAccess::signed_in, [&service](const Caller& caller, const Json& body) {
        Params p(body);
        const std::string action = p.text("p_action", "overview");
        const std::string question = p.text("p_question");
        const std::string request_id = p.text("p_request");
        // Asked once after all fields are read, so a malformed field is refused before any action
        // runs.
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        if (action == "overview") return service.overview(caller.user_id);
        if (action != "draw") return RoutineReply::refuse(Refusal::rule("暂不支持这种占卜操作。"));
        // The request id is optional: without one the draw goes ahead but a repeat cannot be
        // recognised. One that is given must be a UUID.
        if (!request_id.empty() && !crypto::is_uuid(request_id))
            return RoutineReply::refuse(Refusal::bad_param("p_request"));
        return service.draw(caller.user_id, question, request_id);
    });
    gateway.add_function("vaq-tarot", RoutineAccess::signed_in, [&service](const Caller& caller, const Json& body) {
        Params p(body);
        const std::string reading_id = p.text("reading_id");
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        if (reading_id.empty()) return RoutineReply::refuse(Refusal::bad_param("reading_id"));
        return service.interpret(caller.user_id, reading_id);
    });
}

}  // namespace vaq::server::tarot
