// An action that fails while the service is down stays readable on the status line: the
// background sync it makes due fails as well, and for ten seconds leaves the action's failure in
// place instead of writing its own retry notice; its back-off of 4, 8, 16 and 32 s is unchanged,
// and once the service answers again the page is read as usual.
#include <gtest/gtest.h>

#include "services/tests/support/art_release.h"
#include "services/tests/support/backend_process.h"
#include "shell/page_titles.h"
#include "shell/tests/support/shell_rig.h"

namespace vaq::shell {
namespace {

using vaq::services::testing::backend_process;

constexpr const char* RETRY = "暂时无法更新，将自动重试。";

class ActionFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!backend_process::available()) GTEST_SKIP() << "the backend service is not part of this build";
    backend = std::make_unique<backend_process>(vaq::services::testing::test_settings());
    const auto release = vaq::services::testing::write_art_release(backend->data_dir() + "/art-release");
    ASSERT_EQ(backend->command({"publish", release.dir}), 0);
    ASSERT_TRUE(backend->start());
    rig = std::make_unique<testing::shell_rig>(testing::rig_options::on(*backend, {1280, 720}));
    ASSERT_TRUE(rig->start_signed_in());
    ASSERT_NE(rig->open(titles::STATION, {1280, 720}), nullptr);
  }
  main& shell() { return rig->shell(); }
  // Confirms the shared dialog through its OK button, as the player does.
  void confirm() {
    ASSERT_TRUE(shell().dialog->visible());
    vaq::engine::Button* ok = shell().dialog->ok_button();
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(rig->driver().press(*ok));
    rig->driver().release();
  }
  // Jumps to the background sync's due time and waits for that sync to end; the delay it set.
  double next_failure_delay() {
    const double due = shell().auto_sync_next;
    rig->jump(std::max(0.0, due - shell().now()) + 0.01);
    // The start of the sync moves the due time on; the sync's end sets it again.
    EXPECT_TRUE(rig->step_until([&] { return shell().auto_sync_next != due && rig->idle(); }, 60))
        << shell().status();
    return shell().auto_sync_next - shell().now();
  }

  std::unique_ptr<backend_process> backend;
  std::unique_ptr<testing::shell_rig> rig;
};

TEST_F(ActionFailure, TheFailureOfATicketPurchaseOutlivesTheFailingSyncsOfTheNextTenSeconds) {
  backend->stop();
  shell()._station_buy();
  rig->step();
  confirm();
  // The purchase fails, and the sync it makes due at once fails right after it.
  ASSERT_TRUE(rig->step_until([&] { return shell().auto_sync_failures == 1 && rig->idle(); }));
  const std::string failure = shell().status();
  EXPECT_FALSE(failure.empty());
  EXPECT_NE(failure, RETRY);
  EXPECT_NE(failure, "车票已补充并保存。");
  EXPECT_EQ(failure, shell().action_failure);
  EXPECT_NEAR(shell().auto_sync_next - shell().now(), 4.0, 0.5);

  // 4 s on, still within the ten seconds: the line stays.
  EXPECT_NEAR(next_failure_delay(), 8.0, 0.5);
  EXPECT_EQ(shell().status(), failure);
  // 12 s on: the sync's own notice.
  EXPECT_NEAR(next_failure_delay(), 16.0, 0.5);
  EXPECT_EQ(shell().status(), RETRY);
  EXPECT_NEAR(next_failure_delay(), 32.0, 0.5);
  EXPECT_NEAR(next_failure_delay(), 32.0, 0.5);
  EXPECT_EQ(shell().auto_sync_failures, 4);

  // Back up: the next sync succeeds and the interval returns to 45 s.
  ASSERT_TRUE(backend->start());
  rig->jump(std::max(0.0, shell().auto_sync_next - shell().now()) + 0.01);
  ASSERT_TRUE(rig->step_until([&] { return shell().auto_sync_failures == 0 && rig->idle(); })) << shell().status();
  EXPECT_NEAR(shell().auto_sync_next - shell().now(), 45.0, 1.0);
}

TEST_F(ActionFailure, AFailureThePlayerNoLongerSeesGivesWayToTheRetryNotice) {
  backend->stop();
  shell()._station_buy();
  rig->step();
  confirm();
  ASSERT_TRUE(rig->step_until([&] { return shell().auto_sync_failures == 1 && rig->idle(); }));
  ASSERT_NE(shell().status(), RETRY);
  // Something else took the line since (a page's own notice): the next failing sync writes its own.
  shell().set_status("已切换到每日赠票。");
  EXPECT_NEAR(next_failure_delay(), 8.0, 0.5);
  EXPECT_EQ(shell().status(), RETRY);
}

TEST_F(ActionFailure, AServiceThatStopsAnsweringFailsTheActionAndStillShowsIt) {
  // Nothing in flight first, and no background sync due before the purchase: a request hanging on
  // the stopped service would hold the purchase back. The purchase's failure makes the sync due.
  ASSERT_TRUE(rig->settle());
  shell().auto_sync_next = shell().now() + 3600;
  // A stopped (not exited) service: the connection is accepted, nothing answers.
  backend->suspend();
  // Short exchanges, so the test waits seconds, not a player's patience.
  const double patience = shell().cloud->limit.exchange_seconds;
  shell().cloud->limit.exchange_seconds = 2;
  shell()._station_buy();
  rig->step();
  confirm();
  // Each exchange waits out its time-out; the other polls hang on the service as well. A sync
  // already under way may give up before the purchase does, so the line is read in the frame the
  // first sync after the purchase's failure gives up.
  ASSERT_TRUE(rig->step_until([&] { return !shell().action_failure.empty(); }, 60)) << shell().status();
  const int before = shell().auto_sync_failures;
  ASSERT_TRUE(rig->step_until([&] { return shell().auto_sync_failures > before; }, 60)) << shell().status();
  EXPECT_NE(shell().status(), RETRY);
  EXPECT_EQ(shell().status(), shell().action_failure);
  // The answering service then gets the player's usual patience: on a loaded machine two seconds
  // can be too short for it, and a sync failing again waits out a longer back-off.
  shell().cloud->limit.exchange_seconds = patience;
  backend->resume();
  rig->jump(std::max(0.0, shell().auto_sync_next - shell().now()) + 0.01);
  ASSERT_TRUE(rig->step_until([&] { return shell().auto_sync_failures == 0 && rig->idle(); }, 60));
}

}  // namespace
}  // namespace vaq::shell
