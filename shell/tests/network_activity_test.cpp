/*
 * Runs a network_activity node through simulated frames and checks when its caption appears, what
 * it says and where it sits. The fixture gives the node callbacks that read the fixture's own
 * fields. A test therefore sets a flag, a page name or a view, lets the driver run, and reads the
 * outcome through shown() or caption(). Time and flags carry over between the steps of one test,
 * while each test starts from a new fixture.
 */
#include "shell/network_activity.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/gui/label.h"
#include "engine/testing/driver.h"

namespace vaq::shell {
namespace {

using vaq::engine::Control;
using vaq::engine::Label;
using vaq::engine::Rect2;
using vaq::engine::TextAlign;
using vaq::engine::Vec2;

class CaptionFixture : public ::testing::Test {
 protected:
  CaptionFixture() {
    driver.set_window_size({1600, 900});
    status_line = &driver.root().add<Label>("已就绪");
    status_line->set_rect({{20, 850}, {600, 30}});
    status_line->set_font_size(17);
    caption_node = &driver.root().add<network_activity>();
    network_activity_host host;
    // These callbacks capture the fixture rather than copies of its values, so a flag changed
    // after build() is seen the next time the node asks.
    host.cloud_busy = [this] { return cloud_busy; };
    host.backend_busy = [this] { return backend_busy; };
    host.page = [this] { return page; };
    host.login_restoring = [this] { return restoring; };
    host.feedback = [this] { return status_line; };
    host.server_mode = [this] { return server_mode; };
    host.duel_status = [] { return std::string("实时连接：已连接"); };
    host.profile_loaded = [this] { return profile_loaded; };
    // Uses find() instead of operator[], so asking for a view that no test added returns null and
    // leaves no empty entry in the map.
    host.view = [this](const std::string& field) -> Control* {
      const auto it = views.find(field);
      return it == views.end() ? nullptr : it->second;
    };
    host.reduced = [this] { return reduced; };
    host.footer = [](Control& view) { return dynamic_cast<Label*>(view.find_child("status", false)); };
    // Only counts the calls per footer and leaves its rectangle alone, so position checks compare
    // against the numbers set in add_view().
    host.fit_footer = [this](Label& footer, Control&) { ++fitted[&footer]; };
    caption_node->build(std::move(host));
    driver.frame();
  }

  // A page view scaled like a landscape frame, with its footer strip at the bottom.
  Control& add_view(const std::string& field, float scale = 1.0f) {
    auto& view = driver.root().add<Control>();
    // Dividing by the scale keeps the view covering the window: at scale 2 it is 800 × 450 units,
    // drawn as 1600 × 900 pixels. The footer's rectangle below is not divided, so its y of 860
    // lands at pixel 1720.
    view.set_rect({{0, 0}, {1600 / scale, 900 / scale}});
    view.set_scale({scale, scale});
    auto& footer = view.add<Label>("领取成功。");
    footer.set_name("status");
    footer.set_rect({{24, 860}, {1200, 36}});
    footer.set_font_size(26);
    views[field] = &view;
    return view;
  }

  Label& footer_of(Control& view) { return *dynamic_cast<Label*>(view.find_child("status", false)); }
  Label& caption() { return *caption_node->caption(); }
  // The marker keeps a hidden caption apart from a visible one with an empty text.
  std::string shown() { return caption().is_visible_in_tree() ? caption().text() : std::string("<hidden>"); }

