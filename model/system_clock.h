#pragma once
// The real clock, wired in by the programs' main().

#include <chrono>

#include "model/clock.h"

namespace vaq::model {

class SystemClock final : public Clock {
 public:
  SystemClock();
  double unix_time() const override;
  std::int64_t monotonic_ms() const override;

 private:
  std::chrono::steady_clock::time_point m_start;
};

}  // namespace vaq::model
