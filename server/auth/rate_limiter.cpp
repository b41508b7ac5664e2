/*
 * Limits attempts per bucket and works out which address a request counts under. allow() prunes,
 * locks, counts and adds inside one write transaction, while last_prune_ is shared between threads
 * so that old rows are cleared about once per window.
 */
#include "server/auth/rate_limiter.h"

#include <algorithm>

#include "server/auth/rate_store.h"

namespace vaq::server {

bool RateLimiter::allow(const std::string& bucket)
{
    std::int64_t now = clock_.unix_seconds();
    return run_write(db_, [&](WriteTransaction& tx) {
        std::int64_t last = last_prune_.load();
        // The exchange lets one thread of this process win the pruning. Its cutoff is the one the
        // count uses, so no row that still counts is deleted.
        if (now - last >= window_ && last_prune_.compare_exchange_strong(last, now))
            RateStore::forget_until(tx.conn(), scope_, now - window_);
        RateStore::lock_bucket(tx.conn(), scope_, bucket, now);
        // With limit_ 5 and window_ 60, attempts at 100 to 104 refuse one at 159 but not one at
        // 160, when the attempt at 100 drops out. A refused attempt isn't added, so it doesn't
        // prolong the wait.
        if (RateStore::count_since(tx.conn(), scope_, bucket, now - window_) >= limit_) return false;
        RateStore::add(tx.conn(), scope_, bucket, now);
        tx.commit();
        return true;
    });
}

namespace {
std::string trimmed(const std::string& s)
{
    std::size_t a = s.find_first_not_of(" \t");
    std::size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}
}  // namespace

std::string client_address(const HttpRequest& request, const std::vector<std::string>& trusted_proxies)
{
    auto trusted = [&](const std::string& a) {
        return std::find(trusted_proxies.begin(), trusted_proxies.end(), a) != trusted_proxies.end();
    };
    if (!trusted(request.remote_address)) return request.remote_address;
    const std::string* forwarded = request.header("x-forwarded-for");
    if (!forwarded) return request.remote_address;
    std::vector<std::string> hops;
    std::size_t start = 0;
    while (start <= forwarded->size()) {
        std::size_t comma = forwarded->find(',', start);
        if (comma == std::string::npos) comma = forwarded->size();
        hops.push_back(trimmed(forwarded->substr(start, comma - start)));
        start = comma + 1;
    }
    // Proxies append on the right, so the walk starts there: with only p trusted, "a, b, p" gives
    // b. An empty or overlong hop ends the search with the peer's address.
    for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
        if (it->empty() || it->size() > 64) return request.remote_address;
        if (!trusted(*it)) return *it;
    }
    return request.remote_address;
}

}  // namespace vaq::server
