// Sections: names · orders · auctions · notices.
#include "server/echo/echo_store.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace vaq::server {

namespace {

constexpr const char* NAME_COLUMNS = "id, owner_id, name, status, starred, worn, created_at";
constexpr const char* ORDER_COLUMNS =
    "id, kind, owner_id, owner_name, name_id, name, characters, positions, price, status, created_at, closed_at";
constexpr const char* AUCTION_COLUMNS =
    "id, seller_id, seller_name, name_id, name, start_price, highest_bid, leader_id, bidders, status, revision, "
    "tax_bps, buyer_id, buyer_name, tax, created_at, closed_at";

EchoName read_name(Statement& st)
{
    return {st.text(0), st.text(1), st.text(2), st.text(3), st.int64(4) != 0, st.int64(5) != 0, st.int64(6)};
}

NameOrder read_order(Statement& st)
{
    return {st.int64(0), st.text(1),  st.text(2), st.text(3), st.text(4),  st.text(5),
            st.text(6),  st.text(7),  st.int64(8), st.text(9), st.int64(10), st.int64(11)};
}

Auction read_auction(Statement& st)
{
    Auction a;
    a.id = st.int64(0);
    a.seller_id = st.text(1);
    a.seller_name = st.text(2);
    a.name_id = st.text(3);
    a.name = st.text(4);
    a.start_price = st.int64(5);
    a.highest_bid = st.int64(6);
    a.leader_id = st.text(7);
    a.bidders = st.int64(8);
    a.status = st.text(9);
    a.revision = st.int64(10);
    a.tax_bps = st.int64(11);
    a.buyer_id = st.text(12);
    a.buyer_name = st.text(13);
    a.tax = st.int64(14);
    a.created_at = st.int64(15);
    a.closed_at = st.int64(16);
    return a;
}

template <class Row, class Read>
std::vector<Row> all(Statement st, Read read)
{
    std::vector<Row> rows;
    while (st.step()) rows.push_back(read(st));
    return rows;
}

// Joins the parts of a statement's text.
std::string sql(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (std::string_view p : parts) out.append(p);
    return out;
}

std::int64_t single(Statement st)
{
    std::int64_t n = st.step() ? st.int64(0) : 0;
    st.reset();
    return n;
}

std::string with_prefix(const char* prefix, const char* columns)
{
    std::string out;
    std::string cols = columns;
    std::size_t start = 0;
    while (start < cols.size()) {
        std::size_t end = cols.find(", ", start);
        if (end == std::string::npos) end = cols.size();
        if (!out.empty()) out += ", ";
        out += std::string(prefix) + "." + cols.substr(start, end - start);
        start = end + 2;
    }
    return out;
}

}  // namespace

// -------------------------------------------------------------------------------------- names

std::vector<EchoName> EchoStore::names_of(Connection& c, const std::string& owner_id)
{
    auto st = c.prepare(sql({"SELECT ", NAME_COLUMNS, " FROM echo_names WHERE owner_id = ? ORDER BY created_at DESC, id"}));
    st.bind(1, owner_id);
    return all<EchoName>(st, read_name);
}

std::optional<EchoName> EchoStore::name(Connection& c, const std::string& id)
{
    auto st = c.prepare(sql({"SELECT ", NAME_COLUMNS, " FROM echo_names WHERE id = ? FOR UPDATE"}));
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    EchoName n = read_name(st);
    st.reset();
    return n;
}

std::int64_t EchoStore::count_of(Connection& c, const std::string& owner_id)
{
    auto st = c.prepare("SELECT COUNT(*) FROM echo_names WHERE owner_id = ?");
    st.bind(1, owner_id);
    return single(st);
}

void EchoStore::add_name(Connection& c, const EchoName& n)
{
    c.prepare("INSERT INTO echo_names (id, owner_id, name, status, starred, worn, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)")
        .bind(1, n.id)
        .bind(2, n.owner_id)
        .bind(3, n.name)
        .bind(4, n.status)
        .bind(5, std::int64_t{n.starred ? 1 : 0})
        .bind(6, std::int64_t{n.worn ? 1 : 0})
        .bind(7, n.created_at)
        .run();
}

void EchoStore::remove_name(Connection& c, const std::string& id)
{
    c.prepare("DELETE FROM echo_names WHERE id = ?").bind(1, id).run();
}

