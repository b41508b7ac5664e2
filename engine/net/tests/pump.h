#pragma once
// Polls until a condition holds, with a generous safety bound so a broken test ends instead of
// hanging. No test asserts on how long anything took.
#include <chrono>
#include <functional>
#include <thread>

namespace vaq::engine::testing {

inline bool pump_until(const std::function<void()>& poll, const std::function<bool()>& done, double bound_seconds = 20.0) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(bound_seconds * 1000));
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    poll();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

}  // namespace vaq::engine::testing
