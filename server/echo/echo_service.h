#pragma once
// vaq_echo_hub: drawing echo names with echo tickets, the daily free tickets, starring, wearing,
// shuffling, giving to a friend, lock fusion, recycling, and the name market (sale listings with
// the name held, buy orders with the fragments held, paid in full). Every change runs in the
// pipeline's write transaction, since names and orders are shared rows; every reply is the
// whole hub for the caller with the game record. No SQL here: echo_store.cpp holds it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/game/change_pipeline.h"
#include "server/game/game_service.h"

namespace vaq::server {

struct EchoArgs {
    std::string id;
    std::vector<std::string> ids;
    bool starred = false;
    std::string shuffle_cost;
    std::string shuffle_day;
    std::string code;
    std::vector<std::string> locks;
    std::string kind = "sale";
    std::int64_t price = 0;
    std::string characters;
    std::vector<std::string> positions;
    std::int64_t order_id = 0;
    std::int64_t page = 0;
    std::optional<std::int64_t> min_price;
    std::optional<std::int64_t> max_price;
};

struct EchoRequest {
    std::string action = "overview";
    EchoArgs args;
    std::string request_id;
    std::int64_t expected = -1;
    std::string rules_version;
};

class EchoService {
public:
    EchoService(Database& db, const Clock& clock, ChangePipeline& pipeline, GameService& game);

    RoutineReply run(const std::string& user_id, const EchoRequest& request);
    static bool is_action(const std::string& action);

private:
    Rule rule(const EchoRequest& request);
    Json hub(Connection& c, const std::string& user_id, const Json& state, std::int64_t now, const EchoRequest& request);

    Database& db_;
    const Clock& clock_;
    ChangePipeline& pipeline_;
    GameService& game_;
};

}  // namespace vaq::server
