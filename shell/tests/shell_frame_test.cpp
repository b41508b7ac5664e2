// The per-frame update on the fake clock: the background sync's interval and back-off, the
// interacting test, and the polls of the other pages with their intervals.
#include <gtest/gtest.h>

#include "services/tests/support/scripted_server.h"
#include "shell/tests/support/shell_rig.h"

namespace vaq::shell {
namespace {

using testing::shell_rig;
using vaq::services::testing::scripted_server;

class ShellFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing::backend_url().empty()) GTEST_SKIP() << "the backend service is not part of this build";
    rig = std::make_unique<shell_rig>(testing::rig_options::stand_ins());
    ASSERT_TRUE(rig->wait_for_gate());
    rig->sign_in_fresh();
    ASSERT_TRUE(shell().server_mode()) << shell().status();
    settle();
  }
  main& shell() { return rig->shell(); }
  // Steps until no request of the shell or its polls runs.
  void settle() {
    rig->step(2);
    ASSERT_TRUE(rig->step_until([&] { return rig->idle(); }));
  }
  std::int64_t renders() { return shell().memos["scroll_generation"].get<std::int64_t>(); }
  // Jumps to the background sync's due time and waits for that sync to end; the delay it set.
  double next_sync_delay() {
    const double due = shell().auto_sync_next;
    rig->jump(std::max(0.0, due - shell().now()) + 0.01);
    // A poll earlier in the frame order may hold the client for a few frames first. The start
    // of the sync moves the due time on, which stays seen even when the sync ends in its frame.
    EXPECT_TRUE(rig->step_until([&] { return shell().auto_sync_next != due; }, 5));
    settle();
    return shell().auto_sync_next - shell().now();
  }

  std::unique_ptr<shell_rig> rig;
};

TEST_F(ShellFrameTest, AnUnchangedHomePageSyncsEvery45SecondsWithoutRendering) {
  const auto before = renders();
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(next_sync_delay(), 45.0, 1.0);
  EXPECT_EQ(renders(), before);
  EXPECT_EQ(shell().auto_sync_failures, 0);
}

TEST_F(ShellFrameTest, FailedSyncsBackOffAndTheFirstSuccessReturnsTo45Seconds) {
  shell()._go_to("随身记忆");
  settle();
  scripted_server down;
  down.always(scripted_server::reply(503, "{}"));
  const std::string live = shell().cloud->project_url;
  shell().cloud->project_url = down.url();
  for (const double expected : {4.0, 8.0, 16.0, 32.0, 32.0}) {
    EXPECT_NEAR(next_sync_delay(), expected, 1.0);
    EXPECT_EQ(shell().status(), "暂时无法更新，将自动重试。");
  }
  EXPECT_EQ(shell().auto_sync_failures, 4);
  shell().cloud->project_url = live;
  // The failed waits left the revision open; the sync reads it again.
  EXPECT_NEAR(next_sync_delay(), 45.0, 1.0);
  EXPECT_EQ(shell().auto_sync_failures, 0);
}

TEST_F(ShellFrameTest, NoSyncStartsWhileThePlayerIsInteractingOrATripRuns) {
  // The start of a sync moves the due time on; a sync may also end in the frame it starts.
  const double due = shell().auto_sync_next;
  shell()._show_reward_notice("奖励", "一张卡");
  rig->jump(60);
  EXPECT_FALSE(shell().background_sync);
  EXPECT_EQ(shell().auto_sync_next, due);
  shell().find_child("RewardNotice", false)->queue_free();
  rig->step();
  shell().station_busy = true;
  rig->jump(1);
  EXPECT_FALSE(shell().background_sync);
  EXPECT_EQ(shell().auto_sync_next, due);
  shell().station_busy = false;
  // A mailbox or chat poll that fell due during the jump may hold the client for a while.
  EXPECT_TRUE(rig->step_until([&] { return shell().auto_sync_next != due; }));
  settle();
}

