/*
 * Checks the motion service by moving a fake clock and reading tint, scale and opacity from real
 * controls. The fixture puts the service in the tree before the button, so the binding happens as
 * it does for buttons that join later. Pointer tests go through the driver and the button's
 * signals, while the fade and no-bounce tests call the service directly. Tweens are looked up by
 * channel name to tell "no animation" from "an animation with no visible effect".
 */
#include "shell/ui_motion.h"

#include <gtest/gtest.h>

#include "engine/gui/button.h"
#include "engine/gui/check_box.h"
#include "engine/gui/option_button.h"
#include "engine/testing/driver.h"

namespace vaq::shell {
namespace {

using vaq::engine::Button;
using vaq::engine::Color;
using vaq::engine::Control;
using vaq::engine::Vec2;

// The service reads `reduced` through the fixture, so a test can switch reduced motion on halfway
// through.
class MotionFixture : public ::testing::Test {
 protected:
  MotionFixture() {
    // Added first because the service sees only nodes that join after it; a button added earlier
    // would stay unbound.
    motion = &driver.root().add<ui_motion>([this] { return reduced; });
    page = &driver.root().add<Control>();
    page->set_rect({{0, 0}, {800, 600}});
    button = &page->add<Button>("出发");
    button->set_rect({{100, 100}, {200, 80}});
    // Binding is deferred to the end of the frame, so without this frame the button would not
    // react in the tests.
    driver.frame();
  }

  static void expect_color(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-3);
    EXPECT_NEAR(actual.g, expected.g, 1e-3);
    EXPECT_NEAR(actual.b, expected.b, 1e-3);
    EXPECT_NEAR(actual.a, expected.a, 1e-3);
  }

