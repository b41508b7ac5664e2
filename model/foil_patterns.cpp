/*
 * Converts card ids, names and material maps from foil variants back to their base card, and adds
 * the missing variants to a catalog. The pattern list is kept twice, as full records and as bare
 * ids, and both grow together so that one index serves both. Taking an id apart depends on the
 * loaded list, while taking a name apart depends only on its shape.
 */
#include "model/foil_patterns.h"

#include <cmath>
#include <unordered_map>

#include "model/file_store.h"
#include "model/text.h"

namespace vaq::model {
namespace {

constexpr char32_t MIDDLE_DOT = 0x00B7;
const std::u32string FOIL_WORD = U"镭射";

using Points = std::vector<char32_t>;

std::size_t skip_space_back(const Points& p, std::size_t end) {
  while (end > 0 && text::is_white_space(p[end - 1])) --end;
  return end;
}

// Start of "ws* · ws* 镭射" ending exactly at `end`, or npos.
std::size_t foil_word_start(const Points& p, std::size_t end) {
  // Must come before the subtraction below: the sizes are unsigned, so a shorter text would wrap
  // around to a huge index.
  if (end < FOIL_WORD.size()) return std::string::npos;
  std::size_t word = end - FOIL_WORD.size();
  if (!std::equal(FOIL_WORD.begin(), FOIL_WORD.end(), p.begin() + static_cast<long>(word))) {
    return std::string::npos;
  }
  std::size_t before = skip_space_back(p, word);
  if (before == 0 || p[before - 1] != MIDDLE_DOT) return std::string::npos;
  return skip_space_back(p, before - 1);
}

// Whole-number value of a material quantity: numbers truncate, anything else is 0.
std::int64_t quantity_of(const Json& value) {
  auto number = number_of(value);
  if (!number || !std::isfinite(*number)) return 0;
  // Casting a double outside the 64-bit range is undefined, so the value is first held within
  // ±9.0e18, just inside that range. 2.9 becomes 2 and -2.9 becomes -2.
  double clamped = std::fmax(-9.0e18, std::fmin(9.0e18, std::trunc(*number)));
  return static_cast<std::int64_t>(clamped);
}

// Either mark is enough: the `foil` flag, or an id that starts with the foil prefix.
bool is_foil_record(const Json& record) {
  if (get_bool(record, "foil", false)) return true;
  auto id = get_text(record, "id");
  return id && foil_patterns::is_foil_id(*id);
}

}  // namespace

FoilPatterns::FoilPatterns() {
  m_definitions = Json::array({{{"id", DEFAULT_FOIL_PATTERN}, {"name", "彩虹"}, {"shader", 0}}});
  m_ids = {std::string(DEFAULT_FOIL_PATTERN)};
}

FoilPatterns FoilPatterns::from_json(const Json& list) {
  FoilPatterns patterns;
  patterns.m_definitions = Json::array();
  patterns.m_ids.clear();
  // Unlike the default constructor, this leaves no pattern at all, not even the default one.
  // `load` tests for an array beforehand, so there a wrong shape falls back to the default pattern
  // instead.
  if (!list.is_array()) return patterns;
  for (const auto& entry : list) {
    auto id = get_text(entry, "id");
    // Skipped in both lists, because `shader_of` uses a position in `m_ids` to index
    // `m_definitions`.
    if (!id) continue;
    patterns.m_definitions.push_back(entry);
    patterns.m_ids.push_back(*id);
  }
  return patterns;
}

FoilPatterns FoilPatterns::load(FileStore& store, const std::string& root) {
  ReadResult file = store.read(root + "/" + std::string(FOIL_PATTERNS_FILE));
  if (!file.ok()) return FoilPatterns();
  auto parsed = parse_json(file.data);
  if (!parsed || !parsed->is_array()) return FoilPatterns();
  return from_json(*parsed);
}

int FoilPatterns::shader_of(std::string_view pattern) const {
  for (std::size_t i = 0; i < m_ids.size(); ++i) {
    if (m_ids[i] == pattern) return static_cast<int>(get_int(m_definitions[i], "shader", 0));
  }
  return 0;
}

// The default pattern is left out of the id: base "c7" gives "foil:c7" with "rainbow" and
// "foil:star:c7" with "star". `base_id` relies on this form.
std::string FoilPatterns::variant_id(std::string_view base, std::string_view pattern) {
  std::string id(FOIL_PREFIX);
  if (pattern != DEFAULT_FOIL_PATTERN) {
    id += pattern;
    id += ':';
  }
  id += base;
  return id;
}

// Only a loaded pattern is cut off. With "star" in the list "foil:star:c7" gives "c7"; without it
// the result is "star:c7". An id without the foil prefix comes back unchanged.
std::string FoilPatterns::base_id(std::string_view id) const {
  if (!foil_patterns::is_foil_id(id)) return std::string(id);
  std::string_view rest = id.substr(FOIL_PREFIX.size());
  for (const auto& pattern : m_ids) {
    if (pattern == DEFAULT_FOIL_PATTERN) continue;
    // The strict size test comes first so that reading the character after the pattern stays in
    // range. The colon test keeps a pattern "star" from matching "starry:c7".
    if (rest.size() > pattern.size() && rest.substr(0, pattern.size()) == pattern &&
        rest[pattern.size()] == ':') {
      return std::string(rest.substr(pattern.size() + 1));
    }
  }
  return std::string(rest);
}

// Works on code points, so indexes never split a character. "A · 镭射 · 彩虹" is cut in the loop and
// "A · 镭射" by the check after it; both give "A". A name with neither ending is returned as it
// came.
std::string FoilPatterns::plain_name(std::string_view name) {
  Points p = text::decode(name);
  // With a pattern name: the last middle dot is the second one, followed by the name.
  for (std::size_t i = p.size(); i > 0; --i) {
    if (p[i - 1] != MIDDLE_DOT) continue;
    std::size_t dot = i - 1;
    if (dot + 1 < p.size()) {
      std::size_t start = foil_word_start(p, skip_space_back(p, dot));
      if (start != std::string::npos) return text::encode(p, 0, start);
    }
    // Only the last middle dot can introduce a pattern name, so earlier dots are not tried.
    break;
  }
  std::size_t start = foil_word_start(p, p.size());
  if (start != std::string::npos) return text::encode(p, 0, start);
  return std::string(name);
}

void FoilPatterns::normalize_names(Json& value) {
  if (value.is_object()) {
    Json* name = find(value, "name");
    if (name && name->is_string() && is_foil_record(value)) {
      *name = plain_name(name->get_ref<const std::string&>());
    }
    // Descends whether or not this record is foil, since foil records may sit inside ordinary
    // ones.
    for (auto& [key, member] : value.items()) normalize_names(member);
  } else if (value.is_array()) {
    for (auto& element : value) normalize_names(element);
  }
}

Json FoilPatterns::normalized(const Json& materials) const {
  Json result = Json::object();
  if (!materials.is_object()) return result;
  for (const auto& [id, quantity] : materials.items()) {
    std::string base = base_id(id);
    // Reads the running total back from `result`, so {"c7": 2, "foil:c7": 1} becomes {"c7": 3}. An
    // entry that is not a number adds 0 but still leaves its base id in the map.
    std::int64_t sum = get_int(result, base, 0) + quantity_of(quantity);
    result[base] = sum;
  }
  return result;
}

void FoilPatterns::expand(Json& catalog) const {
  Json* cards = find(catalog, "cards");
  if (!cards || !cards->is_array()) return;
  std::unordered_map<std::string, std::size_t> listed;
  for (std::size_t i = 0; i < cards->size(); ++i) {
    if (auto id = get_text((*cards)[i], "id")) listed[*id] = i;
  }
  // Fixed before the loop, which appends to the same array; otherwise the new variants would be
  // visited too.
  const std::size_t listed_count = cards->size();
  for (std::size_t i = 0; i < listed_count; ++i) {
    const Json& base = (*cards)[i];
    auto base_id = get_text(base, "id");
    if (!base_id || get_bool(base, "foil", false)) continue;
    // Copied now because `push_back` below may move the array's storage and leave `base` dangling.
    // For the same reason the card is looked up by index again before each deep copy.
    Json base_name = base.contains("name") ? base["name"] : Json();
    for (const auto& pattern : m_ids) {
      std::string id = variant_id(*base_id, pattern);
      auto existing = listed.find(id);
      // A variant the catalog already lists is not added twice. It takes the pattern and the base
      // card's name, and its other fields stay as listed.
      if (existing != listed.end()) {
        Json& card = (*cards)[existing->second];
        card["foil_pattern"] = pattern;
        card["name"] = base_name;
        continue;
      }
      Json variant = deep_copy((*cards)[i]);
      variant["id"] = id;
      variant["base_id"] = *base_id;
      variant["foil"] = true;
      variant["foil_pattern"] = pattern;
      variant["name"] = base_name;
      cards->push_back(std::move(variant));
    }
  }
}

namespace foil_patterns {
bool is_foil_id(std::string_view id) { return text::starts_with(id, FOIL_PREFIX); }
}  // namespace foil_patterns

}  // namespace vaq::model
