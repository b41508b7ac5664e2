/*
 * Puts the vaq_mailbox routine on the gateway for signed-in callers. It reads the body into a
 * MailRequest, refuses malformed parameters, and hands the rest to MailService::mailbox under the
 * caller's own user id, never one from the body.
 */
#include "server/mail/mail_routes.h"

#include "server/rpc/params.h"

namespace vaq::server {

namespace {
// A letter's id as the client sends it back: its text (or the number itself); 0 for none.
std::optional<std::int64_t> letter_id(const Json* raw)
{
    if (!raw || raw->is_null()) return 0;
    if (raw->is_number()) return whole_number(*raw, 0, INT64_MAX);
    if (!raw->is_string()) return std::nullopt;
    const std::string& text = raw->get_ref<const std::string&>();
    if (text.empty()) return 0;
    // 18 digits stay below INT64_MAX, which has 19, so the loop cannot overflow. Longer text
    // counts as no letter, not as a bad parameter.
    if (text.size() > 18) return 0;
    std::int64_t id = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;  // no such letter
        id = id * 10 + (c - '0');
    }
    return id;
}
}  // namespace

void install_mail_routes(Gateway& gateway, MailService& mail)
{
    gateway.add_routine("vaq_mailbox", RoutineAccess::signed_in, [&mail](const Caller& caller, const Json& body) {
        Params p(body);
        MailRequest r;
        r.action = p.text("p_action", "list");
        r.page = p.integer("p_page", 0, 0, 1'000'000);
        auto id = letter_id(p.raw("p_id"));
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        // Empty here means a wrong type or a number whole_number refused; 0 goes on, as `list`
        // needs no id.
        if (!id) return RoutineReply::refuse(Refusal::bad_param("p_id"));
        r.id = *id;
        return mail.mailbox(caller.user_id, r);
    });
}

}  // namespace vaq::server
