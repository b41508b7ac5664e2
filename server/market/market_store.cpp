/*
 * Runs the market's SQL for two offer tables of the same shape and one history table. A kind
 * selects the table and its owner columns, so each offer query is written once for listings and
 * buy orders. Only those fixed names are joined into the SQL text; the ids, amounts and names that
 * callers pass are bound as parameters. The functions work on the caller's connection and start or
 * end no transaction themselves, so row locks last as long as the caller's transaction.
 */
#include "server/market/market_store.h"

#include <algorithm>

namespace vaq::server {

namespace {

// Identifiers can't be bound as parameters, so these are pasted into statements and must stay
// literals.
struct Table {
    const char* name;
    const char* owner;
    const char* owner_name;
};

Table table(OfferKind kind)
{
    return kind == OfferKind::listing ? Table{"market_listings", "seller_id", "seller_name"}
                                      : Table{"market_bounties", "buyer_id", "buyer_name"};
}

// The order is fixed by read_offer(), which reads by position: 0 is the id, 7 is created_at.
std::string columns(const Table& t)
{
    return std::string("id, ") + t.owner + ", " + t.owner_name + ", card_id, card_name, quantity, price, created_at";
}

MarketOffer read_offer(Statement& st)
{
    return {st.int64(0), st.text(1), st.text(2), st.text(3), st.text(4), st.int64(5), st.int64(6), st.int64(7)};
}

std::vector<MarketOffer> read_offers(Statement st)
{
    std::vector<MarketOffer> rows;
    while (st.step()) rows.push_back(read_offer(st));
    return rows;
}

}  // namespace

std::optional<MarketOffer> MarketStore::offer(Connection& c, OfferKind kind, std::int64_t id)
{
    const Table t = table(kind);
    // The lock keeps the price and quantity that a rule checks from changing before the rule
    // writes the offer back.
    auto st = c.prepare("SELECT " + columns(t) + " FROM " + t.name + " WHERE id = ? FOR UPDATE");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    MarketOffer row = read_offer(st);
    st.reset();
    return row;
}

// Counts offers, not cards: a listing of 99 cards counts as one.
std::int64_t MarketStore::open_count(Connection& c, OfferKind kind, const std::string& owner_id)
{
    const Table t = table(kind);
    auto st = c.prepare(std::string("SELECT COUNT(*) FROM ") + t.name + " WHERE " + t.owner + " = ?");
    st.bind(1, owner_id);
    std::int64_t n = st.step() ? st.int64(0) : 0;
    st.reset();
    return n;
}

// The id in offer is ignored; the database assigns one and RETURNING hands it back.
std::int64_t MarketStore::add(Connection& c, OfferKind kind, const MarketOffer& offer)
{
    const Table t = table(kind);
    auto st = c.prepare(std::string("INSERT INTO ") + t.name + " (" + t.owner + ", " + t.owner_name +
                        ", card_id, card_name, quantity, price, created_at) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id");
    st.bind(1, offer.owner_id)
        .bind(2, offer.owner_name)
        .bind(3, offer.card_id)
        .bind(4, offer.card_name)
        .bind(5, offer.quantity)
        .bind(6, offer.price)
        .bind(7, offer.created_at);
    if (!st.step()) throw StoreError(std::string("no id for a new row of ") + t.name);
    std::int64_t id = st.int64(0);
    st.run();
    return id;
}

// Writes an absolute count, not a decrement, so the caller must have read the offer through
// offer() in the same transaction.
void MarketStore::set_quantity(Connection& c, OfferKind kind, std::int64_t id, std::int64_t quantity)
{
    const Table t = table(kind);
    if (quantity <= 0) {
        c.prepare(std::string("DELETE FROM ") + t.name + " WHERE id = ?").bind(1, id).run();
        return;
    }
    c.prepare(std::string("UPDATE ") + t.name + " SET quantity = ? WHERE id = ?").bind(1, quantity).bind(2, id).run();
}

std::vector<MarketOffer> MarketStore::page(Connection& c, OfferKind kind, const std::string& except_owner,
                                           std::int64_t offset, std::int64_t limit)
{
    const Table t = table(kind);
    // The id breaks ties in created_at; without it, rows of equal time could change places between
    // batches.
    auto st = c.prepare("SELECT " + columns(t) + " FROM " + t.name + " WHERE " + t.owner +
                        " <> ? ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?");
    // The bind order follows the SQL, limit before offset, unlike the parameter list.
    st.bind(1, except_owner).bind(2, limit).bind(3, offset);
    return read_offers(st);
}

std::vector<MarketOffer> MarketStore::of_owner(Connection& c, OfferKind kind, const std::string& owner_id)
{
    const Table t = table(kind);
    auto st = c.prepare("SELECT " + columns(t) + " FROM " + t.name + " WHERE " + t.owner +
                        " = ? ORDER BY created_at DESC, id DESC");
    st.bind(1, owner_id);
    return read_offers(st);
}

// row.id isn't written, and sold_by_me is stored as 1 or 0, which history() turns back into a
// bool.
void MarketStore::add_history(Connection& c, const MarketHistoryRow& row)
{
    c.prepare("INSERT INTO market_history (user_id, kind, status, card_id, card_name, quantity, price, sold_by_me, "
              "peer_name, tax, seller_income, closed_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, row.user_id)
        .bind(2, row.kind)
        .bind(3, row.status)
        .bind(4, row.card_id)
        .bind(5, row.card_name)
        .bind(6, row.quantity)
        .bind(7, row.price)
        .bind(8, std::int64_t{row.sold_by_me ? 1 : 0})
        .bind(9, row.peer_name)
        .bind(10, row.tax)
        .bind(11, row.seller_income)
        .bind(12, row.closed_at)
        .run();
}

std::vector<MarketHistoryRow> MarketStore::history(Connection& c, const std::string& user_id, std::int64_t limit)
{
    auto st = c.prepare("SELECT id, user_id, kind, status, card_id, card_name, quantity, price, sold_by_me, peer_name, "
                        "tax, seller_income, closed_at FROM market_history WHERE user_id = ? "
                        "ORDER BY closed_at DESC, id DESC LIMIT ?");
    st.bind(1, user_id).bind(2, limit);
    std::vector<MarketHistoryRow> rows;
    while (st.step())
        rows.push_back({st.int64(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.int64(6),
                        st.int64(7), st.int64(8) != 0, st.text(9), st.int64(10), st.int64(11), st.int64(12)});
    return rows;
}

void MarketStore::lock_players(Connection& c, std::vector<std::string> user_ids)
{
    // Sorting fixes the lock order whoever starts the trade: {b, a} and {a, b} both lock a first.
    // An id given twice is locked once.
    std::sort(user_ids.begin(), user_ids.end());
    user_ids.erase(std::unique(user_ids.begin(), user_ids.end()), user_ids.end());
    for (const std::string& id : user_ids) {
        // The revision isn't used; the query is run for its row lock, one player at a time to keep
        // the order.
        auto st = c.prepare("SELECT revision FROM players WHERE user_id = ? FOR UPDATE");
        st.bind(1, id);
        st.run();
    }
}

}  // namespace vaq::server
