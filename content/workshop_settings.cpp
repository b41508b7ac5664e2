/*
 * Decides whether a workshop settings object may be used. The required numbers are first checked
 * for presence, finiteness and sign, and only then read for whole-number, range and cross-field
 * rules. The first broken rule gives false, without saying which one it was.
 */
#include "content/workshop_settings.h"

#include <cmath>

namespace vaq::content {

namespace {

bool positive(const Json& settings, const char* key) {
  // contains has to come first: reading a missing key through a const Json isn't allowed.
  return settings.contains(key) && is_finite_number(settings[key]) && settings[key].get<double>() > 0;
}

bool positive_whole(const Json& settings, const char* key) {
  return positive(settings, key) && is_whole(settings[key]);
}

// Levels must start at 1, rise strictly and stay within max_level. With a maximum of 10, [1, 4, 9]
// passes, while [1, 4, 4] and [1, 12] fail.
bool valid_unlock_levels(const Json& levels, double max_level) {
  if (!levels.is_array() || levels.empty()) return false;
  double previous = 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (!is_whole(levels[i])) return false;
    const double level = levels[i].get<double>();
    if (i == 0 && level != 1) return false;
    if (i > 0 && level <= previous) return false;
    if (level > max_level) return false;
    previous = level;
  }
  return true;
}

}  // namespace

bool valid_workshop_settings(const Json& s) {
  if (!s.is_object()) return false;
  for (const char* key : {"upgrade_base", "upgrade_growth", "upgrade_rounding", "max_level",
                          "queue_capacity", "speed_per_level_percent", "seconds_per_value"}) {
    if (!positive(s, key)) return false;
  }
  if (!positive_whole(s, "upgrade_base") || !positive_whole(s, "upgrade_rounding")) return false;
  // Growth may be a fraction, but below 1 each upgrade would shrink the value.
  if (s["upgrade_growth"].get<double>() < 1) return false;
  if (!is_whole(s["max_level"])) return false;
  const double max_level = s["max_level"].get<double>();
  if (max_level < 1 || max_level > 50) return false;
  if (!is_whole(s["queue_capacity"])) return false;
  const double queue = s["queue_capacity"].get<double>();
  if (queue < 1 || queue > 100) return false;
  if (!is_whole(s["speed_per_level_percent"])) return false;
  // Keeps the total speed bonus at the top level under 100 percent: with 10 levels, 11 percent
  // gives 99 and passes, 12 gives 108 and fails.
  if ((max_level - 1) * s["speed_per_level_percent"].get<double>() >= 100) return false;
  if (!is_whole(s["seconds_per_value"])) return false;
  if (!s.contains("slot_unlock_levels") || !valid_unlock_levels(s["slot_unlock_levels"], max_level))
    return false;
  // Optional, but if present it must be a number above zero and at most NATURAL_MAX; fractions are
  // allowed.
  if (s.contains("failed_base_seconds")) {
    const Json& failed = s["failed_base_seconds"];
    if (!is_finite_number(failed)) return false;
    const double value = failed.get<double>();
    if (value <= 0 || value > NATURAL_MAX) return false;
  }
  return true;
}

}  // namespace vaq::content
