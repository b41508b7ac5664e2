#pragma once
// vaq_leaderboard: the coins board and the level board (level, then what was invested in it),
// ten players a page. Tied players share a rank (1, 2, 2, 4) and stand in user-id order, so
// turning pages neither repeats nor skips one. Reads only; no SQL here.
#include <cstdint>
#include <string>

#include "server/core/settings.h"
#include "server/rpc/gateway.h"
#include "server/store/database.h"

namespace vaq::server {

namespace leaderboard {
inline constexpr std::int64_t PAGE_SIZE = 10;
inline constexpr std::int64_t MAX_PAGE = 10'000'000;
inline constexpr const char* DEFAULT_NAME = "旅人";
}  // namespace leaderboard

class LeaderboardService {
public:
    LeaderboardService(Database& db, const Settings& settings) : db_(db), settings_(settings) {}

    // {kind, page, rows, has_more, total, mine}; `mine` is null for a player without a record.
    RoutineReply board(const std::string& user_id, const std::string& kind, std::int64_t page);

private:
    Database& db_;
    const Settings& settings_;
};

}  // namespace vaq::server
