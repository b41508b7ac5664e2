#include "server/game/game_store.h"

namespace vaq::server {

std::optional<PlayerRow> GameStore::load(Connection& c, const std::string& user_id)
{
    auto st = c.prepare("SELECT revision, state FROM players WHERE user_id = ?");
    st.bind(1, user_id);
    if (!st.step()) return std::nullopt;
    return PlayerRow{st.int64(0), st.text(1)};
}

std::optional<std::int64_t> GameStore::revision(Connection& c, const std::string& user_id)
{
    auto st = c.prepare("SELECT revision FROM players WHERE user_id = ?");
    st.bind(1, user_id);
    if (!st.step()) return std::nullopt;
    return st.int64(0);
}

void GameStore::save(Connection& c, const std::string& user_id, const PlayerRow& row, std::int64_t now)
{
    c.prepare("INSERT INTO players (user_id, revision, state, updated_at) VALUES (?, ?, ?, ?) "
              "ON CONFLICT(user_id) DO UPDATE SET revision = excluded.revision, state = excluded.state, "
              "updated_at = excluded.updated_at")
        .bind(1, user_id)
        .bind(2, row.revision)
        .bind(3, row.state)
        .bind(4, now)
        .run();
}

std::optional<std::string> GameStore::stored_reply(Connection& c, const std::string& user_id,
                                                   const std::string& routine, const std::string& request_id)
{
    auto st = c.prepare("SELECT reply FROM request_ids WHERE user_id = ? AND routine = ? AND request_id = ?");
    st.bind(1, user_id).bind(2, routine).bind(3, request_id);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

void GameStore::remember(Connection& c, const std::string& user_id, const std::string& routine,
                         const std::string& request_id, const std::string& reply, std::int64_t now)
{
    c.prepare("INSERT INTO request_ids (user_id, routine, request_id, reply, created_at) VALUES (?, ?, ?, ?, ?)")
        .bind(1, user_id)
        .bind(2, routine)
        .bind(3, request_id)
        .bind(4, reply)
        .bind(5, now)
        .run();
}

void GameStore::forget_before(Connection& c, std::int64_t cutoff)
{
    c.prepare("DELETE FROM request_ids WHERE created_at < ?").bind(1, cutoff).run();
}

}  // namespace vaq::server
