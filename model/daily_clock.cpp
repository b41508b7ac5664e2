/*
 * Numbers days by adding the offset and dividing, with the quotient corrected to round down.
 */
#include "model/daily_clock.h"

namespace vaq::model::daily_clock {

std::int64_t day(std::int64_t unix_time) {
  std::int64_t shifted = unix_time + DAY_OFFSET_SECONDS;
  std::int64_t quotient = shifted / DAY_SECONDS;
  // Division truncates toward zero: -28801 shifts to -1, giving quotient 0 and remainder -1, hence
  // day -1.
  if (shifted % DAY_SECONDS < 0) --quotient;
  return quotient;
}

}  // namespace vaq::model::daily_clock
