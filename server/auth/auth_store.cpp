/*
 * Holds the SQL for users, sessions and refresh tokens. Each function runs on the connection it is
 * given and never commits, so a caller whose steps must hold together passes its transaction's
 * connection and commits itself. Two nullable columns carry the state: sessions.revoked_at and
 * refresh_tokens.rotated_at stay null until the event happens.
 */
#include "server/auth/auth_store.h"

namespace vaq::server {

namespace {
// Reads columns by position, so both SELECTs below must keep the order id, email, password_hash,
// confirmed.
std::optional<UserRow> read_user(Statement st)
{
    if (!st.step()) return std::nullopt;
    return UserRow{st.text(0), st.text(1), st.text(2), st.int64(3) != 0};
}
}  // namespace

// The address is matched as given, so pass the result of normalize_email.
std::optional<UserRow> AuthStore::user_by_email(Connection& c, const std::string& email)
{
    auto st = c.prepare("SELECT id, email, password_hash, confirmed FROM users WHERE email = ?");
    st.bind(1, email);
    return read_user(st);
}

std::optional<UserRow> AuthStore::user_by_id(Connection& c, const std::string& id)
{
    auto st = c.prepare("SELECT id, email, password_hash, confirmed FROM users WHERE id = ?");
    st.bind(1, id);
    return read_user(st);
}

void AuthStore::insert_user(Connection& c, const UserRow& u, std::int64_t now)
{
    c.prepare("INSERT INTO users (id, email, password_hash, confirmed, created_at) VALUES (?, ?, ?, ?, ?)")
        .bind(1, u.id)
        .bind(2, u.email)
        .bind(3, u.password_hash)
        .bind(4, std::int64_t{u.confirmed ? 1 : 0})
        .bind(5, now)
        .run();
}

bool AuthStore::confirm(Connection& c, const std::string& email)
{
    c.prepare("UPDATE users SET confirmed = 1 WHERE email = ?").bind(1, email).run();
    // False means that no account has this address. An already confirmed account still gives true,
    // since the UPDATE matches its row.
    return c.changes() > 0;
}

void AuthStore::insert_session(Connection& c, const std::string& id, const std::string& user_id, std::int64_t now)
{
    c.prepare("INSERT INTO sessions (id, user_id, created_at) VALUES (?, ?, ?)").bind(1, id).bind(2, user_id).bind(3, now).run();
}

// The session must belong to this user as well as exist, so a mismatched pair of ids counts as
// inactive.
bool AuthStore::session_active(Connection& c, const std::string& session_id, const std::string& user_id)
{
    auto st = c.prepare("SELECT 1 FROM sessions WHERE id = ? AND user_id = ? AND revoked_at IS NULL");
    st.bind(1, session_id).bind(2, user_id);
    return st.step();
}

void AuthStore::revoke_session(Connection& c, const std::string& session_id, std::int64_t now)
{
    // The null test keeps the time of the first revocation when this is called again.
    c.prepare("UPDATE sessions SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL").bind(1, now).bind(2, session_id).run();
    // With the tokens gone, a later refresh finds no row and is answered as an unknown token.
    c.prepare("DELETE FROM refresh_tokens WHERE session_id = ?").bind(1, session_id).run();
}

void AuthStore::insert_refresh(Connection& c, const std::string& hash, const std::string& session_id, std::int64_t now)
{
    c.prepare("INSERT INTO refresh_tokens (token_hash, session_id, created_at) VALUES (?, ?, ?)")
        .bind(1, hash)
        .bind(2, session_id)
        .bind(3, now)
        .run();
}

std::optional<RefreshRow> AuthStore::refresh_by_hash(Connection& c, const std::string& hash)
{
    // The inner joins make a token without its session or user count as not found. Revocation is
    // returned as a flag, not filtered out, so that refresh can give it a different answer.
    auto st = c.prepare(
        "SELECT r.session_id, s.user_id, u.email, r.rotated_at, s.revoked_at IS NOT NULL "
        "FROM refresh_tokens r JOIN sessions s ON s.id = r.session_id JOIN users u ON u.id = s.user_id "
        "WHERE r.token_hash = ?");
    st.bind(1, hash);
    if (!st.step()) return std::nullopt;
    RefreshRow r{st.text(0), st.text(1), st.text(2), std::nullopt, st.int64(4) != 0};
    // Null means not yet rotated. Reading it as a number would make a fresh token look rotated
    // long ago, and refresh would end its session.
    if (!st.is_null(3)) r.rotated_at = st.int64(3);
    return r;
}

// Overwrites any earlier time. refresh calls it only for a token not yet rotated, so the grace
// runs from the first rotation.
void AuthStore::mark_rotated(Connection& c, const std::string& hash, std::int64_t now)
{
    c.prepare("UPDATE refresh_tokens SET rotated_at = ? WHERE token_hash = ?").bind(1, now).bind(2, hash).run();
}

// Rotated rows stay. If A was rotated into B and that reply was lost, presenting A again deletes B
// here, and session_reply then stores C.
void AuthStore::drop_unused_refresh(Connection& c, const std::string& session_id)
{
    c.prepare("DELETE FROM refresh_tokens WHERE session_id = ? AND rotated_at IS NULL").bind(1, session_id).run();
}

}  // namespace vaq::server
