/*
 * Decides whether a player can hand in one card for each member of a set, and works out the state
 * that follows. Collecting first resolves each member to a concrete card, refusing at the first
 * one that fails, and only then edits a deep copy of the state. The caller's state is left
 * unchanged either way. Foil collections also pass through the history code, which numbers its
 * snapshot from the same per-set count that is raised here.
 */
#include "model/collection_rules.h"

#include <vector>

#include "model/collection_history.h"
#include "model/rule_values.h"

namespace vaq::model::collection_rules {
namespace {

// Stands in for the catalog when it has no "sets" array, building a single set from the economy
// record. A negative reward becomes 0.
Json default_set(const Json& economy) {
  const Json* members = get_array(economy, "collection_cards");
  return Json{{"id", "0"},
              {"name", get_text(economy, "collection_name", DEFAULT_SET_NAME)},
              {"description", ""},
              {"cards", members ? deep_copy(*members) : Json::array()},
              {"reward", std::max<std::int64_t>(0, rules::whole_or(economy, "collection_reward", 0))}};
}

std::string set_id_of(const Json& set) {
  const Json* id = find(set, "id");
  return id ? rules::as_text(*id) : std::string();
}

std::string card_name(const RuleContent& content, const std::string& id) {
  const Json* card = content.cards.find(id);
  return card ? get_text(*card, "name", id) : id;
}

// The card a member needs, or the refusal. Empty `error` means `card` is the one to take.
struct Requirement {
  std::string error;
  std::string card;
};

Requirement foil_requirement(const RuleContent& content, const Json& state,
                             const std::string& base, const Json& selection) {
  Json options = foil_options(content, state, base);
  std::string card;
  if (const Json* chosen = find(selection, base)) {
    // A selection that isn't text becomes an empty id and still has to match an option below. An
    // explicit choice is not replaced by the sole option, even when it is wrong.
    card = chosen->is_string() ? chosen->get<std::string>() : std::string();
  } else if (options.size() == 1) {
    // With one pattern in stock there is nothing to choose, so no selection is needed.
    card = options[0].get<std::string>();
  } else if (options.size() > 1) {
    return {rules::format("请选择「%s」要收录的镭射花纹。", card_name(content, base)), {}};
  } else {
    return {"尚未集齐镭射回响。", {}};
  }
  for (const auto& option : options) {
    if (option == card) return {{}, card};
  }
  return {"所选镭射花纹库存不足或不匹配。", {}};
}

Requirement requirement(const RuleContent& content, const Json& state, const std::string& base,
                        bool foil, const Json& selection) {
  Requirement need = foil ? foil_requirement(content, state, base, selection)
                          : Requirement{{}, base};
  if (!need.error.empty()) return need;
  // Tested before stock so that an unpublished card gets its own message instead of being reported
  // as missing. Foil cards have already met both conditions in foil_options, so these two checks
  // matter for normal cards.
  if (!content.cards.contains(need.card)) {
    return {"此版本的整套回响卡牌尚未发布，暂不可收录。", {}};
  }
  if (count_card(state, need.card) < 1) {
    return {rules::format("尚未集齐，缺少「%s」。", card_name(content, need.card)), {}};
  }
  return need;
}

Json& record_member(Json& state, const char* key) {
  Json& value = state[key];
  // Indexing creates a missing member as null; that, or a value of another type, is replaced by an
  // empty object so callers can assign into it.
  if (!value.is_object()) value = Json::object();
  return value;
}

}  // namespace

std::int64_t count_card(const Json& state, std::string_view id) {
  const Json* inventory = get_object(state, "inventory");
  return inventory ? rules::count_in(*inventory, id) : 0;
}

Json foil_options(const RuleContent& content, const Json& state, std::string_view base) {
  Json options = Json::array();
  for (const auto& pattern : content.foils.ids()) {
    std::string variant = FoilPatterns::variant_id(base, pattern);
    // Both a catalog record and at least one copy are required, so every option returned can be
    // collected. Options follow the order of the pattern ids.
    if (content.cards.contains(variant) && count_card(state, variant) > 0) {
      options.push_back(std::move(variant));
    }
  }
  return options;
}

// Counts copies, not patterns: two copies of one variant and one of another give 3, while
// foil_options lists 2.
std::int64_t foil_count(const RuleContent& content, const Json& state, std::string_view base) {
  std::int64_t total = 0;
  for (const auto& variant : foil_options(content, state, base)) {
    total += count_card(state, variant.get_ref<const std::string&>());
  }
  return total;
}

Json card_sets(const RuleContent& content) {
  const Json* sets = find(content.catalog, "sets");
  Json list = Json::array();
  if (sets && sets->is_array()) {
    for (const auto& set : *sets) list.push_back(deep_copy(set));
  } else {
    list.push_back(default_set(content.economy));
  }
  // Moves the first set with id "5" to the front and keeps the others in order: 1, 2, 5, 6 becomes
  // 5, 1, 2, 6.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (set_id_of(list[i]) != "5") continue;
    Json first = std::move(list[i]);
    list.erase(list.begin() + static_cast<long>(i));
    list.insert(list.begin(), std::move(first));
    break;
  }
  return list;
}

