#pragma once
// Records of the content tool: ordered JSON so files keep their order when rewritten.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vaq::content {

using Json = nlohmann::ordered_json;

constexpr double NATURAL_MAX = 1'000'000'000.0;

// A number (not a boolean), finite, whole, from 0 to NATURAL_MAX.
bool is_natural(const Json& value);
// A finite number without fractional part.
bool is_whole(const Json& value);
bool is_finite_number(const Json& value);
double number_or(const Json& record, std::string_view key, double fallback);
std::string text_or(const Json& record, std::string_view key, std::string_view fallback);

// Parses JSON text; nothing on any error.
std::optional<Json> parse_json(std::string_view text);
// The committed file form: two-space indent, UTF-8 as is, a final line break.
std::string pretty_text(const Json& value);

}  // namespace vaq::content
