#pragma once
// The one rule the client holds about readings: whether an interpretation may be asked for again
// by itself. The page reads it too, for its notes and its retry button.
#include <array>
#include <cstdint>
#include <string_view>

#include "model/json.h"

namespace vaq::features::tarot_retry {

using Json = vaq::model::Json;

// The failures that pass by themselves; "provider_auth" and "provider_balance" do not.
inline constexpr std::array<std::string_view, 5> TRANSIENT = {"network", "provider_rate", "provider_error",
                                                              "invalid_response", "interrupted"};
inline constexpr std::int64_t DEFAULT_MAX_ATTEMPTS = 3;

bool transient(std::string_view error_code);
// `settings.max_attempts`, 3 when absent.
std::int64_t max_attempts(const Json& settings);
// `now` in server-clock seconds: attempts left, `retry_after` passed, and the reading pending or
// failed for a transient cause.
bool eligible(const Json& reading, const Json& settings, double now);

}  // namespace vaq::features::tarot_retry
