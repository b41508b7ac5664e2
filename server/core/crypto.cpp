/*
 * Wraps OpenSSL and libsodium behind functions that take and return plain byte strings, and adds
 * hex, base64url and UUID text forms. Digests and random bytes come out raw; sha256_hex and
 * uuid_v4 pass them through hex. A failing random source or library start throws, while malformed
 * input to base64url_decode or is_uuid yields false.
 */
#include "server/core/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sodium.h>

#include <stdexcept>

namespace vaq::server::crypto {

std::string random_bytes(std::size_t count)
{
    std::string out(count, '\0');
    // A count of 0 returns an empty string without asking the random source.
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("random source unavailable");
    return out;
}

std::string hex(std::string_view bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string sha256(std::string_view data)
{
    std::string out(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
           reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

std::string sha256_hex(std::string_view data) { return hex(sha256(data)); }

// Returns the raw 32-byte tag. The key may have any length, since the multi-part init takes its
// size.
std::string hmac_sha256(std::string_view key, std::string_view data)
{
    // libsodium's HMAC: every signed-in request verifies one, and OpenSSL's one-shot HMAC looks
    // its digest up anew on each call.
    static const bool ready = sodium_init() >= 0;
    // sodium_init runs once, on the first call, under the language's thread-safe static
    // initialisation; a failure is remembered and makes later calls throw too.
    if (!ready) throw std::runtime_error("libsodium unavailable");
    crypto_auth_hmacsha256_state state;
    unsigned char out[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    crypto_auth_hmacsha256_final(&state, out);
    // The state is derived from the key, so it is wiped before the stack frame is reused.
    sodium_memzero(&state, sizeof state);
    return std::string(reinterpret_cast<char*>(out), sizeof out);
}

std::string base64url_encode(std::string_view bytes)
{
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::size_t i = 0;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    // No '=' padding is written: "Man" gives "TWFu", "Ma" gives "TWE" and "M" gives "TQ".
    if (bytes.size() - i == 1) {
        unsigned v = byte(i) << 16;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
    } else if (bytes.size() - i == 2) {
        unsigned v = (byte(i) << 16) | (byte(i + 1) << 8);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
    }
    return out;
}

static int decode_char(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

bool base64url_decode(std::string_view text, std::string& out)
{
    out.clear();
    // A lone last character carries 6 bits, too few for a byte. Padded text fails later, as '=' is
    // outside the alphabet. After a failure `out` may hold the bytes decoded so far.
    if (text.size() % 4 == 1) return false;
    unsigned acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = decode_char(c);
        if (v < 0) return false;
        // Old bits may shift out at the top; just the lowest `bits` are still needed. "TQ" gives
        // 19 * 64 + 16 = 1232 with 12 bits, and 1232 >> 4 is 77, 'M'.
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xff));
        }
    }
    return true;
}

bool equal_constant_time(std::string_view a, std::string_view b)
{
    // CRYPTO_memcmp takes one length for both sides, so unequal lengths are settled first.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string uuid_v4()
{
    std::string b = random_bytes(16);
    // Puts version 4 in the high half of byte 6 (0xff becomes 0x4f) and the variant bits 10 at the
    // top of byte 8 (0xff becomes 0xbf).
    b[6] = static_cast<char>((static_cast<unsigned char>(b[6]) & 15) | 64);
    b[8] = static_cast<char>((static_cast<unsigned char>(b[8]) & 63) | 128);
    std::string h = hex(b);
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
           h.substr(20);
}

// Checks the shape alone, in either letter case; the version and variant digits are not looked at.
bool is_uuid(std::string_view t)
{
    if (t.size() != 36) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        char c = t[i];
        // Refuses both a missing dash at the four positions and a dash anywhere else.
        if (dash != (c == '-')) return false;
        if (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

}  // namespace vaq::server::crypto
