/*
 * Makes the keys that let the server recognise a repeated change: sixteen random bytes are drawn,
 * then formatted as a UUID.
 */
#include "services/request_id.h"

#include <algorithm>
#include <random>

#include "engine/io/crypto.h"

namespace vaq::services {

std::string format_request_id(std::array<std::uint8_t, 16> bytes) {
  // The high four bits become 4, the version; in byte 8 the top two bits become 10, so 0xFF turns
  // into 0xBF and that group starts with 8, 9, a or b.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 15) | 64);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 63) | 128);
  static constexpr char HEX[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += HEX[bytes[i] >> 4];
    text += HEX[bytes[i] & 15];
  }
  return text;
}

std::string new_request_id() {
  const std::string random = vaq::engine::Crypto::random_bytes(16);
  std::array<std::uint8_t, 16> bytes{};
  // Any other length counts as a failed draw.
  if (random.size() == bytes.size()) {
    std::copy(random.begin(), random.end(), bytes.begin());
  } else {
    // A repeated id would make the server drop a real change as a repeat: never send zeros.
    std::random_device device;
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
  }
  return format_request_id(bytes);
}

}  // namespace vaq::services
