/*
 * Wraps nlohmann parsing and dumping so that bad input shows up as an empty optional or as
 * replaced characters.
 */
#include "engine/io/json.h"

#include "engine/io/files.h"

namespace vaq::engine {

std::optional<Json> parse_json(std::string_view text) {
  Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  // A failed parse is marked as discarded, which differs from null: the text "null" is valid and
  // returns a value.
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::string to_json_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string to_json_pretty(const Json& value, int indent, char indent_char) {
  return value.dump(indent, indent_char, false, Json::error_handler_t::replace);
}

std::optional<Json> read_json_file(const std::string& path, std::int64_t max_bytes) {
  auto text = Files::read(path, max_bytes);
  if (!text.ok()) return std::nullopt;
  return parse_json(text.value);
}

}  // namespace vaq::engine
