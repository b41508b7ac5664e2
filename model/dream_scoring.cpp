/*
 * Scores the cards played in a duel round and finds the strongest three in a hand. card_traits
 * first reduces the rule content to one record per card id; scoring then reads those records alone
 * and needs no content. score_pick splits a pick into stable and wavering cards, has resonance
 * rate the stable ones and marks_of word the result. round_winner and best_pick use the same
 * ordering, so the server chooses by the measure that decides rounds.
 */
#include "model/dream_scoring.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/collection_rules.h"
#include "model/rule_values.h"

namespace vaq::model::dream_rules {
namespace {

struct Trait {
  std::string kind;
  std::int64_t value = 0;
  std::string set;
  std::int64_t position = -1;
};

Trait trait_of(const Json& traits, const Json& id) {
  std::string text = rules::as_text(id);
  const Json* record = get_object(traits, text);
  // An id without a record becomes its own kind, worth 0 and in no set, so it adds nothing to
  // power or resonance.
  if (!record) return {text, 0, {}, -1};
  return {get_text(*record, "kind", text), rules::natural_or(*record, "value", 0),
          get_text(*record, "set", ""), rules::whole_or(*record, "position", -1)};
}

struct Place {
  std::string set;
  std::int64_t position = -1;
};

// Each album member's first set and its place in that set's order.
std::unordered_map<std::string, Place> album_places(const RuleContent& content) {
  std::unordered_map<std::string, Place> places;
  for (const auto& set : collection_rules::card_sets(content)) {
    const Json* cards = get_array(set, "cards");
    const Json* id = find(set, "id");
    if (!cards || !id) continue;
    for (std::size_t i = 0; i < cards->size(); ++i) {
      // try_emplace keeps the first entry, so a card listed in several sets counts for the
      // earliest one only.
      places.try_emplace(rules::as_text((*cards)[i]),
                         Place{rules::as_text(*id), static_cast<std::int64_t>(i)});
    }
  }
  return places;
}

// Takes a copy because it sorts, which makes play order irrelevant: 4, 2, 3 passes as 2, 3, 4,
// while 2, 2 fails.
bool consecutive(std::vector<std::int64_t> positions) {
  std::sort(positions.begin(), positions.end());
  for (std::size_t i = 1; i < positions.size(); ++i) {
    // Without the test for negatives, an unknown place (-1) next to place 0 would pass as
    // neighbours.
    if (positions[i - 1] < 0 || positions[i] != positions[i - 1] + 1) return false;
  }
  return true;
}

// The rating of the stable cards: the largest group of one set, and whether it runs in order.
Rating resonance(const std::vector<Trait>& stable) {
  std::unordered_map<std::string, std::vector<std::int64_t>> by_set;
  for (const auto& card : stable) {
    // Cards outside every set are left out; otherwise they would form a group of their own under
    // the empty name.
    if (!card.set.empty()) by_set[card.set].push_back(card.position);
  }
  Rating best = Rating::shattered;
  for (const auto& [set, positions] : by_set) {
    Rating rating = Rating::shattered;
    if (positions.size() >= 3) {
      rating = consecutive(positions) ? Rating::eternal : Rating::deep;
    }
    else if (positions.size() == 2) {
      rating = consecutive(positions) ? Rating::formed : Rating::shallow;
    }
    // std::max relies on Rating being declared from weakest to strongest. It also makes the map's
    // unspecified order harmless.
    best = std::max(best, rating);
  }
  return best;
}

Json marks_of(Rating rating, std::int64_t score) {
  Json marks = Json::array();
  if (rating == Rating::shallow || rating == Rating::formed) marks.push_back("双生共鸣");
  if (rating == Rating::formed) marks.push_back("记忆相连");
  if (rating == Rating::deep || rating == Rating::eternal) marks.push_back("同源共鸣");
  if (rating == Rating::eternal) marks.push_back("梦境连章");
  marks.push_back(rules::format("梦力 %d", score));
  return marks;
}

// a beats b for the server's pick.
bool better(const Outcome& a, const Outcome& b) {
  // Strict on purpose of both callers: full equality is false both ways, which round_winner reads
  // as a tie. At equal score the rating decides: power 100 at 125 % and power 125 at 100 % both
  // score 125, and the first wins.
  if (a.score != b.score) return a.score > b.score;
  return a.rating > b.rating;
}

}  // namespace

std::string_view rating_name(Rating rating) {
  // The enum value is the index, so RATING_NAMES and RATING_PERCENT must keep the order of Rating.
  return RATING_NAMES[static_cast<std::size_t>(rating)];
}

Json card_traits(const RuleContent& content, const Json& ids) {
  auto places = album_places(content);
  Json traits = Json::object();
  if (!ids.is_array()) return traits;
  for (const auto& value : ids) {
    std::string id = rules::as_text(value);
    if (traits.contains(id)) continue;
    // Value and album place are looked up by base id, which gives a foil the same value, set and
    // position as its normal card.
    std::string kind = content.foils.base_id(id);
    const Json* base = content.cards.find(kind);
    auto place = places.find(kind);
    Place where = place == places.end() ? Place{} : place->second;
    traits[id] = Json{{"kind", kind},
                      {"value", base ? rules::natural_or(*base, "value", 0) : 0},
                      {"set", where.set},
                      {"position", where.position}};
  }
  return traits;
}

Outcome score_pick(const Json& traits, const Json& cards, const Json& other) {
  std::unordered_set<std::string> other_kinds;
  if (other.is_array()) {
    // Kinds are compared, not ids, so a foil on one side and its normal card on the other make
    // each other waver.
    for (const auto& id : other) other_kinds.insert(trait_of(traits, id).kind);
  }
  Outcome outcome;
  std::vector<Trait> stable;
  if (cards.is_array()) {
    for (const auto& id : cards) {
      Trait card = trait_of(traits, id);
      if (other_kinds.contains(card.kind)) {
        outcome.unstable.push_back(rules::as_text(id));
        // Each card is halved by itself before adding: two wavering cards of 7 give 3 + 3 = 6, not
        // 7.
        outcome.power += card.value / 2;
      } else {
        outcome.power += card.value;
        stable.push_back(std::move(card));
      }
    }
  }
  outcome.rating = resonance(stable);
  // Multiplying before dividing keeps the fraction until the end: power 13 at 125 % is 1625 / 100
  // = 16. With values 7, 5 and 4, the 7 wavering and the others neighbours in a set, power is 3 +
  // 5 + 4 = 12 and the score 12 * 150 / 100 = 18.
  outcome.score = outcome.power * RATING_PERCENT[static_cast<std::size_t>(outcome.rating)] / 100;
  outcome.marks = marks_of(outcome.rating, outcome.score);
  return outcome;
}

std::string round_winner(const Outcome& a, const Outcome& b) {
  if (better(a, b)) return "a";
  if (better(b, a)) return "b";
  return "tie";
}

Json best_pick(const Json& traits, const Json& hand) {
  if (!hand.is_array() || hand.size() <= 3) {
    return hand.is_array() ? deep_copy(hand) : Json::array();
  }
  Json chosen;
  Outcome best;
  // i < j < k visits each combination once, in hand order; a hand of five gives ten.
  for (std::size_t i = 0; i < hand.size(); ++i) {
    for (std::size_t j = i + 1; j < hand.size(); ++j) {
      for (std::size_t k = j + 1; k < hand.size(); ++k) {
        Json cards = Json::array({hand[i], hand[j], hand[k]});
        Outcome outcome = score_pick(traits, cards, Json::array());
        // The null test accepts the first combination even if it scores 0. After that only a
        // strictly better one replaces it, so the earliest of equals stays.
        if (chosen.is_null() || better(outcome, best)) {
          chosen = std::move(cards);
          best = std::move(outcome);
        }
      }
    }
  }
  return chosen;
}

}  // namespace vaq::model::dream_rules