TEST_F(ShellFrameTest, ABackgroundSyncLetsThePlayerChangePagesAndAnOwedRenderFollowsIt) {
  // A loopback reply can end the sync in the frame it starts; a backend that never answers keeps
  // it running while the page changes.
  scripted_server stall;
  stall.always(scripted_server::reply::stalled());
  const std::string live = shell().cloud->project_url;
  shell().cloud->project_url = stall.url();
  shell().auto_sync_next = 0;
  ASSERT_TRUE(rig->step_until([&] { return shell().background_sync; }));
  shell()._go_to("随身记忆");
  EXPECT_EQ(shell().page, "随身记忆");
  EXPECT_TRUE(shell().background_sync);
  rig->jump(shell().cloud->limit.exchange_seconds + shell().cloud->limit.wait_margin_seconds + 1.0);
  ASSERT_TRUE(rig->step_until([&] { return !shell().background_sync; }));
  shell().cloud->project_url = live;
  settle();

  shell().cloud_busy = true;
  shell()._render();
  EXPECT_EQ(shell().auto_render_page, "随身记忆");
  const auto before = renders();
  rig->step();
  EXPECT_EQ(renders(), before) << "nothing renders while busy";
  shell().cloud_busy = false;
  rig->step();
  EXPECT_EQ(shell().auto_render_page, "");
  EXPECT_GT(renders(), before);
}

TEST_F(ShellFrameTest, AnErrorReportMakesTheSyncDueAtOnce) {
  EXPECT_GT(shell().auto_sync_next, shell().now());
  shell()._result("出错了", "");
  EXPECT_EQ(shell().auto_sync_next, 0);
  // The start of the sync moves the due time on; the sync may end in the frame it starts.
  EXPECT_TRUE(rig->step_until([&] { return shell().auto_sync_next != 0; }));
  settle();
}

TEST_F(ShellFrameTest, ThePollsOfEachPageKeepTheirIntervals) {
  // The home page: the mailbox badge every 60 s and the chat inbox every 20 s; routines the
  // backend does not serve yet fail silently.
  EXPECT_NEAR(shell().mail_next - shell().now(), 60.0, 1.0);
  EXPECT_NEAR(shell().chat_next - shell().now(), 20.0, 1.0);
  EXPECT_TRUE(!shell().chat_live->scope.empty());
  EXPECT_EQ(shell().chat_live->change_table, "vaq_chat_events");
  const std::string status = shell().status();

  shell()._go_to("每日占卜");
  rig->step();
  EXPECT_GT(shell().tarot_next, shell().now());
  settle();

  shell()._go_to("梦境对战");
  rig->step();
  EXPECT_TRUE(!shell().dream_live->scope.empty());
  EXPECT_NEAR(shell().dream_next - shell().now(), 10.0, 0.5) << "lobby polls every 10 s";
  settle();
  // A change notice pulls the next poll forward to 0.3 s, never sooner.
  shell().dream_next = shell().now() + 8;
  shell().dream_live->changed.emit();
  EXPECT_NEAR(shell().dream_next - shell().now(), 0.3, 0.01);

  shell()._go_to("好友聊天");
  rig->step();
  settle();
  EXPECT_FALSE(!shell().dream_live->scope.empty()) << "leaving the duel page stops its listener";
  rig->jump(shell().chat_next - shell().now() + 0.01);
  // A background sync that fell due in the same jump holds the poll back until it ends.
  ASSERT_TRUE(rig->step_until([&] { return shell().chat_next > shell().now(); }));
  EXPECT_NEAR(shell().chat_next - shell().now(), 5.0, 0.5) << "the chat page polls every 5 s";
  settle();
  shell().chat_live->changed.emit();
  EXPECT_EQ(shell().chat_next, 0);
  EXPECT_EQ(shell().status(), status) << "failed polls stay silent";
}

TEST_F(ShellFrameTest, TheDuelCountdownReadsTheServerDeadline) {
  shell()._go_to("梦境对战");
  settle();
  shell().cloud->dream_data = Json{{"room", {{"id", "r1"}, {"status", "playing"}, {"deadline", 102.4}}}};
  shell().dream_server = 100;
  shell().dream_received = shell().now();
  shell().dream_next = shell().now() + 100;
  auto& clock = shell().add<vaq::engine::Label>("同步倒计时…");
  shell().dream_clock = &clock;
  rig->step();
  EXPECT_EQ(clock.text(), "剩余 3 秒");
  rig->jump(3);
  EXPECT_EQ(clock.text(), "云端正在结算…");
  clock.queue_free();
}

}  // namespace
}  // namespace vaq::shell
