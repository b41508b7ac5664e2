/*
 * Reads elapsed time from the steady clock, relative to construction, so changes to the system
 * time cannot move it; Unix seconds come from the system clock and can jump.
 */
#include "engine/core/clock.h"

#include <chrono>

namespace vaq::engine {

namespace {
std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

SystemClock::SystemClock() : m_start_ns(steady_ns()) {}

// Division drops the part millisecond: 1999999 ns gives 1.
std::int64_t SystemClock::monotonic_ms() const { return (steady_ns() - m_start_ns) / 1000000; }

std::int64_t SystemClock::unix_seconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace vaq::engine
