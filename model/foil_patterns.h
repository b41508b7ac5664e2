#pragma once
// Card ids and foil patterns. A normal card has its catalog id; its foil versions are
// "foil:" + base id (the default pattern "rainbow") or "foil:" + pattern + ":" + base id.
// The pattern list comes from data/foil_patterns.json, or from a content release on the server,
// so it is a value handed around rather than a global; the model carries one as `Foils`.

#include <string>
#include <string_view>
#include <vector>

#include "model/json.h"

namespace vaq::model {

class FileStore;

inline constexpr std::string_view DEFAULT_FOIL_PATTERN = "rainbow";
inline constexpr std::string_view FOIL_PREFIX = "foil:";
inline constexpr std::string_view FOIL_PATTERNS_FILE = "data/foil_patterns.json";

class FoilPatterns {
 public:
  // Only "rainbow": what a missing or unreadable pattern file leaves.
  FoilPatterns();
  // Keeps the elements of `list` that are records with a text `id`, in order.
  static FoilPatterns from_json(const Json& list);
  // Reads `root`/data/foil_patterns.json through the store.
  static FoilPatterns load(FileStore& store, const std::string& root);

  // Pattern records in file order.
  const Json& definitions() const { return m_definitions; }
  const std::vector<std::string>& ids() const { return m_ids; }
  // The pattern's `shader` index, 0 when unknown.
  int shader_of(std::string_view pattern) const;

  static std::string variant_id(std::string_view base, std::string_view pattern);
  std::string base_id(std::string_view id) const;
  static std::string plain_name(std::string_view name);
  static void normalize_names(Json& value);
  // Material map folded to base ids, quantities summed, in order of first appearance.
  Json normalized(const Json& materials) const;
  // Appends the foil variants of every listed normal card to catalog.cards.
  void expand(Json& catalog) const;

 private:
  Json m_definitions;
  std::vector<std::string> m_ids;
};

// The stateless operations, for code that has no pattern list at hand.
namespace foil_patterns {
inline std::string variant_id(std::string_view base, std::string_view pattern) {
  return FoilPatterns::variant_id(base, pattern);
}
inline std::string plain_name(std::string_view name) { return FoilPatterns::plain_name(name); }
inline void normalize_names(Json& value) { FoilPatterns::normalize_names(value); }
bool is_foil_id(std::string_view id);
}  // namespace foil_patterns

}  // namespace vaq::model
