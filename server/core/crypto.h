#pragma once
#include <string>
#include <string_view>

namespace vaq::server::crypto {

std::string random_bytes(std::size_t count);
std::string hex(std::string_view bytes);
std::string sha256(std::string_view data);          // raw 32 bytes
std::string sha256_hex(std::string_view data);      // lower-case hex
std::string hmac_sha256(std::string_view key, std::string_view data);
std::string base64url_encode(std::string_view bytes);
bool base64url_decode(std::string_view text, std::string& out);
// Compares without leaking where the first difference lies.
bool equal_constant_time(std::string_view a, std::string_view b);
// A random UUID of version 4, lower-case 8-4-4-4-12.
std::string uuid_v4();
bool is_uuid(std::string_view text);

}  // namespace vaq::server::crypto
