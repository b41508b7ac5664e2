/*
 * Reads and writes one row per player in the players table, with the revision column as an
 * optimistic lock: a caller loads a row, works out the next one, and hands back the revision it
 * loaded so that a stale write changes nothing.
 */
#include "server/game/game_store.h"

namespace vaq::server {

std::optional<PlayerRow> GameStore::load(Connection& c, const std::string& user_id)
{
    auto st = c.prepare("SELECT revision, state FROM players WHERE user_id = ?");
    st.bind(1, user_id);
    if (!st.step()) return std::nullopt;
    return PlayerRow{st.int64(0), st.text(1)};
}

bool GameStore::write(Connection& c, const std::string& user_id, std::optional<std::int64_t> read_revision,
                      const PlayerRow& row, std::int64_t now)
{
    if (!read_revision) {
        c.prepare("INSERT INTO players (user_id, revision, state, updated_at) VALUES (?, ?, ?, ?) "
                  "ON CONFLICT (user_id) DO NOTHING")
            .bind(1, user_id)
            .bind(2, row.revision)
            .bind(3, row.state)
            .bind(4, now)
            .run();
        // No changed row means the player's row already existed, so the loser of two first writes
        // gets false.
        return c.changes() == 1;
    }
    // The rule ran between the read and this write: the revision it read must still hold.
    c.prepare("UPDATE players SET revision = ?, state = ?, updated_at = ? WHERE user_id = ? AND revision = ?")
        .bind(1, row.revision)
        .bind(2, row.state)
        .bind(3, now)
        .bind(4, user_id)
        .bind(5, *read_revision)
        .run();
    return c.changes() == 1;
}

}  // namespace vaq::server
