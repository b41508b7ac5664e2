// parse_json: records read in time linear in their size. simdjson reads well-formed text; its
// result is copied into ordered records member by member. Whatever simdjson refuses (malformed
// text, but also a leading byte order mark or integers beyond 64 bits, which nlohmann accepts)
// is read again by nlohmann's parser, so the answer is always nlohmann's. Both paths add record
// members in constant time: an ordered record's own insertion looks for the key linearly, which
// made large records (inventories, price lists) quadratic to read.
//
// Sections: members in order · the simdjson path · the nlohmann path · parse_json.
#include <simdjson.h>

#include <functional>
#include <exception>
#include <memory>
#include <string_view>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/json.h"

namespace vaq::model {
namespace {

// --- Members in order ---

using Members = std::vector<std::pair<const std::string, Json>>;

Members& members_of(Json& object) { return static_cast<Members&>(object.get_ref<Json::object_t&>()); }

// The members of one record being read. A repeated key keeps its first place and takes the later
// value, as nlohmann's parser does.
class MemberList {
 public:
  explicit MemberList(Json& object) : m_members(members_of(object)) {}

  // The slot for `key`'s value: a new member at the end, or the earlier one of that name.
  Json& slot(std::string&& key) {
    const std::size_t at = place(key);
    if (at < m_members.size()) return m_members[at].second;
    m_members.emplace_back(std::move(key), nullptr);
    return m_members.back().second;
  }

 private:
  // Records with more members than this get a hash index of their keys.
  static constexpr std::size_t LINEAR_KEYS = 16;

  std::size_t place(const std::string& key) {
    if (m_members.size() <= LINEAR_KEYS) {
      for (std::size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i].first == key) return i;
      return m_members.size();
    }
    if (m_index.empty())
      for (std::size_t i = 0; i < m_members.size(); ++i) m_index.emplace(m_members[i].first, i);
    const auto [it, added] = m_index.emplace(key, m_members.size());
    return added ? m_members.size() : it->second;
  }

  Members& m_members;
  std::unordered_map<std::string, std::size_t> m_index;
};

// --- The simdjson path ---

// Keys are checked after a record is read: repeats are rare. Large records go through a flat
// table of member positions (linear probing on the key's hash): linear time, one allocation.
bool has_repeated_key(const Members& members) {
  constexpr std::size_t PAIRWISE = 16;
  if (members.size() <= PAIRWISE) {
    for (std::size_t i = 1; i < members.size(); ++i)
      for (std::size_t k = 0; k < i; ++k)
        if (members[i].first == members[k].first) return true;
    return false;
  }
  std::size_t capacity = 32;
  while (capacity < members.size() * 2) capacity *= 2;
  constexpr std::size_t EMPTY = static_cast<std::size_t>(-1);
  std::vector<std::size_t> table(capacity, EMPTY);
  const std::hash<std::string_view> hash;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const std::string_view key = members[i].first;
    for (std::size_t at = hash(key) & (capacity - 1);; at = (at + 1) & (capacity - 1)) {
      if (table[at] == EMPTY) {
        table[at] = i;
        break;
      }
      if (members[table[at]].first == key) return true;
    }
  }
  return false;
}

void merge_repeated_keys(Json& record) {
  Json merged = Json::object();
  MemberList list(merged);
  for (auto& [key, value] : members_of(record)) list.slot(std::string(key)) = std::move(value);
  record = std::move(merged);
}

