/*
 * Compares the project's own math functions with the C library over dense ranges and at the
 * extremes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/det_math.h"

namespace vaq::content {
namespace {

TEST(DetMath, AgreesWithTheCLibraryToWithinRoundingNoise) {
  for (double x = -40; x <= 40; x += 0.0137) {
    EXPECT_NEAR(det_sin(x), std::sin(x), 1e-12) << x;
    EXPECT_NEAR(det_cos(x), std::cos(x), 1e-12) << x;
  }
  // Compared as a ratio, because the values run from about 1e-13 to 1e13 and no single absolute
  // tolerance fits both ends.
  for (double x = -30; x <= 30; x += 0.0071) EXPECT_NEAR(det_exp(x) / std::exp(x), 1.0, 1e-13) << x;
  EXPECT_DOUBLE_EQ(det_exp2(10), 1024.0);
  EXPECT_EQ(det_exp(-1000), 0.0);
  EXPECT_TRUE(std::isinf(det_exp(1000)));
  EXPECT_DOUBLE_EQ(det_hypot(3.0, 4.0), 5.0);
}

}  // namespace
}  // namespace vaq::content
