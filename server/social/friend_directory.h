#pragma once
// What other families read of the friends (the friend workshop, recipe sharing, the echo names'
// gifts, the player space): whether two players are friends, a player's friends, a player by
// friend code, and a player's own code. Reads take any connection; a write transaction's for
// reads that decide a change.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/social/friend_store.h"
#include "server/store/database.h"

namespace vaq::server {

struct Friend {
    std::string user_id;
    std::string code;
    std::string name;  // the friend's own player name
    std::string note;  // the reader's private note on them; empty when none
};

class FriendDirectory {
public:
    // Codes are 8 characters of FRIEND_CODE_ALPHABET.
    static constexpr std::string_view FRIEND_CODE_ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    static constexpr std::size_t FRIEND_CODE_LENGTH = 8;

    static bool are_friends(Connection& c, const std::string& a, const std::string& b);
    // The player's accepted friends, ordered by code.
    static std::vector<Friend> friends_of(Connection& c, const std::string& user_id);
    // The player a typed code names (blanks around it and lower case allowed); nothing otherwise.
    static std::optional<std::string> user_by_code(Connection& c, std::string_view typed);
    // The player's code, made on first use: `tx` must be a write transaction's connection.
    static std::string ensure_code(Connection& tx, const std::string& user_id);
    // The same in a transaction of its own.
    static std::string ensure_code(Database& db, const std::string& user_id);
    // A typed code as stored: trimmed and upper-cased; empty when it cannot be a code.
    static std::string normalized(std::string_view typed);
};

}  // namespace vaq::server
