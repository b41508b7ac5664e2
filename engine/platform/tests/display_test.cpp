/*
 * Checks SafeArea::from_screen with a table of screen rectangles, comparing each result with the
 * rectangle expected in the control's own coordinates.
 */
#include "engine/platform/display.h"

#include <gtest/gtest.h>

namespace vaq::engine {
namespace {

TEST(SafeAreaTest, MapsPhysicalRectanglesIntoTheControl) {
  // A control drawn at twice the size, 100 px right and 50 px down on the screen.
  const Transform2D to_screen{2, 0, 0, 2, 100, 50};
  const Vec2 size{150, 80};
  struct Case { const char* what; Transform2D t; Rect2 physical; Rect2 expected; };
  // In the first row x is (120 - 100) / 2 = 10, y is (70 - 50) / 2 = 10, and 100 x 40 halves to 50
  // x 20. Rows with no usable overlap or inverse expect the whole control.
  const Case cases[] = {
      {"inside", to_screen, {120, 70, 100, 40}, {10, 10, 50, 20}},
      {"clipped to the control", to_screen, {100, 50, 400, 200}, {0, 0, 150, 80}},
      {"no area", to_screen, {120, 70, 0, 40}, {0, 0, 150, 80}},
      {"singular transform", Transform2D{0, 0, 0, 0, 5, 5}, {120, 70, 100, 40}, {0, 0, 150, 80}},
      {"no overlap", to_screen, {2000, 2000, 10, 10}, {0, 0, 150, 80}},
      {"status bar cut-out", Transform2D{}, {0, 24, 150, 56}, {0, 24, 150, 56}},
  };
  for (const auto& c : cases) {
    Rect2 got = SafeArea::from_screen(c.t, size, c.physical);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace vaq::engine
