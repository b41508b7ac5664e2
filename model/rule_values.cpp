/*
 * Turns Json numbers into integers and fills values into message patterns. The whole-number
 * readers cut fractions and saturate at the limit through clamp_limit, while the natural ones
 * refuse what does not fit and give a fallback or -1. add_count builds on count_in and is the one
 * helper here that writes to a record.
 */
#include "model/rule_values.h"

#include <cmath>

namespace vaq::model::rules {
namespace {

// NaN fails both comparisons and comes back unchanged, so callers test for it first.
double clamp_limit(double value) {
  if (value > WHOLE_LIMIT) return WHOLE_LIMIT;
  if (value < -WHOLE_LIMIT) return -WHOLE_LIMIT;
  return value;
}

// Replaces only the first token, and a pattern without one comes back as it is. A message with
// both %d and %s takes two format calls.
std::string fill(std::string_view pattern, std::string_view token, std::string_view value) {
  std::string out(pattern);
  auto at = out.find(token);
  if (at != std::string::npos) out.replace(at, token.size(), value);
  return out;
}

}  // namespace

std::int64_t ceil_whole(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<std::int64_t>(std::ceil(clamp_limit(value)));
}

std::int64_t trunc_whole(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<std::int64_t>(std::trunc(clamp_limit(value)));
}

double finite_or(const Json& record, std::string_view key, double fallback) {
  auto number = get_number(record, key);
  if (!number || !std::isfinite(*number)) return fallback;
  return *number;
}

std::int64_t whole_or(const Json& record, std::string_view key, std::int64_t fallback) {
  auto number = get_number(record, key);
  // Infinity is caught here because trunc_whole would turn it into the limit instead of the
  // fallback.
  if (!number || !std::isfinite(*number)) return fallback;
  return trunc_whole(*number);
}

std::int64_t natural_value(const Json& value) {
  if (!is_natural(value)) return -1;
  return static_cast<std::int64_t>(value.get<double>());
}

std::int64_t natural_or(const Json& record, std::string_view key, std::int64_t fallback) {
  const Json* value = find(record, key);
  if (!value || !is_natural(*value)) return fallback;
  return natural_value(*value);
}

std::int64_t count_in(const Json& inventory, std::string_view id) {
  const Json* value = find(inventory, id);
  if (!value) return 0;
  auto number = number_of(*value);
  if (!number || !std::isfinite(*number)) return 0;
  return trunc_whole(*number);
}

void add_count(Json& inventory, const std::string& id, std::int64_t delta) {
  // No lower bound is applied, so a caller that subtracts must check the count first, as
  // shop_rules::sell does. A count that reaches 0 keeps its entry.
  std::int64_t next = count_in(inventory, id) + delta;
  inventory[id] = next;
}

std::string as_text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return dump_json(value);
}

std::string format(std::string_view pattern, std::int64_t number) {
  return fill(pattern, "%d", std::to_string(number));
}

std::string format(std::string_view pattern, std::string_view text) {
  return fill(pattern, "%s", text);
}

}  // namespace vaq::model::rules
