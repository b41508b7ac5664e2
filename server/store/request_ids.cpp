/*
 * Looks up, stores and expires replies on the caller's connection, so a reply can commit together
 * with the change it answers.
 */
#include "server/store/request_ids.h"

namespace vaq::server {

std::optional<std::string> RequestIds::stored_reply(Connection& c, const std::string& user_id,
                                                    const std::string& routine, const std::string& request_id)
{
    auto st = c.prepare("SELECT reply FROM request_ids WHERE user_id = ? AND routine = ? AND request_id = ?");
    st.bind(1, user_id).bind(2, routine).bind(3, request_id);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

void RequestIds::remember(Connection& c, const std::string& user_id, const std::string& routine,
                          const std::string& request_id, const std::string& reply, std::int64_t now)
{
    // Has no ON CONFLICT clause, because a repeated key must surface as StoreDuplicate and leave
    // the first reply in place.
    c.prepare("INSERT INTO request_ids (user_id, routine, request_id, reply, created_at) VALUES (?, ?, ?, ?, ?)")
        .bind(1, user_id)
        .bind(2, routine)
        .bind(3, request_id)
        .bind(4, reply)
        .bind(5, now)
        .run();
}

void RequestIds::forget_before(Connection& c, std::int64_t cutoff)
{
    // A row created exactly at the cutoff stays. The cutoff must be in the same unit as the now
    // given to remember.
    c.prepare("DELETE FROM request_ids WHERE created_at < ?").bind(1, cutoff).run();
}

}  // namespace vaq::server