void EchoStore::set_status(Connection& c, const std::string& id, const std::string& status)
{
    c.prepare("UPDATE echo_names SET status = ? WHERE id = ?").bind(1, status).bind(2, id).run();
}

void EchoStore::set_starred(Connection& c, const std::string& id, bool starred)
{
    c.prepare("UPDATE echo_names SET starred = ? WHERE id = ?").bind(1, std::int64_t{starred ? 1 : 0}).bind(2, id).run();
}

void EchoStore::set_text(Connection& c, const std::string& id, const std::string& name)
{
    c.prepare("UPDATE echo_names SET name = ? WHERE id = ?").bind(1, name).bind(2, id).run();
}

void EchoStore::give(Connection& c, const std::string& id, const std::string& owner_id)
{
    c.prepare("UPDATE echo_names SET owner_id = ?, status = 'owned', starred = 0, worn = 0 WHERE id = ?")
        .bind(1, owner_id)
        .bind(2, id)
        .run();
}

void EchoStore::wear(Connection& c, const std::string& owner_id, const std::string& id)
{
    c.prepare("UPDATE echo_names SET worn = CASE WHEN id = ? THEN 1 ELSE 0 END WHERE owner_id = ? AND (worn = 1 OR id = ?)")
        .bind(1, id)
        .bind(2, owner_id)
        .bind(3, id)
        .run();
}

std::int64_t EchoStore::leading(Connection& c, const std::string& user_id)
{
    auto st = c.prepare("SELECT COUNT(*) FROM echo_auctions WHERE leader_id = ? AND status = 'open'");
    st.bind(1, user_id);
    return single(st);
}

std::int64_t EchoStore::escrow(Connection& c, const std::string& user_id)
{
    auto st = c.prepare("SELECT COALESCE(SUM(highest_bid), 0) FROM echo_auctions WHERE leader_id = ? AND status = 'open'");
    st.bind(1, user_id);
    return single(st);
}

void EchoStore::add_history(Connection& c, const std::string& user_id, const std::string& action,
                            const std::string& name, std::int64_t now)
{
    c.prepare("INSERT INTO echo_history (user_id, action, name, created_at) VALUES (?, ?, ?, ?)")
        .bind(1, user_id)
        .bind(2, action)
        .bind(3, name)
        .bind(4, now)
        .run();
}

std::vector<EchoHistoryRow> EchoStore::history(Connection& c, const std::string& user_id, std::int64_t limit)
{
    auto st = c.prepare(
        "SELECT action, name, created_at FROM echo_history WHERE user_id = ? ORDER BY created_at DESC, id DESC LIMIT ?");
    st.bind(1, user_id).bind(2, limit);
    return all<EchoHistoryRow>(st, [](Statement& s) { return EchoHistoryRow{s.text(0), s.text(1), s.int64(2)}; });
}

// ------------------------------------------------------------------------------------- orders

std::int64_t EchoStore::add_order(Connection& c, const NameOrder& o)
{
    auto st = c.prepare(
        "INSERT INTO echo_orders (kind, owner_id, owner_name, name_id, name, characters, positions, price, status, "
        "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'open', ?) RETURNING id");
    st.bind(1, o.kind)
        .bind(2, o.owner_id)
        .bind(3, o.owner_name)
        .bind(4, o.name_id)
        .bind(5, o.name)
        .bind(6, o.characters)
        .bind(7, o.positions)
        .bind(8, o.price)
        .bind(9, o.created_at);
    if (!st.step()) throw StoreError("no id for a new echo order");
    std::int64_t id = st.int64(0);
    st.run();
    return id;
}

std::optional<NameOrder> EchoStore::order(Connection& c, std::int64_t id)
{
    auto st = c.prepare(sql({"SELECT ", ORDER_COLUMNS, " FROM echo_orders WHERE id = ? FOR UPDATE"}));
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    NameOrder o = read_order(st);
    st.reset();
    return o;
}

void EchoStore::close_order(Connection& c, std::int64_t id, const std::string& status, std::int64_t now)
{
    c.prepare("UPDATE echo_orders SET status = ?, closed_at = ? WHERE id = ?").bind(1, status).bind(2, now).bind(3, id).run();
}

