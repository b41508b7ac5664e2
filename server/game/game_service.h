#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "server/content/content_service.h"
#include "server/core/clock.h"
#include "server/core/settings.h"
#include "server/game/game_content.h"
#include "server/game/game_store.h"
#include "server/rpc/gateway.h"

namespace vaq::server {

struct GameRequest {
    std::string action = "sync";
    Json args = Json::object();
    std::string request_id;
    std::int64_t expected = -1;
    std::string content_version;
};

// vaq_game: sync and every card-economy action, run with the model's own rules on the stored state.
class GameService {
public:
    GameService(Database& db, const Clock& clock, ContentService& content, const Settings& settings);

    RoutineReply handle(const std::string& user_id, const GameRequest& request);
    // The player's game record as sent to the client (for routines that carry `game`).
    RoutineReply record_for(const std::string& user_id);

    // For feature routines that change a player's holdings inside their own write transaction
    // (market, gifts, mail …): read, change, write, then send record_text of the result.
    struct PlayerRecord {
        Json state;
        std::int64_t revision = 0;
        bool exists = false;
    };
    // The stored state read with the model's rules and brought up to the server clock.
    PlayerRecord read_player(Connection& c, const std::string& user_id, const GameContent& content);
    // Checks `state` with the reading rules and stores it as read.revision + 1; returns that
    // revision. Throws StoreError when the state fails the reading rules (a fault of the caller).
    std::int64_t write_player(Connection& c, const std::string& user_id, const GameContent& content,
                              const PlayerRecord& read, Json state);
    std::string record_text(const GameContent& content, const Json& state, std::int64_t revision);
    // The rules' view of the current release; nothing before the first publish.
    std::shared_ptr<const GameContent> current_content() { return content(); }

private:
    RoutineReply sync(const std::string& user_id, const GameContent& content);
    RoutineReply change(const std::string& user_id, const GameContent& content, const GameRequest& request);
    std::shared_ptr<const GameContent> content();
    // The stored state read with the model's rules, or a fresh one; the revision beside it.
    std::pair<Json, std::int64_t> load_state(Connection& c, const std::string& user_id, const GameContent& content,
                                             bool& exists);
    void prune_request_ids(Connection& c);

    Database& db_;
    const Clock& clock_;
    ContentService& content_source_;
    const Settings& settings_;
    std::mutex mutex_;
    std::shared_ptr<const GameContent> content_;
    std::int64_t last_prune_ = 0;
};

}  // namespace vaq::server
