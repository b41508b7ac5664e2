#pragma once
// vaq_auction, the name auction: an owner puts a free name up with a start price; bids have no
// time limit and the leading bid is held in escrow (a leader raising pays only the difference, the
// outbid leader is refunded in the same transaction); the owner accepts the leading bid (tax at
// the auction's own rate) or withdraws. Each auction's revision is checked by every change. Every
// reply is the whole auction for the asked hall page plus the game record.
#include <cstdint>
#include <string>

#include "server/core/clock.h"
#include "server/game/change_pipeline.h"
#include "server/game/game_service.h"

namespace vaq::server {

struct AuctionRequest {
    std::string action = "browse";
    std::string echo_id;
    std::int64_t auction_id = 0;
    std::int64_t revision = 0;
    std::int64_t price = 0;
    std::int64_t amount = 0;
    std::int64_t page = 0;
    std::string request_id;
    std::int64_t expected = -1;
    std::string rules_version;
};

class AuctionService {
public:
    AuctionService(Database& db, ChangePipeline& pipeline, GameService& game);

    RoutineReply run(const std::string& user_id, const AuctionRequest& request);
    static bool is_action(const std::string& action);
    // The auction members of a reply for `user_id` at hall page `page`.
    static Json lists(Connection& c, const std::string& user_id, std::int64_t page);

private:
    Rule rule(const AuctionRequest& request);

    Database& db_;
    ChangePipeline& pipeline_;
    GameService& game_;
};

}  // namespace vaq::server
