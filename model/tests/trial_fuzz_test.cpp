// Drives the trial model with thousands of random actions: nothing may crash, every committed
// state must pass the reading rules, every count stays within 0 … 1e9, and a refused or failed
// action changes neither the state nor the generator.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/tests/rules_fixture.h"
#include "model/workshop_rules.h"

namespace vaq::model {
namespace {

using testing::RulesTest;

// Files in memory: the fuzz run writes the save over a thousand times, and syncing each write
// to disk would only measure the disk. The save steps themselves are tested on the real disk.
class MemoryStore final : public FileStore {
 public:
  // A file of exactly max_bytes is still handed over; one byte more gives too_large and no data.
  ReadResult read(const std::string& path, std::size_t max_bytes) override {
    auto it = m_files.find(path);
    if (it == m_files.end()) return {ReadResult::Status::missing, {}};
    if (it->second.size() > max_bytes) return {ReadResult::Status::too_large, {}};
    return {ReadResult::Status::ok, it->second};
  }
  bool exists(const std::string& path) override { return m_files.contains(path); }
  std::unique_ptr<FileWriter> open_write(const std::string& path) override {
    // Indexing creates the entry when the path is new, and clearing it makes each opening start
    // from an empty file. The old text is gone from here on, even if nothing gets appended.
    m_files[path].clear();
    return std::make_unique<Writer>(m_files[path]);
  }
  bool rename(const std::string& from, const std::string& to) override {
    auto it = m_files.find(from);
    if (it == m_files.end()) return false;
    // The iterator survives a possible insertion here because std::map leaves its other nodes in
    // place. Existing text under the target name is replaced.
    m_files[to] = std::move(it->second);
    m_files.erase(from);
    return true;
  }
  bool copy(const std::string& from, const std::string& to) override {
    auto it = m_files.find(from);
    if (it == m_files.end()) return false;
    m_files[to] = it->second;
    return true;
  }
  bool remove(const std::string& path) override { return m_files.erase(path) > 0; }
  bool make_dirs(const std::string&) override { return true; }
  void put(const std::string& path, std::string data) { m_files[path] = std::move(data); }

 private:
  struct Writer final : FileWriter {
    explicit Writer(std::string& target) : m_target(target) {}
    bool write(std::string_view data) override {
      m_target.append(data);
      return true;
    }
    bool close() override { return true; }
    // Refers straight into the map, so text is in the file before close. The entry has to outlive
    // the writer: renaming or removing the path first would leave this reference dangling.
    std::string& m_target;
  };
  std::map<std::string, std::string> m_files;
};

class TrialFuzz : public RulesTest {
 protected:
  // Kept apart from the model's generator. act() rolls between the two readings of game->rng, so
  // with a shared generator a refused action would look as if it had drawn.
  Rng dice{20261231, 7};
  std::vector<std::string> ids;

  std::int64_t roll(std::int64_t low, std::int64_t high) { return dice.randi_range(low, high); }
  // Needs ids to be filled first; an empty list would ask for the range 0 … -1.
  const std::string& any_card() { return ids[static_cast<std::size_t>(roll(0, static_cast<std::int64_t>(ids.size()) - 1))]; }

  // Three picks of one card each, so the counts sum to the three cards a craft demands. Repeats
  // add up: c1, c1, c2 gives {"c1": 2, "c2": 1}, which may be more than the player holds.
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
      // An inventory entry can stand at 0, and such a card is not held.
      if (count.get<std::int64_t>() > 0) held.push_back(id);
    }
    if (held.empty()) return any_card();
    return held[static_cast<std::size_t>(roll(0, static_cast<std::int64_t>(held.size()) - 1))];
  }

  std::string job_id(const game_state& game) {
    const Json& jobs = game.state["workshop"]["jobs"];
    // One roll in six asks for a number that may belong to no job, even while jobs exist.
    if (jobs.empty() || roll(0, 5) == 0) return std::to_string(roll(0, 50));
    return jobs[static_cast<std::size_t>(roll(0, static_cast<std::int64_t>(jobs.size()) - 1))]["id"];
  }

