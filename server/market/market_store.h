#pragma once
// SQL of the card market: open listings, open buy orders and the players' market history;
// nothing else. Both engines run every statement (FOR UPDATE is dropped by SQLite, whose write
// transaction holds the whole file).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace vaq::server {

// An open listing (cards held by the market) or an open buy order (coins held by the market):
// `owner` is the seller or the buyer, `quantity` what is still on sale or still wanted.
struct MarketOffer {
    std::int64_t id = 0;
    std::string owner_id;
    std::string owner_name;
    std::string card_id;
    std::string card_name;
    std::int64_t quantity = 0;
    std::int64_t price = 0;
    std::int64_t created_at = 0;
};

enum class OfferKind { listing, bounty };

// One line of a player's market history.
struct MarketHistoryRow {
    std::int64_t id = 0;
    std::string user_id;
    std::string kind;    // "listing" or "bounty"
    std::string status;  // "settled" or "cancelled"
    std::string card_id;
    std::string card_name;
    std::int64_t quantity = 0;
    std::int64_t price = 0;
    bool sold_by_me = false;
    std::string peer_name;
    std::int64_t tax = 0;
    std::int64_t seller_income = 0;
    std::int64_t closed_at = 0;
};

class MarketStore {
public:
    // The open offer `id`, locked for the transaction (FOR UPDATE).
    static std::optional<MarketOffer> offer(Connection& c, OfferKind kind, std::int64_t id);
    static std::int64_t open_count(Connection& c, OfferKind kind, const std::string& owner_id);
    // Stores a new open offer; its id.
    static std::int64_t add(Connection& c, OfferKind kind, const MarketOffer& offer);
    // Sets what is left on an offer; an offer with nothing left is removed.
    static void set_quantity(Connection& c, OfferKind kind, std::int64_t id, std::int64_t quantity);

    // Open offers of everyone but `except_owner`, newest first (ties: the higher id first),
    // `limit` rows from `offset`.
    static std::vector<MarketOffer> page(Connection& c, OfferKind kind, const std::string& except_owner,
                                         std::int64_t offset, std::int64_t limit);
    // Every open offer of one owner, newest first.
    static std::vector<MarketOffer> of_owner(Connection& c, OfferKind kind, const std::string& owner_id);

    static void add_history(Connection& c, const MarketHistoryRow& row);
    // A player's latest history lines, newest first.
    static std::vector<MarketHistoryRow> history(Connection& c, const std::string& user_id, std::int64_t limit);

    // Locks the player rows of `user_ids` in id order, so two trades between the same players
    // wait for each other instead of deadlocking.
    static void lock_players(Connection& c, std::vector<std::string> user_ids);
};

}  // namespace vaq::server
