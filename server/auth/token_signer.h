#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "server/access/caller.h"

namespace vaq::server {

// HS256 access tokens {sub, session_id, role "authenticated", iat, exp}.
class TokenSigner {
public:
    explicit TokenSigner(std::string secret) : secret_(std::move(secret)) {}
    std::string sign(const AccessClaims& claims) const;
    // Checks the algorithm, signature and claims; expiry unless allow_expired.
    std::optional<AccessClaims> verify(const std::string& token, std::int64_t now, bool allow_expired = false) const;

private:
    std::string secret_;
};

}  // namespace vaq::server