  // Passes on the model's error text, empty for success. Arguments are mostly plausible with bad
  // ones mixed in, so that both outcomes keep turning up.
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
      // Without an amount the model invests what the level still needs. The rolled amounts include
      // zero and negative ones.
      case 11: return game.perform("workshop_upgrade", roll(0, 1) ? Json::object() : Json{{"amount", roll(-5, 3000)}});
      case 12: return game.perform("workshop_speedup", Json{{"id", job_id(game)}, {"card_id", roll(0, 1) ? "speed" : any_card()}});
      case 13: return game.perform("workshop_claim", Json{{"id", job_id(game)}});
      case 14: return game.perform(roll(0, 1) ? "sync" : "workshop_cancel", Json{{"id", job_id(game)}});
      default: return game.perform(roll(0, 1) ? "dance" : "open_pack", Json{{"count", roll(0, 1) ? 1 : 10}});
    }
  }

  // An ASSERT leaves just this function, so the caller has to wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop the run.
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
  MemoryStore memory;
  FaultyStore faults{memory};
  const std::pair<const char*, const Json*> files[] = {
      {"catalog.json", &data.catalog}, {"economy.json", &data.economy}, {"station.json", &data.station},
      {"workshop.json", &data.workshop}, {"foil_patterns.json", &data.foil_patterns}};
  // Has to follow the change to the foil chance, because the model loads these dumped texts and
  // not `data` itself.
  for (const auto& [file, value] : files) memory.put(root() + "/data/" + file, value->dump());
  auto game = std::make_unique<game_state>(ModelDeps{&faults, &clock, &seeds, root()});
  ASSERT_EQ(game->initialize(save()), "");
  Json start = game->fresh_state();
  start["coins"] = 3000;
  start["station"]["packs"] = 20;
  ASSERT_EQ(game->_commit(start), "");
  // The cards are known only once initialize has loaded the catalog. "ghost" adds an id for the
  // unknown-card refusals.
  for (const auto& entry : game->cards) ids.push_back(entry.id);
  ids.push_back("ghost");
  int successes = 0;
  for (int step = 0; step < 3000; ++step) {
    // Short jumps leave crafts running; long ones reach 90,000 s, which is 25 hours and enough to
    // outlast a rented day of 86,400 s.
    if (roll(0, 3) == 0) clock.advance(static_cast<double>(roll(0, 1) ? roll(0, 600) : roll(0, 90'000)));
    bool fault = roll(0, 40) == 0;
    if (fault) faults.fail(roll(0, 1) ? FileFault::rename : FileFault::open_write, "", 1);
    Json before = deep_copy(game->state);
    RngState rng = game->rng.get_state();
    std::string error = act(*game);
    // An action refused early may not touch the disk at all, and its unused fault must not hit the
    // next step.
    faults.clear();
    if (!error.empty()) {
      // The state equals one that was already checked, so the step ends here without the reading
      // rules.
      ASSERT_EQ(game->state, before) << "step " << step << ": " << error;
      ASSERT_EQ(game->rng.get_state(), rng) << "step " << step << ": " << error;
      continue;
    }
    ++successes;
    ASSERT_TRUE(game->read_state(game->state)) << "step " << step;
    ASSERT_NO_FATAL_FAILURE(expect_bounded(game->state)) << "step " << step;
  }
  // Guards against a run that passes because nearly everything was refused: at least 601 of the
  // 3000 steps must succeed.
  EXPECT_GT(successes, 600);
  EXPECT_GT(game->state["foil_collections"].get<std::int64_t>(), 0);
  // What was written last is what a fresh model reads.
  game_state again_model(ModelDeps{&faults, &clock, &seeds, root()});
  auto* again = &again_model;
  ASSERT_EQ(again->initialize(save()), "");
  // The loaded state has been through the reading rules, so the live one is passed through them
  // too before the two are compared.
  EXPECT_TRUE(same_value(again->state, *game->read_state(game->state)));
}

}  // namespace
}  // namespace vaq::model
