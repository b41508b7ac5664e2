// After the content step: a required update stops start-up, a newer optional build is offered,
// and the stored sign-in is restored within its 25-second deadline.
#include <gtest/gtest.h>

#include "engine/platform/plugins.h"
#include "services/client_version.h"
#include "services/tests/support/art_release.h"
#include "services/tests/support/backend_process.h"
#include "services/tests/support/scripted_server.h"
#include "shell/tests/support/shell_rig.h"
#include "ui/kit/reward_notice.h"

namespace vaq::shell {
namespace {

using testing::rig_options;
using testing::shell_rig;

// Gives the heading of the open reward notice, or an empty string when there is no such child,
// when it is of another type or when it has no heading. The tests below therefore read "" as "no
// notice is up".
std::string notice_title(main& shell) {
  auto* notice = dynamic_cast<vaq::ui::reward_notice*>(shell.find_child("RewardNotice", false));
  return notice && notice->heading() ? notice->heading()->text() : std::string();
}

// The fixture holds no rig: each test builds its own, because the session store, the backend and
// the release manifest differ and must be in place before the gate is waited for.
class ShellRestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing::backend_url().empty()) GTEST_SKIP() << "the backend service is not part of this build";
  }
};

TEST_F(ShellRestoreTest, ARequiredUpdateStopsStartUpWithItsNotice) {
  // Declared before the rig, which gets only a pointer to it through the options; locals are
  // destroyed in reverse order, so the store outlives the rig.
  vaq::engine::TestSessionStore store;
  rig_options options = rig_options::stand_ins();
  options.session_store = &store;
  shell_rig rig(options);
  // Set before the wait for the gate, so that the release check that follows the gate already sees
  // them.
  rig.updates.required = true;
  rig.updates.message = "需要 19 号版本。";
  rig.updates.manifest = {{"client_build", 99}};
  ASSERT_TRUE(rig.wait_for_gate());
  // The release check after the gate is a real loopback request: its reply takes as many frames
  // as the machine needs.
  rig.step_until([&] { return !notice_title(rig.shell()).empty(); });
  EXPECT_EQ(notice_title(rig.shell()), "需要更新");
  EXPECT_EQ(rig.shell().status(), "请更新客户端后继续游戏。可在设置 → 关于中检查更新。");
  EXPECT_EQ(rig.shell().login_restore_attempt, 0u) << "no restore after a required update";
}

TEST_F(ShellRestoreTest, ANewerOptionalBuildIsOfferedAndAnOlderOneIsNot) {
  // A new rig for each build keeps the notice for 99 from being found again in the run for 18.
  for (const int build : {99, 18}) {
    shell_rig rig(rig_options::stand_ins());
    rig.updates.manifest = {{"client_build", build}};
    ASSERT_TRUE(rig.wait_for_gate());
    // Without this wait the run for 18 could pass merely because the check had not finished, since
    // its expected title is "".
    ASSERT_TRUE(rig.step_until([&] { return !rig.updates.checking; }));
    rig.step(2);
    EXPECT_EQ(notice_title(rig.shell()), build == 99 ? "发现新版本" : "") << build;
  }
}

TEST_F(ShellRestoreTest, NothingStoredAsksForOneSignIn) {
  vaq::engine::TestSessionStore store;
  rig_options options = rig_options::stand_ins();
  options.session_store = &store;
  shell_rig rig(options);
  ASSERT_TRUE(rig.wait_for_gate());
  // `change` returns an error text, so "" means that the preference was stored.
  ASSERT_EQ(rig.shell().preferences->change("auto_login", true), "");
  rig.run(rig.shell()._restore_login());
  EXPECT_EQ(rig.shell().status(), "请登录一次，以保存这台设备的自动登录状态。");
  EXPECT_FALSE(rig.shell().cloud_busy);
}

