/*
 * Checks how a scroll area is set up for touch by dragging over a column of buttons and a text
 * field. Buttons must pass the pointer on so that a drag can start on them, while the text field
 * keeps it. Set-up can run at once or be queued for the end of the frame, where it also reaches
 * controls added in the meantime.
 */
#include "ui/kit/touch_scroll.h"

#include <gtest/gtest.h>

#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/line_edit.h"
#include "engine/testing/driver.h"

namespace vaq::ui {
namespace {

using vaq::engine::Button;
using vaq::engine::MouseFilter;
using vaq::engine::ScrollContainer;
using vaq::engine::Vec2;

class TouchScrollFixture : public ::testing::Test {
 protected:
  TouchScrollFixture() {
    scroll = &driver.root().add<ScrollContainer>();
    scroll->set_rect({{0, 0}, {400, 300}});
    // Switched on here so that the tests can see configure switch it off.
    scroll->set_follow_focus(true);
    column = &scroll->add<vaq::engine::VBoxContainer>();
    column->set_size_flags_horizontal(vaq::engine::size_flags::EXPAND_FILL);
    // Twelve rows of 80 make at least 960 of content in an area 300 high, so there is room to
    // scroll.
    for (int i = 0; i < 12; ++i) {
      auto& row = column->add<Button>("第 " + std::to_string(i) + " 行");
      row.set_custom_minimum_size({380, 80});
      row.on_pressed = [this] { ++presses; };
      rows.push_back(&row);
    }
    field = &column->add<vaq::engine::LineEdit>();
    field->set_custom_minimum_size({380, 60});
    driver.frame();
  }

  vaq::engine::Driver driver;
  ScrollContainer* scroll = nullptr;
  vaq::engine::VBoxContainer* column = nullptr;
  std::vector<Button*> rows;
  vaq::engine::LineEdit* field = nullptr;
  int presses = 0;
};

TEST_F(TouchScrollFixture, ADragStartingOnAButtonScrollsPastTheDeadZoneAndCancelsThePress) {
  touch_scroll::configure(*scroll);
  EXPECT_FLOAT_EQ(scroll->deadzone(), touch_scroll::DEADZONE);
  EXPECT_FALSE(scroll->follow_focus());
  EXPECT_EQ(rows[1]->mouse_filter(), MouseFilter::Pass);
  const Vec2 start = driver.center_of(*rows[1]);
  // The pointer moves 100 up, but the dead zone takes part of that, so the check below asks only
  // for more than 50.
  driver.drag(start, start - Vec2{0, 100});
  driver.frame();
  EXPECT_GT(scroll->scroll_vertical(), 50.0f);
  EXPECT_EQ(presses, 0) << "the press under the drag is cancelled";
}

TEST_F(TouchScrollFixture, AMoveInsideTheDeadZoneStillPressesTheButton) {
  touch_scroll::configure(*scroll);
  const Vec2 start = driver.center_of(*rows[0]);
  // A move of 10 stays inside the dead zone, so it counts as a press and the content must not
  // move.
  driver.drag(start, start - Vec2{0, 10});
  driver.frame();
  EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 0.0f);
  EXPECT_EQ(presses, 1);
}

TEST_F(TouchScrollFixture, TextFieldsKeepThePointerAndNestedAreasAreConfiguredToo) {
  auto& nested = column->add<ScrollContainer>();
  auto& inner = nested.add<Button>("内层");
  driver.frame();
  // Only the outer area is configured, so the nested one and its button have to be reached through
  // it.
  touch_scroll::configure(*scroll);
  EXPECT_EQ(field->mouse_filter(), MouseFilter::Stop);
  EXPECT_TRUE(nested.drag_to_scroll());
  EXPECT_EQ(inner.mouse_filter(), MouseFilter::Pass);
}

TEST_F(TouchScrollFixture, OnAndroidTheBarIsHiddenButScrollingStays) {
  // The platform has to be set before configure, which decides about the bar.
  driver.set_platform(vaq::engine::PlatformFamily::Android);
  touch_scroll::configure(*scroll);
  EXPECT_FALSE(scroll->scrollbar_visible());
  EXPECT_TRUE(scroll->drag_to_scroll());
}

TEST_F(TouchScrollFixture, QueuedSetUpRunsAtTheEndOfTheFrameAndSkipsAFreedArea) {
  touch_scroll::queue_configure(*scroll);
  auto& late = column->add<Button>("后加");  // filled after the call
  EXPECT_FALSE(scroll->drag_to_scroll());
  driver.frame();
  EXPECT_TRUE(scroll->drag_to_scroll());
  EXPECT_EQ(late.mouse_filter(), MouseFilter::Pass);

  auto& doomed = driver.root().add<ScrollContainer>();
  touch_scroll::queue_configure(doomed);
  doomed.queue_free();
  driver.frame();  // must not touch the freed area
}

}  // namespace
}  // namespace vaq::ui
