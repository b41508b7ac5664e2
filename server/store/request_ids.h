#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "server/store/database.h"

namespace vaq::server {

// (user, routine, request id) → the reply a change was answered with, kept for
// request_id_keep_seconds. The key is unique in the store, so two processes that both take the
// same request id meet a duplicate on the second write, which run_write answers by reading the
// first one's reply.
class RequestIds {
public:
    static std::optional<std::string> stored_reply(Connection& c, const std::string& user_id,
                                                   const std::string& routine, const std::string& request_id);
    static void remember(Connection& c, const std::string& user_id, const std::string& routine,
                         const std::string& request_id, const std::string& reply, std::int64_t now);
    static void forget_before(Connection& c, std::int64_t cutoff);
};

}  // namespace vaq::server
