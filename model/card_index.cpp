/*
 * Keeps the records in a vector in insertion order, with a hash map from id to position beside it.
 * Lookups go through the map, while listing and JSON export walk the vector. The two must change
 * together: each position in the map has to name the entry with that id.
 */
#include "model/card_index.h"

namespace vaq::model {

void CardIndex::put(const std::string& id, Json card) {
  auto it = m_index.find(id);
  if (it != m_index.end()) {
    m_entries[it->second].card = std::move(card);
    return;
  }
  // size() is the new entry's position only until the push_back, so the index is filled first.
  m_index.emplace(id, m_entries.size());
  m_entries.push_back({id, std::move(card)});
}

void CardIndex::reserve(std::size_t count) {
  m_entries.reserve(count);
  m_index.reserve(count);
}

void CardIndex::clear() {
  m_entries.clear();
  m_index.clear();
}

const Json* CardIndex::find(std::string_view id) const {
  auto it = m_index.find(id);
  // The pointer goes into the vector, so adding a card or clearing can invalidate it.
  return it == m_index.end() ? nullptr : &m_entries[it->second].card;
}

Json* CardIndex::find(std::string_view id) {
  auto it = m_index.find(id);
  return it == m_index.end() ? nullptr : &m_entries[it->second].card;
}

std::vector<std::string> CardIndex::ids() const {
  std::vector<std::string> out;
  out.reserve(m_entries.size());
  for (const auto& entry : m_entries) out.push_back(entry.id);
  return out;
}

Json CardIndex::to_json() const {
  Json out = Json::object();
  for (const auto& entry : m_entries) append_new_member(out, entry.id, entry.card);
  return out;
}

}  // namespace vaq::model
