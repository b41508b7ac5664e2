#pragma once
// JSON helpers: records keep file order, parsing never throws.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vaq::engine {

using Json = nlohmann::ordered_json;

// Parses text; nothing on any syntax error or invalid UTF-8.
std::optional<Json> parse_json(std::string_view text);
// Compact text; invalid UTF-8 inside strings is replaced, never thrown.
std::string to_json_text(const Json& value);
// Indented text for files people read.
std::string to_json_pretty(const Json& value, int indent = 2);

}  // namespace vaq::engine
