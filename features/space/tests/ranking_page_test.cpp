// The leaderboard page in the real shell against the real server: tied players across a page
// boundary (each once, sharing a rank), the podium and the own row, the level board's texts, the
// pager's limits, and the layout at every window shape, in both window families.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "features/space/ranking_runner.h"
#include "features/space/ranking_view.h"
#include "features/space/tests/support/space_world.h"
#include "shell/tests/support/layout_check.h"

namespace vaq::features::testing {
namespace {

using vaq::server::testing::GameSession;
namespace titles = vaq::shell::titles;

// Plain text helpers, checked without a server. The group values sit on both sides of each comma:
// 999 stays whole, 1000 becomes 1,000, and a minus sign stays in front of the first group without
// counting as a digit.
TEST(RankingTexts, GroupingRanksAndPageCounts) {
  const std::pair<std::int64_t, const char*> groups[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {100000, "100,000"}, {1000000, "1,000,000"}, {-1234, "-1,234"}};
  for (const auto& [value, text] : groups) EXPECT_EQ(grouped(value), text) << value;
  EXPECT_EQ(ranking_view::value_text({{"coins", 1000000}}, false), "1,000,000 碎片");
  EXPECT_EQ(ranking_view::value_text(Json::object(), true), "Lv.1") << "the level defaults to 1";
  // Ranks are padded to two digits, so 7 reads 07, while 123 is wider than the padding and is kept
  // whole.
  EXPECT_EQ(ranking_view::rank_text(7), "07");
  EXPECT_EQ(ranking_view::rank_text(123), "123");
  // Ten rows fill a page and a started page counts: 10 players need one, 11 need two, 21 need
  // three. An empty board, or a reply without a total, still has one page, so the pager never
  // shows "1 / 0".
  const std::pair<int, std::int64_t> pages[] = {{0, 1}, {1, 1}, {10, 1}, {11, 2}, {21, 3}};
  for (const auto& [total, count] : pages) EXPECT_EQ(ranking_pages({{"total", total}}), count) << total;
  EXPECT_EQ(ranking_pages(Json::object()), 1);
}

// The parameter is the window size. The server is declared first and so destroyed last, after the
// viewer and the crowd sessions that were built on it.
class RankingPage : public ::testing::TestWithParam<Vec2> {
 protected:
  void SetUp() override {
    server = space_server();
    viewer = std::make_unique<space_player>(*server, GetParam());
  }
  // A player of the crowd with a record of these values.
  std::string crowd(const score& s) {
    // The session is kept in the list so that it outlives this call. The status check is an EXPECT
    // because ASSERT cannot be used in a function that returns a value; a failed sync is recorded
    // and the code goes on.
    others.push_back(std::make_unique<GameSession>(*server));
    EXPECT_EQ(others.back()->sync().status, 200);
    write_score(*server, others.back()->account.user_id, s);
    return others.back()->account.user_id;
  }
  ::testing::AssertionResult open(const std::string& kind) {
    if (!viewer->settle()) return ::testing::AssertionFailure() << "busy before the open";
    _ranking_open(viewer->shell(), kind);
    return loaded();
  }
  ::testing::AssertionResult loaded() {
    // Also used after a tab or pager press, when the title and the own row can still be there from
    // the previous board; the idle condition is what makes the wait cover the new request.
    return viewer->until([&] {
      return viewer->shell().page == titles::RANKING && viewer->idle() && !viewer->shell().ranking_data.empty() &&
             viewer->named("RankMine");
    });
  }
  // The rank texts and friend codes of the rows shown, in order (podium cards first).
  std::vector<std::pair<std::string, std::string>> shown() {
    std::vector<std::pair<std::string, std::string>> rows;
    for (vaq::engine::Control* c : viewer->named_prefix("RankProfile_")) {
      auto* box = dynamic_cast<vaq::engine::Control*>(c->parent());
      // The own row has a profile button too. Counting it would add the viewer once more, giving
      // four rows instead of three on the last page of the tie test.
      if (!box || box->name() == "RankMine") continue;
      // Podium cards keep their rank in a differently named label than list rows. A row without
      // one yields "?", which fails the comparison instead of crashing. The friend code is what
      // follows the 12 characters of "RankProfile_".
      auto* label = dynamic_cast<vaq::engine::Control*>(box->find_child(box->name().starts_with("RankPodium") ? "RankPlace" : "RankNumber", false));
      rows.emplace_back(label ? vaq::engine::Driver::text_of(*label) : "?", c->name().substr(12));
    }
    return rows;
  }

