#pragma once
// The pass-phrase encrypted file: AES-256-GCM under a key derived with PBKDF2-HMAC-SHA256 from the
// pass phrase and a random salt. Layout: magic "VQENC1" + 2 zero bytes, KDF id (1 byte), iteration
// count (4 bytes, big-endian), salt (16), nonce (12), cipher text, tag (16). The whole header is
// authenticated, so a changed byte anywhere makes the file refused as a whole.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/result.h"

namespace vaq::engine {

class EncryptedFile {
 public:
  static constexpr std::uint32_t kDefaultIterations = 200'000;

  static IoResult<std::string> seal(std::string_view plain, std::string_view passphrase,
                                    std::uint32_t iterations = kDefaultIterations);
  // The plain text, or an error when the pass phrase is wrong or any byte was changed.
  static IoResult<std::string> open(std::string_view sealed, std::string_view passphrase);

  // Writes the sealed bytes to path (flushed, no rename: callers that want one move it themselves).
  static std::string write(const std::string& path, std::string_view plain, std::string_view passphrase);
  // Seals into path + ".tmp" and renames over path.
  static std::string write_atomic(const std::string& path, std::string_view plain, std::string_view passphrase);
  static IoResult<std::string> read(const std::string& path, std::string_view passphrase);
};

}  // namespace vaq::engine
