/*
 * Holds the statements on the mail table, each run on a connection the caller supplies. None of
 * them commits, so a caller can join several into one transaction. Reads that return letters share
 * one column list and one row reader, and are bound to a user id. The updates and the delete go by
 * letter id alone, so the caller must first have loaded the letter for its player.
 */
#include "server/mail/mail_store.h"

namespace vaq::server {

namespace {
// read_row takes these by position: a column added or moved here must be moved there too.
constexpr const char* kColumns = "id, user_id, title, body, rewards, created_at, read_at, claimed_at";

MailRow read_row(const Statement& st)
{
    MailRow m;
    m.id = st.int64(0);
    m.user_id = st.text(1);
    m.title = st.text(2);
    m.body = st.text(3);
    m.rewards = st.text(4);
    m.created_at = st.int64(5);
    // NULL means not read or not claimed yet, and stays an empty optional instead of becoming time
    // 0.
    if (!st.is_null(6)) m.read_at = st.int64(6);
    if (!st.is_null(7)) m.claimed_at = st.int64(7);
    return m;
}
}  // namespace

std::vector<MailRow> MailStore::page(Connection& c, const std::string& user_id, std::int64_t offset, int limit)
{
    // The descending id gives a fixed order, so consecutive offsets do not overlap while the
    // mailbox is unchanged.
    auto st = c.prepare(std::string("SELECT ") + kColumns +
                        " FROM mail WHERE user_id = ? ORDER BY id DESC LIMIT ? OFFSET ?");
    st.bind(1, user_id).bind(2, std::int64_t{limit}).bind(3, offset);
    std::vector<MailRow> out;
    while (st.step()) out.push_back(read_row(st));
    return out;
}

MailCounts MailStore::counts(Connection& c, const std::string& user_id)
{
    auto st = c.prepare("SELECT "
                        "SUM(CASE WHEN read_at IS NULL THEN 1 ELSE 0 END), "
                        "SUM(CASE WHEN claimed_at IS NULL AND rewards <> '{}' THEN 1 ELSE 0 END) "
                        "FROM mail WHERE user_id = ?");
    st.bind(1, user_id);
    MailCounts n;
    if (st.step()) {
        // SUM over no rows is NULL, so an empty mailbox needs this to give 0.
        n.unread = st.is_null(0) ? 0 : st.int64(0);
        n.pending = st.is_null(1) ? 0 : st.int64(1);
    }
    return n;
}

std::optional<MailRow> MailStore::load(Connection& c, const std::string& user_id, std::int64_t id, bool lock)
{
    // Another player's letter gives the same empty result as a missing one.
    std::string sql = std::string("SELECT ") + kColumns + " FROM mail WHERE id = ? AND user_id = ?";
    if (lock) sql += " FOR UPDATE";
    auto st = c.prepare(sql);
    st.bind(1, id).bind(2, user_id);
    if (!st.step()) return std::nullopt;
    return read_row(st);
}

void MailStore::mark_read(Connection& c, std::int64_t id, std::int64_t now)
{
    // The IS NULL condition keeps the first reading time when a letter is read again.
    c.prepare("UPDATE mail SET read_at = ? WHERE id = ? AND read_at IS NULL").bind(1, now).bind(2, id).run();
}

bool MailStore::mark_claimed(Connection& c, std::int64_t id, std::int64_t now)
{
    c.prepare("UPDATE mail SET claimed_at = ? WHERE id = ? AND claimed_at IS NULL").bind(1, now).bind(2, id).run();
    // True only if this call made the claim; an already claimed letter matches no row and keeps
    // its time.
    return c.changes() == 1;
}

void MailStore::remove(Connection& c, std::int64_t id)
{
    c.prepare("DELETE FROM mail WHERE id = ?").bind(1, id).run();
}

void MailStore::insert(Connection& c, const std::string& user_id, const std::string& title, const std::string& body,
                       const std::string& rewards, std::int64_t now)
{
    c.prepare("INSERT INTO mail (user_id, title, body, rewards, created_at) VALUES (?, ?, ?, ?, ?)")
        .bind(1, user_id)
        .bind(2, title)
        .bind(3, body)
        .bind(4, rewards)
        .bind(5, now)
        .run();
}

std::int64_t MailStore::insert_for_all(Connection& c, const std::string& title, const std::string& body,
                                       const std::string& rewards, std::int64_t now)
{
    // The user id comes from the SELECT, so the four placeholders start at the title. One
    // statement writes a letter per row of users, and changes() is that number.
    c.prepare("INSERT INTO mail (user_id, title, body, rewards, created_at) SELECT id, ?, ?, ?, ? FROM users ORDER BY id")
        .bind(1, title)
        .bind(2, body)
        .bind(3, rewards)
        .bind(4, now)
        .run();
    return c.changes();
}

}  // namespace vaq::server
