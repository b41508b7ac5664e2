#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/core/clock.h"

namespace vaq::server {

// At most `limit` attempts per address within a sliding window of seconds.
class RateLimiter {
public:
    RateLimiter(const Clock& clock, int limit, int window_seconds)
        : clock_(clock), limit_(limit), window_(window_seconds)
    {
    }
    bool allow(const std::string& address);

private:
    const Clock& clock_;
    int limit_;
    int window_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<std::int64_t>> seen_;
};

}  // namespace vaq::server
