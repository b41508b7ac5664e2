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

// SQL of the player records and the request-id table.
class GameStore {
public:
    static std::optional<PlayerRow> load(Connection& c, const std::string& user_id);
    static std::optional<std::int64_t> revision(Connection& c, const std::string& user_id);
    static void save(Connection& c, const std::string& user_id, const PlayerRow& row, std::int64_t now);
    static std::optional<std::string> stored_reply(Connection& c, const std::string& user_id,
                                                   const std::string& routine, const std::string& request_id);
    static void remember(Connection& c, const std::string& user_id, const std::string& routine,
                         const std::string& request_id, const std::string& reply, std::int64_t now);
    static void forget_before(Connection& c, std::int64_t cutoff);
};

}  // namespace vaq::server
