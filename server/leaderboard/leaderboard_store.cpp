/*
 * Reads pages, ranks and totals from leaderboard_scores on a connection the caller supplies.
 * page() and of() share one joined query and one row reader, differing only in the inner query
 * that picks the user ids. ahead_of() counts over the same values that page() sorts by, so ranks
 * and positions agree.
 */
#include "server/leaderboard/leaderboard_store.h"

namespace vaq::server {

namespace {

// Level outweighs invested only while invested stays below this: level 3 with 40 invested scores
// 3,000,000,000,040, under level 4 with nothing.
constexpr std::int64_t kLevelWeight = 1'000'000'000'000;  // as the migration's level_score

// Column numbers follow the select list of kNamed. Name, code and avatar come from left joins, so
// a null leaves the field empty.
BoardEntry read_entry(Statement& st)
{
    BoardEntry e;
    e.user_id = st.text(0);
    e.coins = st.int64(1);
    e.level = st.int64(2);
    e.invested = st.int64(3);
    if (!st.is_null(4)) e.name = st.text(4);
    if (!st.is_null(5)) e.code = st.text(5);
    if (!st.is_null(6)) e.avatar = st.text(6);
    return e;
}

// The inner query picks user ids in index order without reading a record's values (a deep
// page skips its offset in the index alone); only the rows it names are read.
constexpr const char* kNamed =
    "SELECT v.user_id, v.coins, v.level, v.invested, pn.name, fc.code, pr.avatar FROM (%INNER%) o "
    "JOIN leaderboard_scores v ON v.user_id = o.user_id "
    "LEFT JOIN player_names pn ON pn.user_id = v.user_id "
    "LEFT JOIN friend_codes fc ON fc.user_id = v.user_id "
    "LEFT JOIN vaq_profiles pr ON pr.user_id = v.user_id ";

std::string named(const std::string& inner, const std::string& tail)
{
    std::string sql = kNamed;
    // 7 is the length of the placeholder.
    sql.replace(sql.find("%INNER%"), 7, inner);
    return sql + tail;
}

}  // namespace

std::vector<BoardEntry> LeaderboardStore::page(Connection& c, Board board, std::int64_t offset, std::int64_t limit)
{
    // user_id as the last key makes the order total, which paging by offset relies on.
    const std::string order = board == Board::coins ? "coins DESC, user_id" : "level_score DESC, user_id";
    const std::string inner = "SELECT user_id FROM leaderboard_scores ORDER BY " + order +
                              " LIMIT ? OFFSET ?";
    // Sorted again outside, since a join need not keep the subquery's order.
    auto st = c.prepare(named(inner, "ORDER BY " + std::string(board == Board::coins ? "v.coins DESC, v.user_id"
                                                                                       : "v.level_score DESC, v.user_id")));
    st.bind(1, limit).bind(2, offset);
    std::vector<BoardEntry> out;
    while (st.step()) out.push_back(read_entry(st));
    return out;
}

std::int64_t LeaderboardStore::ahead_of(Connection& c, Board board, const BoardEntry& e)
{
    if (board == Board::coins) {
        auto st = c.prepare("SELECT COUNT(*) FROM leaderboard_scores WHERE coins > ?");
        st.bind(1, e.coins);
        return st.step() ? st.int64(0) : 0;
    }
    auto st = c.prepare("SELECT COUNT(*) FROM leaderboard_scores WHERE level_score > ?");
    // Must compute the same value as the view's level_score, or ranks drift from the page order.
    st.bind(1, e.level * kLevelWeight + e.invested);
    return st.step() ? st.int64(0) : 0;
}

std::int64_t LeaderboardStore::total(Connection& c)
{
    auto st = c.prepare("SELECT COUNT(*) FROM leaderboard_scores");
    return st.step() ? st.int64(0) : 0;
}

std::optional<BoardEntry> LeaderboardStore::of(Connection& c, const std::string& user_id)
{
    auto st = c.prepare(named("SELECT user_id FROM leaderboard_scores WHERE user_id = ?", ""));
    st.bind(1, user_id);
    if (!st.step()) return std::nullopt;
    return read_entry(st);
}

}  // namespace vaq::server