TEST_F(ShellRestoreTest, ARestoreThatHangsEndsAtItsDeadlineAndALateReplyChangesNothing) {
  vaq::services::testing::scripted_server stall;
  vaq::services::testing::scripted_server::reply hang;
  hang.stall = true;
  stall.always(hang);
  vaq::engine::TestSessionStore store;
  rig_options options = rig_options::stand_ins();
  options.session_store = &store;
  shell_rig rig(options);
  ASSERT_TRUE(rig.wait_for_gate());
  auto& shell = rig.shell();
  shell.cloud->project_url = stall.url();
  // Both request limits go to 120 s, far beyond the restore's 25 s; what ends the wait is then the
  // restore's own deadline and not a request timeout.
  shell.cloud->limit.exchange_seconds = 120;
  shell.cloud->limit.refresh_wait_ms = 120'000;
  // The record names the address the client was just pointed at. It is filled in only after the
  // gate, so start-up itself ran with an empty store.
  store.stored = Json{{"version", 1}, {"project", stall.url()}, {"user_id", "u-1"}, {"email", "a@b.c"},
                      {"refresh_token", "r-1"}}.dump();
  ASSERT_EQ(shell.preferences->change("auto_login", true), "");
  // Started rather than run to its end, since the test has to look at the shell while the restore
  // is still waiting.
  auto restore = shell.start(shell._restore_login());
  rig.step(3);
  EXPECT_TRUE(shell.login_restoring);
  EXPECT_TRUE(shell.cloud_busy);
  // Three frames and 24.5 s stay just under 25 s; the next jump of 1 s brings the total to about
  // 25.5 s and crosses the deadline.
  rig.jump(24.5);
  EXPECT_TRUE(shell.login_restoring);
  rig.jump(1.0);
  rig.step();
  EXPECT_FALSE(shell.login_restoring);
  EXPECT_FALSE(shell.cloud_busy);
  EXPECT_EQ(shell.status(), "自动登录未能完成，请检查网络后重新登录。已保存的登录状态会保留。");
  EXPECT_FALSE(store.stored.empty()) << "the stored sign-in is kept";
  // The result is not checked: whether or not the abandoned task ends within the limit, the status
  // and page must stay as the deadline left them.
  rig.step_until([&] { return restore.done(); }, 10);
  EXPECT_EQ(shell.status(), "自动登录未能完成，请检查网络后重新登录。已保存的登录状态会保留。");
  EXPECT_EQ(shell.page, main::LOGIN);
}

// A backend of its own whose release listing names `build`, requiring at least `min_build`.
std::unique_ptr<vaq::services::testing::backend_process> releasing_backend(int build, int min_build) {
  using vaq::services::testing::backend_process;
  auto backend = std::make_unique<backend_process>(vaq::services::testing::test_settings());
  const auto release = vaq::services::testing::write_art_release(backend->data_dir() + "/art-release");
  // The chain stops at the first command that does not exit with 0: the art is published first,
  // then the release is listed, and the server starts last. Build 99 gets the version text
  // "1.99.0". A failure anywhere gives the caller a null pointer.
  const bool ready =
      backend->command({"publish", release.dir}) == 0 &&
      backend->command({"release", "--platform", std::string(vaq::services::client_version::PLATFORM), "--build",
                        std::to_string(build), "--min-build", std::to_string(min_build), "--version",
                        "1." + std::to_string(build) + ".0"}) == 0 &&
      backend->start();
  return ready ? std::move(backend) : nullptr;
}

TEST_F(ShellRestoreTest, TheServersReleaseListingDecidesBetweenARequiredAndAnOptionalUpdate) {
  struct Case {
    int build, min_build;
    const char* notice;
  };
  // Both cases offer build 99; only the minimum differs. With 99 the running build is below the
  // minimum and the update is required, with 1 it is merely offered.
  for (const Case c : {Case{99, 99, "需要更新"}, Case{99, 1, "发现新版本"}}) {
    auto backend = releasing_backend(c.build, c.min_build);
    ASSERT_NE(backend, nullptr);
    vaq::engine::TestSessionStore store;
    rig_options options = rig_options::stand_ins();
    options.url = backend->url();
    options.key = backend->publishable_key();
    options.session_store = &store;
    shell_rig rig(options);
    ASSERT_TRUE(rig.wait_for_gate());
    ASSERT_TRUE(rig.step_until([&] { return !rig.updates.checking && !notice_title(rig.shell()).empty(); }, 10))
        << rig.updates.message;
    EXPECT_EQ(notice_title(rig.shell()), c.notice);
    EXPECT_EQ(rig.updates.required, c.min_build > vaq::services::client_version::BUILD);
    EXPECT_EQ(rig.shell().login_restore_attempt, 0u) << "nothing stored, or stopped by the required update";
    if (rig.updates.required)
      EXPECT_EQ(rig.shell().status(), "请更新客户端后继续游戏。可在设置 → 关于中检查更新。");
  }
}

}  // namespace
}  // namespace vaq::shell
