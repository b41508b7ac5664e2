/*
 * Reads and writes gift_codes, which holds each code with its limit and count, and
 * gift_code_redemptions, which records the accounts that redeemed it. The functions use the
 * caller's connection and never commit, so they belong to whatever transaction the caller has
 * open.
 */
#include "server/redeem/redeem_store.h"

namespace vaq::server {

std::optional<GiftCodeRow> RedeemStore::load(Connection& c, const std::string& code, bool lock)
{
    std::string sql = "SELECT code, rewards, uses, used, expires_at FROM gift_codes WHERE code = ?";
    if (lock) sql += " FOR UPDATE";
    auto st = c.prepare(sql);
    st.bind(1, code);
    if (!st.step()) return std::nullopt;
    GiftCodeRow r;
    r.code = st.text(0);
    r.rewards = st.text(1);
    r.uses = st.int64(2);
    r.used = st.int64(3);
    // A NULL expiry leaves the optional empty, which the service treats as no time limit.
    if (!st.is_null(4)) r.expires_at = st.int64(4);
    return r;
}

bool RedeemStore::insert(Connection& c, const GiftCodeRow& row, std::int64_t now)
{
    auto st = c.prepare("INSERT INTO gift_codes (code, rewards, uses, used, expires_at, created_at) "
                        "VALUES (?, ?, ?, 0, ?, ?) ON CONFLICT (code) DO NOTHING");
    st.bind(1, row.code).bind(2, row.rewards).bind(3, row.uses);
    if (row.expires_at) st.bind(4, *row.expires_at);
    else st.bind_null(4);
    st.bind(5, now);
    st.run();
    // On a conflict no row changes, so this is false and the stored code keeps its rewards and
    // count.
    return c.changes() == 1;
}

bool RedeemStore::redeemed(Connection& c, const std::string& code, const std::string& user_id)
{
    auto st = c.prepare("SELECT 1 FROM gift_code_redemptions WHERE code = ? AND user_id = ?");
    st.bind(1, code).bind(2, user_id);
    return st.step();
}

void RedeemStore::redeem(Connection& c, const std::string& code, const std::string& user_id, std::int64_t now)
{
    c.prepare("INSERT INTO gift_code_redemptions (code, user_id, created_at) VALUES (?, ?, ?)")
        .bind(1, code)
        .bind(2, user_id)
        .bind(3, now)
        .run();
    // Needs the same transaction as the insert above, or the count drifts from the redemptions.
    // Limits are the caller's to check beforehand.
    c.prepare("UPDATE gift_codes SET used = used + 1 WHERE code = ?").bind(1, code).run();
}

}  // namespace vaq::server
