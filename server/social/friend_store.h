#pragma once
// SQL of friend codes, relations, notes and the names other players see; nothing else.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace vaq::server {

// The pair of a relation or a conversation: the smaller user id first.
struct PlayerPair {
    std::string low, high;
    static PlayerPair of(const std::string& a, const std::string& b)
    {
        return a < b ? PlayerPair{a, b} : PlayerPair{b, a};
    }
};

struct RelationRow {
    std::string status = "none";  // none (no row), pending, accepted, closed
    std::string requester;
    std::int64_t revision = 0;
};

// One relation of a player, seen from that player.
struct RelationView {
    std::string peer_id, code, name, echo, status, requester, note;
    std::int64_t revision = 0;
};

// What other players see of a player: name, worn echo name, workshop level (1 when absent).
struct PlayerName {
    std::string name, echo;
    std::int64_t level = 1;
};

class FriendStore {
public:
    static std::optional<std::string> code_of(Connection& c, const std::string& user_id);
    static std::optional<std::string> user_by_code(Connection& c, const std::string& code);
    // False when the code is taken (by anyone) or the player has one already.
    static bool insert_code(Connection& c, const std::string& user_id, const std::string& code);

    // `lock`: taken FOR UPDATE, inside a write transaction.
    static RelationRow relation(Connection& c, const PlayerPair& pair, bool lock);
    static void put_relation(Connection& c, const PlayerPair& pair, const RelationRow& row, std::int64_t now);
    // The player's relations of these statuses, with the other player's code, names and the
    // player's note on them.
    static std::vector<RelationView> relations(Connection& c, const std::string& user_id, bool include_closed);
    static std::int64_t open_relations(Connection& c, const std::string& user_id);

    static std::string note(Connection& c, const std::string& user_id, const std::string& peer_id);
    static void put_note(Connection& c, const std::string& user_id, const std::string& peer_id, const std::string& note);
    static void delete_note(Connection& c, const std::string& user_id, const std::string& peer_id);

    static PlayerName name_of(Connection& c, const std::string& user_id);
};

}  // namespace vaq::server
