/*
 * Judges from a reading's attempt count, retry time and status whether its interpretation may be
 * requested again, with fallbacks for numbers that are missing or of another type.
 */
#include "features/tarot/tarot_retry.h"

#include <algorithm>

namespace vaq::features::tarot_retry {

namespace {

double number_or(const Json& record, const char* key, double fallback) {
  if (!record.is_object()) return fallback;
  auto it = record.find(key);
  return it != record.end() && it->is_number() ? it->get<double>() : fallback;
}

}  // namespace

bool transient(std::string_view error_code) {
  return std::find(TRANSIENT.begin(), TRANSIENT.end(), error_code) != TRANSIENT.end();
}

std::int64_t max_attempts(const Json& settings) {
  return static_cast<std::int64_t>(number_or(settings, "max_attempts", DEFAULT_MAX_ATTEMPTS));
}

bool eligible(const Json& reading, const Json& settings, double now) {
  if (!reading.is_object()) return false;
  // With the default limit of 3, a count of 2 passes and 3 is refused; a missing count is 0.
  if (number_or(reading, "attempts", 0) >= static_cast<double>(max_attempts(settings))) return false;
  // A `retry_after` equal to `now` already passes.
  if (number_or(reading, "retry_after", 0) > now) return false;
  const std::string status = vaq::model::get_text(reading, "status", "");
  if (status == "pending") return true;
  return status == "failed" && transient(vaq::model::get_text(reading, "error_code", ""));
}

}  // namespace vaq::features::tarot_retry
