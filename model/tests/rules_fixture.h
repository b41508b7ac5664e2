#pragma once
// Scaffolding for the rule tests: the shared model fixture plus a shine item card, a generator
// whose next draws follow a script, and a view of a model's content with parts replaced.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "model/rng.h"
#include "model/rule_content.h"
#include "model/tests/model_fixture.h"
#include "model/trial_actions.h"

namespace vaq::model::testing {

// A generator whose next draws satisfy `script`: seeds are tried in order until a copy of the
// generator passes. Scripts only ask for a few draws, so the search is short.
inline Rng scripted(const std::function<bool(Rng&)>& script) {
  for (std::uint64_t seed = 1; seed < 50'000'000; ++seed) {
    Rng probe(seed);
    Rng copy = probe;
    if (script(copy)) return probe;
  }
  ADD_FAILURE() << "no seed follows the script";
  return Rng();
}

class RulesTest : public ModelTest {
 protected:
  void SetUp() override {
    data.catalog["cards"].push_back(Json{{"id", "glow"},
                                         {"name", "闪光"},
                                         {"value", 2},
                                         {"set_id", "items"},
                                         {"item_effect", {{"kind", "shine"}, {"amount", 5000}}}});
  }

  // A started model on a fresh state with `coins` and `packs` tickets, written as its save.
  std::unique_ptr<game_state> started(std::int64_t coins = 1000, std::int64_t packs = 0) {
    auto game = start();
    Json next = game->fresh_state();
    next["coins"] = coins;
    next["station"]["packs"] = packs;
    EXPECT_EQ(game->_commit(next), "");
    return game;
  }

  static void give(game_state& game, const std::string& id, std::int64_t count) {
    Json next = deep_copy(game.state);
    next["inventory"][id] = count;
    EXPECT_EQ(game._commit(next), "");
  }

  std::int64_t now() const { return static_cast<std::int64_t>(TEST_NOW); }
};

}  // namespace vaq::model::testing
