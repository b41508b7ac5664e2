// The sign-in page on the real shell against the real backend service: both layouts' texts, the
// submit and mode steps, and the refusals the shell reports on the re-rendered page.
#include <gtest/gtest.h>

#include "engine/gui/check_box.h"
#include "engine/gui/line_edit.h"
#include "shell/cloud_view.h"
#include "shell/device_settings.h"
#include "shell/tests/support/shell_rig.h"

namespace vaq::shell {
namespace {

using namespace vaq::engine;
using testing::shell_rig;

// Drives the sign-in page through a complete shell. open() builds the rig, so the other helpers
// may be used only after it; fill() and press() then act on named controls, and settle() waits for
// the service's answer.
class CloudViewTest : public ::testing::Test {
 protected:
  void open(Vec2 window, bool wait = true) {
    if (testing::backend_url().empty()) GTEST_SKIP() << "the backend service is not part of this build";
    testing::rig_options options;
    options.window = window;
    rig = std::make_unique<shell_rig>(options);
    // The page has to be registered before the shell is sent to it. The window size went in with
    // the rig options, so the first render already sees the intended layout.
    shell().pages.add(main::LOGIN, cloud_view_entry());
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
  // Looked up on each call, because a re-render can replace the view and leave an older pointer
  // dangling. Null when the view is absent or of another type.
  cloud_view* page() { return dynamic_cast<cloud_view*>(shell().view("login_view")); }
  void settle() {
    // The first two frames let a press start its request. Without them the wait could find both
    // busy flags still down and end at once. The last two let the answer reach the page.
    rig->step(2);
    ASSERT_TRUE(rig->step_until([&] { return !shell().cloud_busy && !shell().cloud->busy; }));
    rig->step(2);
  }
  void fill(const char* name, const std::string& text) {
    auto* field = dynamic_cast<LineEdit*>(d().by_name(name));
    ASSERT_NE(field, nullptr) << name;
    field->set_text(text);
    // Emitted by hand so that the page's listeners get the new text as they would from typing.
    field->text_changed.emit(text);
  }
  std::string text_of(const char* name) {
    auto* field = dynamic_cast<LineEdit*>(d().by_name(name));
    // The marker sets a missing field apart from an empty one, which matters where a cleared
    // password is expected.
    return field ? field->text() : "<none>";
  }
  void press(const char* name) {
    Control* control = d().by_name(name);
    ASSERT_NE(control, nullptr) << name;
    // Finds what really lies under the control's centre and spells out its path from the root, so
    // a failed press names whatever covers the button.
    Control* hit = d().gui().control_at(control->global_rect().center());
    std::string path;
    for (Node* n = hit; n; n = n->parent()) path = std::string(n->name()) + "/" + path;
    ASSERT_TRUE(d().press(*control)) << name << " hit " << path << " at " << control->global_rect().center().x << ","
                                     << control->global_rect().center().y;
  }

  std::unique_ptr<shell_rig> rig;
};

// Follows one page from sign-in to sign-up. The address outlives the mode switch and the password
// does not, while a mismatch found on the page leaves both passwords in place for correction.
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
  // The idle flag is the sign that the mismatch started no request.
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
  // At scale 1.2 a canvas 1600 units wide fills the window, as 1600 × 1.2 = 1920. The form's
  // position is in unscaled units, so its left edge is expected at 1600 − 920 = 680.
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
  // The extra frames leave time for the rebuild, after which the page is fetched anew, since the
  // earlier view may be gone.
  rig->step(3);
  ASSERT_NE(page(), nullptr);
  EXPECT_FALSE(page()->wide_layout);
}

TEST_F(CloudViewTest, RefusalsAndSignUpNoticeComeFromTheShell) {
  open({900, 1600});
  // Both fields are still empty here, so this press asks for the refusal about missing input.
  press("SubmitLogin");
  settle();
  EXPECT_NE(d().by_text("请填写邮箱和密码。"), nullptr) << shell().status();

  // Held in a variable because the sign-in form must show the same address after the sign-up.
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

  // Only the password is typed: the address was carried over from the sign-up. The account
  // therefore exists and the refusal is about the password. The page must stay, show the status
  // text and clear the password.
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
  // open() waited until the gate was ready, so it is closed again by hand before anything is
  // submitted.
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
  // Raised by hand with no request running; the page picks the flag up on the next frame. The same
  // button pointer is used to the end, so the controls are expected to change in place, without a
  // rebuild.
  shell().cloud_busy = true;
  rig->step();
  auto* submit = dynamic_cast<Button*>(d().by_name("SubmitLogin"));
  ASSERT_NE(submit, nullptr);
  EXPECT_TRUE(submit->is_disabled());
  EXPECT_EQ(submit->text(), "正在登录…");
  EXPECT_FALSE(dynamic_cast<LineEdit*>(d().by_name("LoginEmail"))->editable());
  // Changes the caption while the busy flag is still up, so the restoring text takes precedence
  // over the ordinary one.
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

}  // namespace
}  // namespace vaq::shell
