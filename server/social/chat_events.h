#pragma once
// The chat's realtime table vaq_chat_events: one row per notice to a player (a message, a
// delivery, a claim of a delivery the player sent), stored inside the change's transaction and
// published after its commit. The row only pulls the recipient's next chat poll forward.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/core/json.h"
#include "server/realtime/change_bus.h"
#include "server/store/database.h"

namespace vaq::server {

inline constexpr const char* kChatEventsTable = "vaq_chat_events";

class ChatEvents {
public:
    // `kind`: "message", "delivery" or "claim"; `code`: the friend code of the player it came from.
    static void add(Connection& tx, std::vector<RowChange>& rows, const std::string& user_id, const std::string& kind,
                    const std::string& code, std::int64_t message_id, const std::string& delivery_id,
                    std::int64_t now);
    // A row read back by its id (another process's notice), for the realtime hub.
    static std::optional<Json> read(Connection& c, const Json& id);
    // The rows older than a day; any process may run it.
    static void prune(Database& db, std::int64_t now);
};

}  // namespace vaq::server
