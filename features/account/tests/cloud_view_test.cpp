// The sign-in page on the real shell against the real backend service: both layouts' texts, the
// submit and mode steps, and the refusals the shell reports on the re-rendered page.
#include <gtest/gtest.h>

#include "engine/gui/check_box.h"
#include "engine/gui/line_edit.h"
#include "features/account/cloud_view.h"
#include "shell/device_settings.h"
#include "shell/tests/support/shell_rig.h"
#include "ui/kit/home_view.h"
#include "ui/kit/tests/support/golden.h"

namespace vaq::shell {
namespace {

using namespace vaq::engine;
using testing::shell_rig;
using vaq::features::cloud_view;

class CloudViewTest : public ::testing::Test {
 protected:
  void open(Vec2 window, bool wait = true) {
    if (testing::backend_url().empty()) GTEST_SKIP() << "the backend service is not part of this build";
    testing::rig_options options;
    options.window = window;
    rig = std::make_unique<shell_rig>(options);
    if (wait) {
      ASSERT_TRUE(rig->wait_for_gate());
      ASSERT_TRUE(rig->updates.startup_ready) << shell().status();
    }
    shell()._go_to(main::LOGIN);
    shell()._render();
    rig->step(2);
    ASSERT_NE(page(), nullptr);
  }
  main& shell() { return rig->shell(); }
  Driver& d() { return rig->driver(); }
  cloud_view* page() { return dynamic_cast<cloud_view*>(shell().view("login_view")); }
  void settle() {
    rig->step(2);
    ASSERT_TRUE(rig->step_until([&] { return !shell().cloud_busy && !shell().cloud->busy; }));
    rig->step(2);
  }
  void fill(const char* name, const std::string& text) {
    auto* field = dynamic_cast<LineEdit*>(d().by_name(name));
    ASSERT_NE(field, nullptr) << name;
    field->set_text(text);
    field->text_changed.emit(text);
  }
  std::string text_of(const char* name) {
    auto* field = dynamic_cast<LineEdit*>(d().by_name(name));
    return field ? field->text() : "<none>";
  }
  void press(const char* name) {
    Control* control = d().by_name(name);
    ASSERT_NE(control, nullptr) << name;
    Control* hit = d().gui().control_at(control->global_rect().center());
    std::string path;
    for (Node* n = hit; n; n = n->parent()) path = std::string(n->name()) + "/" + path;
    ASSERT_TRUE(d().press(*control)) << name << " hit " << path << " at " << control->global_rect().center().x << ","
                                     << control->global_rect().center().y;
  }

  void press_text(const char* text) {
    Control* control = d().by_text(text);
    ASSERT_NE(control, nullptr) << text;
    ASSERT_TRUE(d().press(*control)) << text;
  }

