/*
 * Helpers that check and adapt JSON around feature requests: member types in replies, whole
 * numbers in arguments, and names against per-character filters. They hold no state and leave
 * their inputs unchanged.
 */
#include "services/feature_reply.h"

#include <cmath>
#include <string>
#include <vector>

#include "services/json_text.h"

namespace vaq::services {

using vaq::engine::Json;

namespace {

bool has_kind(const Json& value, member_kind kind) {
  switch (kind) {
    case member_kind::list: return value.is_array();
    case member_kind::object: return value.is_object();
    case member_kind::text: return value.is_string();
    case member_kind::flag: return value.is_boolean();
    case member_kind::number: return value.is_number();
  }
  return false;
}

// The UTF-8 text cut into single characters.
std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: "卡" starts with 0xE5, so it takes three bytes. substr clips
    // a character cut off at the end of the text.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out.emplace_back(text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace

bool reply_has(const Json& reply, std::initializer_list<member_rule> rules) {
  if (!reply.is_object()) return false;
  // Members without a rule are ignored, so a reply may carry more than is asked for.
  for (const auto& [key, kind] : rules) {
    const auto found = reply.find(std::string(key));
    if (found == reply.end() || !has_kind(*found, kind)) return false;
  }
  return true;
}

Json with_whole_numbers(const Json& args, std::initializer_list<std::string_view> keys) {
  Json out = args.is_object() ? args : Json::object();
  for (std::string_view key : keys) {
    const auto found = out.find(std::string(key));
    // Truncates towards zero: 3.9 becomes 3 and -3.9 becomes -3. Integers, other types and absent
    // keys stay as they are.
    if (found != out.end() && found->is_number_float() && std::isfinite(found->get<double>()))
      *found = static_cast<std::int64_t>(std::trunc(found->get<double>()));
  }
  return out;
}

bool name_matches(std::string_view name, const Json& filters) {
  if (!filters.is_array()) return true;
  const auto letters = characters(name);
  // Filters go by position and an empty one accepts any character: for "ABC", ["", "B"] matches
  // and ["", "C"] does not. A non-empty fourth filter fails, as the name has three characters.
  // Entries after the seventh are ignored.
  for (std::size_t i = 0; i < filters.size() && i < 7; ++i) {
    const std::string wanted = text_of(filters[i]);
    if (wanted.empty()) continue;
    if (i >= letters.size() || letters[i] != wanted) return false;
  }
  return true;
}

}  // namespace vaq::services
