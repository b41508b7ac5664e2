#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "server/core/clock.h"
#include "server/http/http_message.h"
#include "server/store/database.h"

namespace vaq::server {

// At most `limit` attempts per bucket (a client's address) within a sliding window of seconds,
// counted in the store, so every process behind one load balancer keeps the same count.
class RateLimiter {
public:
    RateLimiter(Database& db, const Clock& clock, std::string scope, int limit, int window_seconds)
        : db_(db), clock_(clock), scope_(std::move(scope)), limit_(limit), window_(window_seconds)
    {
    }
    bool allow(const std::string& bucket);

private:
    Database& db_;
    const Clock& clock_;
    std::string scope_;
    int limit_;
    int window_;
    std::atomic<std::int64_t> last_prune_{0};
};

// The client's address: the peer's, or, when the peer is one of `trusted_proxies`, the last
// address of X-Forwarded-For that no trusted proxy added (a client may send the header itself,
// so only what the proxies appended counts).
std::string client_address(const HttpRequest& request, const std::vector<std::string>& trusted_proxies);

}  // namespace vaq::server
