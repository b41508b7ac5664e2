#pragma once
// Who is calling: what the routes of every family and the gateway read from a request before any
// rule runs. Below both rpc/ and auth/, so neither needs the other.
#include <cstdint>
#include <optional>
#include <string>

#include "server/core/settings.h"
#include "server/http/http_message.h"

namespace vaq::server {

// What a validly signed access token says of its bearer.
struct AccessClaims {
    std::string user_id;
    std::string session_id;
    std::int64_t issued_at = 0;
    std::int64_t expires_at = 0;
};

// Checks bearer tokens (the auth family answers).
class Authenticator {
public:
    virtual ~Authenticator() = default;
    // A token that is validly signed, unexpired and of a live session.
    virtual std::optional<AccessClaims> authenticate(const std::string& access_token) = 0;
};

// Who is calling a routine; user_id is empty for the public routines.
struct Caller {
    std::string user_id;
    std::string session_id;
    std::string remote_address;
    std::string platform;
};

// The publishable key, from the apikey header.
bool apikey_ok(const HttpRequest& request, const Settings& settings);
// The bearer token of the Authorization header, empty when none.
std::string bearer_token(const HttpRequest& request);

}  // namespace vaq::server
