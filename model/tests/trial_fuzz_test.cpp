// Drives the trial model with thousands of random actions: nothing may crash, every committed
// state must pass the reading rules, every count stays within 0 … 1e9, and a refused or failed
// action changes neither the state nor the generator.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/tests/rules_fixture.h"
#include "model/workshop_rules.h"

namespace vaq::model {
namespace {

using testing::RulesTest;

class TrialFuzz : public RulesTest {
 protected:
  Rng dice{20261231, 7};
  std::vector<std::string> ids;

  std::int64_t roll(std::int64_t low, std::int64_t high) { return dice.randi_range(low, high); }
  const std::string& any_card() { return ids[static_cast<std::size_t>(roll(0, static_cast<std::int64_t>(ids.size()) - 1))]; }

  Json held_materials(const game_state& game) {
    Json materials = Json::object();
    for (int i = 0; i < 3; ++i) {
      const std::string& id = roll(0, 3) == 0 ? any_card() : held_card(game);
      materials[id] = get_int(materials, id, 0) + 1;
    }
    return materials;
  }

  std::string held_card(const game_state& game) {
    std::vector<std::string> held;
    for (const auto& [id, count] : game.state["inventory"].items()) {
      if (count.get<std::int64_t>() > 0) held.push_back(id);
    }
    if (held.empty()) return any_card();
    return held[static_cast<std::size_t>(roll(0, static_cast<std::int64_t>(held.size()) - 1))];
  }

  std::string job_id(const game_state& game) {
    const Json& jobs = game.state["workshop"]["jobs"];
    if (jobs.empty() || roll(0, 5) == 0) return std::to_string(roll(0, 50));
    return jobs[static_cast<std::size_t>(roll(0, static_cast<std::int64_t>(jobs.size()) - 1))]["id"];
  }

  std::string act(game_state& game) {
    switch (roll(0, 15)) {
      case 0: return game.claim_demo_packs();
      case 1: return game.buy_pack(roll(0, 3) == 0 ? roll(0, 100) : game.pack_price());
      case 2: return game.open_pack(roll(0, 4) == 0 ? roll(0, 11) : (roll(0, 1) ? 10 : 1));
      case 3: return game.buy(roll(0, 2) ? "c1" : any_card());
      case 4: return game.sell(held_card(game));
      case 5: return game.rename_player(roll(0, 1) ? "旅人" + std::to_string(roll(0, 999)) : std::string(roll(0, 20), ' '));
      case 6: {
        Json selection = Json::object();
        for (const char* base : {"c1", "c2", "c3"}) {
          Json options = game.foil_options(base);
          if (!options.empty() && roll(0, 3)) selection[base] = options[static_cast<std::size_t>(roll(0, static_cast<std::int64_t>(options.size()) - 1))];
        }
        if (roll(0, 5) == 0) selection[any_card()] = any_card();
        return game.collect(roll(0, 3) ? "s1" : "zz", roll(0, 1) ? "foil" : "normal", selection);
      }
      case 7:
      case 8: return game.perform("craft", Json{{"materials", held_materials(game)}, {"slot", roll(0, 5)}});
      case 9: return game.perform("craft", Json{{"id", roll(0, 1) ? "r1" : "zz"}, {"slot", roll(1, 4)}});
      case 10: return game.perform("workshop_rent");
      case 11: return game.perform("workshop_upgrade", roll(0, 1) ? Json::object() : Json{{"amount", roll(-5, 3000)}});
      case 12: return game.perform("workshop_speedup", Json{{"id", job_id(game)}, {"card_id", roll(0, 1) ? "speed" : any_card()}});
      case 13: return game.perform("workshop_claim", Json{{"id", job_id(game)}});
      case 14: return game.perform(roll(0, 1) ? "sync" : "workshop_cancel", Json{{"id", job_id(game)}});
      default: return game.perform(roll(0, 1) ? "dance" : "open_pack", Json{{"count", roll(0, 1) ? 1 : 10}});
    }
  }

  static void expect_bounded(const Json& state) {
    auto natural = [](const Json& v) { return is_natural(v); };
    ASSERT_TRUE(natural(state["coins"])) << state["coins"];
    for (const auto& [id, count] : state["inventory"].items()) ASSERT_TRUE(natural(count)) << id << " " << count;
    for (const char* key : {"packs", "purchased", "opened"}) ASSERT_TRUE(natural(state["station"][key])) << key;
    ASSERT_TRUE(natural(state["workshop"]["level"]));
    ASSERT_LE(state["station"]["last"].size(), 1000u);
    ASSERT_LE(state["workshop"].value("history", Json::array()).size(), workshop::HISTORY_MAX);
  }
};

TEST_F(TrialFuzz, ThousandsOfRandomActionsKeepTheStateValid) {
  // Foils often enough that foil collections and inherited patterns happen too.
  data.economy["foil_chance_ppm"] = 150'000;
  auto game = started(3000, 20);
  for (const auto& entry : game->cards) ids.push_back(entry.id);
  ids.push_back("ghost");
  int successes = 0;
  for (int step = 0; step < 3000; ++step) {
    if (roll(0, 3) == 0) clock.advance(static_cast<double>(roll(0, 1) ? roll(0, 600) : roll(0, 90'000)));
    bool fault = roll(0, 40) == 0;
    if (fault) store.fail(roll(0, 1) ? FileFault::rename : FileFault::open_write, "", 1);
    Json before = deep_copy(game->state);
    RngState rng = game->rng.get_state();
    std::string error = act(*game);
    store.clear();
    if (!error.empty()) {
      ASSERT_EQ(game->state, before) << "step " << step << ": " << error;
      ASSERT_EQ(game->rng.get_state(), rng) << "step " << step << ": " << error;
      continue;
    }
    ++successes;
    ASSERT_TRUE(game->read_state(game->state)) << "step " << step;
    ASSERT_NO_FATAL_FAILURE(expect_bounded(game->state)) << "step " << step;
  }
  EXPECT_GT(successes, 600);
  EXPECT_GT(game->state["foil_collections"].get<std::int64_t>(), 0);
  // What was written last is what a fresh model reads.
  auto again = make_model();
  ASSERT_EQ(again->initialize(save()), "");
  EXPECT_TRUE(same_value(again->state, *game->read_state(game->state)));
}

}  // namespace
}  // namespace vaq::model
