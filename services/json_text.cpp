/*
 * Turns JSON values into plain text and cuts or rewrites such text. Member lookup goes through the
 * same conversion as single values, so a missing member, a null and an empty string all read as
 * empty.
 */
#include "services/json_text.h"

#include <cmath>
#include <cstdio>

namespace vaq::services {

namespace {

std::string number_text(double value) {
  // The bound keeps the cast within long long. So 3.0 gives "3", while 2.5 goes to the 17-digit
  // form below, which reads back as the same double.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e18) {
    return std::to_string(static_cast<long long>(value));
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

}  // namespace

std::string text_of(const vaq::engine::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) return number_text(value.get<double>());
  return vaq::engine::to_json_text(value);
}

std::string member_text(const vaq::engine::Json& value, std::string_view key) {
  if (!value.is_object()) return {};
  auto it = value.find(key);
  if (it == value.end()) return {};
  return text_of(*it);
}

std::string first_code_points(std::string_view text, std::size_t count) {
  std::size_t points = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A code point starts at every byte that is not a continuation byte.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // With count 2, "aéb" is cut at byte 3, where the third code point starts, so é stays whole.
      if (points == count) return std::string(text.substr(0, i));
      ++points;
    }
  }
  return std::string(text);
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  // Empty text is found at every position, so the loop would never end.
  if (from.empty()) return text;
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Skipping the inserted text lets "a" become "aa" without matching again.
    at += to.size();
  }
  return text;
}

}  // namespace vaq::services
