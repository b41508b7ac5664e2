#pragma once
// Records of the model: ordered JSON values and total helpers around them.
// Every getter is total: a missing key or a value of the wrong type reads as absent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vaq::model {

using Json = nlohmann::ordered_json;

// The upper bound of every count, price and weight.
constexpr double NATURAL_MAX = 1'000'000'000.0;
// Nesting deeper than this is refused by parse_json; no real record comes close.
constexpr int MAX_JSON_DEPTH = 256;

// A number (not a boolean), finite, whole, from 0 to NATURAL_MAX. 7.0 counts.
bool is_natural(const Json& value);
// A finite number without fractional part, of any size.
bool is_whole(const Json& value);
// A number (not a boolean) that is finite.
bool is_finite_number(const Json& value);
// The numeric value of a number, or nothing for any other value.
std::optional<double> number_of(const Json& value);
// A whole number that fits in 64 bits, or nothing.
std::optional<std::int64_t> whole_of(const Json& value);
// Rewrites a whole floating value that fits in 64 bits as an integer; anything else stays.
void make_whole(Json& value);
// An integer record value for a whole double, else the double itself.
Json number_value(double value);

// Member access on records; all return absent when `record` is not an object.
const Json* find(const Json& record, std::string_view key);
Json* find(Json& record, std::string_view key);
bool has(const Json& record, std::string_view key);
std::optional<std::string> get_text(const Json& record, std::string_view key);
std::string get_text(const Json& record, std::string_view key, std::string_view fallback);
std::optional<double> get_number(const Json& record, std::string_view key);
double get_number(const Json& record, std::string_view key, double fallback);
std::optional<std::int64_t> get_int(const Json& record, std::string_view key);
std::int64_t get_int(const Json& record, std::string_view key, std::int64_t fallback);
std::optional<bool> get_bool(const Json& record, std::string_view key);
bool get_bool(const Json& record, std::string_view key, bool fallback);
const Json* get_object(const Json& record, std::string_view key);
const Json* get_array(const Json& record, std::string_view key);

// Appends a member without looking for an existing one (ordered records search linearly);
// the caller guarantees that `key` is not in `object` yet. `object` must be a record.
void append_new_member(Json& object, std::string key, Json value);

// Value equality: record keys in any order, 7 and 7.0 equal, booleans never equal numbers.
// (Ordered records compare their key order too with ==.)
bool same_value(const Json& a, const Json& b);

// The same value written the same way: member order, and the kind of each number (7, 7.0 and
// an unsigned 7 differ), as a copy would be.
bool identical(const Json& a, const Json& b);

// An explicit copy; the name makes copies visible where records are changed.
Json deep_copy(const Json& value);

// Parses JSON text; nothing on any error (syntax, invalid UTF-8, overflow, nesting too deep).
std::optional<Json> parse_json(std::string_view text);

struct DumpStyle {
  std::string indent;      // empty: compact
  bool sort_keys = false;  // byte order of the UTF-8 keys
};
// Prints a value; whole numbers never carry a fraction ("7", not "7.0").
std::string dump_json(const Json& value, const DumpStyle& style = {});
// The save-file form: one tab per level, keys sorted.
std::string dump_save_text(const Json& value);
// Compact text with sorted keys, used as a stable key for a record.
std::string dump_key_text(const Json& value);

}  // namespace vaq::model
