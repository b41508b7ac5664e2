#pragma once
// SQL of the player space: one row per player, and the duel wins it shows; nothing else.
#include <cstdint>
#include <string>

#include "server/store/database.h"

namespace vaq::server {

// A space as stored; a player without a row has the defaults (revisions 0).
struct ProfileRow {
    std::string signature;
    std::string showcase = "{}";  // {cards: [key|null ×3], books: [key|null ×3]}
    std::int64_t space_revision = 0;
    std::string avatar, background;  // picture digests, empty: the default picture
    std::int64_t media_revision = 0;
};

class ProfileStore {
public:
    // `lock`: FOR UPDATE, inside a write transaction.
    static ProfileRow load(Connection& c, const std::string& user_id, bool lock = false);
    static void put(Connection& c, const std::string& user_id, const ProfileRow& row, std::int64_t now);
    // Duels the player won: the rooms whose reward went to them.
    static std::int64_t wins(Connection& c, const std::string& user_id);
};

}  // namespace vaq::server