  std::unique_ptr<vaq::server::testing::TestServer> server;
  std::unique_ptr<space_player> viewer;
  std::vector<std::unique_ptr<GameSession>> others;
};

TEST_P(RankingPage, TiedPlayersAcrossAPageBoundaryShowOnceEachWithTheirSharedRank) {
  crowd({9000});
  crowd({7000});
  crowd({7000});
  std::set<std::string> tied;
  // One player at 9000 and two at 7000 take places 1 to 3, so the nine equal scores fill places 4
  // to 12 and the page break after place 10 splits them seven and two.
  for (int i = 0; i < 9; ++i) tied.insert(crowd({500}));
  // Below all twelve others, so the viewer's rank is 13.
  write_score(*server, viewer->user_id(), {100});
  ASSERT_TRUE(open("coins"));

  // Page 0: the podium (1, 2, 2 sharing the second tint) and seven of the nine tied at rank 4.
  std::vector<std::pair<std::string, std::string>> first = shown();
  // Must stop the test on failure, since the lines below index up to first[9].
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first[0].first, "第 1 名");
  EXPECT_EQ(first[1].first, "第 2 名");
  EXPECT_EQ(first[2].first, "第 2 名") << "tied players share a rank";
  for (std::size_t i = 3; i < 10; ++i) EXPECT_EQ(first[i].first, "04") << i;
  EXPECT_EQ(viewer->text_in("RankPodium_1", "RankValue"), "9,000 碎片");
  EXPECT_EQ(viewer->text_in("RankPodium_1", "RankSub"), "记忆碎片");
  // The own row is shown on the first page although rank 13 is listed on the second.
  EXPECT_EQ(viewer->text_in("RankMine", "RankNumber"), "我 · 13");
  EXPECT_EQ(viewer->text("RankPageCount"), "1 / 2");
  EXPECT_FALSE(vaq::engine::Driver::is_enabled(*viewer->named("RankPrevPage")));
  EXPECT_EQ(viewer->text("RankFooter"), "同分并列 · 榜单自动更新");

  ASSERT_TRUE(viewer->press("RankNextPage"));
  ASSERT_TRUE(loaded());
  EXPECT_EQ(viewer->shell().ranking_page, 1);
  std::vector<std::pair<std::string, std::string>> second = shown();
  ASSERT_EQ(second.size(), 3u) << "page 1 has only list rows";
  EXPECT_EQ(second[0].first, "04");
  EXPECT_EQ(second[1].first, "04");
  EXPECT_EQ(second[2].first, "13");
  EXPECT_EQ(viewer->text("RankPageCount"), "2 / 2");
  EXPECT_FALSE(vaq::engine::Driver::is_enabled(*viewer->named("RankNextPage"))) << "has_more is false";
  EXPECT_TRUE(vaq::engine::Driver::is_enabled(*viewer->named("RankPrevPage")));

  // Each tied player stands on exactly one of the two pages.
  std::multiset<std::string> codes;
  for (const auto& rows : {first, second})
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].first == "04") codes.insert(rows[i].second);
  EXPECT_EQ(codes.size(), tied.size());
  // The multiset size alone would miss a player shown twice in place of another: that still counts
  // nine, but leaves only eight distinct codes.
  EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), tied.size()) << "no tied player twice";
}

TEST_P(RankingPage, TheLevelBoardRanksByLevelThenInvestedWithGroupedInvestment) {
  // The values are coins, level and invested. Coins rise as the level falls, so a board still
  // sorted by coins would put the viewer's 50 first instead of fourth.
  crowd({10, 8, 1234567});
  crowd({20, 8, 99});
  crowd({30, 3, 5});
  crowd({40, 2, 0});
  // Shares level 2 with the player before, and the investment of 1000 against 0 decides the order:
  // fourth, not tied.
  write_score(*server, viewer->user_id(), {50, 2, 1000});
  ASSERT_TRUE(open("coins"));
  ASSERT_TRUE(viewer->press("RankTab_level"));
  ASSERT_TRUE(loaded());
  EXPECT_EQ(viewer->shell().ranking_kind, "level");
  EXPECT_EQ(viewer->text_in("RankPodium_1", "RankValue"), "Lv.8");
  EXPECT_EQ(viewer->text_in("RankPodium_1", "RankSub"), "本级投入 1,234,567");
  EXPECT_EQ(viewer->text_in("RankPodium_2", "RankSub"), "本级投入 99");
  EXPECT_EQ(viewer->text("RankRule"), GetParam().x > GetParam().y ? "等级优先 · 同等级按本级投入排序"
                                                                   : "等级优先 · 同等级按本级投入记忆碎片排序");
  // The viewer is fourth: a list row with its own tint, and the own row under the list.
  const bool wide = GetParam().x > GetParam().y;
  // Stays empty if no row of rank 4 is found, which fails the comparison below.
  std::string own_value;
  for (vaq::engine::Control* row : viewer->named_prefix("RankRow_4_"))
    if (auto* v = dynamic_cast<vaq::engine::Control*>(row->find_child("RankValue", false))) own_value = vaq::engine::Driver::text_of(*v);
  EXPECT_EQ(own_value, wide ? "Lv.2 · 投入 1,000" : "Lv.2  ·  已投入 1,000");
  EXPECT_EQ(viewer->text_in("RankMine", "RankNumber"), "我 · 4");
  EXPECT_EQ(viewer->text("RankPageCount"), "1 / 1");
  EXPECT_FALSE(vaq::engine::Driver::is_enabled(*viewer->named("RankNextPage")));
}

TEST_P(RankingPage, HoldsItsLayoutAtEveryWindowShape) {
  // Eleven records with different coins, 1000 to 3500, overflow one page, so the shapes are
  // checked with a full podium and a full list.
  for (int i = 0; i < 11; ++i) crowd({1000 + i * 250, 1 + i, i * 10});
  ASSERT_TRUE(open("coins"));
  EXPECT_TRUE(vaq::shell::testing::holds_at_every_shape(*viewer->rig, titles::RANKING));
}

// Runs each test once per window family; the name suffixes must differ, as gtest rejects
// duplicates.
INSTANTIATE_TEST_SUITE_P(Windows, RankingPage, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
