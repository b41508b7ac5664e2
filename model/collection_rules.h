#pragma once
// Sets and collecting ("收录"): the set list, holdings queries and the collect rule, which files
// a complete set in its normal or foil version for a reward (foil pays 25 times the reward) and
// keeps a numbered snapshot of every foil collection (model/collection_history.h).
//
// How to call: queries read a player state; `collect` is a pure rule (model/rule_content.h):
//   RuleResult r = collection_rules::collect(content, stored_state, set_id, variant, selection, now);

#include <cstdint>
#include <string>
#include <string_view>

#include "model/rule_content.h"

namespace vaq::model::collection_rules {

inline constexpr std::int64_t FOIL_REWARD_FACTOR = 25;
// The default set's name when the economy settings carry none.
inline constexpr std::string_view DEFAULT_SET_NAME = "记忆收录";

// The count of any card id held; 0 when absent.
std::int64_t count_card(const Json& state, std::string_view id);
// The foil variant ids of `base` that the catalog lists and the player holds, in pattern order.
Json foil_options(const RuleContent& content, const Json& state, std::string_view base);
std::int64_t foil_count(const RuleContent& content, const Json& state, std::string_view base);

// The catalog's sets (or the default set "0" from the economy), the set "5" first.
Json card_sets(const RuleContent& content);
// The set of that id, or an empty record.
Json card_set(const RuleContent& content, std::string_view set_id);
// Times collected: foil_collection_counts for "foil", collection_counts for anything else.
std::int64_t collection_count(const Json& state, std::string_view set_id,
                              std::string_view variant = "normal");
// The set's reward, 25 times for "foil"; 0 for a set that does not exist.
std::int64_t collection_reward(const RuleContent& content, std::string_view set_id,
                               std::string_view variant = "normal");

// `selection` maps base card ids to the chosen foil variant ids (foil version only).
RuleResult collect(const RuleContent& content, const Json& state, const std::string& set_id,
                   const std::string& variant, const Json& selection, std::int64_t now);

}  // namespace vaq::model::collection_rules