std::int64_t EchoStore::open_orders(Connection& c, const std::string& owner_id)
{
    auto st = c.prepare("SELECT COUNT(*) FROM echo_orders WHERE owner_id = ? AND status = 'open'");
    st.bind(1, owner_id);
    return single(st);
}

std::vector<NameOrder> EchoStore::open_of_kind(Connection& c, const std::string& kind)
{
    auto st = c.prepare(sql({"SELECT ", ORDER_COLUMNS, " FROM echo_orders WHERE status = 'open' AND kind = ? ORDER BY created_at DESC, id DESC"}));
    st.bind(1, kind);
    return all<NameOrder>(st, read_order);
}

std::vector<NameOrder> EchoStore::orders_of(Connection& c, const std::string& owner_id, std::int64_t limit)
{
    auto st = c.prepare(sql({"SELECT ", ORDER_COLUMNS, " FROM echo_orders WHERE owner_id = ? ORDER BY created_at DESC, id DESC LIMIT ?"}));
    st.bind(1, owner_id).bind(2, limit);
    return all<NameOrder>(st, read_order);
}

// ----------------------------------------------------------------------------------- auctions

std::int64_t EchoStore::add_auction(Connection& c, const Auction& a)
{
    auto st = c.prepare(
        "INSERT INTO echo_auctions (seller_id, seller_name, name_id, name, start_price, status, revision, tax_bps, "
        "created_at) VALUES (?, ?, ?, ?, ?, 'open', 1, ?, ?) RETURNING id");
    st.bind(1, a.seller_id)
        .bind(2, a.seller_name)
        .bind(3, a.name_id)
        .bind(4, a.name)
        .bind(5, a.start_price)
        .bind(6, a.tax_bps)
        .bind(7, a.created_at);
    if (!st.step()) throw StoreError("no id for a new auction");
    std::int64_t id = st.int64(0);
    st.run();
    return id;
}

std::optional<Auction> EchoStore::auction(Connection& c, std::int64_t id)
{
    auto st = c.prepare(sql({"SELECT ", AUCTION_COLUMNS, " FROM echo_auctions WHERE id = ? FOR UPDATE"}));
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    Auction a = read_auction(st);
    st.reset();
    return a;
}

void EchoStore::save_auction(Connection& c, const Auction& a)
{
    c.prepare("UPDATE echo_auctions SET highest_bid = ?, leader_id = ?, bidders = ?, status = ?, revision = ?, "
              "buyer_id = ?, buyer_name = ?, tax = ?, closed_at = ? WHERE id = ?")
        .bind(1, a.highest_bid)
        .bind(2, a.leader_id)
        .bind(3, a.bidders)
        .bind(4, a.status)
        .bind(5, a.revision)
        .bind(6, a.buyer_id)
        .bind(7, a.buyer_name)
        .bind(8, a.tax)
        .bind(9, a.closed_at)
        .bind(10, a.id)
        .run();
}

std::int64_t EchoStore::open_auctions_of(Connection& c, const std::string& seller_id)
{
    auto st = c.prepare("SELECT COUNT(*) FROM echo_auctions WHERE seller_id = ? AND status = 'open'");
    st.bind(1, seller_id);
    return single(st);
}

std::vector<Auction> EchoStore::hall(Connection& c, std::int64_t offset, std::int64_t limit)
{
    auto st = c.prepare(sql({"SELECT ", AUCTION_COLUMNS, " FROM echo_auctions WHERE status = 'open' ORDER BY id LIMIT ? OFFSET ?"}));
    st.bind(1, limit).bind(2, offset);
    return all<Auction>(st, read_auction);
}

std::vector<Auction> EchoStore::open_of_seller(Connection& c, const std::string& seller_id)
{
    auto st = c.prepare(sql({"SELECT ", AUCTION_COLUMNS, " FROM echo_auctions WHERE seller_id = ? AND status = 'open' ORDER BY id DESC"}));
    st.bind(1, seller_id);
    return all<Auction>(st, read_auction);
}

std::vector<Auction> EchoStore::closed_for(Connection& c, const std::string& user_id, std::int64_t limit)
{
    auto st = c.prepare(sql({"SELECT ", AUCTION_COLUMNS, " FROM echo_auctions WHERE status <> 'open' AND (seller_id = ? OR buyer_id = ?) "
                             "ORDER BY closed_at DESC, id DESC LIMIT ?"}));
    st.bind(1, user_id).bind(2, user_id).bind(3, limit);
    return all<Auction>(st, read_auction);
}

