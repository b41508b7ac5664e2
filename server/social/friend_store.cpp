/*
 * Runs the SQL behind friend codes, relations, notes and player names, one short query per call on
 * the connection it is given. Nothing here opens or commits a transaction: callers such as
 * SocialService do that, so a read and the write that depends on it share one connection. A
 * relation is one row under an ordered pair of user ids, whichever player acts. Missing rows and
 * null columns become defaults here, so callers need no null checks on the names, codes and notes
 * they get back.
 */
#include "server/social/friend_store.h"

#include "model/player_state.h"

namespace vaq::server {

namespace {
const std::string kDefaultName(model::DEFAULT_PLAYER_NAME);

// Needed for columns that can be null, such as those a LEFT JOIN leaves empty; the fallback takes
// their place.
std::string text_or(const Statement& st, int column, const std::string& fallback)
{
    return st.is_null(column) ? fallback : st.text(column);
}
}  // namespace

std::optional<std::string> FriendStore::code_of(Connection& c, const std::string& user_id)
{
    auto st = c.prepare("SELECT code FROM friend_codes WHERE user_id = ?");
    st.bind(1, user_id);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

std::optional<std::string> FriendStore::user_by_code(Connection& c, const std::string& code)
{
    auto st = c.prepare("SELECT user_id FROM friend_codes WHERE code = ?");
    st.bind(1, code);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

// Fails in two ways: the lookup finds the code in use, or the player's existing row makes the
// insert do nothing.
bool FriendStore::insert_code(Connection& c, const std::string& user_id, const std::string& code)
{
    // The insert's ON CONFLICT covers user_id alone, so a code held by another player has to be
    // caught here.
    if (user_by_code(c, code)) return false;
    c.prepare("INSERT INTO friend_codes (user_id, code) VALUES (?, ?) ON CONFLICT (user_id) DO NOTHING")
        .bind(1, user_id)
        .bind(2, code)
        .run();
    // DO NOTHING changes 0 rows when the player already has a code. The count belongs to the last
    // statement run, so read it before running another.
    return c.changes() == 1;
}

// A pair without a row comes back as the RelationRow defaults, status "none" and revision 0, so
// the first action on it stores revision 1.
RelationRow FriendStore::relation(Connection& c, const PlayerPair& pair, bool lock)
{
    // With the lock, an existing row stays held until the transaction ends, so the status and
    // revision a caller checked are still true when it calls put_relation.
    auto st = c.prepare(lock ? "SELECT status, requester, revision FROM friend_relations "
                               "WHERE user_low = ? AND user_high = ? FOR UPDATE"
                             : "SELECT status, requester, revision FROM friend_relations "
                               "WHERE user_low = ? AND user_high = ?");
    st.bind(1, pair.low).bind(2, pair.high);
    RelationRow row;
    if (!st.step()) return row;
    row.status = st.text(0);
    row.requester = st.text(1);
    row.revision = st.int64(2);
    return row;
}

// Overwrites the whole row and checks nothing: the caller has already compared and raised the
// revision. The pair must come from PlayerPair::of, or the same two players would get a second row
// under the swapped key.
void FriendStore::put_relation(Connection& c, const PlayerPair& pair, const RelationRow& row, std::int64_t now)
{
    c.prepare("INSERT INTO friend_relations (user_low, user_high, status, requester, revision, updated_at) "
              "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (user_low, user_high) DO UPDATE SET "
              "status = excluded.status, requester = excluded.requester, revision = excluded.revision, "
              "updated_at = excluded.updated_at")
        .bind(1, pair.low)
        .bind(2, pair.high)
        .bind(3, row.status)
        .bind(4, row.requester)
        .bind(5, row.revision)
        .bind(6, now)
        .run();
}

std::vector<RelationView> FriendStore::relations(Connection& c, const std::string& user_id, bool include_closed)
{
    // Each half of the pair key with the other player's code and names and this player's note.
    static const char* kHalf =
        "SELECT r.status, r.requester, r.revision, fc.code, pn.name, pn.echo, fn.note, r.%OTHER% "
        "FROM friend_relations r "
        "LEFT JOIN friend_codes fc ON fc.user_id = r.%OTHER% "
        "LEFT JOIN player_names pn ON pn.user_id = r.%OTHER% "
        "LEFT JOIN friend_notes fn ON fn.user_id = ? AND fn.peer_id = r.%OTHER% "
        "WHERE r.%SELF% = ?";
    // Builds the query for one side of the pair. For player "b" and the row (low "a", high "b"),
    // the half with SELF = user_high matches and OTHER = user_low yields "a". The column names are
    // fixed text from this function, never input.
    auto half = [](const std::string& self, const std::string& other) {
        std::string sql = kHalf;
        for (auto [key, value] : {std::pair<std::string, std::string>{"%OTHER%", other}, {"%SELF%", self}})
            for (std::size_t at; (at = sql.find(key)) != std::string::npos;) sql.replace(at, key.size(), value);
        return sql;
    };
    // Appended to both halves, since a WHERE clause covers just its own side of the UNION ALL.
    const std::string open = include_closed ? "" : " AND r.status <> 'closed'";
    // ORDER BY 4 sorts the joined result by its fourth column, the other player's code.
    auto st = c.prepare(half("user_low", "user_high") + open + " UNION ALL " + half("user_high", "user_low") + open +
                        " ORDER BY 4");
    // Each half has two placeholders, the note's owner and then the SELF column, and all four are
    // the same player.
    st.bind(1, user_id).bind(2, user_id).bind(3, user_id).bind(4, user_id);
    std::vector<RelationView> out;
    while (st.step()) {
        RelationView v;
        v.status = st.text(0);
        v.requester = st.text(1);
        v.revision = st.int64(2);
        v.code = text_or(st, 3, "");
        // A peer without a stored name is shown under the default one, while a missing code, echo
        // or note becomes empty text.
        v.name = text_or(st, 4, kDefaultName);
        v.echo = text_or(st, 5, "");
        v.note = text_or(st, 6, "");
        v.peer_id = st.text(7);
        out.push_back(std::move(v));
    }
    return out;
}

// Counts pending requests in both directions as well as accepted friends; a closed row stays in
// the table but uses up no place.
std::int64_t FriendStore::open_relations(Connection& c, const std::string& user_id)
{
    auto st = c.prepare("SELECT COUNT(*) FROM friend_relations WHERE (user_low = ? OR user_high = ?) "
                        "AND status <> 'closed'");
    st.bind(1, user_id).bind(2, user_id);
    return st.step() ? st.int64(0) : 0;
}

// Empty text means no note, which fits SocialService::note: it deletes the row instead of storing
// an empty one.
std::string FriendStore::note(Connection& c, const std::string& user_id, const std::string& peer_id)
{
    auto st = c.prepare("SELECT note FROM friend_notes WHERE user_id = ? AND peer_id = ?");
    st.bind(1, user_id).bind(2, peer_id);
    return st.step() ? st.text(0) : std::string();
}

void FriendStore::put_note(Connection& c, const std::string& user_id, const std::string& peer_id,
                           const std::string& note)
{
    c.prepare("INSERT INTO friend_notes (user_id, peer_id, note) VALUES (?, ?, ?) "
              "ON CONFLICT (user_id, peer_id) DO UPDATE SET note = excluded.note")
        .bind(1, user_id)
        .bind(2, peer_id)
        .bind(3, note)
        .run();
}

void FriendStore::delete_note(Connection& c, const std::string& user_id, const std::string& peer_id)
{
    c.prepare("DELETE FROM friend_notes WHERE user_id = ? AND peer_id = ?").bind(1, user_id).bind(2, peer_id).run();
}

// Starts from the defaults and replaces them column by column, so a missing row and a row of nulls
// give the same answer: default name, no echo, level 1.
PlayerName FriendStore::name_of(Connection& c, const std::string& user_id)
{
    auto st = c.prepare("SELECT name, echo, level FROM player_names WHERE user_id = ?");
    st.bind(1, user_id);
    PlayerName n;
    n.name = kDefaultName;
    if (!st.step()) return n;
    n.name = text_or(st, 0, n.name);
    n.echo = text_or(st, 1, "");
    n.level = st.is_null(2) ? 1 : st.int64(2);
    return n;
}

}  // namespace vaq::server