// False when the nesting is deeper than MAX_JSON_DEPTH (the caller then refuses the text).
bool copy_value(simdjson::dom::element from, Json& into, int depth) {
  using simdjson::dom::element_type;
  switch (from.type()) {
    case element_type::ARRAY: {
      if (depth >= MAX_JSON_DEPTH) return false;
      into = Json::array();
      auto& elements = into.get_ref<Json::array_t&>();
      const simdjson::dom::array list = from.get_array().value_unsafe();
      elements.reserve(list.size());
      for (simdjson::dom::element element : list) {
        elements.emplace_back();
        if (!copy_value(element, elements.back(), depth + 1)) return false;
      }
      return true;
    }
    case element_type::OBJECT: {
      if (depth >= MAX_JSON_DEPTH) return false;
      into = Json::object();
      const simdjson::dom::object record = from.get_object().value_unsafe();
      Members& members = members_of(into);
      members.reserve(record.size());
      for (simdjson::dom::key_value_pair member : record) {
        members.emplace_back(std::string(member.key), nullptr);
        if (!copy_value(member.value, members.back().second, depth + 1)) return false;
      }
      if (has_repeated_key(members)) merge_repeated_keys(into);
      return true;
    }
    case element_type::INT64: {
      // nlohmann keeps what has no minus sign unsigned.
      const std::int64_t n = from.get_int64().value_unsafe();
      if (n >= 0) into = static_cast<Json::number_unsigned_t>(n);
      else into = n;
      return true;
    }
    case element_type::UINT64: into = from.get_uint64().value_unsafe(); return true;
    case element_type::DOUBLE: into = from.get_double().value_unsafe(); return true;
    case element_type::STRING: into = std::string(from.get_string().value_unsafe()); return true;
    case element_type::BOOL: into = from.get_bool().value_unsafe(); return true;
    case element_type::NULL_VALUE: into = nullptr; return true;
  }
  return false;
}

enum class FastRead { done, too_deep, not_read };

// simdjson reads "-0" as the integer 0, where nlohmann keeps it signed; such text (rare, and
// harmless to read the slow way) goes to nlohmann.
bool has_minus_zero_integer(std::string_view text) {
  for (std::size_t at = text.find("-0"); at != std::string_view::npos; at = text.find("-0", at + 2)) {
    const char next = at + 2 < text.size() ? text[at + 2] : ' ';
    if (next == ',' || next == ']' || next == '}' || next == ' ' || next == '\t' || next == '\n' || next == '\r')
      return true;
  }
  return false;
}

FastRead read_with_simdjson(std::string_view text, Json& out) {
  if (has_minus_zero_integer(text)) return FastRead::not_read;
  // One parser per thread keeps its buffers between calls (the server reads on several threads).
  thread_local simdjson::dom::parser parser;
  thread_local bool sized = parser.allocate(64 * 1024, MAX_JSON_DEPTH + 8) == simdjson::SUCCESS;
  if (!sized) return FastRead::not_read;
  simdjson::dom::element root;
  if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) return FastRead::not_read;
  return copy_value(root, out, 0) ? FastRead::done : FastRead::too_deep;
}

// --- The nlohmann path ---

bool nesting_depth_exceeds(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// nlohmann's events built into a value as its own parser would.
class RecordBuilder {
 public:
  explicit RecordBuilder(Json& root) : m_root(root) {}

  bool null() { return add(Json(nullptr)); }
  bool boolean(bool value) { return add(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
  bool number_float(Json::number_float_t value, const std::string&) { return add(Json(value)); }
  bool string(std::string& value) { return add(Json(std::move(value))); }
  bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& name) {
    m_open.back().key = std::move(name);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  struct Open {
    Json* value;
    std::string key;
    std::unique_ptr<MemberList> members;  // records only
  };

  Json& slot() {
    if (m_open.empty()) return m_root;
    Open& open = m_open.back();
    if (open.members) return open.members->slot(std::move(open.key));
    auto& elements = open.value->get_ref<Json::array_t&>();
    elements.emplace_back();
    return elements.back();
  }
  bool add(Json value) {
    slot() = std::move(value);
    return true;
  }
  bool open(Json value) {
    Json& into = slot();
    into = std::move(value);
    m_open.push_back({&into, {}, into.is_object() ? std::make_unique<MemberList>(into) : nullptr});
    return true;
  }
  bool close() {
    m_open.pop_back();
    return true;
  }

  Json& m_root;
  std::vector<Open> m_open;
};

std::optional<Json> read_with_nlohmann(std::string_view text) {
  if (nesting_depth_exceeds(text, MAX_JSON_DEPTH)) return std::nullopt;
  Json parsed;
  RecordBuilder builder(parsed);
  try {
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

// --- parse_json ---

std::optional<Json> parse_json(std::string_view text) {
  Json parsed;
  switch (read_with_simdjson(text, parsed)) {
    case FastRead::done: return parsed;
    case FastRead::too_deep: return std::nullopt;
    case FastRead::not_read: break;
  }
  return read_with_nlohmann(text);
}

}  // namespace vaq::model
