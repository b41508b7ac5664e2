/*
 * Offers forgiving lookups and strict number checks on JSON values. The lookups give the fallback
 * for a missing key, a wrong type or a record that is no object, while the number checks build on
 * one another from finite to whole to natural.
 */
#include "content/json.h"

#include <cmath>

namespace vaq::content {

bool is_finite_number(const Json& value) {
  return value.is_number() && std::isfinite(value.get<double>());
}

bool is_whole(const Json& value) {
  if (value.is_number_integer()) return true;
  if (!is_finite_number(value)) return false;
  const double d = value.get<double>();
  // A whole number written as a float counts too: 3.0 passes, 3.5 does not.
  return std::floor(d) == d;
}

bool is_natural(const Json& value) {
  if (!is_whole(value)) return false;
  const double d = value.get<double>();
  return d >= 0 && d <= NATURAL_MAX;
}

double number_or(const Json& record, std::string_view key, double fallback) {
  if (!record.is_object()) return fallback;
  auto it = record.find(std::string(key));
  if (it == record.end() || !it->is_number()) return fallback;
  return it->get<double>();
}

std::string text_or(const Json& record, std::string_view key, std::string_view fallback) {
  if (!record.is_object()) return std::string(fallback);
  auto it = record.find(std::string(key));
  if (it == record.end() || !it->is_string()) return std::string(fallback);
  return it->get<std::string>();
}

std::optional<Json> parse_json(std::string_view text) {
  // The last argument turns exceptions off, so bad text comes back as a discarded value.
  Json value = Json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::string pretty_text(const Json& value) {
  // Strict handling throws on invalid UTF-8 instead of writing altered text.
  return value.dump(2, ' ', false, Json::error_handler_t::strict) + "\n";
}

}  // namespace vaq::content
