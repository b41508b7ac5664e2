/*
 * Turns rows of the live tables into the Live structs and back, on a connection the caller
 * supplies. Nothing here begins or commits a transaction, so steps that belong together must share
 * the caller's. The room is one row with id 1; codes, bindings and progress hold one row per
 * player and are replaced in place. Rewards are added as separate rows, and a null claimed_at
 * marks those still waiting.
 */
#include "server/live/live_store.h"

#include "server/core/crypto.h"

namespace vaq::server {

namespace {

std::optional<std::int64_t> optional_int(const Statement& st, int column)
{
    // Keeps null apart from 0, which would be a real time.
    return st.is_null(column) ? std::nullopt : std::optional(st.int64(column));
}

void bind_optional(Statement& st, int index, const std::optional<std::int64_t>& v)
{
    if (v) st.bind(index, *v);
    else st.bind_null(index);
}

}  // namespace

LiveRoom LiveStore::room(Connection& c, bool lock)
{
    // FOR UPDATE can only lock a row that exists, so the row is made first. DO NOTHING leaves an
    // existing room as it is.
    if (lock)
        c.prepare("INSERT INTO vaq_live_room (id, enabled, gift_enabled, healthy, live_state, stream, offline_since, "
                  "updated_at) VALUES (1, 0, 0, 0, 'unknown', 0, NULL, 0) ON CONFLICT (id) DO NOTHING")
            .run();
    auto st = c.prepare(std::string("SELECT enabled, gift_enabled, healthy, live_state, stream, offline_since "
                                    "FROM vaq_live_room WHERE id = 1") +
                        (lock ? " FOR UPDATE" : ""));
    LiveRoom r;
    // Without the row, an unlocked read gives a closed room in state "unknown" with stream 0.
    if (!st.step()) return r;
    r.enabled = st.int64(0) != 0;
    r.gift_enabled = st.int64(1) != 0;
    r.healthy = st.int64(2) != 0;
    r.live_state = st.text(3);
    r.stream = st.int64(4);
    r.offline_since = optional_int(st, 5);
    return r;
}

void LiveStore::put_room(Connection& c, const LiveRoom& r, std::int64_t now)
{
    // A plain UPDATE changes nothing if the row is missing, so callers read with room(c, true)
    // first.
    auto st = c.prepare("UPDATE vaq_live_room SET enabled = ?, gift_enabled = ?, healthy = ?, live_state = ?, "
                        "stream = ?, offline_since = ?, updated_at = ? WHERE id = 1");
    // Parameters are numbered from 1, while the columns read in room count from 0.
    st.bind(1, std::int64_t{r.enabled}).bind(2, std::int64_t{r.gift_enabled}).bind(3, std::int64_t{r.healthy});
    st.bind(4, r.live_state).bind(5, r.stream);
    // An empty value must be written as null, or the time of the last pause would survive going
    // live again.
    bind_optional(st, 6, r.offline_since);
    st.bind(7, now);
    st.run();
}

std::optional<LiveCode> LiveStore::code_of(Connection& c, const std::string& user_id)
{
    // Expired codes are returned as well; the caller compares expires_at.
    auto st = c.prepare("SELECT code, expires_at, candidate_account, candidate_name FROM vaq_live_codes WHERE user_id = ?");
    st.bind(1, user_id);
    if (!st.step()) return std::nullopt;
    // Null candidate columns become empty strings, which the callers test for "nobody has sent it
    // yet".
    LiveCode code{st.text(0), st.int64(1), st.is_null(2) ? "" : st.text(2), st.is_null(3) ? "" : st.text(3)};
    return code;
}

std::optional<std::string> LiveStore::user_of_code(Connection& c, const std::string& code)
{
    // The lock lasts until the transaction ends, so the code can't be replaced or dropped while
    // the chat handler adds the candidate.
    auto st = c.prepare("SELECT user_id FROM vaq_live_codes WHERE code = ? FOR UPDATE");
    st.bind(1, code);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

bool LiveStore::put_code(Connection& c, const std::string& user_id, const LiveCode& code)
{
    // A code another player holds is a collision the caller draws again for.
    auto taken = c.prepare("SELECT user_id FROM vaq_live_codes WHERE code = ?");
    taken.bind(1, code.code);
    // The player's own code passes, as the feed stores the same code again once it has a
    // candidate.
    if (taken.step() && taken.text(0) != user_id) return false;
    // One row per player: a new code overwrites the old one, its expiry and its candidate.
    auto st = c.prepare("INSERT INTO vaq_live_codes (user_id, code, expires_at, candidate_account, candidate_name) "
                        "VALUES (?, ?, ?, ?, ?) ON CONFLICT (user_id) DO UPDATE SET code = excluded.code, "
                        "expires_at = excluded.expires_at, candidate_account = excluded.candidate_account, "
                        "candidate_name = excluded.candidate_name");
    st.bind(1, user_id).bind(2, code.code).bind(3, code.expires_at);
    // The account decides for both columns, so a name is not stored without an account.
    if (code.candidate_account.empty()) st.bind_null(4).bind_null(5);
    else st.bind(4, code.candidate_account).bind(5, code.candidate_name);
    st.run();
    return true;
}

void LiveStore::drop_code(Connection& c, const std::string& user_id)
{
    c.prepare("DELETE FROM vaq_live_codes WHERE user_id = ?").bind(1, user_id).run();
}

std::optional<LiveBinding> LiveStore::binding_of_user(Connection& c, const std::string& user_id)
{
    auto st = c.prepare("SELECT user_id, account, nickname FROM vaq_live_bindings WHERE user_id = ?");
    st.bind(1, user_id);
    if (!st.step()) return std::nullopt;
    return LiveBinding{st.text(0), st.text(1), st.text(2)};
}

std::optional<LiveBinding> LiveStore::binding_of_account(Connection& c, const std::string& account)
{
    // Bound accounts are matched exactly as the feed gives them, with no change of case or
    // trimming.
    auto st = c.prepare("SELECT user_id, account, nickname FROM vaq_live_bindings WHERE account = ?");
    st.bind(1, account);
    if (!st.step()) return std::nullopt;
    return LiveBinding{st.text(0), st.text(1), st.text(2)};
}

void LiveStore::put_binding(Connection& c, const LiveBinding& b, std::int64_t now)
{
    // The conflict clause covers only user_id. An account held by another player has to be ruled
    // out beforehand, as confirm does.
    c.prepare("INSERT INTO vaq_live_bindings (user_id, account, nickname, bound_at) VALUES (?, ?, ?, ?) "
              "ON CONFLICT (user_id) DO UPDATE SET account = excluded.account, nickname = excluded.nickname, "
              "bound_at = excluded.bound_at")
        .bind(1, b.user_id)
        .bind(2, b.account)
        .bind(3, b.nickname)
        .bind(4, now)
        .run();
}

void LiveStore::drop_binding(Connection& c, const std::string& user_id)
{
    c.prepare("DELETE FROM vaq_live_bindings WHERE user_id = ?").bind(1, user_id).run();
}

LiveProgress LiveStore::progress(Connection& c, const std::string& user_id, bool lock)
{
    // Chat and gift read, change and write back, so they ask for the lock: two messages can't both
    // count from the same stored stage. An overview reads without it.
    auto st = c.prepare(std::string("SELECT stream, stage, next_at, gift_total FROM vaq_live_progress WHERE user_id = ?") +
                        (lock ? " FOR UPDATE" : ""));
    st.bind(1, user_id);
    LiveProgress p;
    // A player with no row gets stream 0, which differs from any started stream, so callers begin
    // from zero progress.
    if (!st.step()) return p;
    p.stream = st.int64(0);
    p.stage = st.int64(1);
    p.next_at = optional_int(st, 2);
    p.gift_total = st.int64(3);
    return p;
}

void LiveStore::put_progress(Connection& c, const std::string& user_id, const LiveProgress& p)
{
    // The row is replaced whole, so a new stream's progress overwrites the last one's and no
    // history by stream is kept.
    auto st = c.prepare("INSERT INTO vaq_live_progress (user_id, stream, stage, next_at, gift_total) VALUES (?, ?, ?, ?, ?) "
                        "ON CONFLICT (user_id) DO UPDATE SET stream = excluded.stream, stage = excluded.stage, "
                        "next_at = excluded.next_at, gift_total = excluded.gift_total");
    st.bind(1, user_id).bind(2, p.stream).bind(3, p.stage);
    bind_optional(st, 4, p.next_at);
    st.bind(5, p.gift_total);
    st.run();
}

void LiveStore::add_reward(Connection& c, const std::string& user_id, const std::string& source, std::int64_t quantity,
                           std::int64_t now)
{
    // Each reward gets its own random id, so equal sources, such as the first tier of two streams,
    // stay separate rows.
    c.prepare("INSERT INTO vaq_live_rewards (id, user_id, source, quantity, created_at, claimed_at) VALUES (?, ?, ?, ?, ?, NULL)")
        .bind(1, crypto::uuid_v4())
        .bind(2, user_id)
        .bind(3, source)
        .bind(4, quantity)
        .bind(5, now)
        .run();
}

std::int64_t LiveStore::pending(Connection& c, const std::string& user_id)
{
    // SUM over no rows is null, which COALESCE turns into 0. Unclaimed rows of 1 and 2 give 3.
    auto st = c.prepare("SELECT COALESCE(SUM(quantity), 0) FROM vaq_live_rewards WHERE user_id = ? AND claimed_at IS NULL");
    st.bind(1, user_id);
    return st.step() ? st.int64(0) : 0;
}

std::int64_t LiveStore::claim_all(Connection& c, const std::string& user_id, std::int64_t now)
{
    // One statement takes the rows, so two claims never both count one.
    auto st = c.prepare("UPDATE vaq_live_rewards SET claimed_at = ? WHERE user_id = ? AND claimed_at IS NULL RETURNING quantity");
    st.bind(1, now).bind(2, user_id);
    std::int64_t total = 0;
    while (st.step()) total += st.int64(0);
    // Rows of 1 and 3 give 4. A second call matches no rows and returns 0, which claim reports as
    // nothing to collect.
    return total;
}

std::vector<LiveReward> LiveStore::history(Connection& c, const std::string& user_id, std::int64_t limit)
{
    // Rewards of the same second are ordered by id. The ids are random, so this gives a stable
    // order and not the order of earning.
    auto st = c.prepare("SELECT id, source, quantity, created_at, claimed_at FROM vaq_live_rewards WHERE user_id = ? "
                        "ORDER BY created_at DESC, id DESC LIMIT ?");
    st.bind(1, user_id).bind(2, limit);
    // The values pushed below follow LiveReward's field order: id, source, quantity, created_at,
    // claimed_at.
    std::vector<LiveReward> out;
    while (st.step()) out.push_back({st.text(0), st.text(1), st.int64(2), st.int64(3), optional_int(st, 4)});
    return out;
}

}  // namespace vaq::server
