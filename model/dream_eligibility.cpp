/*
 * Works out which cards a player may use in a duel, and prepares card data for display. The album
 * yields two id sets, the members of its sets and the cards filed so far; one walk over the
 * catalog then keeps the members that are held or filed. The resulting list is what the deck check
 * takes as its eligible ids. Nothing here changes the player state.
 */
#include "model/dream_eligibility.h"

#include <unordered_set>

#include "model/collection_rules.h"
#include "model/duel_deck.h"
#include "model/rule_values.h"
#include "model/text.h"

namespace vaq::model::dream_rules {
namespace {

using IdSet = std::unordered_set<std::string>;

// The fields of a card record that the duel pages show; the rest stays out of every poll.
constexpr std::string_view SHOWN_FIELDS[] = {
    "id", "base_id", "name", "value", "foil", "foil_pattern", "artwork", "set_id", "description"};

// A null or non-object record adds nothing, and values that are not text are skipped. The keys are
// ignored.
void add_text_values(const Json* record, IdSet& into) {
  if (!record || !record->is_object()) return;
  for (const auto& [key, value] : record->items()) {
    if (value.is_string()) into.insert(value.get<std::string>());
  }
}

// Foil variants the album's foil filings used: the latest filing of each set and every numbered
// snapshot.
void add_filed_foils(const Json& state, IdSet& filed) {
  // The latest filing maps straight to variant ids, while a snapshot nests whole card records
  // under "cards", so the two are read differently.
  if (const Json* latest = get_object(state, "foil_collection_cards")) {
    for (const auto& [set_id, chosen] : latest->items()) add_text_values(&chosen, filed);
  }
  const Json* history = get_object(state, "foil_collection_history");
  if (!history) return;
  for (const auto& [set_id, snapshots] : history->items()) {
    if (!snapshots.is_object()) continue;
    for (const auto& [number, snapshot] : snapshots.items()) {
      const Json* cards = get_object(snapshot, "cards");
      if (!cards) continue;
      for (const auto& [base, card] : cards->items()) {
        if (auto id = get_text(card, "id")) filed.insert(*id);
      }
    }
  }
}

}  // namespace

Json eligible_cards(const RuleContent& content, const Json& state) {
  IdSet members;
  IdSet filed;
  for (const auto& set : collection_rules::card_sets(content)) {
    const Json* cards = get_array(set, "cards");
    if (!cards) continue;
    const Json* id = find(set, "id");
    // A set without an id still contributes its members, but cannot count as filed.
    bool normal_filed = id && collection_rules::collection_count(state, rules::as_text(*id)) > 0;
    for (const auto& member : *cards) {
      members.insert(rules::as_text(member));
      if (normal_filed) filed.insert(rules::as_text(member));
    }
  }
  add_filed_foils(state, filed);
  const Json* inventory = get_object(state, "inventory");
  Json ids = Json::array();
  for (const auto& entry : content.cards) {
    // Sets list base cards, so a foil variant is looked up by its base id. Filing, in contrast, is
    // tested on the exact id: a filed normal card does not make its foil variants usable.
    if (!members.contains(content.foils.base_id(entry.id))) continue;
    bool held = inventory && rules::count_in(*inventory, entry.id) > 0;
    if (held || filed.contains(entry.id)) ids.push_back(entry.id);
  }
  return ids;
}

std::string deck_problem(const Json& cards, const Json& eligible, const FoilPatterns& foils) {
  if (!cards.is_array()) return std::string(DECK_INVALID);
  // Checked here so that valid_deck receives nothing but text ids.
  for (const auto& id : cards) {
    if (!id.is_string()) return std::string(DECK_INVALID);
  }
  if (!dream_cards::valid_deck(cards, eligible, foils)) return std::string(DECK_INVALID);
  return {};
}

std::optional<std::string> deck_name(std::string_view name) {
  std::string trimmed = text::trim(name);
  // The length is measured after trimming, so surrounding blanks do not use up the limit.
  if (trimmed.empty() || text::length(trimmed) > DECK_NAME_MAX) return std::nullopt;
  if (trimmed.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  return trimmed;
}

Json card_records(const CardIndex& cards, const Json& ids) {
  Json records = Json::object();
  if (!ids.is_array()) return records;
  IdSet listed;
  for (const auto& value : ids) {
    if (!value.is_string()) continue;
    const std::string& id = value.get_ref<const std::string&>();
    const Json* card = cards.find(id);
    // An unknown id is dropped before it is marked as listed, and a repeated id is skipped, so
    // append_new_member gets each id at most once.
    if (!card || !listed.insert(id).second) continue;
    Json shown = Json::object();
    for (std::string_view field : SHOWN_FIELDS) {
      if (const Json* member = find(*card, field)) shown[std::string(field)] = deep_copy(*member);
    }
    // Set last, so the record carries the id it was looked up by even if the catalog entry has
    // none.
    shown["id"] = id;
    append_new_member(records, id, std::move(shown));
  }
  return records;
}

}  // namespace vaq::model::dream_rules
