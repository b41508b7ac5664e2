#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "server/store/database.h"

namespace vaq::server {

struct PlayerRow {
    std::int64_t revision = 0;
    std::string state;  // JSON text
};

// SQL of the player records; nothing else.
class GameStore {
public:
    static std::optional<PlayerRow> load(Connection& c, const std::string& user_id);
    // Stores `row` when the stored revision is still `read_revision` (nothing stored: a new
    // player). False when another change got there first.
    static bool write(Connection& c, const std::string& user_id, std::optional<std::int64_t> read_revision,
                      const PlayerRow& row, std::int64_t now);
};

}  // namespace vaq::server
