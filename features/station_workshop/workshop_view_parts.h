#pragma once
// Small helpers shared by the workshop view's source files (the class is split by panel).
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "features/station_workshop/workshop_runner.h"
#include "model/json.h"
#include "model/workshop_rules.h"

namespace vaq::shell {
class main;
}

namespace vaq::features::workshop_parts {

using vaq::model::get_int;
using vaq::model::get_text;

inline constexpr float CARD_RATIO = 16.0f / 9.0f;
inline constexpr float PORTRAIT_HEIGHT = 1970;
inline constexpr std::int64_t RENT_PRICE = vaq::model::workshop::RENT_PRICE;

inline std::string n(std::int64_t value) { return std::to_string(value); }

inline std::string format(const char* pattern, auto... values) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern, values...);
  return buffer;
}

inline std::string slot_title(std::int64_t slot) { return format("栏位 %02lld", static_cast<long long>(slot)); }

// Names compared case-free: Latin letters fold, other scripts compare as they are.
inline std::string ascii_lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

inline bool is_ready(const Json& job) { return get_text(job, "status", "") == "ready"; }

// Materials as "name × count" joined by `glue`.
inline std::string material_list(const vaq::shell::main& shell, const Json& materials, const std::string& glue) {
  std::string out;
  if (!materials.is_object()) return out;
  for (const auto& [id, count] : materials.items()) {
    if (!out.empty()) out += glue;
    out += workshop_card_name(shell, id) + " × " + n(get_int(materials, id, 0));
  }
  return out;
}

// The device's local date and time of unix seconds: "YYYY-MM-DD hh:mm:ss".
inline std::string local_time(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&t, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts);
  return buffer;
}

}  // namespace vaq::features::workshop_parts