  std::unique_ptr<shell_rig> rig;
};

TEST_F(CloudViewTest, PortraitTextsAndModes) {
  open({900, 1600});
  EXPECT_NE(d().by_text("欢迎回来"), nullptr);
  EXPECT_NE(d().by_text("登录后，继续你的收藏。"), nullptr);
  EXPECT_NE(d().by_text(cloud_view::NOTE), nullptr) << "the note shows in portrait sign-in mode";
  EXPECT_EQ(d().by_name("ConfirmPassword"), nullptr);
  auto* automatic = dynamic_cast<CheckBox*>(d().by_name("AutoLogin"));
  ASSERT_NE(automatic, nullptr);
  EXPECT_TRUE(automatic->is_disabled()) << "no stored-session facility on a desktop";
  EXPECT_EQ(automatic->tooltip_text(), "自动登录目前支持 Android 端。");

  fill("LoginEmail", "reader@example.com");
  fill("LoginPassword", "secret");
  press("LoginMode");
  rig->step(2);
  ASSERT_NE(page(), nullptr);
  EXPECT_TRUE(page()->signup);
  EXPECT_NE(d().by_text("开启新的旅程"), nullptr);
  EXPECT_NE(d().by_text("已有账号，返回登录"), nullptr);
  EXPECT_EQ(text_of("LoginEmail"), "reader@example.com") << "the typed address survives the switch";
  EXPECT_EQ(text_of("LoginPassword"), "");
  EXPECT_EQ(d().by_text(cloud_view::NOTE), nullptr);

  // Mismatched passwords are caught on the page and send nothing.
  fill("LoginPassword", "one-password");
  fill("ConfirmPassword", "another-password");
  press("SubmitLogin");
  rig->step(2);
  EXPECT_NE(d().by_text(cloud_view::MISMATCH), nullptr);
  EXPECT_EQ(text_of("LoginPassword"), "one-password");
  EXPECT_EQ(text_of("ConfirmPassword"), "another-password");
  EXPECT_FALSE(shell().cloud_busy);

  auto* visibility = dynamic_cast<Button*>(d().by_name("PasswordVisibility"));
  ASSERT_NE(visibility, nullptr);
  d().press(*visibility);
  EXPECT_FALSE(dynamic_cast<LineEdit*>(d().by_name("LoginPassword"))->secret());
  EXPECT_EQ(visibility->text(), "隐藏");
  EXPECT_TRUE(dynamic_cast<LineEdit*>(d().by_name("ConfirmPassword"))->secret()) << "only the password field";
}

TEST_F(CloudViewTest, WideLayoutHasItsOwnCaptionsAndFooter) {
  open({1920, 1080});
  EXPECT_TRUE(page()->wide_layout);
  EXPECT_EQ(d().by_text(cloud_view::NOTE), nullptr);
  ASSERT_NE(d().by_name("LoginArtwork"), nullptr);
  EXPECT_FLOAT_EQ(page()->canvas->scale().x, 1.2f);
  EXPECT_NEAR(d().by_name("LoginForm")->position().x, 1600 - 920, 0.01);
  press("LoginMode");
  rig->step(2);
  EXPECT_NE(d().by_text("返回登录"), nullptr);
  // Enter in the password field moves on to the confirmation in sign-up mode.
  auto* password = dynamic_cast<LineEdit*>(d().by_name("LoginPassword"));
  ASSERT_NE(password, nullptr);
  password->text_submitted.emit("");
  EXPECT_TRUE(dynamic_cast<LineEdit*>(d().by_name("ConfirmPassword"))->has_focus());

  // Turning the window narrow rebuilds the page once in portrait.
  d().set_window_size({900, 1600});
  rig->step(3);
  ASSERT_NE(page(), nullptr);
  EXPECT_FALSE(page()->wide_layout);
}

TEST_F(CloudViewTest, RefusalsAndSignUpNoticeComeFromTheShell) {
  open({900, 1600});
  press("SubmitLogin");
  settle();
  EXPECT_NE(d().by_text("请填写邮箱和密码。"), nullptr) << shell().status();

  const std::string email = "frames-" + std::to_string(std::rand()) + "@example.com";
  press("LoginMode");
  rig->step(2);
  fill("LoginEmail", email);
  fill("LoginPassword", testing::PASSWORD);
  fill("ConfirmPassword", testing::PASSWORD);
  press("SubmitLogin");
  settle();
  ASSERT_NE(page(), nullptr);
  EXPECT_NE(d().by_text("注册请求已提交，请验证邮箱后登录。"), nullptr) << shell().status();
  EXPECT_FALSE(page()->signup) << "a successful sign-up returns to the sign-in form";
  EXPECT_EQ(text_of("LoginEmail"), email);

  fill("LoginPassword", "not-the-password");
  press("SubmitLogin");
  settle();
  ASSERT_NE(page(), nullptr) << "a refused sign-in stays on the page";
  EXPECT_EQ(shell().page, main::LOGIN);
  EXPECT_FALSE(shell().status().empty());
  EXPECT_NE(d().by_text(shell().status()), nullptr);
  EXPECT_EQ(text_of("LoginPassword"), "");
}

TEST_F(CloudViewTest, NothingIsSentBeforeTheContentGateOpens) {
  open({900, 1600});
  shell().updates().startup_ready = false;
  fill("LoginEmail", "someone@example.com");
  fill("LoginPassword", "whatever");
  press("SubmitLogin");
  rig->step(3);
  EXPECT_FALSE(shell().cloud_busy);
  EXPECT_FALSE(shell().server_mode());
  EXPECT_EQ(shell().page, main::LOGIN);
}

TEST_F(CloudViewTest, ControlsFollowTheBusyFlag) {
  open({900, 1600});
  shell().cloud_busy = true;
  rig->step();
  auto* submit = dynamic_cast<Button*>(d().by_name("SubmitLogin"));
  ASSERT_NE(submit, nullptr);
  EXPECT_TRUE(submit->is_disabled());
  EXPECT_EQ(submit->text(), "正在登录…");
  EXPECT_FALSE(dynamic_cast<LineEdit*>(d().by_name("LoginEmail"))->editable());
  shell().login_restoring = true;
  rig->step();
  EXPECT_EQ(submit->text(), "正在自动登录…");
  shell().login_restoring = false;
  shell().cloud_busy = false;
  rig->step();
  EXPECT_FALSE(submit->is_disabled());
  EXPECT_EQ(submit->text(), "登录");
  EXPECT_TRUE(dynamic_cast<LineEdit*>(d().by_name("LoginEmail"))->editable());
}

TEST_F(CloudViewTest, ANewcomerSignsUpSignsInAndLandsOnTheHomePage) {
  open({1920, 1080});
  const std::string email = "newcomer-" + std::to_string(std::rand()) + "@example.com";
  press("LoginMode");
  rig->step(2);
  fill("LoginEmail", email);
  fill("LoginPassword", testing::PASSWORD);
  fill("ConfirmPassword", testing::PASSWORD);
  press("SubmitLogin");
  settle();
  EXPECT_EQ(shell().status(), "注册请求已提交，请验证邮箱后登录。");
  fill("LoginPassword", testing::PASSWORD);
  dynamic_cast<LineEdit*>(d().by_name("LoginPassword"))->text_submitted.emit(testing::PASSWORD);
  settle();
  EXPECT_EQ(shell().page, main::HOME) << shell().status();
  EXPECT_TRUE(shell().server_mode());
  EXPECT_EQ(shell().status(), "登录成功，收藏已同步。");
  EXPECT_NE(dynamic_cast<vaq::ui::home_view*>(shell().view("home_view")), nullptr);
  EXPECT_EQ(page(), nullptr) << "the sign-in page is gone";
}

TEST_F(CloudViewTest, TheAddressIsSavedOnSubmitOnlyWhileRememberIsOn) {
  for (const bool remember : {true, false}) {
    open({900, 1600});
    shell()._device_change("remember", remember);
    shell()._device_change("email", "");
    fill("LoginEmail", "  keeper@example.com \t");
    fill("LoginPassword", "certainly-wrong");
    press("SubmitLogin");
    settle();
    EXPECT_EQ(shell().page, main::LOGIN);
    EXPECT_EQ(device_settings::value_text("email"), remember ? "keeper@example.com" : "") << remember;
  }
}

TEST_F(CloudViewTest, TurningRememberOffForgetsTheAddressAtTheNextBuild) {
  open({900, 1600});
  shell()._device_change("remember", true);
  shell()._render();
  rig->step(2);
  fill("LoginEmail", "later@example.com");
  auto* remember = dynamic_cast<CheckBox*>(d().by_name("RememberAccount"));
  ASSERT_NE(remember, nullptr);
  ASSERT_TRUE(remember->button_pressed());
  d().press(*remember);
  rig->step();
  EXPECT_FALSE(device_settings::value_bool("remember"));
  EXPECT_EQ(text_of("LoginEmail"), "later@example.com") << "the field on screen keeps its text";
  shell()._render();
  rig->step(2);
  EXPECT_EQ(text_of("LoginEmail"), "");
}

TEST_F(CloudViewTest, SettingsButtonOpensTheSettingsAndComesBackHere) {
  for (const Vec2 window : {Vec2(900, 1600), Vec2(1920, 1080)}) {
    open(window);
    auto* settings = dynamic_cast<Button*>(d().by_name("LoginSettings"));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->tooltip_text(), "设置");
    press("LoginSettings");
    rig->step(2);
    EXPECT_EQ(shell().page, main::SETTINGS);
    EXPECT_EQ(shell().settings_return, main::LOGIN);
  }
}

TEST_F(CloudViewTest, UnsyncedAccountOffersARetryAndAnotherAccount) {
  for (const Vec2 window : {Vec2(900, 1600), Vec2(1920, 1080)}) {
    open(window);
    // Signed in at the backend, but the collection has not been synced into the shell yet.
    const std::string email = "unsynced-" + std::to_string(std::rand()) + "@example.com";
    std::string error;
    ASSERT_TRUE(rig->run_text(shell().cloud->sign_up(email, testing::PASSWORD), error));
    ASSERT_TRUE(rig->run_text(shell().cloud->sign_in(email, testing::PASSWORD), error));
    ASSERT_EQ(error, "");
    shell()._render();
    rig->step(2);
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(page()->unsynced);
    EXPECT_NE(d().by_text("正在同步收藏"), nullptr);
    EXPECT_NE(d().by_text("同步完成后进入主页。"), nullptr);
    EXPECT_EQ(d().by_name("LoginPassword"), nullptr);
    page()->authenticate();  // no password field: nothing happens
    EXPECT_FALSE(shell().cloud_busy);

    press_text("使用其他账号");
    settle();
    ASSERT_NE(page(), nullptr);
    EXPECT_FALSE(page()->unsynced);
    EXPECT_TRUE(shell().cloud->user_id.empty());
    EXPECT_NE(d().by_name("LoginPassword"), nullptr);

    ASSERT_TRUE(rig->run_text(shell().cloud->sign_in(email, testing::PASSWORD), error));
    shell()._render();
    rig->step(2);
    press_text("重试同步收藏");
    settle();
    EXPECT_EQ(shell().page, main::HOME) << shell().status();
    EXPECT_TRUE(shell().server_mode());
    shell()._cloud_logout();
  }
}

TEST_F(CloudViewTest, EnterInThePortraitPasswordFieldSubmitsEvenInSignUpMode) {
  open({900, 1600});
  press("LoginMode");
  rig->step(2);
  fill("LoginEmail", "enter@example.com");
  fill("LoginPassword", "only-the-first");
  dynamic_cast<LineEdit*>(d().by_name("LoginPassword"))->text_submitted.emit("only-the-first");
  rig->step();
  EXPECT_NE(d().by_text(cloud_view::MISMATCH), nullptr) << "submitted with an empty confirmation";
  EXPECT_FALSE(dynamic_cast<LineEdit*>(d().by_name("ConfirmPassword"))->has_focus());
}

TEST_F(CloudViewTest, LooksAsDrawnInAPortraitAndALandscapeWindow) {
  struct shot {
    Vec2 window;
    const char* golden;
  };
  for (const shot& s : {shot{{900, 1600}, "sign_in_portrait"}, shot{{1920, 1080}, "sign_in_landscape"}}) {
    open(s.window);
    shell().set_status("请填写邮箱和密码。");
    shell().login_email = "reader@example.com";
    shell()._render();
    rig->step(3);
    vaq::ui::testing::expect_matches_golden(d(), "features/account/tests/golden", s.golden);
  }
}

}  // namespace
}  // namespace vaq::shell
