#pragma once
#include <optional>
#include <string>

#include "server/access/refusal.h"
#include "server/auth/password_hasher.h"
#include "server/auth/rate_limiter.h"
#include "server/auth/token_signer.h"
#include "server/core/clock.h"
#include "server/core/json.h"
#include "server/core/settings.h"
#include "server/store/database.h"

namespace vaq::server {

struct AuthReply {
    std::optional<Refusal> refusal;
    int status = 200;
    Json body;
};

// Accounts, sessions and tokens: plain values in, a reply or a refusal out.
class AuthService : public Authenticator {
public:
    AuthService(Database& db, const Clock& clock, const Settings& settings);

    AuthReply sign_in(const std::string& email, const std::string& password, const std::string& remote);
    AuthReply sign_up(const std::string& email, const std::string& password, const std::string& remote);
    AuthReply refresh(const std::string& refresh_token);
    AuthReply logout(const std::string& access_token);
    // A bearer token that is validly signed, unexpired and of a live session.
    std::optional<AccessClaims> authenticate(const std::string& access_token) override;

    const TokenSigner& signer() const { return signer_; }
    std::int64_t now() const { return clock_.unix_seconds(); }

private:
    Json session_reply(Connection& c, const std::string& user_id, const std::string& email,
                       const std::string& session_id);

    Database& db_;
    const Clock& clock_;
    const Settings& settings_;
    PasswordHasher hasher_;
    TokenSigner signer_;
    RateLimiter limiter_;
};

// Lower-cases ASCII and checks the rough shape of an address; empty when unusable.
std::string normalize_email(const std::string& email);

}  // namespace vaq::server
