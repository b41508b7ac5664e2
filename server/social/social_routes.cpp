/*
 * Turns the JSON body of four signed-in routines into typed arguments and hands them to
 * SocialService or ChatService. Each handler reads its parameters first, then returns the refusal
 * if one was bad, and only then calls the service. The acting player is taken from the caller,
 * never from the body.
 */
#include "server/social/social_routes.h"

#include "server/core/crypto.h"
#include "server/rpc/params.h"

namespace vaq::server {

namespace {
// An empty id passes, meaning the request carries none; any other text must be a UUID.
std::optional<Refusal> bad_request_id(const std::string& id)
{
    if (!id.empty() && !crypto::is_uuid(id)) return Refusal::bad_param("p_request");
    return std::nullopt;
}
}  // namespace

// The handlers capture both services by reference, so the services must outlive the gateway's use
// of them.
void install_social_routes(Gateway& gateway, SocialService& social, ChatService& chat)
{
    gateway.add_routine("vaq_social", RoutineAccess::signed_in, [&social](const Caller& caller, const Json& body) {
        Params p(body);
        SocialRequest r;
        r.action = p.text("p_action", "overview");
        r.code = p.text("p_code");
        // -1 means the page sent no revision and the check is skipped; 0 is a real value, that of
        // a pair with no stored relation.
        r.expected = p.integer("p_expected", -1, -1, INT64_MAX);
        r.card_id = p.text("p_card_id");
        r.quantity = p.integer("p_quantity", 0);
        r.request_id = p.text("p_request");
        r.game_revision = p.integer("p_game_revision", -1);
        r.content_version = p.text("p_content");
        // A bad parameter shows up here and not at the read itself, so r must not be used before
        // this test.
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        if (auto refusal = bad_request_id(r.request_id)) return RoutineReply::refuse(*refusal);
        return social.social(caller.user_id, r);
    });
    // Repeats of these three are made harmless by what is stored: they carry no request id.
    gateway.add_routine("vaq_friend_note", RoutineAccess::signed_in, [&social](const Caller& caller, const Json& body) {
        Params p(body);
        std::string code = p.text("p_code");
        std::string note = p.text("p_note");
        // The code goes on as typed; the service looks it up and applies the note's own rules.
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        return social.note(caller.user_id, code, note);
    });
    gateway.add_routine("vaq_claim_delivery", RoutineAccess::signed_in, [&social](const Caller& caller, const Json& body) {
        Params p(body);
        std::string id = p.text("p_id");
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        return social.claim(caller.user_id, id);
    });
    gateway.add_routine("vaq_chat", RoutineAccess::signed_in, [&chat](const Caller& caller, const Json& body) {
        Params p(body);
        ChatRequest r;
        r.action = p.text("p_action", "view");
        r.code = p.text("p_code");
        r.before = p.integer("p_before", 0);
        r.seen = p.integer("p_seen", 0);
        r.body = p.text("p_body");
        r.request_id = p.text("p_request");
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        if (auto refusal = bad_request_id(r.request_id)) return RoutineReply::refuse(*refusal);
        return chat.chat(caller.user_id, r);
    });
}

}  // namespace vaq::server
