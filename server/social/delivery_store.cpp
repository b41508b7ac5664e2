/*
 * Stores deliveries and reads them back, singly for a claim or as a list for the gift history. A
 * delivery is open while claimed_at is NULL: insert leaves that column out and mark_claimed fills
 * it once.
 */
#include "server/social/delivery_store.h"

#include "model/player_state.h"

namespace vaq::server {

namespace {
DeliveryRow read_row(const Statement& st)
{
    DeliveryRow d;
    d.id = st.text(0);
    d.sender = st.text(1);
    d.recipient = st.text(2);
    d.kind = st.text(3);
    d.items = st.text(4);
    d.label = st.text(5);
    d.quantity = st.int64(6);
    d.created_at = st.int64(7);
    if (!st.is_null(8)) d.claimed_at = st.int64(8);
    return d;
}

// read_row takes these columns by position, 0 to 8, and history adds the peer's name as 9, so
// order matters. The prefix requires the query to alias deliveries as d.
constexpr const char* kColumns = "d.id, d.sender, d.recipient, d.kind, d.items, d.label, d.quantity, d.created_at, d.claimed_at";
}  // namespace

void DeliveryStore::insert(Connection& c, const DeliveryRow& d)
{
    c.prepare("INSERT INTO deliveries (id, sender, recipient, kind, items, label, quantity, created_at) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, d.id)
        .bind(2, d.sender)
        .bind(3, d.recipient)
        .bind(4, d.kind)
        .bind(5, d.items)
        .bind(6, d.label)
        .bind(7, d.quantity)
        .bind(8, d.created_at)
        .run();
}

std::optional<DeliveryRow> DeliveryStore::load(Connection& c, const std::string& id, bool lock)
{
    std::string sql = std::string("SELECT ") + kColumns + " FROM deliveries d WHERE d.id = ?";
    // The row lock lasts until the transaction ends, so it protects the checks made between this
    // load and mark_claimed.
    if (lock) sql += " FOR UPDATE";
    auto st = c.prepare(sql);
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return read_row(st);
}

bool DeliveryStore::mark_claimed(Connection& c, const std::string& id, std::int64_t now)
{
    // The NULL test lets a claim succeed once: a second call matches no row and returns false, as
    // does an unknown id.
    c.prepare("UPDATE deliveries SET claimed_at = ? WHERE id = ? AND claimed_at IS NULL").bind(1, now).bind(2, id).run();
    return c.changes() == 1;
}

std::vector<GiftRow> DeliveryStore::history(Connection& c, const std::string& user_id, int limit)
{
    // The CASE joins the name of the other player: for a gift from A to B, A's history shows B and
    // B's shows A.
    auto st = c.prepare(std::string("SELECT ") + kColumns +
                        ", pn.name FROM deliveries d LEFT JOIN player_names pn ON pn.user_id = "
                        "CASE WHEN d.sender = ? THEN d.recipient ELSE d.sender END "
                        // Each delivery has its one chat message, whose id gives the order.
                        "LEFT JOIN chat_messages m ON m.delivery_id = d.id "
                        "WHERE d.sender = ? OR d.recipient = ? ORDER BY m.id DESC LIMIT ?");
    // The user id fills three placeholders: the CASE first, then both sides of the WHERE.
    st.bind(1, user_id).bind(2, user_id).bind(3, user_id).bind(4, std::int64_t{limit});
    std::vector<GiftRow> out;
    while (st.step()) {
        GiftRow g;
        g.delivery = read_row(st);
        g.peer_name = st.is_null(9) ? std::string(model::DEFAULT_PLAYER_NAME) : st.text(9);
        out.push_back(std::move(g));
    }
    return out;
}

}  // namespace vaq::server
