/*
 * Reads, normalises, compares and prints JSON values, keeping no state between calls. The getters
 * look a member up through find and then test its type, so a value of the wrong kind reads the
 * same as a missing key. Whole-number conversion goes through is_whole and whole_of. Printing
 * starts in dump_json and recurses through dump_value, each helper appending to one output string.
 */
#include "model/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace vaq::model {
namespace {

// 2^63 as a double: the first value that no longer fits in int64.
constexpr double INT64_LIMIT = 9223372036854775808.0;

template <typename Number>
void append_whole(Number n, std::string& out) {
  // The longest 64-bit number takes 20 characters, sign included, so to_chars cannot run out of
  // room and its error code needs no check.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

void dump_number(const Json& value, std::string& out) {
  // The library counts unsigned values as integers too, so this test comes first: read as signed,
  // a value above INT64_MAX would print as negative.
  if (value.is_number_unsigned()) return append_whole(value.get<std::uint64_t>(), out);
  if (value.is_number_integer()) return append_whole(value.get<std::int64_t>(), out);
  double d = value.get<double>();
  // The range test must precede the cast, which is undefined for a double outside int64. 7.0
  // prints as 7, while 2.5 and 1e300 go to the library.
  if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < INT64_LIMIT) return append_whole(static_cast<std::int64_t>(d), out);
  out += value.dump();
}

// Text as the library prints it: printable ASCII without quotes or backslashes goes as it
// stands; anything else (escapes, UTF-8, which the library checks) through the library.
void dump_text(const std::string& text, std::string& out) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
  });
  if (!plain) {
    // The replace handler turns invalid UTF-8 into U+FFFD; the library's default handler would
    // throw halfway through a dump.
    out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

void dump_value(const Json& value, const DumpStyle& style, int level, std::string& out);

void newline(const DumpStyle& style, int level, std::string& out) {
  if (style.indent.empty()) return;
  out += '\n';
  for (int i = 0; i < level; ++i) out += style.indent;
}

void dump_object(const Json& value, const DumpStyle& style, int level, std::string& out) {
  if (value.empty()) {
    out += "{}";
    return;
  }
  // Sorting pointers leaves the record in its own order and copies no member.
  std::vector<const std::pair<const std::string, Json>*> items;
  items.reserve(value.size());
  for (const auto& item : value.get_ref<const Json::object_t&>()) items.push_back(&item);
  if (style.sort_keys) {
    std::stable_sort(items.begin(), items.end(),
                     [](const auto* a, const auto* b) { return a->first < b->first; });
  }
  out += '{';
  bool first = true;
  for (const auto* item : items) {
    if (!first) out += ',';
    first = false;
    // Members sit one level deeper than their braces. In the save style {"b":7.0,"a":[]} prints a
    // brace, a line with one tab and "a": [], a line with one tab and "b": 7, then the closing
    // brace at the outer level.
    newline(style, level + 1, out);
    dump_text(item->first, out);
    out += style.indent.empty() ? ":" : ": ";
    dump_value(item->second, style, level + 1, out);
  }
  newline(style, level, out);
  out += '}';
}

void dump_array(const Json& value, const DumpStyle& style, int level, std::string& out) {
  if (value.empty()) {
    out += "[]";
    return;
  }
  out += '[';
  bool first = true;
  for (const auto& element : value) {
    if (!first) out += ',';
    first = false;
    newline(style, level + 1, out);
    dump_value(element, style, level + 1, out);
  }
  newline(style, level, out);
  out += ']';
}

void dump_value(const Json& value, const DumpStyle& style, int level, std::string& out) {
  if (value.is_object()) dump_object(value, style, level, out);
  else if (value.is_array()) dump_array(value, style, level, out);
  else if (value.is_number()) dump_number(value, out);
  else if (value.is_string()) dump_text(value.get_ref<const std::string&>(), out);
  else out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::optional<double> number_of(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  return value.get<double>();
}

bool is_finite_number(const Json& value) {
  auto number = number_of(value);
  return number && std::isfinite(*number);
}

bool is_whole(const Json& value) {
  // True for unsigned values as well, so only floating ones need the fraction test below.
  if (value.is_number_integer()) return true;
  if (!value.is_number_float()) return false;
  double d = value.get<double>();
  return std::isfinite(d) && std::floor(d) == d;
}

bool is_natural(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= 1'000'000'000u;
  if (value.is_number_integer()) {
    auto n = value.get<std::int64_t>();
    return n >= 0 && n <= 1'000'000'000;
  }
  // Integers of both kinds are settled above; here 7.0 goes on to the range test, while 2.5, text
  // and booleans fail.
  if (!is_whole(value)) return false;
  double d = value.get<double>();
  return d >= 0.0 && d <= NATURAL_MAX;
}

std::optional<std::int64_t> whole_of(const Json& value) {
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (!is_whole(value)) return std::nullopt;
  double d = value.get<double>();
  // The two bounds differ because -2^63 is itself a valid int64 while 2^63 is one too many.
  if (d >= INT64_LIMIT || d < -INT64_LIMIT) return std::nullopt;
  return static_cast<std::int64_t>(d);
}

void make_whole(Json& value) {
  if (!value.is_number_float()) return;
  // The result is a signed integer, whereas parse_json stores a plain 7 as unsigned. same_value
  // takes the two as equal; identical does not.
  if (auto n = whole_of(value)) value = *n;
}

Json number_value(double value) {
  Json j = value;
  make_whole(j);
  return j;
}

// The pointer refers into the record. Ordered records keep their members in a vector, so adding or
// removing a member can leave it dangling.
const Json* find(const Json& record, std::string_view key) {
  if (!record.is_object()) return nullptr;
  auto it = record.find(key);
  return it == record.end() ? nullptr : &*it;
}

Json* find(Json& record, std::string_view key) {
  if (!record.is_object()) return nullptr;
  auto it = record.find(key);
  return it == record.end() ? nullptr : &*it;
}

bool has(const Json& record, std::string_view key) { return find(record, key) != nullptr; }

std::optional<std::string> get_text(const Json& record, std::string_view key) {
  const Json* value = find(record, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::string get_text(const Json& record, std::string_view key, std::string_view fallback) {
  auto text = get_text(record, key);
  return text ? *text : std::string(fallback);
}

std::optional<double> get_number(const Json& record, std::string_view key) {
  const Json* value = find(record, key);
  return value ? number_of(*value) : std::nullopt;
}

double get_number(const Json& record, std::string_view key, double fallback) {
  return get_number(record, key).value_or(fallback);
}

// 7.0 reads as 7; 2.5 or a number beyond int64 is absent, never rounded or clamped, and so yields
// the fallback in the overload below.
std::optional<std::int64_t> get_int(const Json& record, std::string_view key) {
  const Json* value = find(record, key);
  return value ? whole_of(*value) : std::nullopt;
}

std::int64_t get_int(const Json& record, std::string_view key, std::int64_t fallback) {
  return get_int(record, key).value_or(fallback);
}

std::optional<bool> get_bool(const Json& record, std::string_view key) {
  const Json* value = find(record, key);
  if (!value || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

bool get_bool(const Json& record, std::string_view key, bool fallback) {
  return get_bool(record, key).value_or(fallback);
}

const Json* get_object(const Json& record, std::string_view key) {
  const Json* value = find(record, key);
  return value && value->is_object() ? value : nullptr;
}

const Json* get_array(const Json& record, std::string_view key) {
  const Json* value = find(record, key);
  return value && value->is_array() ? value : nullptr;
}

void append_new_member(Json& object, std::string key, Json value) {
  // Going through the vector base skips the record's own emplace and its key search. A key already
  // present would be stored twice, and find would return only the earlier one.
  auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(
      object.get_ref<Json::object_t&>());
  members.emplace_back(std::move(key), std::move(value));
}

bool same_value(const Json& a, const Json& b) {
  // Must come before the type test, since 7 and 7.0 have different types yet count as equal. true
  // against 1 then fails on type.
  if (a.is_number() && b.is_number()) return a == b;
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      // Recursion instead of == keeps the key order of records nested in the array from mattering.
      if (!same_value(a[i], b[i])) return false;
    }
    return true;
  }
  if (!a.is_object()) return a == b;
  // With equal sizes and unique keys, finding each key of a in b is enough; b cannot hold a
  // further one.
  if (a.size() != b.size()) return false;
  // Walk b once into a hash map; ordered records look keys up linearly.
  std::unordered_map<std::string_view, const Json*> others;
  others.reserve(b.size());
  // The views and pointers borrow from b, which stays unchanged during the call.
  for (const auto& [key, value] : b.items()) others.emplace(key, &value);
  for (const auto& [key, value] : a.items()) {
    auto it = others.find(key);
    if (it == others.end() || !same_value(value, *it->second)) return false;
  }
  return true;
}

bool identical(const Json& a, const Json& b) {
  // Each number kind is a type of its own, so 7 against 7.0 ends here.
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    const auto& x = a.get_ref<const Json::array_t&>();
    const auto& y = b.get_ref<const Json::array_t&>();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!identical(x[i], y[i])) return false;
    return true;
  }
  if (a.is_object()) {
    const auto& x = a.get_ref<const Json::object_t&>();
    const auto& y = b.get_ref<const Json::object_t&>();
    if (x.size() != y.size()) return false;
    // Equal sizes let k go without an end test. Keys are compared by position, so {"a":1,"b":2}
    // and {"b":2,"a":1} differ here though same_value accepts them.
    for (auto i = x.begin(), k = y.begin(); i != x.end(); ++i, ++k)
      if (i->first != k->first || !identical(i->second, k->second)) return false;
    return true;
  }
  return a == b;
}

Json deep_copy(const Json& value) { return value; }

std::string dump_json(const Json& value, const DumpStyle& style) {
  std::string out;
  dump_value(value, style, 0, out);
  return out;
}

std::string dump_save_text(const Json& value) { return dump_json(value, {"\t", true}); }

// Member order and 7 against 7.0 leave no trace in the text: {"b":7.0,"a":1} and {"a":1,"b":7}
// both give {"a":1,"b":7}.
std::string dump_key_text(const Json& value) { return dump_json(value, {"", true}); }

}  // namespace vaq::model
