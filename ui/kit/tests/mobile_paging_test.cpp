/*
 * Applies the compact paging look to a button and to a text field, runs one frame so layout
 * settles, and then reads back size, font, margins and size flags.
 */
#include "ui/kit/mobile_paging.h"

#include <gtest/gtest.h>

#include "engine/gui/button.h"
#include "engine/gui/line_edit.h"
#include "engine/testing/driver.h"

namespace vaq::ui {
namespace {

TEST(MobilePaging, ButtonsAndThePageFieldGetTheCompactLook) {
  vaq::engine::Driver driver;
  auto& next = driver.root().add<vaq::engine::Button>("下一页");
  auto& field = driver.root().add<vaq::engine::LineEdit>();
  mobile_paging::apply(next);
  // The kind argument changes the width: the field is 86 wide, the default look 130, and both are
  // 56 high.
  mobile_paging::apply(field, mobile_paging::kind::field);
  driver.frame();

  EXPECT_EQ(next.size(), (vaq::engine::Vec2{130, 56}));
  EXPECT_EQ(next.custom_minimum_size(), (vaq::engine::Vec2{130, 56}));
  EXPECT_EQ(field.size(), (vaq::engine::Vec2{86, 56}));
  EXPECT_FLOAT_EQ(next.theme_font_size(), 28);
  // The ASSERT stops the test before a missing override's box is dereferenced on the next line.
  for (const char* state : {"normal", "hover", "pressed", "disabled"}) {
    ASSERT_TRUE(next.has_theme_stylebox_override(state)) << state;
    EXPECT_EQ(next.theme_stylebox(state)->content_margin, (vaq::engine::Margins{12, 4, 12, 4})) << state;
  }
  EXPECT_EQ(next.size_flags_horizontal(), vaq::engine::size_flags::SHRINK_CENTER);
  EXPECT_EQ(field.size_flags_vertical(), vaq::engine::size_flags::SHRINK_CENTER);
}

}  // namespace
}  // namespace vaq::ui
