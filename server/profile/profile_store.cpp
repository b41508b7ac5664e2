/*
 * load fills a ProfileRow by column position and put writes the whole row back, so a caller that
 * changes one field loads the row first and hands the other fields back unchanged. Neither method
 * compares or raises the two revisions; put stores the numbers it is given. wins stands apart and
 * counts from the duel tables on each call.
 */
#include "server/profile/profile_store.h"

#include "server/core/json.h"

namespace vaq::server {

ProfileRow ProfileStore::load(Connection& c, const std::string& user_id, bool lock)
{
    std::string sql = "SELECT signature, showcase, space_revision, avatar, background, media_revision "
                      "FROM vaq_profiles WHERE user_id = ?";
    // The row lock lasts until the transaction ends, so a second locking load of this player waits
    // for the first writer. Where no row exists there is nothing to lock.
    if (lock) sql += " FOR UPDATE";
    auto st = c.prepare(sql);
    st.bind(1, user_id);
    ProfileRow row;
    if (!st.step()) return row;
    row.signature = st.text(0);
    row.showcase = st.text(1);
    row.space_revision = st.int64(2);
    row.avatar = st.text(3);
    row.background = st.text(4);
    row.media_revision = st.int64(5);
    return row;
}

void ProfileStore::put(Connection& c, const std::string& user_id, const ProfileRow& row, std::int64_t now)
{
    c.prepare("INSERT INTO vaq_profiles (user_id, signature, showcase, space_revision, avatar, background, "
              "media_revision, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (user_id) DO UPDATE SET "
              "signature = excluded.signature, showcase = excluded.showcase, space_revision = excluded.space_revision, "
              "avatar = excluded.avatar, background = excluded.background, media_revision = excluded.media_revision, "
              "updated_at = excluded.updated_at")
        .bind(1, user_id)
        .bind(2, row.signature)
        .bind(3, row.showcase)
        .bind(4, row.space_revision)
        .bind(5, row.avatar)
        .bind(6, row.background)
        .bind(7, row.media_revision)
        .bind(8, now)
        .run();
}

std::int64_t ProfileStore::wins(Connection& c, const std::string& user_id)
{
    // The reward sits inside the room record; a player sits in few finished rooms, so they are read here.
    auto st = c.prepare("SELECT r.record FROM vaq_dream_seats s JOIN vaq_dream_rooms r ON r.id = s.room_id "
                        "WHERE s.user_id = ? AND r.status = 'finished'");
    st.bind(1, user_id);
    std::int64_t wins = 0;
    while (st.step()) {
        // With exceptions turned off, a broken record parses to a discarded value, which is not an
        // object, so it is skipped and the count goes on.
        Json room = Json::parse(st.text(0), nullptr, false);
        if (!room.is_object()) continue;
        const Json& reward = room.contains("reward") ? room["reward"] : Json();
        if (reward.is_object() && reward.value("user", "") == user_id) ++wins;
    }
    return wins;
}

}  // namespace vaq::server
