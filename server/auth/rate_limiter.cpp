#include "server/auth/rate_limiter.h"

namespace vaq::server {

bool RateLimiter::allow(const std::string& address)
{
    std::int64_t now = clock_.unix_seconds();
    std::lock_guard lock(mutex_);
    if (seen_.size() > 100000) {
        // Forget addresses whose window has passed, so the table can't grow without bound.
        for (auto it = seen_.begin(); it != seen_.end();)
            it = (it->second.empty() || it->second.back() <= now - window_) ? seen_.erase(it) : std::next(it);
    }
    auto& times = seen_[address];
    while (!times.empty() && times.front() <= now - window_) times.pop_front();
    if (static_cast<int>(times.size()) >= limit_) return false;
    times.push_back(now);
    return true;
}

}  // namespace vaq::server
