#pragma once
// The model's `cards`: card id to card record, in catalog order, with a hash index so lookups
// do not walk the catalog.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/json.h"

namespace vaq::model {

class CardIndex {
 public:
  struct Entry {
    std::string id;
    Json card;
  };

  // A later record with the same id replaces the earlier one and keeps its place.
  void put(const std::string& id, Json card);
  void clear();
  // Room for `count` cards, so a large catalog is indexed without regrowing.
  void reserve(std::size_t count);

  const Json* find(std::string_view id) const;
  Json* find(std::string_view id);
  bool contains(std::string_view id) const { return find(id) != nullptr; }
  std::size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }

  // Entries in catalog order.
  std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
  std::vector<Entry>::const_iterator end() const { return m_entries.end(); }
  std::vector<std::string> ids() const;
  // The map as one record (id → card), for code that wants plain JSON.
  Json to_json() const;

 private:
  // Lets lookups by string_view skip building a std::string.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  std::vector<Entry> m_entries;
  std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> m_index;
};

}  // namespace vaq::model
