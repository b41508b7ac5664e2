#pragma once
// Idempotency keys for change requests: random UUIDs of version 4.
#include <array>
#include <cstdint>
#include <string>

namespace vaq::services {

// 36 characters, lower-case hex in groups 8-4-4-4-12, with the version and variant bits forced.
std::string format_request_id(std::array<std::uint8_t, 16> bytes);
// A fresh id from the cryptographically secure random source.
std::string new_request_id();

}  // namespace vaq::services
