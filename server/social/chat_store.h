#pragma once
// SQL of chat messages and the chat's realtime rows; nothing else.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/social/friend_store.h"
#include "server/store/database.h"

namespace vaq::server {

struct MessageRow {
    std::int64_t id = 0;
    std::string sender, recipient, body, delivery_id;
    std::int64_t created_at = 0;
    // The delivery a gift message carries, when it does.
    std::string delivery_kind;
    bool delivery_claimed = false;
};

// The latest message of one conversation of a player.
struct LastMessage {
    std::string peer_id;
    std::int64_t id = 0;
    std::string body;
};

struct ChatEvent {
    std::string id, user_id, kind, code, delivery_id;
    std::int64_t message_id = 0;
    std::int64_t created_at = 0;
};

class ChatStore {
public:
    static std::int64_t insert_message(Connection& c, const std::string& sender, const std::string& recipient,
                                       const std::string& body, const std::string& delivery_id, std::int64_t now);
    // The newest `limit` messages of the pair older than `before` (0: the newest), in rising id order.
    static std::vector<MessageRow> messages(Connection& c, const PlayerPair& pair, std::int64_t before, int limit);
    // Marks what `peer` sent `reader` up to `up_to` read; the rows changed.
    static std::int64_t mark_read(Connection& c, const std::string& reader, const std::string& peer,
                                  std::int64_t up_to, std::int64_t now);
    static std::vector<LastMessage> last_messages(Connection& c, const std::string& user_id);
    // Sender → messages to `user_id` not read yet.
    static std::map<std::string, std::int64_t> unread_by_sender(Connection& c, const std::string& user_id);

    static void insert_event(Connection& c, const ChatEvent& e);
    static std::optional<ChatEvent> event(Connection& c, const std::string& id);
    static void delete_events_before(Connection& c, std::int64_t cutoff);
};

}  // namespace vaq::server
