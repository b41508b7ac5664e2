/*
 * Reads the system's wall clock as whole seconds since the Unix epoch.
 */
#include "server/core/clock.h"

#include <chrono>

namespace vaq::server {

std::int64_t SystemClock::unix_seconds() const
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace vaq::server
