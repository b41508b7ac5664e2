#pragma once
// JSON helpers: records keep file order, parsing never throws.
#include <nlohmann/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vaq::engine {

using Json = nlohmann::ordered_json;

// Parses text; nothing on any syntax error or invalid UTF-8.
std::optional<Json> parse_json(std::string_view text);
// Compact text; invalid UTF-8 inside strings is replaced, never thrown.
std::string to_json_text(const Json& value);
// Indented text for files people read (indent_char '\t' with indent 1 gives one tab per level).
std::string to_json_pretty(const Json& value, int indent = 2, char indent_char = ' ');
// A whole file parsed; nothing when it is missing, larger than max_bytes or not JSON.
std::optional<Json> read_json_file(const std::string& path, std::int64_t max_bytes = 16 * 1024 * 1024);

}  // namespace vaq::engine
