// Bearer tokens as the service verifies them: the raw text, and the text as a signed token's
// claims so the claim checks behind the signature are reached as well.
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "server/auth/token_signer.h"

namespace {

const std::string kSecret = "fuzz-secret-0123456789abcdef0123456789abcdef";

// Encodes three bytes as four digits and leaves a shorter tail unpadded, the form JWT segments
// use. "Man" becomes "TWFu", "Ma" becomes "TWE" and "M" becomes "TQ".
std::string base64url(const std::string& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::size_t i = 0;
    // Adding to i instead of subtracting from size() keeps the unsigned arithmetic from wrapping
    // on inputs under two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts stop bytes of 0x80 and above from sign-extending into the other bits of v.
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], digits[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        unsigned v = (unsigned char)bytes[i] << 16;
        out += {digits[v >> 18], digits[(v >> 12) & 63]};
    } else if (i + 2 == bytes.size()) {
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63]};
    }
    return out;
}

std::string signed_token(const std::string& claims)
{
    std::string input = base64url(R"({"alg":"HS256","typ":"JWT"})") + "." + base64url(claims);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int mac_size = 0;
    // The MAC covers the encoded header, the dot and the encoded claims, so input must be final
    // here. HMAC sets mac_size to 32 for SHA-256, which encodes to 43 digits.
    HMAC(EVP_sha256(), kSecret.data(), static_cast<int>(kSecret.size()),
         reinterpret_cast<const unsigned char*>(input.data()), input.size(), mac, &mac_size);
    return input + "." + base64url(std::string(reinterpret_cast<char*>(mac), mac_size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Shares kSecret with signed_token; with different keys the claims would stop at the
    // signature. The fixed time passed below keeps results repeatable for the same input.
    static const vaq::server::TokenSigner signer(kSecret);
    std::string text(reinterpret_cast<const char*>(data), size);
    signer.verify(text, 1'800'000'000);
    signer.verify(signed_token(text), 1'800'000'000);
    signer.verify(signed_token(text), 1'800'000'000, true);
    return 0;
}
