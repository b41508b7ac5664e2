/*
 * Gives wall time in fractional seconds since the epoch, and elapsed milliseconds counted from
 * construction on a clock that is not moved by system time changes.
 */
#include "model/system_clock.h"

namespace vaq::model {

SystemClock::SystemClock() : m_start(std::chrono::steady_clock::now()) {}

double SystemClock::unix_time() const {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since_epoch).count();
}

// Readings from two instances have different starting points and cannot be compared.
std::int64_t SystemClock::monotonic_ms() const {
  auto elapsed = std::chrono::steady_clock::now() - m_start;
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

}  // namespace vaq::model
