/*
 * Covers how a saved player state is read, completed and migrated, and how newly gained cards are
 * stamped. Most tests start from valid_state, a filled state whose parts agree with each other,
 * change it and pass it to read_state, which yields a completed copy or nothing. Older versions
 * are built by hand, because they lack parts that the current layout has. The last test needs no
 * model and calls record_acquisitions on two small states, before and after a change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/daily_clock.h"
#include "model/player_state.h"
#include "model/tests/model_fixture.h"

namespace vaq::model {
namespace {

using testing::ModelTest;

// mutate receives the whole state, so a row can also replace it with something that is no record.
// valid tells whether read_state must return a value.
struct ReadCase {
  const char* label;
  std::function<void(Json&)> mutate;
  bool valid;
};

// A job that passes the reading rules, so that a row can break a single field of it. Its times
// agree: start 100 plus base_seconds 1200 gives end 1300.
Json running_job() {
  return Json{{"id", "1"},        {"slot", 1},          {"recipe", Json::object()},
              {"materials", {{"c1", 1}, {"c2", 1}, {"c3", 1}}},
              {"fee", 0},         {"output", "c4"},     {"card", {{"name", "夜航"}}},
              {"failed", false},  {"base_seconds", 1200}, {"step", 2},
              {"submitted", 100}, {"start", 100},       {"end", 1300},
              {"start_level", 1}, {"status", "running"}};
}

class PlayerStateTest : public ModelTest {
 protected:
  // The model must exist before valid_state can be called, because that begins with the model's
  // own fresh state.
  void SetUp() override { game = start(); }
  // Several fields are tied together and must be changed together: the totals equal the sums of
  // their counts, and no acquisition number exceeds the serial. A row that breaks one side of such
  // a pair tests that tie.
  Json valid_state() {
    Json s = game->fresh_state();
    s["coins"] = 500;
    s["inventory"]["c1"] = 3;
    // The total 2 has to match the sum of collection_counts, here a single set with 2.
    s["collections"] = 2;
    s["collection_counts"] = {{"s1", 2}};
    s["foil_collections"] = 1;
    s["foil_collection_counts"] = {{"s1", 1}};
    // Snapshots are filed by set and then by number as text, with the same number repeated inside.
    // The time given is the fixed clock's current second.
    s["foil_collection_history"] = {
        {"s1", {{"1", {{"cards", {{"c1", "foil:c1"}}}, {"number", 1}, {"collected_at", 1798718400}}}}}};
    // An entry may equal the serial but not pass it, so 4 with serial 4 is the highest allowed.
    s["card_acquired"] = {{"c1", 4}};
    s["acquisition_serial"] = 4;
    s["workshop"]["jobs"].push_back(running_job());
    // The job above has id 1, so the next free id is 2.
    s["workshop"]["next_id"] = 2;
    return s;
  }
  // Declared in the derived class, so it is destroyed before the store, clock and seeds of the
  // base class that it points to.
  std::unique_ptr<game_state> game;
};

// Separates what makes a save unreadable from what is tolerated. Parts that may be absent are
// accepted only if nothing else depends on them: the foil total may go together with its counts,
// but counts without the total are refused, and the same holds for the serial and its entries.
TEST_F(PlayerStateTest, ReadingRules) {
  // Some rows isolate one rule. Counts of 3 and -1 still add up to the total of 2, so only the
  // test for negative counts can refuse them. Names are measured in characters, not bytes: 16
  // Chinese characters pass although they take 48 bytes in UTF-8. A whole number stored as 4.0 is
  // accepted, while 0.5 coins are not.
  const ReadCase cases[] = {
      {"the base state", [](Json&) {}, true},
      {"not a record", [](Json& s) { s = Json::array(); }, false},
      {"version 5", [](Json& s) { s["version"] = 5; }, false},
      {"version 0", [](Json& s) { s["version"] = 0; }, false},
      {"version as text", [](Json& s) { s["version"] = "4"; }, false},
      {"version 4.0", [](Json& s) { s["version"] = 4.0; }, true},
      {"version missing", [](Json& s) { s.erase("version"); }, false},
      {"coins 1e9+1", [](Json& s) { s["coins"] = 1000000001; }, false},
      {"coins fraction", [](Json& s) { s["coins"] = 0.5; }, false},
      {"coins at the bound", [](Json& s) { s["coins"] = 1000000000; }, true},
      {"collections missing", [](Json& s) { s.erase("collections"); }, false},
      {"collection counts off by one", [](Json& s) { s["collection_counts"]["s1"] = 3; }, false},
      {"collection counts not a record", [](Json& s) { s["collection_counts"] = Json::array(); }, false},
      {"collection count negative", [](Json& s) { s["collection_counts"] = {{"a", 3}, {"b", -1}}; }, false},
      {"foil collections absent with no counts",
       [](Json& s) { s.erase("foil_collections"); s.erase("foil_collection_counts"); }, true},
      {"foil counts without total", [](Json& s) { s.erase("foil_collections"); }, false},
      {"foil counts off", [](Json& s) { s["foil_collections"] = 2; }, false},
      {"history absent", [](Json& s) { s.erase("foil_collection_history"); }, true},
      {"history a list", [](Json& s) { s["foil_collection_history"] = Json::array(); }, false},
      {"history set not a record", [](Json& s) { s["foil_collection_history"]["s1"] = 1; }, false},
      {"snapshot cards not a record",
       [](Json& s) { s["foil_collection_history"]["s1"]["1"]["cards"] = Json::array(); }, false},
      {"snapshot number fraction",
       [](Json& s) { s["foil_collection_history"]["s1"]["1"]["number"] = 1.5; }, false},
      {"collected_at absent",
       [](Json& s) { s["foil_collection_history"]["s1"]["1"].erase("collected_at"); }, true},
      {"collected_at far future",
       [](Json& s) { s["foil_collection_history"]["s1"]["1"]["collected_at"] = 99999999999.0; }, true},
      {"collected_at negative",
       [](Json& s) { s["foil_collection_history"]["s1"]["1"]["collected_at"] = -1; }, false},
      {"collected_at fraction",
       [](Json& s) { s["foil_collection_history"]["s1"]["1"]["collected_at"] = 1798718400.5; }, false},
      {"inventory missing", [](Json& s) { s.erase("inventory"); }, false},
      {"inventory count text", [](Json& s) { s["inventory"]["c1"] = "3"; }, false},
      {"inventory count huge", [](Json& s) { s["inventory"]["c1"] = 1e30; }, false},
      {"card_acquired above serial", [](Json& s) { s["card_acquired"]["c2"] = 5; }, false},
      {"card_acquired at serial", [](Json& s) { s["card_acquired"]["c2"] = 4; }, true},
      {"card_acquired not a record", [](Json& s) { s["card_acquired"] = Json::array(); }, false},
      {"acquisition absent", [](Json& s) { s.erase("card_acquired"); s.erase("acquisition_serial"); }, true},
      {"serial absent with entries", [](Json& s) { s.erase("acquisition_serial"); }, false},
      {"player name of 16", [](Json& s) { s["player_name"] = "一二三四五六七八九十一二三四五六"; }, true},
      {"player name of 17", [](Json& s) { s["player_name"] = "一二三四五六七八九十一二三四五六七"; }, false},
      {"player name only spaces", [](Json& s) { s["player_name"] = "  \u3000 "; }, false},
      {"player name not text", [](Json& s) { s["player_name"] = 7; }, false},
      {"echo name of 64", [](Json& s) { s["echo_name"] = std::string(64, 'e'); }, true},
      {"echo name of 65", [](Json& s) { s["echo_name"] = std::string(65, 'e'); }, false},
      {"echo name missing", [](Json& s) { s.erase("echo_name"); }, false},
      {"station missing", [](Json& s) { s.erase("station"); }, false},
      {"station claimed not boolean", [](Json& s) { s["station"]["claimed"] = 0; }, false},
      {"station packs negative", [](Json& s) { s["station"]["packs"] = -2; }, false},
      {"station last of 1000", [](Json& s) { s["station"]["last"] = Json(std::vector<std::string>(1000, "c1")); }, true},
      {"station last of 1001", [](Json& s) { s["station"]["last"] = Json(std::vector<std::string>(1001, "c1")); }, false},
      {"station last with a number", [](Json& s) { s["station"]["last"] = {"c1", 2}; }, false},
      {"workshop absent", [](Json& s) { s.erase("workshop"); }, true},
      {"workshop level 0", [](Json& s) { s["workshop"]["level"] = 0; }, false},
      {"workshop job broken", [](Json& s) { s["workshop"]["jobs"][0]["status"] = "done"; }, false},
      {"unknown keys stay", [](Json& s) { s["future_key"] = {{"x", 1}}; }, true},
      {"foil_collection_cards untested", [](Json& s) { s["foil_collection_cards"] = 5; }, true},
      {"last_obtained untested", [](Json& s) { s["last_obtained"] = "x"; }, true},
  };
  for (const auto& c : cases) {
    // A fresh state for each row, since mutate edits it in place.
    Json s = valid_state();
    c.mutate(s);
    // Kept to prove that reading works on a copy, for refused states as well as accepted ones; a
    // caller can go on using the value it passed in.
    Json before = s;
    auto read = game->read_state(s);
    EXPECT_EQ(read.has_value(), c.valid) << c.label;
    EXPECT_EQ(s, before) << c.label << ": the given value must not change";
  }
}

// A count written as 3.0 must come back as an integer, and a card the catalog no longer has must
// keep its count instead of being dropped.
TEST_F(PlayerStateTest, ReadStateNormalisesCountsAndCompletesTheInventory) {
  Json s = valid_state();
  s["coins"] = 500.0;
  // Replaces the whole inventory, so apart from c1 the catalog cards are missing and have to be
  // filled in.
  s["inventory"] = {{"c1", 3.0}, {"retired_card", 2}};
  s["workshop"]["level"] = 3.0;
  auto read = game->read_state(s);
  ASSERT_TRUE(read);
  // The type is tested on its own, because comparing the value with 500 could succeed for a
  // floating-point 500.0 too.
  EXPECT_TRUE((*read)["coins"].is_number_integer());
  EXPECT_TRUE((*read)["workshop"]["level"].is_number_integer());
  EXPECT_TRUE((*read)["inventory"]["c1"].is_number_integer());
  EXPECT_EQ((*read)["inventory"]["retired_card"], 2);
  // The catalog's cards plus the one retired card; c1 belongs to the catalog and isn't counted
  // twice.
  EXPECT_EQ((*read)["inventory"].size(), game->cards.size() + 1);
  EXPECT_EQ((*read)["inventory"]["foil:ice:c3"], 0);
}

// Whatever the order of the stored inventory, every catalog card is there once afterwards: the
// stored members keep their place and count, the missing ones follow with 0.
TEST_F(PlayerStateTest, TheInventoryIsCompletedWhateverItsOrder) {
  std::vector<std::string> ids;
  for (const auto& entry : game->cards) ids.push_back(entry.id);
  // With fewer than three cards, removing the second would not leave a gap in the middle.
  ASSERT_GE(ids.size(), 3u);
  // Counts run 0, 1, 2, 0 and so on by position, so a count that moved to another card would
  // usually show. They are stored as doubles to exercise the conversion to integers as well.
  auto listed = [](const std::vector<std::string>& keys) {
    Json inventory = Json::object();
    for (std::size_t i = 0; i < keys.size(); ++i) inventory[keys[i]] = static_cast<double>(i % 3);
    return inventory;
  };
  std::vector<std::string> reversed(ids.rbegin(), ids.rend());
  std::vector<std::string> last_missing(ids.begin(), ids.end() - 1);
  std::vector<std::string> middle_missing = ids;
  middle_missing.erase(middle_missing.begin() + 1);
  std::vector<std::string> retired_first = ids;
  retired_first.insert(retired_first.begin(), "retired_card");
  std::vector<std::string> retired_last = ids;
  retired_last.push_back("retired_card");
  // Has as many members as the catalog yet lacks its last card, so comparing sizes alone would
  // wrongly take it for complete.
  std::vector<std::string> retired_instead = ids;
  retired_instead.back() = "retired_card";
  const struct {
    const char* label;
    std::vector<std::string> stored;
  } cases[] = {
      {"catalog order", ids},
      {"reversed", reversed},
      {"last card missing", last_missing},
      {"a card missing in the middle", middle_missing},
      {"a retired card first", retired_first},
      {"a retired card last", retired_last},
      {"a retired card in the last card's place", retired_instead},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Json s = valid_state();
    s["inventory"] = listed(c.stored);
    auto read = game->read_state(s);
    ASSERT_TRUE(read);
    const Json& inventory = (*read)["inventory"];
    std::vector<std::string> keys;
    for (const auto& [key, count] : inventory.items()) {
      keys.push_back(key);
      EXPECT_TRUE(count.is_number_integer()) << key;
    }
    // Guards the next line, which would otherwise build a range past the end of keys.
    ASSERT_GE(keys.size(), c.stored.size());
    // The stored keys must form the beginning of the result in unchanged order, so added cards can
    // only follow them.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + static_cast<long>(c.stored.size())), c.stored);
    for (std::size_t i = 0; i < c.stored.size(); ++i) EXPECT_EQ(inventory[c.stored[i]], static_cast<int>(i % 3));
    for (std::size_t i = c.stored.size(); i < keys.size(); ++i) EXPECT_EQ(inventory[keys[i]], 0) << keys[i];
    for (const auto& id : ids) EXPECT_EQ(std::count(keys.begin(), keys.end(), id), 1) << id;
    // The union gives the exact size expected and so rules out stray keys. With a 20-card catalog,
    // an empty inventory leads to 20 keys, and one with a retired card in the last card's place to
    // 21.
    std::set<std::string> all(c.stored.begin(), c.stored.end());
    all.insert(ids.begin(), ids.end());
    EXPECT_EQ(keys.size(), all.size());
  }
}

// Versions before 4 get their per-set counts rebuilt from the total under the key "0": version 3
// with 5 collections gives {"0": 5}. A total of 0 gives an empty record, not a zero entry. Names
// fall back to defaults for version 1, and the station starts anew for versions 1 and 2.
TEST_F(PlayerStateTest, OldVersionsMigrate) {
  const std::int64_t today = daily_clock::day(static_cast<std::int64_t>(testing::TEST_NOW));
  // Day 3 is far from the clock's day, so a kept station can't be mistaken for a fresh one.
  Json old_station = {{"day", 3},  {"claimed", true}, {"purchased", 9},
                      {"packs", 7}, {"opened", 2},    {"last", {"c1"}}};
  struct Case {
    int version;
    int collections;
    Json expected_counts;
    bool names_reset;
    bool station_reset;
  } cases[] = {
      {1, 4, {{"0", 4}}, true, true},
      {1, 0, Json::object(), true, true},
      {2, 2, {{"0", 2}}, false, true},
      {3, 5, {{"0", 5}}, false, false},
      {4, 0, Json::object(), false, false},
  };
  for (const auto& c : cases) {
    // The old versions carry a count of 99 that contradicts their total. It must be ignored, while
    // version 4 gets matching values, because there a mismatch would make the state unreadable.
    Json s = {{"version", c.version},
              {"coins", 12},
              {"inventory", {{"c1", 1}}},
              {"collections", c.collections},
              {"collection_counts", c.version == 4 ? Json::object() : Json{{"s1", 99}}},
              {"player_name", "老玩家"},
              {"echo_name", "回声"},
              {"station", old_station}};
    // A version 1 state is read without names, so the defaults expected below must be supplied by
    // the migration.
    if (c.version == 1) {
      s.erase("player_name");
      s.erase("echo_name");
    }
    auto read = game->read_state(s);
    ASSERT_TRUE(read) << "version " << c.version;
    const Json& r = *read;
    EXPECT_EQ(r["version"], 4);
    EXPECT_EQ(r["collection_counts"], c.expected_counts) << "version " << c.version;
    EXPECT_EQ(r["player_name"], c.names_reset ? "旅人" : "老玩家");
    EXPECT_EQ(r["echo_name"], c.names_reset ? "" : "回声");
    // A kept station comes back unchanged, old day included: reading a state does not move it on
    // to today.
    EXPECT_EQ(r["station"], c.station_reset ? fresh_station(today) : old_station);
    // None of the inputs has a workshop, foil totals or a serial, so these three show the defaults
    // filled in for version 4 too.
    EXPECT_EQ(r["workshop"], workshop::fresh());
    EXPECT_EQ(r["foil_collections"], 0);
    EXPECT_EQ(r["acquisition_serial"], 0);
  }
}

// A new game has to satisfy the same rules as a loaded one, which the final read confirms.
TEST_F(PlayerStateTest, FreshStateHoldsEveryCardAndTheDefaults) {
  Json s = game->fresh_state();
  EXPECT_EQ(s["version"], 4);
  EXPECT_EQ(s["coins"], 1000);
  EXPECT_EQ(s["inventory"].size(), game->cards.size());
  EXPECT_EQ(s["player_name"], "旅人");
  EXPECT_EQ(s["station"]["day"], daily_clock::day(static_cast<std::int64_t>(testing::TEST_NOW)));
  EXPECT_EQ(s["station"]["claimed"], false);
  EXPECT_EQ(s["workshop"]["level"], 1);
  EXPECT_TRUE(game->read_state(s));
}

// Cards gained in one change share a number one above the old serial: with serial 3, a going from
// 1 to 2 and b from 0 to 1 both get 4, and the unchanged c gets no entry. A change that only
// removes cards leaves the serial at 3.
TEST(Acquisitions, GainsShareOneNewSerial) {
  struct Case {
    const char* label;
    Json before, after;
    Json expected_acquired;
    int expected_serial;
  } cases[] = {
      {"two gained", {{"a", 1}, {"b", 0}, {"c", 2}}, {{"a", 2}, {"b", 1}, {"c", 2}},
       {{"old", 3}, {"a", 4}, {"b", 4}}, 4},
      {"only removed", {{"a", 2}}, {{"a", 1}}, {{"old", 3}}, 3},
      {"a new id counts from 0", {{"a", 1}}, {{"a", 1}, {"new", 1}}, {{"old", 3}, {"new", 4}}, 4},
      {"re-gained card moves forward", {{"old", 0}}, {{"old", 1}}, {{"old", 4}}, 4},
  };
  for (const auto& c : cases) {
    // Both states start with the same entries and serial, so a difference found in next afterwards
    // was made by the call.
    Json current = {{"inventory", c.before}, {"card_acquired", {{"old", 3}}}, {"acquisition_serial", 3}};
    Json next = {{"inventory", c.after}, {"card_acquired", {{"old", 3}}}, {"acquisition_serial", 3}};
    // Compares the two inventories and writes only the result into next; a card unknown to the
    // earlier inventory counts as having been 0 there.
    record_acquisitions(current, next);
    EXPECT_EQ(next["card_acquired"], c.expected_acquired) << c.label;
    EXPECT_EQ(next["acquisition_serial"], c.expected_serial) << c.label;
  }
}

}  // namespace
}  // namespace vaq::model
