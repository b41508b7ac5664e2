/*
 * Makes and checks HS256 access tokens with one shared secret. sign() joins the encoded header and
 * payload and appends their HMAC. verify() goes the other way: it checks shape, header and
 * signature before it reads the payload, and answers nothing at the first check that fails.
 */
#include "server/auth/token_signer.h"

#include "model/json.h"
#include "server/core/crypto.h"
#include "server/core/json.h"

namespace vaq::server {

namespace {
const std::string kHeader = crypto::base64url_encode(R"({"alg":"HS256","typ":"JWT"})");
}

std::string TokenSigner::sign(const AccessClaims& c) const
{
    Json payload = {{"sub", c.user_id},   {"session_id", c.session_id}, {"role", "authenticated"},
                    {"aud", "authenticated"}, {"iat", c.issued_at},        {"exp", c.expires_at}};
    std::string signing_input = kHeader + "." + crypto::base64url_encode(payload.dump());
    return signing_input + "." + crypto::base64url_encode(crypto::hmac_sha256(secret_, signing_input));
}

std::optional<AccessClaims> TokenSigner::verify(const std::string& token, std::int64_t now, bool allow_expired) const
{
    if (token.size() > 4096) return std::nullopt;
    std::size_t a = token.find('.');
    std::size_t b = a == std::string::npos ? a : token.find('.', a + 1);
    // Exactly two dots are accepted. For aaa.bbb.ccc, a is 3 and b is 7, so the signed text is
    // aaa.bbb, the payload bbb and the signature ccc.
    if (b == std::string::npos || token.find('.', b + 1) != std::string::npos) return std::nullopt;
    std::string header_text, payload_text, signature;
    if (!crypto::base64url_decode(token.substr(0, a), header_text)) return std::nullopt;
    // Only our own algorithm: a token that names another (or "none") is refused before anything else.
    auto header = model::parse_json(header_text);
    if (!header || model::get_text(*header, "alg", "") != "HS256") return std::nullopt;
    if (!crypto::base64url_decode(token.substr(b + 1), signature)) return std::nullopt;
    // The HMAC covers the encoded text as received, so the result doesn't depend on printing the
    // payload again with the same key order.
    std::string expected = crypto::hmac_sha256(secret_, token.substr(0, b));
    if (!crypto::equal_constant_time(signature, expected)) return std::nullopt;
    if (!crypto::base64url_decode(token.substr(a + 1, b - a - 1), payload_text)) return std::nullopt;
    auto parsed = model::parse_json(payload_text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const Json& p = *parsed;
    auto sub = model::get_text(p, "sub");
    auto sid = model::get_text(p, "session_id");
    auto exp = model::get_int(p, "exp");
    // sign() writes all four of these. iat may be absent and then reads as 0.
    if (!sub || !sid || !exp || model::get_text(p, "role", "") != "authenticated") return std::nullopt;
    AccessClaims c;
    c.user_id = std::move(*sub);
    c.session_id = std::move(*sid);
    c.expires_at = *exp;
    c.issued_at = model::get_int(p, "iat", 0);
    // The expiry second itself is already too late: with exp 1000 a token passes at 999 and is
    // refused at 1000.
    if (!allow_expired && now >= c.expires_at) return std::nullopt;
    return c;
}

}  // namespace vaq::server
