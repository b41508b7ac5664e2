/*
 * Pins what the model's rules rely on in the random generator: a known output sequence,
 * repeatability from a saved state, a copy or seed bytes, inclusive bounds, and even coverage of a
 * small range. The tests build their generators from fixed seeds and share nothing, so a failure
 * repeats on the next run.
 */
#include <gtest/gtest.h>

#include <array>

#include "model/rng.h"

namespace vaq::model {
namespace {

TEST(Rng, MatchesThePcg32ReferenceSequence) {
  // The published pcg32 demo output for seed 42, sequence 54.
  Rng rng(42, 54);
  const std::uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                    0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (std::uint32_t value : expected) EXPECT_EQ(rng.next_u32(), value);
}

TEST(Rng, StateSetBackRepeatsTheDraws) {
  Rng rng(7, 1);
  rng.next_u32();
  RngState saved = rng.get_state();
  std::array<std::int64_t, 5> first{};
  for (auto& value : first) value = rng.randi_range(1, 1000000);
  rng.set_state(saved);
  for (auto value : first) EXPECT_EQ(rng.randi_range(1, 1000000), value);
  Rng copy = rng;
  EXPECT_EQ(copy.next_u64(), rng.next_u64());
}

TEST(Rng, SeedBytesDecideTheSequence) {
  std::array<std::uint8_t, 16> a{1, 2, 3};
  std::array<std::uint8_t, 16> b{1, 2, 4};
  Rng x, y, z;
  x.seed_bytes(a);
  y.seed_bytes(a);
  z.seed_bytes(b);
  EXPECT_EQ(x.get_state(), y.get_state());
  EXPECT_NE(x.get_state(), z.get_state());
}

TEST(Rng, RangesStayInsideTheirBounds) {
  Rng rng(99, 3);
  struct Case {
    // The last pair spans 2^64 values, so high - low + 1 does not fit in 64 bits, and the pair
    // ending at 2^40 needs more than one 32-bit draw.
    std::int64_t low, high;
  } cases[] = {{0, 0}, {5, 5}, {1, 2}, {0, 999999}, {1, 1000000000}, {-10, 10},
               {0, (std::int64_t{1} << 40)}, {INT64_MIN, INT64_MAX}};
  for (const auto& c : cases) {
    for (int i = 0; i < 200; ++i) {
      std::int64_t value = rng.randi_range(c.low, c.high);
      ASSERT_GE(value, c.low);
      ASSERT_LE(value, c.high);
    }
  }
  EXPECT_EQ(rng.randi_range(3, 1), 3);
  EXPECT_EQ(rng.range(0), 0u);
  for (int i = 0; i < 1000; ++i) {
    double f = rng.randf();
    ASSERT_GE(f, 0.0);
    ASSERT_LT(f, 1.0);
  }
}

TEST(Rng, SmallRangesAreEvenlyCovered) {
  // A bias in the reduction would show as a lopsided count; 3 does not divide 2^32.
  Rng rng(2024, 11);
  std::array<int, 3> counts{};
  const int draws = 30000;
  for (int i = 0; i < draws; ++i) ++counts[rng.range(3)];
  for (int count : counts) {
    // The expected count is 10000 with a standard deviation of about 82, so a margin of 600 is
    // over seven deviations wide.
    EXPECT_GT(count, draws / 3 - 600);
    EXPECT_LT(count, draws / 3 + 600);
  }
}

}  // namespace
}  // namespace vaq::model
