/*
 * Runs the two workshop validators, valid_config and valid_state, over tables of small edits to a
 * record that is expected to pass. The first row of each table leaves the record alone, which
 * shows that a rejection in a later row comes from that row's edit. The loop at the end of each
 * test builds a new record per row, applies the mutation and compares the verdict, so rows are
 * independent and can stand in any order. Many of the numbers sit on a limit or just beyond it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/tests/model_fixture.h"
#include "model/workshop.h"

namespace vaq::model {
namespace {

// One table row: mutate edits the record in place, valid is the verdict expected afterwards, and
// label identifies the row when the two differ. The mutation must take its argument by reference,
// or the edit would be lost and the row would test the untouched record.
struct Case {
  const char* label;
  std::function<void(Json&)> mutate;
  bool valid;
};

TEST(WorkshopChecks, SettingsCheck) {
  // The speed rows turn on (max_level - 1) * percent staying below 100: level 34 at 3 percent
  // gives 33 * 3 = 99 and passes. The row that sets only the percentage needs a fixture max_level
  // of at least 35, where 34 * 3 = 102 fails. The "max level 1" row also replaces the unlock list,
  // because an unlock level above max_level is rejected by itself.
  const Case cases[] = {
      {"the fixture", [](Json&) {}, true},
      {"not a record", [](Json& c) { c = Json::array(); }, false},
      {"upgrade base 0", [](Json& c) { c["upgrade_base"] = 0; }, false},
      {"upgrade base fraction", [](Json& c) { c["upgrade_base"] = 10.5; }, false},
      {"growth below 1", [](Json& c) { c["upgrade_growth"] = 0.9; }, false},
      {"growth 1", [](Json& c) { c["upgrade_growth"] = 1; }, true},
      {"growth as text", [](Json& c) { c["upgrade_growth"] = "1.5"; }, false},
      {"rounding missing", [](Json& c) { c.erase("upgrade_rounding"); }, false},
      {"max level 51", [](Json& c) { c["max_level"] = 51; }, false},
      {"max level 1", [](Json& c) { c["max_level"] = 1; c["slot_unlock_levels"] = {1}; }, true},
      {"queue 101", [](Json& c) { c["queue_capacity"] = 101; }, false},
      {"queue 0", [](Json& c) { c["queue_capacity"] = 0; }, false},
      {"speed reaching 100 percent", [](Json& c) { c["speed_per_level_percent"] = 3; }, false},
      {"speed just below", [](Json& c) { c["max_level"] = 34; c["speed_per_level_percent"] = 3; }, true},
      {"seconds per value infinite", [](Json& c) { c["seconds_per_value"] = INFINITY; }, false},
      {"unlock levels empty", [](Json& c) { c["slot_unlock_levels"] = Json::array(); }, false},
      {"unlock levels not starting at 1", [](Json& c) { c["slot_unlock_levels"] = {2, 5}; }, false},
      {"unlock levels not rising", [](Json& c) { c["slot_unlock_levels"] = {1, 5, 5}; }, false},
      {"unlock level above max", [](Json& c) { c["slot_unlock_levels"] = {1, 51}; }, false},
      {"unlock level fraction", [](Json& c) { c["slot_unlock_levels"] = {1, 2.5}; }, false},
      {"failed base absent", [](Json& c) { c.erase("failed_base_seconds"); }, true},
      {"failed base fraction", [](Json& c) { c["failed_base_seconds"] = 0.5; }, true},
      {"failed base 0", [](Json& c) { c["failed_base_seconds"] = 0; }, false},
      {"failed base above the bound", [](Json& c) { c["failed_base_seconds"] = 1e9 + 1; }, false},
  };
  for (const auto& c : cases) {
    // Loaded anew for each row, since a mutation may erase keys or replace the whole record and
    // would otherwise spoil the rows after it.
    Json cfg = testing::fixture("workshop.json");
    c.mutate(cfg);
    EXPECT_EQ(workshop::valid_config(cfg), c.valid) << c.label;
  }
}

// Gives a job that passes whenever status, start and end agree with each other, so that a row can
// spoil one field and know what caused the refusal. The step of 2 is within the limit because 2 *
// 49 = 98 stays below 100.
Json job(const char* id, const char* status, double start, double end) {
  return Json{{"id", id},         {"slot", 1},          {"recipe", Json::object()},
              {"materials", {{"c1", 3}}},                {"fee", 0},
              {"output", "c4"},   {"card", Json::object()}, {"failed", false},
              {"base_seconds", 60}, {"step", 2},         {"submitted", 10},
              {"start", start},   {"end", end},         {"status", status}};
}

TEST(WorkshopChecks, StateCheck) {
  // Level 50.0 passes because wholeness goes by value and not by the JSON number type. Optional
  // fields such as invested may be absent, but are checked once present. The step of 2.05 fails
  // because 2.05 * 49 = 100.45 reaches 100.
  const Case cases[] = {
      {"fresh", [](Json&) {}, true},
      {"not a record", [](Json& w) { w = 1; }, false},
      {"level 0", [](Json& w) { w["level"] = 0; }, false},
      {"level 51", [](Json& w) { w["level"] = 51; }, false},
      {"level 50.0", [](Json& w) { w["level"] = 50.0; }, true},
      {"jobs missing", [](Json& w) { w.erase("jobs"); }, false},
      {"requests a list", [](Json& w) { w["requests"] = Json::array(); }, false},
      {"next id 0", [](Json& w) { w["next_id"] = 0; }, false},
      {"next id large", [](Json& w) { w["next_id"] = 5e12; }, true},
      {"invested absent", [](Json& w) { w.erase("invested"); }, true},
      {"invested negative", [](Json& w) { w["invested"] = -1; }, false},
      {"discovered a list", [](Json& w) { w["discovered"] = Json::array(); }, false},
      {"rental until a fraction", [](Json& w) { w["rental_until"] = 1.5; }, false},
      {"rental until present-day", [](Json& w) { w["rental_until"] = 1798718400; }, true},
      {"three job states", [](Json& w) {
         // Each status has its own time rule: queued ignores the times, running needs an end after
         // its start (10 to 70), and ready may end at the moment it started (10 and 10).
         w["jobs"] = {job("1", "queued", 0, 0), job("2", "running", 10, 70), job("3", "ready", 10, 10)};
       }, true},
      {"repeated job id", [](Json& w) { w["jobs"] = {job("1", "ready", 1, 2), job("1", "ready", 1, 2)}; }, false},
      {"unknown status", [](Json& w) { w["jobs"] = {job("1", "done", 1, 2)}; }, false},
      {"job id not text", [](Json& w) { w["jobs"] = {job("1", "ready", 1, 2)}; w["jobs"][0]["id"] = 1; }, false},
      {"slot 0", [](Json& w) { w["jobs"] = {job("1", "ready", 1, 2)}; w["jobs"][0]["slot"] = 0; }, false},
      {"base seconds 0", [](Json& w) { w["jobs"] = {job("1", "ready", 1, 2)}; w["jobs"][0]["base_seconds"] = 0; }, false},
      {"step of 2.05", [](Json& w) { w["jobs"] = {job("1", "ready", 1, 2)}; w["jobs"][0]["step"] = 2.05; }, false},
      {"fee missing", [](Json& w) { w["jobs"] = {job("1", "ready", 1, 2)}; w["jobs"][0].erase("fee"); }, false},
      {"material quantity 0", [](Json& w) { w["jobs"] = {job("1", "ready", 1, 2)}; w["jobs"][0]["materials"]["c1"] = 0; }, false},
      {"card not a record", [](Json& w) { w["jobs"] = {job("1", "ready", 1, 2)}; w["jobs"][0]["card"] = "c4"; }, false},
      {"ready ending before start", [](Json& w) { w["jobs"] = {job("1", "ready", 5, 4)}; }, false},
      {"running ending at start", [](Json& w) { w["jobs"] = {job("1", "running", 5, 5)}; }, false},
      {"queued with any times", [](Json& w) { w["jobs"] = {job("1", "queued", 5, 0)}; }, true},
      {"server's extra job fields", [](Json& w) {
         w["jobs"] = {job("1", "running", 1, 2)};
         // Keys that the validator does not look for are ignored, so a job carrying more fields
         // than the local rules use still counts as valid.
         w["jobs"][0]["borrowed"] = true;
         w["jobs"][0]["host_name"] = "友人";
       }, true},
  };
  for (const auto& c : cases) {
    Json w = workshop::fresh();
    c.mutate(w);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, so one run reports
    // all wrong verdicts.
    EXPECT_EQ(workshop::valid_state(w), c.valid) << c.label;
  }
}

}  // namespace
}  // namespace vaq::model
