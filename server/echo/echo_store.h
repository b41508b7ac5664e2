#pragma once
// SQL of echo names, their market and their auction; nothing else. Both engines run every
// statement (FOR UPDATE is dropped by SQLite, whose write transaction holds the whole file).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace vaq::server {

struct EchoName {
    std::string id;
    std::string owner_id;
    std::string name;
    std::string status = "owned";  // "owned", "auction" or "market"
    bool starred = false;
    bool worn = false;
    std::int64_t created_at = 0;
};

// A name-market order: a sale holds a name (`name_id`), a buy order holds `price` fragments.
struct NameOrder {
    std::int64_t id = 0;
    std::string kind;  // "sale" or "buy"
    std::string owner_id;
    std::string owner_name;
    std::string name_id;
    std::string name;
    std::string characters;
    std::string positions;  // JSON list of seven texts
    std::int64_t price = 0;
    std::string status = "open";  // "open", "filled" or "cancelled"
    std::int64_t created_at = 0;
    std::int64_t closed_at = 0;
};

struct Auction {
    std::int64_t id = 0;
    std::string seller_id;
    std::string seller_name;
    std::string name_id;
    std::string name;
    std::int64_t start_price = 0;
    std::int64_t highest_bid = 0;
    std::string leader_id;
    std::int64_t bidders = 0;
    std::string status = "open";  // "open", "sold" or "cancelled"
    std::int64_t revision = 1;
    std::int64_t tax_bps = 0;
    std::string buyer_id;
    std::string buyer_name;
    std::int64_t tax = 0;
    std::int64_t created_at = 0;
    std::int64_t closed_at = 0;
};

struct EchoHistoryRow {
    std::string action;
    std::string name;
    std::int64_t created_at = 0;
};

class EchoStore {
public:
    // ------------------------------------------------------------------------------ names
    static std::vector<EchoName> names_of(Connection& c, const std::string& owner_id);
    // The name `id`, locked for the transaction.
    static std::optional<EchoName> name(Connection& c, const std::string& id);
    static std::int64_t count_of(Connection& c, const std::string& owner_id);
    static void add_name(Connection& c, const EchoName& name);
    static void remove_name(Connection& c, const std::string& id);
    static void set_status(Connection& c, const std::string& id, const std::string& status);
    static void set_starred(Connection& c, const std::string& id, bool starred);
    static void set_text(Connection& c, const std::string& id, const std::string& name);
    // A new owner: the name arrives free, unstarred and not worn.
    static void give(Connection& c, const std::string& id, const std::string& owner_id);
    // The owner's worn name becomes `id` (empty: none).
    static void wear(Connection& c, const std::string& owner_id, const std::string& id);

    // Open auctions the player leads: each holds a place of their owned limit.
    static std::int64_t leading(Connection& c, const std::string& user_id);
    // Coins the player holds in leading bids.
    static std::int64_t escrow(Connection& c, const std::string& user_id);

    static void add_history(Connection& c, const std::string& user_id, const std::string& action,
                            const std::string& name, std::int64_t now);
    static std::vector<EchoHistoryRow> history(Connection& c, const std::string& user_id, std::int64_t limit);

    // ----------------------------------------------------------------------------- orders
    static std::int64_t add_order(Connection& c, const NameOrder& order);
    // The order `id`, locked for the transaction.
    static std::optional<NameOrder> order(Connection& c, std::int64_t id);
    static void close_order(Connection& c, std::int64_t id, const std::string& status, std::int64_t now);
    static std::int64_t open_orders(Connection& c, const std::string& owner_id);
    // Open orders of one kind, newest first (then the higher id).
    static std::vector<NameOrder> open_of_kind(Connection& c, const std::string& kind);
    static std::vector<NameOrder> orders_of(Connection& c, const std::string& owner_id, std::int64_t limit);

    // --------------------------------------------------------------------------- auctions
    static std::int64_t add_auction(Connection& c, const Auction& a);
    // The auction `id`, locked for the transaction.
    static std::optional<Auction> auction(Connection& c, std::int64_t id);
    static void save_auction(Connection& c, const Auction& a);
    static std::int64_t open_auctions_of(Connection& c, const std::string& seller_id);
    // Open auctions by id: pages stay put while auctions close around them.
    static std::vector<Auction> hall(Connection& c, std::int64_t offset, std::int64_t limit);
    static std::vector<Auction> open_of_seller(Connection& c, const std::string& seller_id);
    // Closed auctions the player sold or bought, latest first.
    static std::vector<Auction> closed_for(Connection& c, const std::string& user_id, std::int64_t limit);
    // Auctions the player bid on, their latest bid first.
    static std::vector<Auction> bid_on(Connection& c, const std::string& user_id, std::int64_t limit);
    // auction id → the player's latest bid.
    static std::map<std::int64_t, std::int64_t> bids_of(Connection& c, const std::string& user_id);
    // Records a bid; the number of distinct bidders of the auction after it.
    static std::int64_t set_bid(Connection& c, std::int64_t auction_id, const std::string& bidder_id,
                                std::int64_t amount, std::int64_t now);
    // Open auctions with a bid whose name its seller wears.
    static std::vector<Auction> worn_with_bids(Connection& c, std::int64_t limit);

    // ----------------------------------------------------------------------------- players
    // Locks the player rows in id order, so two trades between the same players wait for each other.
    static void lock_players(Connection& c, std::vector<std::string> user_ids);
    // The name other players see.
    static std::string player_name(Connection& c, const std::string& user_id);

    // ----------------------------------------------------------------------------- notices
    static void add_event(Connection& c, const std::string& id, const std::string& user_id, const std::string& kind,
                          const std::string& name, std::int64_t now);
    static std::optional<std::vector<std::string>> event(Connection& c, const std::string& id);
    static void delete_events_before(Connection& c, std::int64_t cutoff);
};

}  // namespace vaq::server
