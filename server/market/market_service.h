#pragma once
// vaq_market_v3, the card market: listings with the cards in escrow, one-card purchases, buy
// orders with the coins in escrow and one-card deliveries to them. Every action runs on the change
// pipeline (changes in its write transaction, since they move other players' holdings and the
// shared offers) and every reply is the whole market for the asked batch plus the game record.
// No SQL here: market_store.cpp holds it.
#include <cstdint>
#include <optional>
#include <string>

#include "server/game/change_pipeline.h"
#include "server/game/game_service.h"
#include "server/market/market_store.h"

namespace vaq::server {

// The arguments of every action, each with its default; ranges are the rules' to check.
struct MarketArgs {
    std::string card_id;
    std::int64_t quantity = 1;
    std::int64_t price = 0;
    std::string pricing_mode = "unit";
    std::int64_t listing_id = 0;
    std::int64_t bounty_id = 0;
    std::optional<std::int64_t> expected_price;
};

struct MarketRequest {
    std::string action = "browse";
    MarketArgs args;
    std::int64_t page = 0;
    std::string request_id;
    std::int64_t expected = -1;
    std::string content_version;
};

namespace market {
inline constexpr std::int64_t TAX_BPS = 500;
inline constexpr std::int64_t BATCH = 30;        // rows of a public list per batch
inline constexpr std::int64_t OPEN_LIMIT = 30;   // open listings, and open buy orders, per player
inline constexpr std::int64_t HISTORY = 50;      // history lines in a reply
inline constexpr std::int64_t MAX_QUANTITY = 99;
inline constexpr std::int64_t MAX_PRICE = 1'000'000'000;
inline constexpr std::int64_t MAX_PAGE = MAX_PRICE / BATCH;
inline constexpr const char* ROUTINE = "vaq_market_v3";

// floor(price × bps / 10000): the per-card tax the seller or the filler bears.
inline std::int64_t tax_of(std::int64_t price) { return price * TAX_BPS / 10000; }
bool is_action(const std::string& action);
}  // namespace market

class MarketService {
public:
    MarketService(Database& db, ChangePipeline& pipeline, GameService& game);

    RoutineReply run(const std::string& user_id, const MarketRequest& request);

    // The market members of a reply for `user_id` at batch `page`, in reply order.
    static Json lists(Connection& c, const std::string& user_id, std::int64_t page);

private:
    Rule rule(const MarketRequest& request);

    Database& db_;
    ChangePipeline& pipeline_;
    GameService& game_;
};

}  // namespace vaq::server