  vaq::engine::Driver driver;
  Label* status_line = nullptr;
  network_activity* caption_node = nullptr;
  std::map<std::string, Control*> views;
  std::map<Label*, int> fitted;
  bool cloud_busy = false, backend_busy = false, restoring = false, server_mode = false;
  bool profile_loaded = true, reduced = false;
  std::string page = "主页";
};

TEST_F(CaptionFixture, AShortWaitShowsNothingAndIdleFramesRestartTheClock) {
  // Five waits of 0.3 s add up to 1.5 s, well past the point where a caption shows, so a clock
  // that kept its value over the idle frame would fail here.
  for (int round = 0; round < 5; ++round) {
    backend_busy = true;
    driver.advance(0.3);
    EXPECT_EQ(shown(), "<hidden>");
    backend_busy = false;
    driver.frame();
    EXPECT_EQ(caption_node->elapsed(), 0.0);
  }
}

TEST_F(CaptionFixture, ALongWaitCyclesDotsThenSaysTheNetworkIsSlow) {
  cloud_busy = true;
  driver.advance(0.4);
  EXPECT_EQ(shown(), "正在与云端同步..");  // 0.4 s: the second third of a second
  // The clock runs on through these steps: 0.7 s falls in the last third and gives three dots, 1.0
  // s starts the cycle again with one, and 5.1 s brings the slow-network text.
  driver.advance(0.3);
  EXPECT_EQ(shown(), "正在与云端同步...");
  driver.advance(0.3);
  EXPECT_EQ(shown(), "正在与云端同步.");
  driver.advance(4.1);
  EXPECT_EQ(shown().rfind("网络较慢，正在等待确认", 0), 0u) << shown();
  cloud_busy = false;
  driver.frame();
  EXPECT_EQ(shown(), "<hidden>");
}

TEST_F(CaptionFixture, ReducedMotionShowsOneStillEllipsis) {
  reduced = true;
  backend_busy = true;
  // Both checks, at 0.5 s and 0.9 s, fall in different thirds of the second, where the moving dots
  // would differ.
  driver.advance(0.5);
  EXPECT_EQ(shown(), "正在与云端同步…");
  driver.advance(0.4);
  EXPECT_EQ(shown(), "正在与云端同步…");
}

TEST_F(CaptionFixture, WithoutAFooterItLinesUpWithTheStatusLineAtTheWindowEdge) {
  backend_busy = true;
  driver.advance(0.5);
  // The right edge ends 30 pixels before the window's, while y, height and font size are those the
  // constructor gave the status line.
  EXPECT_FLOAT_EQ(caption().position().x, 1600 - 30 - network_activity::WIDTH);
  EXPECT_FLOAT_EQ(caption().position().y, 850);
  EXPECT_FLOAT_EQ(caption().size().y, 30);
  EXPECT_EQ(caption().horizontal_alignment(), TextAlign::Right);
  EXPECT_FLOAT_EQ(caption().theme_font_size(), 17);
}

TEST_F(CaptionFixture, OnAScaledPageItEndsAtTheSafeAreaEdgeOnTheFooterLine) {
  Control& view = add_view("home_view", 2.0f);
  backend_busy = true;
  driver.advance(0.5);
  // The safe area is the view's 800 × 450 area; 24 design units of 450 are 12 units, 24 pixels.
  EXPECT_NEAR(caption().position().x, 1600 - 24 - network_activity::WIDTH * 2, 0.01);
  EXPECT_NEAR(caption().position().y, 860 * 2, 0.01);
  EXPECT_EQ(caption().scale(), (Vec2{2, 2}));
  EXPECT_TRUE(footer_of(view).is_visible_in_tree()) << "beside the footer, not in its place";
  EXPECT_GT(fitted[&footer_of(view)], 0) << "the footer is fitted every frame";
}

TEST_F(CaptionFixture, OnTheBagPageItTakesTheFootersPlaceUntilTheWaitEnds) {
  Control& view = add_view("bag_view");
  Label& footer = footer_of(view);
  page = "随身记忆";
  cloud_busy = true;
  driver.advance(0.5);
  EXPECT_FALSE(footer.is_visible_in_tree());
  // The view has scale 1 here, so global and local sizes agree and can be compared directly.
  EXPECT_EQ(caption().position(), footer.global_position());
  EXPECT_EQ(caption().size(), footer.size());
  EXPECT_EQ(caption().horizontal_alignment(), TextAlign::Left);
  cloud_busy = false;
  driver.frame();
  EXPECT_TRUE(footer.is_visible_in_tree());
  EXPECT_EQ(footer.text(), "领取成功。");
  EXPECT_EQ(shown(), "<hidden>");
}

TEST_F(CaptionFixture, TheDuelPageShowsTheRealtimeStateBetweenRequests) {
  add_view("dream_view");
  page = "梦境对战";
  driver.frame();
  EXPECT_EQ(shown(), "<hidden>") << "not signed in";
  server_mode = true;
  driver.frame();
  EXPECT_EQ(shown(), "实时连接：已连接");
  backend_busy = true;
  // A request takes precedence over the realtime state once it has lasted long enough; the prefix
  // match leaves the dots open.
  driver.advance(0.5);
  EXPECT_EQ(shown().rfind("正在与云端同步", 0), 0u);
}

TEST_F(CaptionFixture, PagesWithTheirOwnWaitingTexts) {
  add_view("login_view");
  page = "联网测试";
  restoring = true;
  status_line->set_text("正在恢复登录…");
  cloud_busy = true;
  driver.advance(0.5);
  EXPECT_EQ(shown(), "正在恢复登录…");

  // Empties only the lookup map; the login view stays in the tree. The restoring and cloud flags
  // also stay set, so the profile text must win over the sync text.
  views.clear();
  Control& space = add_view("profile_view");
  page = "个人空间";
  profile_loaded = false;
  driver.advance(0.4);
  EXPECT_EQ(shown().rfind("正在读取空间", 0), 0u) << shown();
  EXPECT_FALSE(footer_of(space).is_visible_in_tree()) << "a space still loading gives up its footer";
}

}  // namespace
}  // namespace vaq::shell
