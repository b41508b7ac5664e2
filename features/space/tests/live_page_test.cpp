// The live tie-in page in the real shell against the real server, whose room feed the test drives
// (the store feed every server process reads) and whose clock it moves: binding by code with the
// detected account confirmed, tiers unlocked by chat messages only after the cooldown on the
// server clock, popularity tickets counted per ten, and the waiting rewards claimed once into
// the game record; the layout at every window shape, in both window families.
#include <gtest/gtest.h>

#include "features/space/live_runner.h"
#include "features/space/tests/support/space_world.h"
#include "server/live/live_feed.h"
#include "shell/tests/support/layout_check.h"

namespace vaq::features::testing {
namespace {

namespace titles = vaq::shell::titles;

class LivePage : public ::testing::TestWithParam<Vec2> {
 protected:
  void SetUp() override {
    server = space_server();
    feed = std::make_unique<vaq::server::StoreLiveFeed>(server->app().db(), server->clock());
    feed->open(true);
    feed->gifts(true);
    player = std::make_unique<space_player>(*server, GetParam());
  }
  ::testing::AssertionResult open() {
    if (auto s = player->settle(); !s) return s;
    player->shell().pages.follow(vaq::shell::links::LIVE, player->shell());
    return player->until([&] { return player->idle() && player->shell().page == titles::LIVE && player->named("LiveState"); });
  }
  // Presses 刷新 and waits for the reply to show `ready`.
  ::testing::AssertionResult refreshed(const std::function<bool()>& ready) {
    if (auto p = player->press("LiveRefresh"); !p) return p;
    return player->until([&] { return player->idle() && ready(); });
  }
  std::int64_t stage() { return player->shell().live_data.value("stage", std::int64_t{-1}); }
  std::int64_t packs() { return player->shell().game->station_status().value("packs", std::int64_t{0}); }

  std::unique_ptr<vaq::server::testing::TestServer> server;
  std::unique_ptr<vaq::server::StoreLiveFeed> feed;
  std::unique_ptr<space_player> player;
};

TEST_P(LivePage, BindingTiersOnTheServerClockGiftsAndOneClaim) {
  ASSERT_TRUE(open());
  EXPECT_EQ(player->text("LiveState"), "直播状态确认中或联动中断，请等待恢复后再参与。");
  // The room's page opens in the system browser.
  ASSERT_TRUE(player->press("LiveRoom"));
  EXPECT_EQ(player->rig->browser.opened(), std::vector<std::string>{"https://live.bilibili.com/2345678"});
  ASSERT_TRUE(player->press("LiveBind"));
  ASSERT_TRUE(player->until([&] { return player->idle() && player->named("LiveCode"); }));
  const std::string code = player->shell().live_data.value("code", std::string());
  EXPECT_EQ(player->text("LiveCode"), code);
  EXPECT_EQ(player->text("LiveCountdown").rfind("绑定码剩余 ", 0), 0u);
  EXPECT_NE(player->named("LiveNewCode"), nullptr) << "no candidate yet";

  // The code sent in the room names the account; the player confirms it.
  feed->chat("bili-7", "小满", code);
  ASSERT_TRUE(refreshed([&] { return player->named("LiveCandidate") != nullptr; }));
  EXPECT_EQ(player->text("LiveCandidate"), "检测到 B 站账号：小满");
  ASSERT_TRUE(player->press("LiveConfirm"));
  ASSERT_TRUE(player->until([&] { return player->idle() && player->named("LiveBound"); }));
  EXPECT_EQ(player->text("LiveBound"), "已绑定：小满");
  EXPECT_EQ(stage(), 0) << "the code's message counts for nothing else";

  feed->link(true);
  feed->room_state("live");
  ASSERT_TRUE(refreshed([&] { return player->text("LiveState") == "直播中 · 联动正常"; }));
  EXPECT_EQ(player->text("LiveTierClock"), "下一档已开放；开播且联动正常时发送一条弹幕。");

  feed->chat("bili-7", "小满", "晚上好");
  ASSERT_TRUE(refreshed([&] { return stage() == 1; }));
  EXPECT_EQ(player->text_in("LiveTier_1", "LiveTierTitle"), "第 1 档 · 已获得");
  EXPECT_EQ(player->text_in("LiveTier_2", "LiveTierTitle"), "第 2 档");
  EXPECT_EQ(player->text("LiveTierClock").rfind("距离下一档还需 ", 0), 0u) << player->text("LiveTierClock");

  // Within the cooldown a message unlocks nothing; after it on the server clock, the next tier.
  feed->chat("bili-7", "小满", "还在吗");
  ASSERT_TRUE(refreshed([] { return true; }));
  EXPECT_EQ(stage(), 1);
  server->clock().advance(30 * 60);
  feed->chat("bili-7", "小满", "又来了");
  ASSERT_TRUE(refreshed([&] { return stage() == 2; }));
  EXPECT_EQ(player->text("LivePending"), "车票 × 3  ·  回响名抽取券 × 3");

  feed->gift("bili-7", "小满", 23);
  ASSERT_TRUE(refreshed([&] { return player->shell().live_data.value("gift_total", 0) == 23; }));
  EXPECT_EQ(player->text("LiveGiftProgress"), "距离下一次奖励：已累计 3 / 10 张人气票 · 本场已获得 2 份奖励");
  EXPECT_EQ(player->text("LivePending"), "车票 × 5  ·  回响名抽取券 × 5");

  const std::int64_t before = packs();
  ASSERT_TRUE(player->press("LiveClaim"));
  ASSERT_TRUE(player->until([&] { return player->idle() && player->shell().live_data.value("pending", -1) == 0; }));
  EXPECT_EQ(packs(), before + 5) << "the tickets reached the game record";
  EXPECT_NE(player->driver().by_text("车票 × 5\n回响名抽取券 × 5"), nullptr);
  EXPECT_FALSE(vaq::engine::Driver::is_enabled(*player->named("LiveClaim"))) << "nothing left to claim";

  // A second claim pays nothing.
  ASSERT_TRUE(player->settle());
  ASSERT_TRUE(player->rig->run(_live_run(player->shell(), "claim")));
  EXPECT_EQ(packs(), before + 5);
  EXPECT_NE(player->driver().by_text("没有待领取的奖励。"), nullptr);
}

TEST_P(LivePage, HoldsItsLayoutAtEveryWindowShape) {
  ASSERT_TRUE(open());
  ASSERT_TRUE(player->press("LiveBind"));
  ASSERT_TRUE(player->until([&] { return player->idle() && player->named("LiveCode"); }));
  EXPECT_TRUE(vaq::shell::testing::holds_at_every_shape(*player->rig, titles::LIVE));

  // Bound, live, a tier earned and rewards in the history: the longest titles and lines.
  const std::string code = player->shell().live_data.value("code", std::string());
  feed->chat("bili-7", "小满", code);
  ASSERT_TRUE(refreshed([&] { return player->named("LiveConfirm") != nullptr; }));
  ASSERT_TRUE(player->press("LiveConfirm"));
  ASSERT_TRUE(player->until([&] { return player->idle() && player->named("LiveBound"); }));
  feed->link(true);
  feed->room_state("live");
  feed->chat("bili-7", "小满", "晚上好");
  feed->gift("bili-7", "小满", 14);
  ASSERT_TRUE(refreshed([&] { return stage() == 1 && player->named("LiveHistory_0"); }));
  EXPECT_TRUE(vaq::shell::testing::holds_at_every_shape(*player->rig, titles::LIVE));
}

INSTANTIATE_TEST_SUITE_P(Windows, LivePage, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
