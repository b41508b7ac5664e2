#pragma once
// Day numbers of the UTC+8 calendar; every daily limit follows them. A day starts at 16:00 UTC.

#include <cstdint>

namespace vaq::model::daily_clock {

constexpr std::int64_t DAY_OFFSET_SECONDS = 28'800;
constexpr std::int64_t DAY_SECONDS = 86'400;

// floor((unix_time + 8 h) / 1 day), also for times before 1970.
std::int64_t day(std::int64_t unix_time);

}  // namespace vaq::model::daily_clock
