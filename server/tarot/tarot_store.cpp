/*
 * Keeps a reading in one row of tarot_readings, which is also its entry in the work queue.
 * `take_attempt` queues it as 'reading' without a token, `claim` adds a token and a lease that
 * `renew` extends, and the finish, interrupt and release calls end the claim. The state changes
 * are conditional UPDATEs whose WHERE clause names the state they start from, so a caller that
 * lost its claim changes nothing and, where a result is returned, learns it from the row count.
 */
#include "server/tarot/tarot_store.h"

#include "server/core/crypto.h"

namespace vaq::server::tarot {
namespace {

// `read_row` reads these by position, so the order here and its indexes must change together.
const char* kColumns =
    "id, user_id, day, question, spread, status, attempts, retry_after, error_code, interpretation, created_at";

// Expects a statement already stepped onto a row that was selected with `kColumns`.
ReadingRow read_row(const Statement& st)
{
    ReadingRow r;
    r.id = st.text(0);
    r.user_id = st.text(1);
    r.day = st.int64(2);
    r.question = st.text(3);
    r.spread = st.text(4);
    r.status = st.text(5);
    r.attempts = st.int64(6);
    r.retry_after = st.int64(7);
    r.error_code = st.text(8);
    // NULL until `finish_ready` writes it; kept apart from an empty text.
    if (!st.is_null(9)) r.interpretation = st.text(9);
    r.created_at = st.int64(10);
    return r;
}

// What an attempt that did not finish leaves: retryable at once, its attempt given back.
const char* kInterrupted =
    "status = 'failed', error_code = 'interrupted', retry_after = ?, updated_at = ?, claim_token = NULL, "
    "lease_until = 0, attempts = CASE WHEN attempts > 0 THEN attempts - 1 ELSE 0 END";

}  // namespace

// At most one row can match: the conflict target in `insert` requires (user_id, day) to be unique.
std::optional<ReadingRow> TarotStore::of_day(Connection& c, const std::string& user_id, std::int64_t day)
{
    auto st = c.prepare(std::string("SELECT ") + kColumns + " FROM tarot_readings WHERE user_id = ? AND day = ?");
    st.bind(1, user_id).bind(2, day);
    if (!st.step()) return std::nullopt;
    return read_row(st);
}

// The given day itself is left out. With day 20, limit 2 and readings on days 20, 19, 17 and 12,
// the result is 19 and 17.
std::vector<ReadingRow> TarotStore::before_day(Connection& c, const std::string& user_id, std::int64_t day, int limit)
{
    auto st = c.prepare(std::string("SELECT ") + kColumns +
                        " FROM tarot_readings WHERE user_id = ? AND day < ? ORDER BY day DESC LIMIT ?");
    st.bind(1, user_id).bind(2, day).bind(3, static_cast<std::int64_t>(limit));
    std::vector<ReadingRow> rows;
    while (st.step()) rows.push_back(read_row(st));
    return rows;
}

// Looks up by id alone; the row's `user_id` tells whose reading it is.
std::optional<ReadingRow> TarotStore::find(Connection& c, const std::string& id)
{
    auto st = c.prepare(std::string("SELECT ") + kColumns + " FROM tarot_readings WHERE id = ?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return read_row(st);
}

// The row starts outside the queue: no token, no lease, `queued_at` 0. Any interpretation in `r`
// is ignored, and `updated_at` starts as `created_at`. A second reading for the same user and day
// is not an error but inserts nothing, so the change count is 0 and the result false.
bool TarotStore::insert(Connection& c, const ReadingRow& r)
{
    c.prepare("INSERT INTO tarot_readings (id, user_id, day, question, spread, status, attempts, retry_after, "
              "error_code, interpretation, created_at, updated_at, queued_at, claim_token, lease_until) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, 0, NULL, 0) ON CONFLICT (user_id, day) DO NOTHING")
        .bind(1, r.id)
        .bind(2, r.user_id)
        .bind(3, r.day)
        .bind(4, r.question)
        .bind(5, r.spread)
        .bind(6, r.status)
        .bind(7, r.attempts)
        .bind(8, r.retry_after)
        .bind(9, r.error_code)
        .bind(10, r.created_at)
        .bind(11, r.created_at)
        .run();
    return c.changes() == 1;
}

// The attempt is counted when it is queued, not when it ends, which is why an interruption has to
// give it back. With a maximum of 3, a reading at 2 attempts goes to 3 and, should that one fail,
// is refused from then on. The new `queued_at` puts a retry behind readings queued earlier.
bool TarotStore::take_attempt(Connection& c, const std::string& id, const std::string& user_id, int max_attempts,
                              std::int64_t now)
{
    // One statement decides: two requests for one reading cannot both take an attempt.
    c.prepare("UPDATE tarot_readings SET status = 'reading', attempts = attempts + 1, queued_at = ?, updated_at = ?, "
              "claim_token = NULL, lease_until = 0 "
              "WHERE id = ? AND user_id = ? AND status IN ('pending', 'failed') AND attempts < ? AND retry_after <= ?")
        .bind(1, now)
        .bind(2, now)
        .bind(3, id)
        .bind(4, user_id)
        .bind(5, static_cast<std::int64_t>(max_attempts))
        .bind(6, now)
        .run();
    return c.changes() == 1;
}

// A claimed reading keeps the status 'reading', so this one status covers both the queued and
// those being written.
std::int64_t TarotStore::waiting(Connection& c)
{
    auto st = c.prepare("SELECT COUNT(*) FROM tarot_readings WHERE status = 'reading'");
    return st.step() ? st.int64(0) : 0;
}

// Must run inside one transaction. The row locks of the SELECT last until the transaction ends;
// without it they would be gone before the tokens are written, and another process could pick the
// same rows.
std::vector<ClaimedJob> TarotStore::claim(Connection& c, int limit, std::int64_t lease_until, std::int64_t now)
{
    std::vector<ClaimedJob> jobs;
    {
        // `id` settles the order of readings queued at the same moment. SKIP LOCKED passes over
        // rows locked elsewhere instead of waiting, so two workers get different readings.
        auto st = c.prepare("SELECT id, question, spread FROM tarot_readings "
                            "WHERE status = 'reading' AND claim_token IS NULL ORDER BY queued_at, id LIMIT ? "
                            "FOR UPDATE SKIP LOCKED");
        st.bind(1, static_cast<std::int64_t>(limit));
        while (st.step()) jobs.push_back({st.text(0), st.text(1), st.text(2), crypto::uuid_v4()});
    }
    // No state is checked again here, because the rows are still locked by the SELECT.
    for (const ClaimedJob& job : jobs)
        c.prepare("UPDATE tarot_readings SET claim_token = ?, lease_until = ?, updated_at = ? WHERE id = ?")
            .bind(1, job.claim_token)
            .bind(2, lease_until)
            .bind(3, now)
            .bind(4, job.id)
            .run();
    return jobs;
}

// Finds the row by its token alone. If the claim is gone nothing changes and nothing is reported;
// the holder learns it from the result of its finish call.
void TarotStore::renew(Connection& c, const std::string& claim_token, std::int64_t lease_until)
{
    c.prepare("UPDATE tarot_readings SET lease_until = ? WHERE claim_token = ? AND status = 'reading'")
        .bind(1, lease_until)
        .bind(2, claim_token)
        .run();
}

// The token ties the outcome to one claim. If a worker's lease runs out and the reading is
// interrupted, queued and claimed again, the new claim has another token, so the first worker's
// late text matches no row and is dropped. Success also clears the error and the wait left by an
// earlier failure.
bool TarotStore::finish_ready(Connection& c, const std::string& id, const std::string& claim_token,
                              const std::string& interpretation, std::int64_t now)
{
    c.prepare("UPDATE tarot_readings SET status = 'ready', interpretation = ?, error_code = '', retry_after = 0, "
              "updated_at = ?, claim_token = NULL, lease_until = 0 "
              "WHERE id = ? AND claim_token = ? AND status = 'reading'")
        .bind(1, interpretation)
        .bind(2, now)
        .bind(3, id)
        .bind(4, claim_token)
        .run();
    return c.changes() == 1;
}

// Unlike an interruption, this leaves the attempt spent, and the caller sets when the next one may
// start.
bool TarotStore::finish_failed(Connection& c, const std::string& id, const std::string& claim_token,
                               const std::string& error_code, std::int64_t retry_after, std::int64_t now)
{
    c.prepare("UPDATE tarot_readings SET status = 'failed', error_code = ?, retry_after = ?, updated_at = ?, "
              "claim_token = NULL, lease_until = 0 WHERE id = ? AND claim_token = ? AND status = 'reading'")
        .bind(1, error_code)
        .bind(2, retry_after)
        .bind(3, now)
        .bind(4, id)
        .bind(5, claim_token)
        .run();
    return c.changes() == 1;
}

bool TarotStore::interrupt(Connection& c, const std::string& id, const std::string& claim_token, std::int64_t now)
{
    // The first two values fill the placeholders in `kInterrupted`, `retry_after` then
    // `updated_at`, and must precede those of the WHERE clause. Setting `retry_after` to `now`
    // meets the `retry_after <= now` test of `take_attempt` at once.
    c.prepare(std::string("UPDATE tarot_readings SET ") + kInterrupted +
              " WHERE id = ? AND claim_token = ? AND status = 'reading'")
        .bind(1, now)
        .bind(2, now)
        .bind(3, id)
        .bind(4, claim_token)
        .run();
    return c.changes() == 1;
}

// Status, `queued_at` and `attempts` stay as they are, so the reading returns to its old place in
// the queue and the next claim continues the same counted attempt.
void TarotStore::release(Connection& c, const std::string& id, const std::string& claim_token)
{
    c.prepare("UPDATE tarot_readings SET claim_token = NULL, lease_until = 0 "
              "WHERE id = ? AND claim_token = ? AND status = 'reading'")
        .bind(1, id)
        .bind(2, claim_token)
        .run();
}

// A lease until 100 still holds at 100 and has run out at 101. The token test is needed because
// unclaimed rows carry a lease of 0 and would otherwise all count as expired.
std::int64_t TarotStore::interrupt_expired(Connection& c, std::int64_t now)
{
    c.prepare(std::string("UPDATE tarot_readings SET ") + kInterrupted +
              " WHERE status = 'reading' AND claim_token IS NOT NULL AND lease_until < ?")
        .bind(1, now)
        .bind(2, now)
        .bind(3, now)
        .run();
    return c.changes();
}

// Touches unclaimed readings only; claimed ones are left to their holders or to
// `interrupt_expired`.
std::int64_t TarotStore::interrupt_queued(Connection& c, std::int64_t now)
{
    c.prepare(std::string("UPDATE tarot_readings SET ") + kInterrupted +
              " WHERE status = 'reading' AND claim_token IS NULL")
        .bind(1, now)
        .bind(2, now)
        .run();
    return c.changes();
}

}  // namespace vaq::server::tarot
