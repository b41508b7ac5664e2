/*
 * Builds foil collection snapshots and reads them back from the player state. Writing adds the
 * next number to the set's entries, first filling in the previous number if it has no snapshot.
 * Reading prefers a stored entry and otherwise rebuilds one from the set's latest cards or returns
 * one without cards. Both take the current number from the set's foil collection count, so a
 * snapshot's key and that count have to stay in step.
 */
#include "model/collection_history.h"

#include "model/collection_rules.h"

namespace vaq::model::collection_history {
namespace {

// A deep copy of the variant's catalog record, or a record that names it when it is unlisted.
Json card_record(const RuleContent& content, const std::string& base, const std::string& variant) {
  if (const Json* card = content.cards.find(variant)) return deep_copy(*card);
  return Json{{"id", variant}, {"base_id", base}, {"name", variant}, {"foil", true}};
}

Json snapshot(const RuleContent& content, const std::string& set_id, std::int64_t number,
              const Json& chosen, bool legacy, std::int64_t collected_at) {
  Json set = collection_rules::card_set(content, set_id);
  Json cards = Json::object();
  if (chosen.is_object()) {
    for (const auto& [base, variant] : chosen.items()) {
      // Variants that aren't text are skipped, so the snapshot can hold fewer cards than chosen.
      if (variant.is_string()) cards[base] = card_record(content, base, variant.get<std::string>());
    }
  }
  return Json{{"number", number},
              {"set_id", set_id},
              {"name", get_text(set, "name", set_id)},
              {"cards", std::move(cards)},
              {"legacy", legacy},
              {"collected_at", collected_at}};
}

// The latest-collection record of the set, when it is a non-empty record.
const Json* latest_cards(const Json& state, const std::string& set_id) {
  const Json* all = get_object(state, "foil_collection_cards");
  const Json* cards = all ? get_object(*all, set_id) : nullptr;
  return cards && !cards->empty() ? cards : nullptr;
}

}  // namespace

Json entry(const RuleContent& content, const Json& state, const std::string& set_id,
           std::int64_t number) {
  const Json* history = get_object(state, "foil_collection_history");
  const Json* entries = history ? get_object(*history, set_id) : nullptr;
  const Json* stored = entries ? get_object(*entries, std::to_string(number)) : nullptr;
  if (stored) {
    // Names are normalised on a copy, leaving the stored history as it was.
    Json copy = deep_copy(*stored);
    FoilPatterns::normalize_names(copy);
    return copy;
  }
  const Json* latest = latest_cards(state, set_id);
  // The latest cards describe just the newest collection. With a count of 3, number 3 can be
  // rebuilt from them, but number 2 can't and falls through to the stub.
  if (latest && number == collection_rules::collection_count(state, set_id, "foil")) {
    return snapshot(content, set_id, number, *latest, true, 0);
  }
  return snapshot(content, set_id, number, Json::object(), true, 0);
}

void append(const RuleContent& content, const Json& current, Json& next,
            const std::string& set_id, const Json& chosen, std::int64_t now) {
  std::int64_t before = collection_rules::collection_count(current, set_id, "foil");
  const Json* stored = get_object(next, "foil_collection_history");
  Json history = stored ? deep_copy(*stored) : Json::object();
  const Json* stored_entries = get_object(history, set_id);
  Json entries = stored_entries ? deep_copy(*stored_entries) : Json::object();
  const Json* latest = latest_cards(current, set_id);
  std::string before_key = std::to_string(before);
  // Done now because the caller replaces the latest cards with the new choice. With a count of 2
  // and no entry "2", that entry is rebuilt here and the new collection becomes "3". Older gaps
  // stay empty, and a count of 0 has nothing to rebuild.
  if (before > 0 && !has(entries, before_key) && latest) {
    entries[before_key] = snapshot(content, set_id, before, *latest, true, 0);
  }
  entries[std::to_string(before + 1)] = snapshot(content, set_id, before + 1, chosen, false, now);
  history[set_id] = std::move(entries);
  next["foil_collection_history"] = std::move(history);
}

}  // namespace vaq::model::collection_history
