#pragma once
// A clock that moves only when told to; for tests and tools.

#include "model/clock.h"

namespace vaq::model {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(double unix_time = 0.0, std::int64_t monotonic_ms = 0)
      : m_unix(unix_time), m_monotonic_ms(monotonic_ms) {}

  double unix_time() const override { return m_unix; }
  std::int64_t monotonic_ms() const override { return m_monotonic_ms; }

  void set_unix_time(double unix_time) { m_unix = unix_time; }
  void set_monotonic_ms(std::int64_t ms) { m_monotonic_ms = ms; }
  // Moves both clocks, as real time passing would.
  void advance(double seconds) {
    m_unix += seconds;
    m_monotonic_ms += static_cast<std::int64_t>(seconds * 1000.0);
  }

 private:
  double m_unix;
  std::int64_t m_monotonic_ms;
};

}  // namespace vaq::model
