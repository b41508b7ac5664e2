#pragma once
// Time as the model sees it. Nothing in the model reads the system time itself; the program
// passes a clock in, tests pass a FixedClock.

#include <cmath>
#include <cstdint>

namespace vaq::model {

class Clock {
 public:
  virtual ~Clock() = default;
  // Unix time in seconds, with fractions.
  virtual double unix_time() const = 0;
  // Milliseconds on a monotonic clock since the program started.
  virtual std::int64_t monotonic_ms() const = 0;

  std::int64_t unix_seconds() const { return static_cast<std::int64_t>(std::floor(unix_time())); }
  double monotonic_seconds() const { return static_cast<double>(monotonic_ms()) / 1000.0; }
};

}  // namespace vaq::model