  vaq::engine::Driver driver;
  bool reduced = false;
  ui_motion* motion = nullptr;
  Control* page = nullptr;
  Button* button = nullptr;
};

TEST_F(MotionFixture, HoverDarkensAnEnabledButtonOverItsTime) {
  EXPECT_EQ(ui_motion::instance(), motion);
  driver.hover(*button);
  // Half of 0.12 s is 0.06 s, so red must lie strictly between 1.0 and the tint's 0.92. The next
  // advance brings the total to 0.18 s, past the end.
  driver.advance(ui_motion::HOVER_TIME / 2);
  const Color halfway = button->self_modulate();
  EXPECT_LT(halfway.r, 1.0f);
  EXPECT_GT(halfway.r, ui_motion::HOVER_TINT.r);
  driver.advance(ui_motion::HOVER_TIME);
  expect_color(button->self_modulate(), ui_motion::HOVER_TINT);
  // This point is inside the 800 by 600 page but outside the button, which covers x 100 to 300 and
  // y 100 to 180.
  driver.hover_at({700, 500});
  driver.advance(ui_motion::HOVER_TIME + 0.05);
  expect_color(button->self_modulate(), Color::white());
}

TEST_F(MotionFixture, HoveringADisabledButtonShowsNoTint) {
  button->set_disabled(true);
  driver.hover(*button);
  // Hovering a disabled button still starts a tween, but its target equals the base colour, so the
  // channel is busy while the button stays white.
  ASSERT_NE(ui_motion::running(*button, "tint"), nullptr) << "the tint moves back to its base";
  driver.advance(0.2);
  expect_color(button->self_modulate(), Color::white());
}

TEST_F(MotionFixture, PressShrinksThenReturnsWithAnOvershoot) {
  button->set_scale({1.0f, 1.0f});
  ASSERT_TRUE(driver.press_down(*button));
  // The pivot is half of the 200 by 80 size, which makes the button shrink towards its centre.
  EXPECT_EQ(button->pivot_offset(), (Vec2{100, 40}));
  driver.advance(ui_motion::PRESS_TIME);
  EXPECT_NEAR(button->scale().x, ui_motion::PRESS_SCALE, 0.01);
  driver.release();
  float largest = 0.0f;
  // Fifteen frames of 16 ms make 0.24 s, longer than the 0.18 s return. The peak is sampled on
  // each frame because the overshoot is gone by the end.
  for (int i = 0; i < 15; ++i) {
    driver.frame();
    largest = std::max(largest, button->scale().x);
  }
  EXPECT_GT(largest, 1.0f) << "back-out easing passes the base before it settles";
  EXPECT_NEAR(button->scale().x, 1.0f, 1e-4);
}

TEST_F(MotionFixture, HidingAButtonMidBounceReturnsItAtOnce) {
  driver.hover(*button);
  ASSERT_TRUE(driver.press_down(*button));
  // 0.05 s is still inside the 0.07 s shrink, so the button is hidden while its scale is moving.
  driver.advance(0.05);
  ASSERT_LT(button->scale().x, 1.0f);
  button->hide();
  EXPECT_EQ(button->scale(), (Vec2{1.0f, 1.0f}));
  EXPECT_EQ(button->self_modulate(), Color::white());
  EXPECT_EQ(ui_motion::running(*button, "press"), nullptr);
  // Time runs on after the reset to show that the killed tween does not move the scale again.
  driver.advance(0.3);
  EXPECT_EQ(button->scale(), (Vec2{1.0f, 1.0f}));
}

TEST_F(MotionFixture, TogglesAndDropDownsNeverBounce) {
  auto& check = page->add<vaq::engine::CheckBox>("静音");
  check.set_rect({{100, 300}, {200, 50}});
  auto& toggle = page->add<vaq::engine::ToggleSwitch>("动效");
  toggle.set_rect({{100, 360}, {200, 50}});
  auto& choice = page->add<vaq::engine::OptionButton>();
  choice.add_item("全部");
  choice.set_rect({{400, 300}, {200, 50}});
  driver.frame();
  // press() is called directly, so the result depends on the check of the control's type and not
  // on how the signals are connected.
  for (Control* c : {static_cast<Control*>(&check), static_cast<Control*>(&toggle), static_cast<Control*>(&choice)}) {
    motion->press(*c);
    EXPECT_EQ(ui_motion::running(*c, "press"), nullptr) << c->type_name();
    EXPECT_EQ(c->scale(), (Vec2{1.0f, 1.0f}));
  }
}

TEST_F(MotionFixture, FadeInRunsOncePerControl) {
  auto& panel = page->add<Control>();
  driver.frame();
  motion->enter(panel);
  EXPECT_FLOAT_EQ(panel.opacity(), 0.0f);
  // At 0.11 s of 0.22 s the opacity should be near the middle; the wide bounds do not tie the test
  // to one easing curve.
  driver.advance(ui_motion::ENTER_TIME / 2);
  EXPECT_GT(panel.opacity(), 0.2f);
  EXPECT_LT(panel.opacity(), 0.8f);
  driver.advance(ui_motion::ENTER_TIME);
  EXPECT_FLOAT_EQ(panel.opacity(), 1.0f);
  // The control was marked by the first call, so this one must not drop the opacity back to zero.
  motion->enter(panel);
  EXPECT_FLOAT_EQ(panel.opacity(), 1.0f);
  EXPECT_EQ(ui_motion::running(panel, "enter"), nullptr);
}

TEST_F(MotionFixture, ReducedMotionSkipsFadeBounceAndTint) {
  driver.hover(*button);
  driver.advance(0.2);
  ASSERT_LT(button->self_modulate().r, 1.0f);
  // Switching the preference does not touch a tint already shown; the next hover change removes it
  // without a tween.
  reduced = true;
  // A tinted button returns to its base at the next pointer change.
  driver.hover_at({700, 500});
  EXPECT_EQ(button->self_modulate(), Color::white());
  driver.hover(*button);
  EXPECT_EQ(button->self_modulate(), Color::white());
  EXPECT_EQ(ui_motion::running(*button, "tint"), nullptr);
  ASSERT_TRUE(driver.press_down(*button));
  EXPECT_EQ(ui_motion::running(*button, "press"), nullptr);
  driver.release();
  auto& panel = page->add<Control>();
  driver.frame();
  motion->enter(panel);
  EXPECT_FLOAT_EQ(panel.opacity(), 1.0f);
}

TEST_F(MotionFixture, PageFadeRunsOnPageChangesButNotForTheChatPage) {
  std::map<std::string, vaq::engine::Json> memos;
  auto make_view = [&] {
    auto& view = page->add<Control>();
    driver.frame();
    return &view;
  };
  Control* friends = make_view();
  // The null entry checks that missing views are passed over and the one after it still fades.
  motion->page_enter(memos, "好友", {nullptr, friends});
  EXPECT_NE(ui_motion::running(*friends, "enter"), nullptr);
  driver.advance(0.3);

  // A new control carries no mark of an earlier fade, so only the remembered page key can hold
  // this one back.
  Control* rebuilt = make_view();
  motion->page_enter(memos, "好友", {rebuilt});
  EXPECT_EQ(ui_motion::running(*rebuilt, "enter"), nullptr) << "a re-render of the same page";

  Control* chat = make_view();
  motion->page_enter(memos, ui_motion::FRIEND_CHAT, {chat});
  EXPECT_EQ(ui_motion::running(*chat, "enter"), nullptr);
  // The chat page does not fade but is still remembered. That is why going back to the previous
  // page counts as a change and fades again.
  EXPECT_EQ(memos["motion_page"], ui_motion::FRIEND_CHAT);

  Control* back = make_view();
  motion->page_enter(memos, "好友", {back});
  EXPECT_NE(ui_motion::running(*back, "enter"), nullptr);
}

TEST_F(MotionFixture, ButtonsFreedBeforeTheEndOfTheirFrameAreSkipped) {
  auto& brief = page->add<Button>("暂时");
  // The button is queued for deletion before its deferred binding runs. The second button shows
  // that binding still works for the rest of the frame.
  brief.queue_free();
  auto& kept = page->add<Button>("保留");
  driver.frame();
  EXPECT_TRUE(kept.has_meta("motion_bound"));
}

TEST(TweenParallel, MovesEveryPropertyAtOnceAndChainsAStep) {
  vaq::engine::Driver driver;
  auto& c = driver.root().add<Control>();
  driver.frame();
  auto tween = tween_parallel(c, {{"opacity", 0.5f}, {"scale", Vec2{2, 2}}}, 0.1);
  tween->chain();
  tween->tween_opacity(c, 1.0f, 0.1);
  driver.advance(0.1);
  // The tolerance leaves room for the chained step to have begun by this frame. The next advance
  // brings the total to 0.25 s, past the two steps of 0.1 s.
  EXPECT_NEAR(c.opacity(), 0.5f, 0.05);
  EXPECT_NEAR(c.scale().x, 2.0f, 0.05);
  driver.advance(0.15);
  EXPECT_FLOAT_EQ(c.opacity(), 1.0f);
  EXPECT_FALSE(tween->is_running());
}

}  // namespace
}  // namespace vaq::shell
