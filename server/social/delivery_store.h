#pragma once
// SQL of deliveries (gifts waiting in the chat for their recipient); nothing else.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace vaq::server {

struct DeliveryRow {
    std::string id, sender, recipient, kind, items, label;
    std::int64_t quantity = 0;
    std::int64_t created_at = 0;
    std::optional<std::int64_t> claimed_at;
};

// One entry of a player's gift history.
struct GiftRow {
    DeliveryRow delivery;
    std::string peer_name;  // the other player's name
};

class DeliveryStore {
public:
    static void insert(Connection& c, const DeliveryRow& d);
    // `lock`: taken FOR UPDATE, inside a write transaction.
    static std::optional<DeliveryRow> load(Connection& c, const std::string& id, bool lock);
    // False when it was claimed already.
    static bool mark_claimed(Connection& c, const std::string& id, std::int64_t now);
    // The newest `limit` deliveries the player sent or received.
    static std::vector<GiftRow> history(Connection& c, const std::string& user_id, int limit);
};

}  // namespace vaq::server
