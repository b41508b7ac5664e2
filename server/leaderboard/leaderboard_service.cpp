#include "server/leaderboard/leaderboard_service.h"

#include "server/leaderboard/leaderboard_store.h"
#include "server/profile/profile_media.h"
#include "server/social/friend_directory.h"

namespace vaq::server {

namespace {

bool same_score(Board board, const BoardEntry& a, const BoardEntry& b)
{
    return board == Board::coins ? a.coins == b.coins : a.level == b.level && a.invested == b.invested;
}

Json row(const BoardEntry& e, std::int64_t rank, const std::string& user_id, const std::string& public_url)
{
    return {{"rank", rank},
            {"player_name", e.name.empty() ? leaderboard::DEFAULT_NAME : e.name},
            {"coins", e.coins},
            {"level", e.level},
            {"invested", e.invested},
            {"avatar_url", profile_media::address(public_url, e.avatar)},
            {"code", e.code},
            {"mine", e.user_id == user_id}};
}

}  // namespace

RoutineReply LeaderboardService::board(const std::string& user_id, const std::string& kind, std::int64_t page)
{
    if (kind != "coins" && kind != "level") return RoutineReply::refuse(Refusal::rule("没有这个排行榜。"));
    const Board board = kind == "coins" ? Board::coins : Board::level;
    auto lease = db_.acquire();
    Connection& c = *lease;
    const std::int64_t offset = page * leaderboard::PAGE_SIZE;
    std::vector<BoardEntry> entries = LeaderboardStore::page(c, board, offset, leaderboard::PAGE_SIZE + 1);
    const bool has_more = static_cast<std::int64_t>(entries.size()) > leaderboard::PAGE_SIZE;
    if (has_more) entries.pop_back();
    std::optional<BoardEntry> me = LeaderboardStore::of(c, user_id);
    // Rows shown link to the player's space, so a player on the board gets a code: those
    // missing are made together in one write.
    std::vector<BoardEntry*> uncoded;
    for (BoardEntry& e : entries)
        if (e.code.empty()) uncoded.push_back(&e);
    if (me && me->code.empty()) uncoded.push_back(&*me);
    if (!uncoded.empty())
        run_write(db_, [&](WriteTransaction& tx) {
            for (BoardEntry* e : uncoded) e->code = FriendDirectory::ensure_code(tx.conn(), e->user_id);
            tx.commit();
        });

    Json rows = Json::array();
    std::int64_t rank = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A rank is one more than the players strictly ahead: the first row of a page counts
        // them, a later row either ties its neighbour above or has every row before it ahead.
        if (i == 0) rank = LeaderboardStore::ahead_of(c, board, entries[0]) + 1;
        else if (!same_score(board, entries[i], entries[i - 1])) rank = offset + static_cast<std::int64_t>(i) + 1;
        rows.push_back(row(entries[i], rank, user_id, settings_.public_url));
    }
    Json mine = nullptr;
    if (me) {
        std::int64_t my_rank = 0;
        for (const Json& r : rows)
            if (r["mine"].get<bool>()) my_rank = r["rank"].get<std::int64_t>();
        if (my_rank == 0) my_rank = LeaderboardStore::ahead_of(c, board, *me) + 1;
        mine = row(*me, my_rank, user_id, settings_.public_url);
    }
    Json reply = {{"kind", kind},      {"page", page},   {"rows", std::move(rows)},
                  {"has_more", has_more}, {"total", LeaderboardStore::total(c)}, {"mine", std::move(mine)}};
    return RoutineReply::ok(reply);
}

}  // namespace vaq::server
