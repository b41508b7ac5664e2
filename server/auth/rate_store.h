#pragma once
#include <cstdint>
#include <string>

#include "server/store/database.h"

namespace vaq::server {

// SQL of the attempts the rate limits counted.
class RateStore {
public:
    static std::int64_t count_since(Connection& c, const std::string& scope, const std::string& bucket,
                                    std::int64_t after);
    // Holds the bucket until the transaction ends, so a count and the insert after it are one step
    // under concurrent writers, the bucket's first attempt included.
    static void lock_bucket(Connection& c, const std::string& scope, const std::string& bucket, std::int64_t now);
    static void add(Connection& c, const std::string& scope, const std::string& bucket, std::int64_t at);
    static void forget_until(Connection& c, const std::string& scope, std::int64_t until);
};

}  // namespace vaq::server
