/*
 * Runs the SQL for borrowed slots and assists on the connection the caller passes in, and keeps no
 * state of its own. Borrow rows are read back by column position, so the queries that return them
 * share one column list and one row reader. delete_borrow and add_assist report through the
 * changed-row count whether their own statement took effect, which settles a repeated call without
 * a second query. Row locks end with the transaction, so lock_players and a locking borrow need
 * the caller's write transaction already open.
 */
#include "server/workshop/workshop_store.h"

#include <algorithm>

namespace vaq::server {

namespace {
// The order is a contract: read_row takes these by index 0 to 5 and fills BorrowRow in member
// order, so a column added or moved here must move in both.
constexpr const char* kColumns = "id, owner_id, borrower_id, slot, job, created_at";

BorrowRow read_row(const Statement& st)
{
    return {st.text(0), st.text(1), st.text(2), st.int64(3), st.text(4), st.int64(5)};
}

std::vector<BorrowRow> read_rows(Statement st)
{
    std::vector<BorrowRow> rows;
    while (st.step()) rows.push_back(read_row(st));
    return rows;
}
}  // namespace

void WorkshopStore::insert_borrow(Connection& c, const BorrowRow& row)
{
    c.prepare("INSERT INTO workshop_borrows (id, owner_id, borrower_id, slot, job, created_at) VALUES (?, ?, ?, ?, ?, ?)")
        .bind(1, row.id)
        .bind(2, row.owner_id)
        .bind(3, row.borrower_id)
        .bind(4, row.slot)
        .bind(5, row.job)
        .bind(6, row.created_at)
        .run();
}

std::optional<BorrowRow> WorkshopStore::borrow(Connection& c, const std::string& id, bool lock)
{
    std::string sql = std::string("SELECT ") + kColumns + " FROM workshop_borrows WHERE id = ?";
    // The lock holds the row until the transaction ends, so a second transaction asking for the
    // same borrow with a lock waits here instead of working on the same job at the same time.
    if (lock) sql += " FOR UPDATE";
    auto st = c.prepare(sql);
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return read_row(st);
}

bool WorkshopStore::delete_borrow(Connection& c, const std::string& id)
{
    c.prepare("DELETE FROM workshop_borrows WHERE id = ?").bind(1, id).run();
    // 1 when the row was still there, 0 when it was already gone; a caller that pays out a job can
    // use this to pay it once.
    return c.changes() == 1;
}

std::vector<BorrowRow> WorkshopStore::borrows_of_owner(Connection& c, const std::string& owner_id)
{
    auto st = c.prepare(std::string("SELECT ") + kColumns + " FROM workshop_borrows WHERE owner_id = ? ORDER BY slot");
    st.bind(1, owner_id);
    return read_rows(st);
}

std::vector<BorrowRow> WorkshopStore::borrows_of_borrower(Connection& c, const std::string& borrower_id)
{
    // The id breaks ties, so borrows made at the same time keep one stable order between calls.
    auto st = c.prepare(std::string("SELECT ") + kColumns +
                        " FROM workshop_borrows WHERE borrower_id = ? ORDER BY created_at, id");
    st.bind(1, borrower_id);
    return read_rows(st);
}

std::int64_t WorkshopStore::borrow_count(Connection& c, const std::string& borrower_id)
{
    // Takes no lock. The number can change before a following insert unless the caller orders the
    // borrows itself, for example by holding the borrower's row through lock_players.
    auto st = c.prepare("SELECT COUNT(*) FROM workshop_borrows WHERE borrower_id = ?");
    st.bind(1, borrower_id);
    return st.step() ? st.int64(0) : 0;
}

bool WorkshopStore::slot_borrowed(Connection& c, const std::string& owner_id, std::int64_t slot)
{
    auto st = c.prepare("SELECT 1 FROM workshop_borrows WHERE owner_id = ? AND slot = ?");
    st.bind(1, owner_id).bind(2, slot);
    return st.step();
}

bool WorkshopStore::add_assist(Connection& c, const std::string& owner_id, const std::string& job_id,
                               const std::string& visitor_id, std::int64_t now)
{
    // The conflict target needs a unique key over these three columns. Visitor V assisting job J
    // twice gets true, then false; visitor W on the same job still gets true.
    c.prepare("INSERT INTO workshop_assists (owner_id, job_id, visitor_id, created_at) VALUES (?, ?, ?, ?) "
              "ON CONFLICT (owner_id, job_id, visitor_id) DO NOTHING")
        .bind(1, owner_id)
        .bind(2, job_id)
        .bind(3, visitor_id)
        .bind(4, now)
        .run();
    return c.changes() == 1;
}

std::vector<std::string> WorkshopStore::assisted(Connection& c, const std::string& owner_id, const std::string& visitor_id)
{
    auto st = c.prepare("SELECT job_id FROM workshop_assists WHERE owner_id = ? AND visitor_id = ?");
    st.bind(1, owner_id).bind(2, visitor_id);
    std::vector<std::string> ids;
    while (st.step()) ids.push_back(st.text(0));
    return ids;
}

void WorkshopStore::forget_assists_before(Connection& c, std::int64_t before)
{
    // Strictly older: a row created exactly at `before` stays. Once a row is gone add_assist
    // accepts the same visitor and job again, so `before` must lie further back than any job that
    // can still be assisted.
    c.prepare("DELETE FROM workshop_assists WHERE created_at < ?").bind(1, before).run();
}

void WorkshopStore::lock_players(Connection& c, std::vector<std::string> user_ids)
{
    // unique only drops neighbours, so the sort has to come first: {b, a, b} becomes {a, b}. One
    // statement per id then takes the locks in exactly that order.
    std::sort(user_ids.begin(), user_ids.end());
    user_ids.erase(std::unique(user_ids.begin(), user_ids.end()), user_ids.end());
    for (const std::string& id : user_ids) c.prepare("SELECT revision FROM players WHERE user_id = ? FOR UPDATE").bind(1, id).run();
}

void WorkshopStore::touch_player(Connection& c, const std::string& user_id, std::int64_t now)
{
    c.prepare("UPDATE players SET updated_at = ? WHERE user_id = ?").bind(1, now).bind(2, user_id).run();
}

}  // namespace vaq::server
