#pragma once
// The duel cards of the tests and benchmarks: three album sets added to a content release's body
// (d1: 8 cards, d2: 8, d3: 6, in that story order), every card minted for one coin, nothing foil
// by chance, 1000 coins to start with; and two decks of fifteen.
#include <string>

#include "server/core/json.h"

namespace vaq::server::testing {

// With `alike`, every duel card has one name, value and picture, so a hand dealt at random
// always looks the same.
void add_duel_sets(Json& body, bool alike = false);

// The ids of set `set`, `count` of them from `first` (1-based).
Json duel_ids(const std::string& set, int first, int count);
// Fifteen different cards: d1 1…8 and d2 1…7.
Json deck_one();
// Fifteen others: d2 2…8, d3 1…6 and d1 1…2.
Json deck_two();

}  // namespace vaq::server::testing
