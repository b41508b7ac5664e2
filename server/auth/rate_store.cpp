#include "server/auth/rate_store.h"

namespace vaq::server {

std::int64_t RateStore::count_since(Connection& c, const std::string& scope, const std::string& bucket,
                                    std::int64_t after)
{
    auto st = c.prepare("SELECT COUNT(*) FROM rate_events WHERE scope = ? AND bucket = ? AND at > ?");
    st.bind(1, scope).bind(2, bucket).bind(3, after);
    return st.step() ? st.int64(0) : 0;
}

void RateStore::lock_bucket(Connection& c, const std::string& scope, const std::string& bucket, std::int64_t now)
{
    // The bucket's own row, written by every attempt: the second of two concurrent attempts waits
    // for the first and, once that one commits, fails to serialize and runs again on a snapshot
    // that counts it. Rows of earlier attempts alone leave a first attempt nothing to lock.
    c.prepare("INSERT INTO rate_buckets (scope, bucket, touched) VALUES (?, ?, ?) "
              "ON CONFLICT (scope, bucket) DO UPDATE SET touched = excluded.touched")
        .bind(1, scope).bind(2, bucket).bind(3, now).run();
}

void RateStore::add(Connection& c, const std::string& scope, const std::string& bucket, std::int64_t at)
{
    c.prepare("INSERT INTO rate_events (scope, bucket, at) VALUES (?, ?, ?)").bind(1, scope).bind(2, bucket).bind(3, at).run();
}

void RateStore::forget_until(Connection& c, const std::string& scope, std::int64_t until)
{
    c.prepare("DELETE FROM rate_events WHERE scope = ? AND at <= ?").bind(1, scope).bind(2, until).run();
    c.prepare("DELETE FROM rate_buckets WHERE scope = ? AND touched <= ?").bind(1, scope).bind(2, until).run();
}

}  // namespace vaq::server
