#include "server/auth/rate_store.h"

namespace vaq::server {

std::int64_t RateStore::count_since(Connection& c, const std::string& scope, const std::string& bucket,
                                    std::int64_t after)
{
    auto st = c.prepare("SELECT COUNT(*) FROM rate_events WHERE scope = ? AND bucket = ? AND at > ?");
    st.bind(1, scope).bind(2, bucket).bind(3, after);
    return st.step() ? st.int64(0) : 0;
}

void RateStore::lock_bucket(Connection& c, const std::string& scope, const std::string& bucket, std::int64_t after)
{
    if (c.engine() != Engine::postgresql) return;
    // Touching the bucket's rows makes a concurrent attempt on them a serialization failure, which
    // runs it again on a snapshot that counts this one.
    c.prepare("UPDATE rate_events SET at = at WHERE scope = ? AND bucket = ? AND at > ?")
        .bind(1, scope).bind(2, bucket).bind(3, after).run();
}

void RateStore::add(Connection& c, const std::string& scope, const std::string& bucket, std::int64_t at)
{
    c.prepare("INSERT INTO rate_events (scope, bucket, at) VALUES (?, ?, ?)").bind(1, scope).bind(2, bucket).bind(3, at).run();
}

void RateStore::forget_until(Connection& c, const std::string& scope, std::int64_t until)
{
    c.prepare("DELETE FROM rate_events WHERE scope = ? AND at <= ?").bind(1, scope).bind(2, until).run();
}

}  // namespace vaq::server
