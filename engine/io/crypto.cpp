/*
 * Thin, stateless wrappers over OpenSSL for digests, message authentication, random bytes and
 * secret comparison. Digests and random bytes come back raw, and one shared helper turns them into
 * hexadecimal for text forms such as the UUID.
 */
#include "engine/io/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace vaq::engine {

Crypto::Digest Crypto::sha256(std::string_view bytes) {
  Digest out{};
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), out.data(), &len, EVP_sha256(), nullptr);
  return out;
}

std::string Crypto::sha256_hex(std::string_view bytes) {
  auto d = sha256(bytes);
  return to_hex(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
}

std::string Crypto::hmac_sha256(std::string_view key, std::string_view message) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), out, &len);
  return std::string(reinterpret_cast<const char*>(out), len);
}

std::string Crypto::random_bytes(std::size_t count) {
  std::string out(count, '\0');
  // Zero bytes asked for and a failed source both give an empty string, so callers compare the
  // size with the count they wanted.
  if (count == 0) return out;
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) return {};
  return out;
}

std::string Crypto::uuid_v4() {
  std::string b = random_bytes(16);
  if (b.size() != 16) return {};
  // The upper four bits of byte 6 become the version, so 0xB7 turns into 0x47; the top two bits of
  // byte 8 become the variant, so 0xF1 turns into 0xB1.
  b[6] = static_cast<char>((static_cast<unsigned char>(b[6]) & 0x0F) | 0x40);
  b[8] = static_cast<char>((static_cast<unsigned char>(b[8]) & 0x3F) | 0x80);
  std::string hex = to_hex(b);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) +
         "-" + hex.substr(20, 12);
}

std::string Crypto::to_hex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned type keeps the shift in 0 to 15 for bytes above 0x7F: 0xAF gives index 10 and 15,
  // "af".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 0x0F];
  }
  return out;
}

bool Crypto::equal_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace vaq::engine
