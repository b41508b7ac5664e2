#pragma once
// Hashing and randomness from OpenSSL.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vaq::engine {

class Crypto {
 public:
  using Digest = std::array<std::uint8_t, 32>;

  static Digest sha256(std::string_view bytes);
  // Lower-case hexadecimal digest of the bytes (a text is hashed as its UTF-8 bytes).
  static std::string sha256_hex(std::string_view bytes);
  static std::string hmac_sha256(std::string_view key, std::string_view message);
  // Cryptographically strong random bytes; empty only if the system source failed.
  static std::string random_bytes(std::size_t count);
  // A random UUID version 4 in its lower-case 8-4-4-4-12 form.
  static std::string uuid_v4();
  static std::string to_hex(std::string_view bytes);
  // Constant-time comparison of two equally long texts.
  static bool equal_secret(std::string_view a, std::string_view b);
};

}  // namespace vaq::engine