Json card_set(const RuleContent& content, std::string_view set_id) {
  for (auto& set : card_sets(content)) {
    if (set_id_of(set) == set_id) return std::move(set);
  }
  // An unknown id yields an empty object, which collection_reward and collect test for through its
  // contents.
  return Json::object();
}

std::int64_t collection_count(const Json& state, std::string_view set_id, std::string_view variant) {
  const char* key = variant == "foil" ? "foil_collection_counts" : "collection_counts";
  const Json* counts = get_object(state, key);
  return counts ? rules::natural_or(*counts, set_id, 0) : 0;
}

std::int64_t collection_reward(const RuleContent& content, std::string_view set_id,
                               std::string_view variant) {
  Json set = card_set(content, set_id);
  if (set.empty()) return 0;
  std::int64_t reward = std::max<std::int64_t>(0, rules::whole_or(set, "reward", 0));
  return variant == "foil" ? reward * FOIL_REWARD_FACTOR : reward;
}

RuleResult collect(const RuleContent& content, const Json& state, const std::string& set_id,
                   const std::string& variant, const Json& selection, std::int64_t now) {
  if (variant != "normal" && variant != "foil") return RuleResult::refuse("收录版本无效。");
  bool foil = variant == "foil";
  Json set = card_set(content, set_id);
  const Json* members = get_array(set, "cards");
  // Without this, a set with no members would pass the loop below and pay its reward for no cards.
  if (!members || members->empty()) return RuleResult::refuse("这套回响暂不可收录。");

  std::vector<std::string> required;
  for (const auto& member : *members) {
    Requirement need = requirement(content, state, rules::as_text(member), foil, selection);
    if (!need.error.empty()) return RuleResult::refuse(need.error);
    required.push_back(need.card);
  }

  Json next = deep_copy(state);
  for (const auto& card : required) rules::add_count(next["inventory"], card, -1);
  if (foil) {
    Json chosen = Json::object();
    for (const auto& card : required) {
      // Not null here, because requirement refused any card without a catalog record.
      const Json* record = content.cards.find(card);
      chosen[get_text(*record, "base_id", content.foils.base_id(card))] = card;
    }
    // Has to run before chosen is moved into the state on the next line. It gets the old state as
    // well, since the previous collection's cards and count are read from there.
    collection_history::append(content, state, next, set_id, chosen, now);
    record_member(next, "foil_collection_cards")[set_id] = std::move(chosen);
  }
  next["coins"] = get_int(state, "coins", 0) + collection_reward(content, set_id, variant);
  const char* total_key = foil ? "foil_collections" : "collections";
  const char* counts_key = foil ? "foil_collection_counts" : "collection_counts";
  // One total spans all sets and the other belongs to this set. With 7 foil collections overall
  // and 2 of this set, they become 8 and 3, and 3 is also the number append gave the new snapshot.
  next[total_key] = get_int(state, total_key, 0) + 1;
  record_member(next, counts_key)[set_id] = collection_count(state, set_id, variant) + 1;
  return RuleResult::next(std::move(next));
}

}  // namespace vaq::model::collection_rules
