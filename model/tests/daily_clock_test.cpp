/*
 * Checks the day number on both sides of each turn, including times before the epoch.
 */
#include <gtest/gtest.h>

#include "model/daily_clock.h"

namespace vaq::model {
namespace {

// The cases fit floor((t + 28800) / 86400): 57600 gives 1, and -28801 gives -1 where plain integer
// division would give 0.
TEST(DailyClock, DaysTurnAtSixteenUtc) {
  struct Case {
    std::int64_t unix_time, day;
  } cases[] = {{0, 0},         {57599, 0},       {57600, 1},         {57600 + 86399, 1},
               {144000, 2},    {-28800, 0},      {-28801, -1},       {1798718400, 20818}};
  for (const auto& c : cases) EXPECT_EQ(daily_clock::day(c.unix_time), c.day) << c.unix_time;
}

}  // namespace
}  // namespace vaq::model
