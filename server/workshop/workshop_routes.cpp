/*
 * Turns the JSON bodies of the two signed-in workshop routines into typed arguments and hands them
 * to the service with the caller's own user id. Parameters are read first and the reader's refusal
 * is checked once afterwards, so a mistyped one is refused before the service runs. The rules of
 * play are left to the service.
 */
#include "server/workshop/workshop_routes.h"

#include "server/core/crypto.h"
#include "server/rpc/params.h"

namespace vaq::server {

namespace {

// The members of p_args as the rules read them: `slot` a whole number, `materials` a record,
// `id` a job id (text, or a whole number sent for one); a mistyped one is 22P02.
std::optional<Refusal> read_args(const Json& given, Json& args)
{
    // Reset first, so args holds just the members that were sent; the service supplies defaults
    // for the rest.
    args = Json::object();
    Params p(given);
    if (p.raw("slot")) args["slot"] = p.integer("slot", 0);
    if (const Json* materials = p.raw("materials")) {
        if (!materials->is_object()) return Refusal::bad_param("p_args.materials");
        args["materials"] = *materials;
    }
    if (const Json* id = p.raw("id")) {
        // A whole number 42 becomes the text "42", so the service compares ids as text.
        if (id->is_string()) args["id"] = *id;
        else if (auto whole = whole_number(*id, 0)) args["id"] = std::to_string(*whole);
        else return Refusal::bad_param("p_args.id");
    }
    // slot is the one member read with a typed reader, which is why a refusal here is named
    // p_args.slot.
    if (p.refusal()) return Refusal::bad_param("p_args.slot");
    return std::nullopt;
}

}  // namespace

void install_workshop_routes(Gateway& gateway, WorkshopService& workshop)
{
    gateway.add_routine(friend_workshop::ROUTINE, RoutineAccess::signed_in,
                        [&workshop](const Caller& caller, const Json& body) {
                            Params p(body);
                            FriendWorkshopRequest r;
                            r.action = p.text("p_action", "view");
                            r.code = p.text("p_code");
                            Json args = p.object("p_args");
                            r.request_id = p.text("p_request");
                            if (p.raw("p_expected")) r.expected = p.integer("p_expected", -1);
                            r.content_version = p.text("p_content");
                            if (p.refusal()) return RoutineReply::refuse(*p.refusal());
                            if (auto refusal = read_args(args, r.args)) return RoutineReply::refuse(*refusal);
                            // An empty request id passes; any other must be a UUID.
                            if (!r.request_id.empty() && !crypto::is_uuid(r.request_id))
                                return RoutineReply::refuse(Refusal::bad_param("p_request"));
                            return workshop.friend_workshop(caller.user_id, r);
                        });
    // No request id: a repeat sends another delivery, and claiming it again adds nothing new.
    gateway.add_routine(friend_workshop::SHARE_ROUTINE, RoutineAccess::signed_in,
                        [&workshop](const Caller& caller, const Json& body) {
                            Params p(body);
                            std::string code = p.text("p_code");
                            std::string set_id = p.text("p_set_id");
                            if (p.refusal()) return RoutineReply::refuse(*p.refusal());
                            return workshop.share_recipes(caller.user_id, code, set_id);
                        });
}

}  // namespace vaq::server
