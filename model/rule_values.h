#pragma once
// Total number helpers of the rules. Values may come from a server record "taken as it comes",
// so nothing here converts a NaN, an infinity or an out-of-range double to an integer, and
// nothing divides by a value it has not checked.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/json.h"

namespace vaq::model::rules {

// Every rule result is clamped to this before it becomes an integer; far above any natural
// number, far below the int64 limit, and exactly representable in a double.
constexpr double WHOLE_LIMIT = 1.0e15;

// The least whole number not below `value`; NaN gives 0, the result stays within ±WHOLE_LIMIT.
std::int64_t ceil_whole(double value);
// `value` without its fraction, with the same guards.
std::int64_t trunc_whole(double value);

// A finite number of a record, else `fallback`.
double finite_or(const Json& record, std::string_view key, double fallback);
// A finite number of a record without its fraction, else `fallback`.
std::int64_t whole_or(const Json& record, std::string_view key, std::int64_t fallback);
// A natural number (whole, 0 … 1e9) of a record, else `fallback`.
std::int64_t natural_or(const Json& record, std::string_view key, std::int64_t fallback);
// The natural value of `value`, or -1 when it is not natural.
std::int64_t natural_value(const Json& value);

// The count of `id` in an inventory record; 0 when absent or not a whole number.
std::int64_t count_in(const Json& inventory, std::string_view id);
// Adds `delta` to the count of `id` (an absent entry counts as 0).
void add_count(Json& inventory, const std::string& id, std::int64_t delta);

// A value taken as text: a text as it stands, a whole number in digits, anything else printed.
std::string as_text(const Json& value);

// "%d" and "%s" of a message, filled in order.
std::string format(std::string_view pattern, std::int64_t number);
std::string format(std::string_view pattern, std::string_view text);

}  // namespace vaq::model::rules
