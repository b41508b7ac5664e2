// Start-up: the legacy column when the packaged data is missing, the content gate with its retry
// button, and the sign-in page beneath it.
#include <gtest/gtest.h>

#include "engine/gui/button.h"
#include "services/tests/support/scripted_server.h"
#include "shell/tests/support/shell_rig.h"

namespace vaq::shell {
namespace {

using testing::rig_options;
using testing::shell_rig;

TEST(ShellStartupTest, MissingPackagedDataLeavesOnlyTheLegacyColumnWithItsError) {
  // Declared before the rig, so it is destroyed after it, and the folder outlives the shell that
  // was pointed at it.
  vaq::services::testing::temp_folder empty;
  rig_options options = rig_options::stand_ins();
  options.url = "http://127.0.0.1:9";
  options.key = testing::backend_key();
  options.resource_root = empty.path();
  shell_rig rig(options);
  rig.step(3);
  auto& shell = rig.shell();
  EXPECT_FALSE(shell.startup_error().empty());
  EXPECT_EQ(shell.status(), shell.startup_error());
  // The column is still built in full after the failure: the buttons exist but each is disabled.
  // The loop prints the title of a button that is not.
  EXPECT_EQ(shell.nav.size(), 13u);
  for (auto& [title, button] : shell.nav) EXPECT_TRUE(button->disabled()) << title;
  // Neither a gate nor a running content sync may appear, so start-up must stop at the missing
  // data before it reaches the content step.
  EXPECT_EQ(shell.find_child("ContentGate", false), nullptr);
  EXPECT_FALSE(rig.updates.syncing_content);
  auto* title = rig.driver().by_text("ZORVANE CARD  /  记忆");
  ASSERT_NE(title, nullptr);
  EXPECT_FLOAT_EQ(title->theme_font_size(), 17.0f) << "the shell's theme sits under the column";
}

TEST(ShellStartupTest, AFailedContentStepKeepsTheGateUntilRetrySucceeds) {
  const std::string live = testing::backend_url();
  // The last part of the test needs a service that answers, so without one the whole test is
  // skipped rather than half run.
  if (live.empty()) GTEST_SKIP() << "the backend service is not part of this build";
  vaq::services::testing::scripted_server down;
  down.always(vaq::services::testing::scripted_server::reply(503, "{}"));
  rig_options options = rig_options::stand_ins();
  options.url = down.url();
  shell_rig rig(options);
  auto& shell = rig.shell();
  EXPECT_EQ(shell.page, main::LOGIN);
  // The gate and the end of the sync both arrive over several frames, so they are polled for. The
  // extra step after them gives the shell a frame in which it could wrongly drop the gate.
  ASSERT_TRUE(rig.step_until([&] { return shell.find_child("ContentGate", false) != nullptr; }));
  ASSERT_TRUE(rig.step_until([&] { return !rig.updates.syncing_content; }));
  rig.step();
  EXPECT_NE(shell.find_child("ContentGate", false), nullptr);
  EXPECT_FALSE(rig.updates.startup_ready);
  EXPECT_NE(rig.driver().by_text("正在准备游戏"), nullptr);
  auto* retry = rig.driver().by_text("重新检查");
  ASSERT_NE(retry, nullptr);
  EXPECT_FALSE(rig.driver().all_containing("无法检查卡牌数据，请检查网络后重新检查。").empty());

  // Sign-in is not accepted behind the gate.
  rig.run(shell._cloud_auth("a@b.c", "pw", false));
  EXPECT_FALSE(shell.cloud_busy);
  EXPECT_TRUE(shell.cloud->user_id.empty());

  // A second failure, then the service is reachable again.
  ASSERT_TRUE(rig.driver().press(*retry));
  // syncing_content is still false from the first failure, so the wait below could pass at once
  // without a frame for the press to take effect.
  rig.step();
  ASSERT_TRUE(rig.step_until([&] { return !rig.updates.syncing_content; }));
  EXPECT_NE(shell.find_child("ContentGate", false), nullptr);
  // Only the address changes. The same shell, still holding its gate, has to recover through the
  // button alone.
  shell.cloud->project_url = live;
  // The button is looked up again instead of reusing `retry`, which was found before the second
  // failure.
  ASSERT_TRUE(rig.driver().press(*rig.driver().by_text("重新检查")));
  ASSERT_TRUE(rig.step_until([&] { return shell.find_child("ContentGate", false) == nullptr; }));
  EXPECT_TRUE(rig.updates.startup_ready);
  EXPECT_EQ(rig.updates.content_message, "卡牌数据已是最新。");
  EXPECT_NE(rig.driver().by_name("Page 联网测试"), nullptr);
}

TEST(ShellStartupTest, WithoutTheSignInViewTheLegacyColumnStaysShown) {
  rig_options options;
  options.url = "http://127.0.0.1:9";
  options.key = testing::backend_key();
  options.pages = testing::rig_pages::none;
  shell_rig rig(options);
  rig.step(2);
  auto* frame = rig.shell().find_child("SafeFrame", false);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->visible());
  // Asking for another page must leave the shell on the sign-in page.
  rig.shell()._go_to("设置");
  EXPECT_EQ(rig.shell().page, main::LOGIN);
}

}  // namespace
}  // namespace vaq::shell

namespace vaq::shell {
namespace {

TEST(ShellPreferencesTest, TheHandlerSavesReportsAndRefusesAutoLoginWithoutAStore) {
  rig_options options = rig_options::stand_ins();
  options.url = "http://127.0.0.1:9";
  options.key = testing::backend_key();
  shell_rig rig(options);
  rig.step(2);
  auto& shell = rig.shell();
  shell._device_change("sfx", 0.3);
  EXPECT_EQ(shell.status(), "设置已保存在这台设备。");
  EXPECT_DOUBLE_EQ(device_settings::value_real("sfx"), 0.3);
  // Changing only the sound level leaves both motion memos filled in. They have opposite senses:
  // true in the first and false in the second both mean that motion is on.
  EXPECT_EQ(shell.memos["home_motion"], Json(true));
  EXPECT_EQ(shell.memos["dream_reduced_motion"], Json(false));

  shell._device_change("auto_login", true);
  // A refusal shows in two places: the status is not the saved message, and the stored value stays
  // false.
  EXPECT_NE(shell.status(), "设置已保存在这台设备。") << "the desktop build keeps no sign-in";
  EXPECT_FALSE(device_settings::value_bool("auto_login"));

  // An empty string means the change was accepted. The setting has to be on first, so that
  // switching it off below is a real change that clears the remembered address.
  ASSERT_EQ(shell.preferences->change("remember", true), "");
  shell.login_email = "me@vaq.test";
  shell._device_change("remember", false);
  EXPECT_EQ(shell.login_email, "");
}

}  // namespace
}  // namespace vaq::shell
