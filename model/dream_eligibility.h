#pragma once
// Which cards a player may bring to the dream duel ("梦境对战"), and the checks of a deck and of a
// saved deck's name. The deck rule itself is model/duel_deck.h.
//
// A card id is usable when the catalog lists it, its base card is a member of an album set, and
// the player either holds it (inventory count of at least 1) or has filed it into the album: the
// normal card once its set was filed in the normal version, a foil variant once a foil filing of
// its set used that variant. Duels consume nothing, so filed cards stay usable for good.

#include <optional>
#include <string>
#include <string_view>

#include "model/rule_content.h"

namespace vaq::model::dream_rules {

inline constexpr std::size_t DECK_NAME_MAX = 20;
inline constexpr std::string_view DECK_INVALID = "套牌需要 15 种不同的可用卡牌。";
inline constexpr std::string_view DECK_NAME_INVALID = "套牌名称需要 1～20 个字符。";

// The usable ids of `state`, in catalog order (normal cards first, then the foil variants, as the
// catalog lists them), so the editor's quick fill prefers foils the way it does everywhere.
Json eligible_cards(const RuleContent& content, const Json& state);

// Empty when `cards` is a list of 15 text ids that passes `valid_deck` against `eligible`, else
// the refusal.
std::string deck_problem(const Json& cards, const Json& eligible, const FoilPatterns& foils);

// The trimmed name, or nothing when it is empty, longer than 20 characters or breaks a line.
std::optional<std::string> deck_name(std::string_view name);

// The card records the duel pages read, keyed by id, for the ids of `ids` the catalog lists.
Json card_records(const CardIndex& cards, const Json& ids);

}  // namespace vaq::model::dream_rules
