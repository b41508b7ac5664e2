// The program's registry against the page table: every title with its view field, the kept views,
// the views that fade in, the background-synced pages and the views whose scroll comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/modules.h"
#include "shell/tests/support/shell_rig.h"

namespace {

using vaq::shell::page_entry;
using vaq::shell::testing::rig_options;
using vaq::shell::testing::shell_rig;

// Takes the list by value, so the caller's stays as it was. Repeats are kept: comparing two sorted
// lists ignores order but still fails when a name comes twice.
std::vector<std::string> sorted(std::vector<std::string> list) {
  std::sort(list.begin(), list.end());
  return list;
}

// Builds a fresh shell for each test and reads only what the modules registered on it. That needs
// no sign-in and no answer from the address, so these tests run without the backend and do not
// wait for the start-up gate.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_options options;
    options.url = "http://127.0.0.1:9";
    options.key = vaq::shell::testing::backend_key();
    rig = std::make_unique<shell_rig>(options);
  }
  const vaq::shell::feature_registry& pages() { return rig->shell().pages; }
  std::unique_ptr<shell_rig> rig;
};

TEST_F(Registry, EveryPageOfTheTableHasItsFamilyAndField) {
  const std::map<std::string, std::string> table = {
      {"主页", "home_view"},         {"定型屋", "shop_view"},         {"随身记忆", "bag_view"},
      {"余忆台", "workshop_view"},   {"好友余忆台", "workshop_view"}, {"记忆集卡册", "album_view"},
      {"神秘车站", "station_view"},  {"好友", "friends_view"},        {"好友聊天", "friends_view"},
      {"印象集市", "market_view"},   {"回响名", "name_view"},         {"回响拍卖", "name_view"},
      {"梦境对战", "dream_view"},    {"每日占卜", "tarot_view"},      {"个人空间", "profile_view"},
      {"排行榜", "ranking_view"},    {"邮箱", "mail_view"},           {"直播联动", "live_view"},
      {"联网测试", "login_view"},    {"设置", "settings_view"}};
  std::vector<std::string> titles;
  for (const auto& [title, field] : table) {
    titles.push_back(title);
    const page_entry* entry = pages().entry_of(title);
    // Stops the test before a null entry is read on the next line.
    ASSERT_NE(entry, nullptr) << title;
    EXPECT_EQ(entry->field, field) << title;
  }
  // The loop finds titles that are missing or have the wrong field; this finds titles registered
  // beyond the table.
  EXPECT_EQ(sorted(pages().titles()), sorted(titles));
  // Three fields serve two titles each (workshop_view, friends_view and name_view), so 20 titles
  // give 17 fields, and fields() must list a shared one once.
  EXPECT_EQ(sorted(pages().fields()),
            sorted({"mail_view", "live_view", "ranking_view", "login_view", "settings_view", "tarot_view", "name_view",
                    "dream_view", "friends_view", "profile_view", "market_view", "station_view", "album_view",
                    "workshop_view", "bag_view", "shop_view", "home_view"}));
}

TEST_F(Registry, TheFlagsGiveTheKeptFadingSyncedAndScrollKeepingViews) {
  EXPECT_EQ(sorted(pages().fields(&page_entry::kept)), sorted({"tarot_view", "dream_view"}));
  // Every field but live_view fades in.
  EXPECT_EQ(sorted(pages().fields(&page_entry::fades_in)),
            sorted({"home_view", "shop_view", "bag_view", "workshop_view", "album_view", "friends_view",
                    "profile_view", "tarot_view", "dream_view", "name_view", "market_view", "station_view",
                    "ranking_view", "mail_view", "login_view", "settings_view"}));
  // The freed fields are those not marked kept: 17 less tarot_view and dream_view leaves 15. A new
  // page's field therefore belongs in this list or in the kept one.
  EXPECT_EQ(sorted(pages().freed_fields()),
            sorted({"mail_view", "live_view", "ranking_view", "login_view", "settings_view", "name_view",
                    "friends_view", "profile_view", "market_view", "station_view", "album_view", "workshop_view",
                    "bag_view", "shop_view", "home_view"}));
  EXPECT_EQ(sorted(pages().fields(&page_entry::keeps_scroll)),
            sorted({"name_view", "market_view", "friends_view", "profile_view", "workshop_view", "album_view",
                    "station_view", "settings_view"}));
  // Syncing is checked by title, because pages that share a field can differ: 好友 is synced while
  // 好友聊天, also on friends_view, is not.
  std::vector<std::string> synced;
  for (const std::string& title : pages().titles())
    if (pages().entry_of(title)->auto_synced) synced.push_back(title);
  EXPECT_EQ(sorted(synced), sorted({"主页", "随身记忆", "定型屋", "神秘车站", "记忆集卡册", "好友", "个人空间", "回响名"}));
}

TEST_F(Registry, ThePollsRunInTheFrameOrder) {
  std::vector<int> orders;
  for (const auto* poll : pages().polls()) orders.push_back(poll->order);
  // Equal neighbours count as sorted, which the two LEADERBOARD polls need. The exact list below
  // also fails when a poll is added or dropped, so a new poll must be entered there at its place
  // in the order.
  EXPECT_TRUE(std::is_sorted(orders.begin(), orders.end()));
  namespace order = vaq::shell::frame_order;
  // The duel's finish of a room left on the way home runs just before the shell's own retry.
  EXPECT_EQ(orders, (std::vector<int>{order::REWARD_NOTICES, order::HOME_RESIGN - 1, order::HOME_RESIGN,
                                       order::OWED_RENDER, order::MAIL_BADGE, order::LEADERBOARD, order::LEADERBOARD, order::AUTO_SYNC,
                                       order::CHAT, order::WORKSHOP, order::TAROT, order::DUEL}));
}

}  // namespace
