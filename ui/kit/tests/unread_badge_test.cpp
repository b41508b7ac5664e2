/*
 * Checks the unread badge, a label whose size, place and text follow from one update call. The
 * badge grows to the left from a fixed right edge, and a count of zero hides it. An update with
 * the same arguments as the last one is skipped, while a change in one of them applies the whole
 * update again.
 */
#include "ui/kit/unread_badge.h"

#include <gtest/gtest.h>

#include "engine/testing/driver.h"

namespace vaq::ui {
namespace {

using vaq::engine::Label;
using vaq::engine::Vec2;

TEST(UnreadBadge, WidthFollowsTheCountAndZeroHidesIt) {
  vaq::engine::Driver driver;
  auto& parent = driver.root().add<vaq::engine::Control>();
  auto& badge = parent.add<Label>();
  driver.frame();

  // 300 is the right edge and 20 the top, so a badge 40 wide starts at x = 260.
  unread_badge::update(badge, 5, 300, 20);
  EXPECT_TRUE(badge.visible());
  EXPECT_EQ(badge.text(), "5");
  EXPECT_EQ(badge.size(), (Vec2{40, 40})) << "a single digit makes a circle";
  EXPECT_EQ(badge.position(), (Vec2{260, 20}));
  EXPECT_EQ(badge.mouse_filter(), vaq::engine::MouseFilter::Ignore);
  const auto box = badge.theme_stylebox("normal");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->bg_color, vaq::engine::Color::from_hex("d94b50"));
  EXPECT_FLOAT_EQ(box->corner_radius.top_left, 20);

  unread_badge::update(badge, 1234, 300, 20);
  EXPECT_EQ(badge.text(), "1234") << "shown in full, no cap";
  EXPECT_GT(badge.size().x, badge.size().y);
  // The width is the text's width rounded up plus 20, and the right edge stays at 300.
  EXPECT_FLOAT_EQ(badge.size().x, std::ceil(badge.layout().size.x) + 20);
  EXPECT_FLOAT_EQ(badge.position().x + badge.size().x, 300);

  // The last two arguments are the height and the font size. The corner radius is half the height,
  // 22.
  unread_badge::update(badge, 3, 200, 10, 44, 28);
  EXPECT_EQ(badge.size(), (Vec2{44, 44}));
  EXPECT_FLOAT_EQ(badge.theme_stylebox("normal")->corner_radius.top_left, 22);
  EXPECT_FLOAT_EQ(badge.theme_font_size(), 28);

  unread_badge::update(badge, 0, 200, 10, 44, 28);
  EXPECT_FALSE(badge.visible());
  EXPECT_EQ(badge.text(), "");
}

TEST(UnreadBadge, TheSameArgumentsChangeNothing) {
  vaq::engine::Driver driver;
  auto& badge = driver.root().add<Label>();
  unread_badge::update(badge, 7, 100, 0);
  // Anything set between two equal updates stays, so the second update did nothing.
  badge.set_position({1, 1});
  badge.set_text("x");
  unread_badge::update(badge, 7, 100, 0);
  EXPECT_EQ(badge.position(), (Vec2{1, 1}));
  EXPECT_EQ(badge.text(), "x");
  // Only the right edge differs, by 1, yet the text is written again too.
  unread_badge::update(badge, 7, 101, 0);
  EXPECT_EQ(badge.text(), "7");
}

}  // namespace
}  // namespace vaq::ui
