#pragma once
// SQL of the boards: pages and ranks over the indexed values of the player records; nothing else.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace vaq::server {

enum class Board { coins, level };

struct BoardEntry {
    std::string user_id;
    std::string name;  // empty when the record has none
    std::string code;  // empty when the player has no friend code yet
    std::string avatar;  // the space's avatar digest; empty: the default picture
    std::int64_t coins = 0, level = 1, invested = 0;
};

class LeaderboardStore {
public:
    // `limit` entries from `offset`, best first; ties in user-id order, so pages never overlap.
    static std::vector<BoardEntry> page(Connection& c, Board board, std::int64_t offset, std::int64_t limit);
    // Players strictly ahead of `e` on `board`.
    static std::int64_t ahead_of(Connection& c, Board board, const BoardEntry& e);
    static std::int64_t total(Connection& c);
    static std::optional<BoardEntry> of(Connection& c, const std::string& user_id);
};

}  // namespace vaq::server
