#pragma once
// How a round of the dream duel is scored: the three cards a seat plays form a combination with
// a rating and a score; the higher score takes the round.
//
// - Dream power: the sum of the three base cards' face values (`value`). A normal card and its
//   foil versions are one kind with the same attributes.
// - Unstable resonance: a card whose kind the other seat also played this round wavers. It counts
//   half its value (rounded down) and takes no part in the set resonance below.
// - Rating, from the stable cards and the album sets they belong to (a set's `cards` order is its
//   story order):
//     碎梦  no two stable cards of one set
//     浅梦  two of one set                                  "双生共鸣"
//     成梦  two of one set, neighbours in its order          "双生共鸣", "记忆相连"
//     深梦  three of one set                                "同源共鸣"
//     恒梦  three of one set, consecutive in its order       "同源共鸣", "梦境连章"
// - Score: power × 100 %, 125 %, 150 %, 175 % or 200 % by rating, rounded down; the marks end
//   with "梦力 %d" and the score.
// - The round goes to the higher score, then the higher rating; otherwise it is a tie.
// - The server's pick for a seat out of time: the combination of its hand with the best score on
//   its own (then rating, then the earliest in hand order); the other seat's secret pick is not
//   looked at.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/rule_content.h"

namespace vaq::model::dream_rules {

enum class Rating { shattered, shallow, formed, deep, eternal };

inline constexpr std::array<std::string_view, 5> RATING_NAMES = {"碎梦", "浅梦", "成梦", "深梦",
                                                                 "恒梦"};
inline constexpr std::array<std::int64_t, 5> RATING_PERCENT = {100, 125, 150, 175, 200};

std::string_view rating_name(Rating rating);

// What scoring reads of each card id of `ids`: {kind (base id), value, set, position}; set ""
// and position -1 for a card outside every album set. Kept in the room when the duel starts, so
// a content release published during a duel changes none of its rounds.
Json card_traits(const RuleContent& content, const Json& ids);

struct Outcome {
  Rating rating = Rating::shattered;
  std::int64_t power = 0;
  std::int64_t score = 0;
  Json marks = Json::array();
  Json unstable = Json::array();  // the played ids that wavered, in play order
};

// The outcome of `cards` against `other`, the three the other seat played in the same round.
Outcome score_pick(const Json& traits, const Json& cards, const Json& other);
// "a", "b" or "tie".
std::string round_winner(const Outcome& a, const Outcome& b);
// The three ids of `hand` played for a seat whose time ran out; the whole hand when it is shorter.
Json best_pick(const Json& traits, const Json& hand);

}  // namespace vaq::model::dream_rules
