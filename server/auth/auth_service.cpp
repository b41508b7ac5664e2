/*
 * Registers accounts, signs them in, rotates refresh tokens and checks access tokens. sign_in
 * opens a session and refresh continues it, both through session_reply, which runs in the caller's
 * write transaction so that the token is stored together with the other changes. An access token
 * is signed and names its session; a refresh token is random text, stored only as a SHA-256 hash.
 * authenticate looks the session up on every call, so revoking it also ends access tokens that
 * have not expired.
 */
#include "server/auth/auth_service.h"

#include "server/auth/auth_store.h"
#include "server/core/crypto.h"

namespace vaq::server {

namespace {
AuthReply refused(Refusal r) { return {std::move(r), 400, Json()}; }
// Serves both an unknown address and a wrong password, so the sign-in reply does not tell which it
// was.
Refusal bad_credentials() { return Refusal::auth(400, "invalid_credentials", "Invalid login credentials"); }
Refusal bad_refresh() { return Refusal::auth(400, "refresh_token_not_found", "Invalid Refresh Token"); }

// Counts code points by skipping continuation bytes (10xxxxxx): "é" is the two bytes C3 A9 and
// counts as 1.
std::size_t utf8_length(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

std::string normalize_email(const std::string& email)
{
    std::string e;
    for (char c : email) e.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    std::size_t at = e.find('@');
    if (e.size() > 254 || at == std::string::npos || at == 0 || at + 1 >= e.size() ||
        e.find('@', at + 1) != std::string::npos || e.find('.', at) == std::string::npos)
        return {};
    // As unsigned char, bytes from 0x80 up don't compare as negative, so UTF-8 text isn't mistaken
    // for control characters.
    for (unsigned char c : e)
        if (c <= ' ' || c == 0x7f) return {};
    return e;
}

AuthService::AuthService(Database& db, const Clock& clock, const Settings& settings)
    : db_(db),
      clock_(clock),
      settings_(settings),
      hasher_(settings.argon2_opslimit, settings.argon2_memlimit),
      signer_(settings.token_secret),
      limiter_(db, clock, "auth", settings.auth_rate_limit, settings.auth_rate_window_seconds)
{
}

// Issues a token pair for a session that already exists. The plain refresh token is only in the
// reply, so a lost one can be replaced but not looked up.
Json AuthService::session_reply(Connection& c, const std::string& user_id, const std::string& email,
                                const std::string& session_id)
{
    std::int64_t now = clock_.unix_seconds();
    std::string refresh = crypto::base64url_encode(crypto::random_bytes(32));
    AuthStore::insert_refresh(c, crypto::sha256_hex(refresh), session_id, now);
    AccessClaims claims{user_id, session_id, now, now + settings_.access_token_seconds};
    return Json{{"access_token", signer_.sign(claims)},
                {"token_type", "bearer"},
                {"expires_in", settings_.access_token_seconds},
                {"expires_at", claims.expires_at},
                {"refresh_token", refresh},
                {"user", {{"id", user_id}, {"email", email}, {"role", "authenticated"}, {"aud", "authenticated"}}}};
}

AuthReply AuthService::sign_in(const std::string& raw_email, const std::string& password, const std::string& remote)
{
    if (!limiter_.allow(remote)) return refused(Refusal::rate_limited());
    std::string email = normalize_email(raw_email);
    std::optional<UserRow> user;
    // An unusable address or an over-long password skips the lookup and ends like an unknown user.
    // The braces end the lease before the slow password check, so no connection is held during it.
    if (!email.empty() && password.size() <= 1024) {
        auto lease = db_.acquire();
        user = AuthStore::user_by_email(*lease, email);
    }
    if (!user) {
        // Gives an unknown address a password check too; without it, a quicker reply would show
        // that no account exists.
        hasher_.verify_dummy(password);
        return refused(bad_credentials());
    }
    if (!hasher_.verify(user->password_hash, password)) return refused(bad_credentials());
    // Tested after the password, so only someone who knows it learns that the account is
    // unconfirmed.
    if (!user->confirmed) return refused(Refusal::auth(400, "email_not_confirmed", "Email not confirmed"));

    // run_write can run the lambda again, so the session id and tokens are made inside it and
    // belong to the attempt that commits.
    Json reply = run_write(db_, [&](WriteTransaction& tx) {
        std::string session_id = crypto::uuid_v4();
        AuthStore::insert_session(tx.conn(), session_id, user->id, clock_.unix_seconds());
        Json r = session_reply(tx.conn(), user->id, user->email, session_id);
        tx.commit();
        return r;
    });
    return {std::nullopt, 200, std::move(reply)};
}

AuthReply AuthService::sign_up(const std::string& raw_email, const std::string& password, const std::string& remote)
{
    if (!limiter_.allow(remote)) return refused(Refusal::rate_limited());
    std::string email = normalize_email(raw_email);
    if (email.empty()) return refused(Refusal::auth(400, "email_address_invalid", "Unable to validate email address"));
    // The minimum counts characters and the maximum counts bytes: with a minimum of 8, "éééé" has
    // 8 bytes but 4 characters and is refused.
    if (static_cast<int>(utf8_length(password)) < settings_.min_password_length || password.size() > 1024)
        return refused(Refusal::auth(422, "weak_password", "Password should be at least " +
                                                         std::to_string(settings_.min_password_length) +
                                                         " characters."));
    // Hashing is slow, so it is done before the write transaction opens. An empty hash means
    // failure and must not be stored.
    std::string hash = hasher_.hash(password);
    if (hash.empty()) return refused(Refusal::custom(500, "500", "internal server error"));

    // When confirmation is required the account starts unconfirmed, and sign_in refuses it until
    // AuthStore::confirm has run.
    UserRow user{crypto::uuid_v4(), email, hash, !settings_.require_email_confirmation};
    // Two sign-ups of one address at once: the second meets the unique key, runs again and is told.
    bool created = run_write(db_, [&](WriteTransaction& tx) {
        if (AuthStore::user_by_email(tx.conn(), email)) return false;
        AuthStore::insert_user(tx.conn(), user, clock_.unix_seconds());
        tx.commit();
        return true;
    });
    if (!created) return refused(Refusal::auth(422, "user_already_exists", "User already registered"));
    // Signing up opens no session and returns no tokens; the client signs in next.
    return {std::nullopt, 200, Json{{"id", user.id}, {"email", email}, {"role", "authenticated"}}};
}

AuthReply AuthService::refresh(const std::string& token)
{
    // Bounds the input before hashing; a token issued here is 32 random bytes in base64url, about
    // 43 characters.
    if (token.empty() || token.size() > 512) return refused(bad_refresh());
    std::string hash = crypto::sha256_hex(token);
    std::int64_t now = clock_.unix_seconds();
    return run_write(db_, [&](WriteTransaction& tx) -> AuthReply {
        auto row = AuthStore::refresh_by_hash(tx.conn(), hash);
        if (!row) return refused(bad_refresh());
        if (row->session_revoked) return refused(Refusal::auth(400, "session_not_found", "Session not found"));
        if (row->rotated_at) {
            // With a grace of 10 seconds, a token rotated at 100 is still accepted at 110 and ends
            // the session at 111.
            if (now - *row->rotated_at > settings_.refresh_grace_seconds) {
                // A long-rotated token used again means it leaked: end the whole session.
                AuthStore::revoke_session(tx.conn(), row->session_id, now);
                // Commits although the request is refused, because the revocation has to last.
                tx.commit();
                return refused(Refusal::auth(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used"));
            }
            // Within the grace the reply of the rotation was probably lost: its unseen child is replaced.
            AuthStore::drop_unused_refresh(tx.conn(), row->session_id);
        } else {
            // The row is marked, not deleted, so that a second use of the same token can be
            // recognised.
            AuthStore::mark_rotated(tx.conn(), hash, now);
        }
        Json reply = session_reply(tx.conn(), row->user_id, row->email, row->session_id);
        tx.commit();
        return {std::nullopt, 200, std::move(reply)};
    });
}

AuthReply AuthService::logout(const std::string& access_token)
{
    auto claims = signer_.verify(access_token, clock_.unix_seconds(), true);
    if (!claims) return refused(Refusal::auth(401, "bad_jwt", "invalid token"));
    // Logging out twice gives 204 again: the second revocation finds nothing left to change.
    run_write(db_, [&](WriteTransaction& tx) {
        AuthStore::revoke_session(tx.conn(), claims->session_id, clock_.unix_seconds());
        tx.commit();
    });
    return {std::nullopt, 204, Json()};
}

std::optional<AccessClaims> AuthService::authenticate(const std::string& access_token)
{
    // The signature and expiry are checked first, so a token that fails them costs no database
    // access.
    auto claims = signer_.verify(access_token, clock_.unix_seconds());
    if (!claims) return std::nullopt;
    auto lease = db_.acquire();
    if (!AuthStore::session_active(*lease, claims->session_id, claims->user_id)) return std::nullopt;
    return claims;
}

}  // namespace vaq::server