std::vector<Auction> EchoStore::bid_on(Connection& c, const std::string& user_id, std::int64_t limit)
{
    auto st = c.prepare(sql({"SELECT ", with_prefix("a", AUCTION_COLUMNS), " FROM echo_auction_bids b JOIN echo_auctions a ON a.id = b.auction_id "
                             "WHERE b.bidder_id = ? ORDER BY b.updated_at DESC, a.id DESC LIMIT ?"}));
    st.bind(1, user_id).bind(2, limit);
    return all<Auction>(st, read_auction);
}

std::map<std::int64_t, std::int64_t> EchoStore::bids_of(Connection& c, const std::string& user_id)
{
    auto st = c.prepare("SELECT auction_id, amount FROM echo_auction_bids WHERE bidder_id = ?");
    st.bind(1, user_id);
    std::map<std::int64_t, std::int64_t> out;
    while (st.step()) out[st.int64(0)] = st.int64(1);
    return out;
}

std::int64_t EchoStore::set_bid(Connection& c, std::int64_t auction_id, const std::string& bidder_id,
                                std::int64_t amount, std::int64_t now)
{
    c.prepare("INSERT INTO echo_auction_bids (auction_id, bidder_id, amount, updated_at) VALUES (?, ?, ?, ?) "
              "ON CONFLICT (auction_id, bidder_id) DO UPDATE SET amount = excluded.amount, updated_at = excluded.updated_at")
        .bind(1, auction_id)
        .bind(2, bidder_id)
        .bind(3, amount)
        .bind(4, now)
        .run();
    auto st = c.prepare("SELECT COUNT(*) FROM echo_auction_bids WHERE auction_id = ?");
    st.bind(1, auction_id);
    return single(st);
}

std::vector<Auction> EchoStore::worn_with_bids(Connection& c, std::int64_t limit)
{
    auto st = c.prepare(sql({"SELECT ", with_prefix("a", AUCTION_COLUMNS), " FROM echo_auctions a JOIN echo_names n ON n.id = a.name_id "
                             "WHERE a.status = 'open' AND a.highest_bid > 0 AND n.worn = 1 AND n.owner_id = a.seller_id "
                             "ORDER BY a.highest_bid DESC, a.id LIMIT ?"}));
    st.bind(1, limit);
    return all<Auction>(st, read_auction);
}

// ------------------------------------------------------------------------------------ players

void EchoStore::lock_players(Connection& c, std::vector<std::string> user_ids)
{
    std::sort(user_ids.begin(), user_ids.end());
    user_ids.erase(std::unique(user_ids.begin(), user_ids.end()), user_ids.end());
    for (const std::string& id : user_ids) c.prepare("SELECT revision FROM players WHERE user_id = ? FOR UPDATE").bind(1, id).run();
}

std::string EchoStore::player_name(Connection& c, const std::string& user_id)
{
    auto st = c.prepare("SELECT name FROM player_names WHERE user_id = ?");
    st.bind(1, user_id);
    std::string name = st.step() && !st.is_null(0) ? st.text(0) : std::string("旅人");
    st.reset();
    return name;
}

// ------------------------------------------------------------------------------------ notices

void EchoStore::add_event(Connection& c, const std::string& id, const std::string& user_id, const std::string& kind,
                          const std::string& name, std::int64_t now)
{
    c.prepare("INSERT INTO vaq_echo_events (id, user_id, kind, name, created_at) VALUES (?, ?, ?, ?, ?)")
        .bind(1, id)
        .bind(2, user_id)
        .bind(3, kind)
        .bind(4, name)
        .bind(5, now)
        .run();
}

std::optional<std::vector<std::string>> EchoStore::event(Connection& c, const std::string& id)
{
    auto st = c.prepare("SELECT id, user_id, kind, name, created_at FROM vaq_echo_events WHERE id = ?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    std::vector<std::string> row{st.text(0), st.text(1), st.text(2), st.text(3), std::to_string(st.int64(4))};
    st.reset();
    return row;
}

void EchoStore::delete_events_before(Connection& c, std::int64_t cutoff)
{
    c.prepare("DELETE FROM vaq_echo_events WHERE created_at < ?").bind(1, cutoff).run();
}

}  // namespace vaq::server
