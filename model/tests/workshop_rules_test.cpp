/*
 * Pins down the workshop arithmetic (costs, durations, slots, material maps) and the way settle
 * moves a workshop record forward to a given time. The settle tests build jobs by hand, call
 * settle with chosen clock values and read back the same record, because settle works in place.
 * Times are plain seconds passed as arguments, so nothing depends on the real clock. Together the
 * settle tests fix the order of jobs within a slot, what enters the recipe book and the history,
 * and that repeating a call at the same time has no further effect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/tests/model_fixture.h"
#include "model/workshop_rules.h"

namespace vaq::model {
namespace {

Json config() { return testing::fixture("workshop.json"); }

TEST(WorkshopNumbers, CostOfEachLevel) {
  Json cfg{{"upgrade_base", 1000}, {"upgrade_growth", 1.5}, {"upgrade_rounding", 100}};
  // The unrounded costs are 1000 * 1.5^(level - 1): 1000, 1500, 2250, 3375 and 5062.5. With a
  // rounding unit of 100 the last three become 2300, 3400 and 5100.
  const std::int64_t costs[] = {1000, 1500, 2300, 3400, 5100};
  for (std::int64_t level = 1; level <= 5; ++level) {
    EXPECT_EQ(workshop::cost(level, cfg), costs[level - 1]) << level;
  }
  // A rounding unit of 1 keeps the exact 2250 that the unit of 100 turned into 2300 above.
  EXPECT_EQ(workshop::cost(3, Json{{"upgrade_base", 1000}, {"upgrade_growth", 1.5}, {"upgrade_rounding", 1}}), 2250);
}

// The cost function has to give a usable number even for settings that valid_config would refuse.
// A missing base costs 0, a zero or text rounding leaves 2250 and 1500 as they are, and a NaN
// growth counts as no growth. The overflowing power is held at 10^15 so that it still fits a
// 64-bit integer.
TEST(WorkshopNumbers, CostSettingsTakenAsTheyCome) {
  struct Row {
    const char* label;
    Json cfg;
    std::int64_t level;
    std::int64_t cost;
  } rows[] = {
      {"empty", Json::object(), 3, 0},
      {"zero rounding", Json{{"upgrade_base", 1000}, {"upgrade_growth", 1.5}, {"upgrade_rounding", 0}}, 3, 2250},
      {"text rounding", Json{{"upgrade_base", 1000}, {"upgrade_growth", 1.5}, {"upgrade_rounding", "x"}}, 2, 1500},
      {"NaN growth", Json{{"upgrade_base", 1000}, {"upgrade_growth", NAN}, {"upgrade_rounding", 100}}, 9, 1000},
      {"overflowing growth", Json{{"upgrade_base", 1000}, {"upgrade_growth", 1e300}, {"upgrade_rounding", 100}}, 50, 1'000'000'000'000'000},
  };
  for (const auto& row : rows) EXPECT_EQ(workshop::cost(row.level, row.cfg), row.cost) << row.label;
}

TEST(WorkshopNumbers, DurationShrinksWithTheLevel) {
  struct Row {
    double base;
    std::int64_t level;
    double step;
    std::int64_t seconds;
  } rows[] = {
      {7200, 1, 2, 7200}, {7200, 2, 2, 7056}, {7200, 10, 2, 5904}, {7200, 50, 2, 144},
      {180, 1, 2, 180},   {100, 2, 1.5, 99},  {0.2, 1, 0, 1},      {NAN, 1, 2, 0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(workshop::duration(row.base, row.level, row.step), row.seconds)
        << row.base << " level " << row.level << " step " << row.step;
  }
}

TEST(WorkshopNumbers, SlotsOpenWithTheLevel) {
  Json cfg = config();  // unlock levels 1, 5, 10
  // The open slots are the unlock levels that have been reached, so 4 still gives one slot and 5
  // gives two. Level 0 reaches none.
  const std::pair<std::int64_t, std::int64_t> rows[] = {{1, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {50, 3}, {0, 0}};
  for (auto [level, open] : rows) EXPECT_EQ(workshop::slots(level, cfg), open) << level;
  // The rental slot is numbered just after the regular ones: three unlock levels make it 4, and
  // with no list it is 1.
  EXPECT_EQ(workshop::rental_slot(cfg), 4);
  EXPECT_EQ(workshop::slots(9, Json::object()), 0);
  EXPECT_EQ(workshop::rental_slot(Json::object()), 1);
  EXPECT_TRUE(workshop::rental_active(Json{{"rental_until", 101}}, 100.5));
  // The rental ends at the stated second itself: it is active while rental_until is greater than
  // the time, and no longer when both are 100.
  EXPECT_FALSE(workshop::rental_active(Json{{"rental_until", 100}}, 100));
  EXPECT_FALSE(workshop::rental_active(Json::object(), 0));
}

TEST(WorkshopNumbers, MaterialMaps) {
  EXPECT_EQ(workshop::material_count(Json{{"a", 2}, {"b", 1.0}}), 3);
  EXPECT_EQ(workshop::material_count(Json::array()), 0);
  struct Row {
    Json a, b;
    bool match;
  } rows[] = {
      {Json{{"a", 2}, {"b", 1}}, Json{{"b", 1.0}, {"a", 2}}, true},
      {Json{{"a", 2}}, Json{{"a", 2}, {"b", 1}}, false},
      {Json{{"a", 2}, {"b", 1}}, Json{{"a", 2}}, false},
      {Json{{"a", 2}}, Json{{"a", 3}}, false},
      {Json{{"a", 2}}, Json{{"b", 2}}, false},
      {Json{{"a", "2"}}, Json{{"a", "2"}}, false},
      {Json::object(), Json::object(), true},
  };
  for (const auto& row : rows) EXPECT_EQ(workshop::materials_match(row.a, row.b), row.match) << row.a << row.b;
}

// The recipe id is "r" plus the job id, so a finished job 1 is expected under "r1" in discovered.
// Callers give start and end only for jobs that are already running or ready.
Json job(const std::string& id, double slot, const std::string& status, double submitted,
         double base = 7200, double start = 0, double end = 0) {
  return Json{{"id", id},
              {"slot", slot},
              {"recipe", {{"id", "r" + id}, {"output", "c4"}, {"materials", {{"c1", 3}}}}},
              {"materials", {{"c1", 3}}},
              {"fee", 0},
              {"output", "c4"},
              {"card", {{"name", "夜航"}, {"value", 20}}},
              {"failed", false},
              {"base_seconds", base},
              {"step", 2},
              {"submitted", submitted},
              {"start", start},
              {"end", end},
              {"status", status}};
}

Json workshop_with(Json jobs, std::int64_t level = 1) {
  Json w = workshop::fresh();
  w["level"] = level;
  w["jobs"] = std::move(jobs);
  return w;
}

TEST(WorkshopSettle, AJobRunsFromSubmissionToItsEnd) {
  // At level 1 nothing is taken off the 7200 s, so a job submitted at 100 ends at 7300. The same
  // record is settled at each step, and both limits are inclusive: it runs at exactly 100 and is
  // ready at exactly 7300.
  Json w = workshop_with(Json::array({job("1", 1, "queued", 100)}));
  struct Step {
    double now;
    const char* status;
  } timeline[] = {{50, "queued"}, {100, "running"}, {7299, "running"}, {7300, "ready"}, {9000, "ready"}};
  for (const auto& step : timeline) {
    workshop::settle(w, step.now);
    EXPECT_EQ(w["jobs"][0]["status"], step.status) << step.now;
  }
  EXPECT_EQ(w["jobs"][0]["start"], 100);
  EXPECT_EQ(w["jobs"][0]["end"], 7300);
  EXPECT_EQ(w["jobs"][0]["start_level"], 1);
  EXPECT_EQ(w["discovered"]["r1"], w["jobs"][0]["recipe"]);
  // Still one entry although settle also ran at 9000, after the job was ready. The comparison
  // below is exact, so a field added to history entries has to be added here too.
  ASSERT_EQ(w["history"].size(), 1u);
  EXPECT_EQ(w["history"][0], (Json{{"id", "1"}, {"slot", 1}, {"materials", {{"c1", 3}}}, {"output", "c4"},
                                   {"card", {{"name", "夜航"}, {"value", 20}}}, {"failed", false},
                                   {"submitted", 100}, {"end", 7300}}));
  // The record from fresh() has no failed_recipes key, so this also shows that settle creates an
  // empty one.
  EXPECT_EQ(w["failed_recipes"], Json::object());
}

TEST(WorkshopSettle, QueuedJobsOfOneSlotFollowEachOther) {
  // Jobs 1 and 2 share slot 1 and have to run one after the other; job 3 has slot 2 to itself and
  // starts at its own submission, 10.
  Json w = workshop_with(Json::array({job("1", 1, "queued", 0, 100), job("2", 1, "queued", 10, 100),
                                      job("3", 2, "queued", 10, 100)}),
                         2);
  workshop::settle(w, 50);
  // Level 2, step 2: 100 s become 98 s.
  EXPECT_EQ(w["jobs"][0]["end"], 98);
  EXPECT_EQ(w["jobs"][1]["status"], "queued");
  EXPECT_EQ(w["jobs"][2]["start"], 10);
  workshop::settle(w, 98);
  EXPECT_EQ(w["jobs"][0]["status"], "ready");
  // Job 2 starts at the end of job 1, not at its submission time of 10, and so ends at 98 + 98 =
  // 196.
  EXPECT_EQ(w["jobs"][1]["start"], 98);
  EXPECT_EQ(w["jobs"][1]["end"], 196);
  // A later level does not move a running job's end.
  w["level"] = 40;
  // If the end were worked out again at level 40, 78 percent would come off and the job would end
  // at 98 + 22 = 120. The end is fixed when the job starts.
  workshop::settle(w, 100);
  EXPECT_EQ(w["jobs"][1]["end"], 196);
}

TEST(WorkshopSettle, FailedAndShineCraftsStayOutOfTheRecipeBook) {
  Json failed = job("1", 1, "running", 0, 180, 0, 180);
  failed["failed"] = true;
  failed["recipe"] = Json{{"id", ""}, {"output", ""}, {"materials", {{"c2", 2}, {"c1", 1}}}, {"base_seconds", 180}};
  failed["materials"] = Json{{"c2", 2}, {"c1", 1.0}};
  Json shine = job("2", 2, "running", 0, 7200, 0, 100);
  shine["recipe"]["id"] = "shine:c1=2:glow=1";
  Json w = workshop_with(Json::array({failed, shine}));
  w["discovered"] = Json{{"shine:old", Json::object()}, {"r9", Json::object()}};
  workshop::settle(w, 500);
  // The shine craft adds nothing, and the older "shine:old" entry is removed as well, while the
  // ordinary r9 stays.
  EXPECT_EQ(w["discovered"], (Json{{"r9", Json::object()}}));
  // Failed crafts are keyed by their materials as compact JSON, with c1 before c2 and 1.0 written
  // as 1, so the same mixture gives the same key however it was entered.
  EXPECT_EQ(w["failed_recipes"], (Json{{"{\"c1\":1,\"c2\":2}", {{"materials", {{"c2", 2}, {"c1", 1}}}, {"end", 180}}}}));
  EXPECT_EQ(w["history"].size(), 2u);
}

TEST(WorkshopSettle, SettlingTwiceChangesNothing) {
  Json ready_a = job("7", 1, "ready", 0, 100, 0, 500);
  Json ready_b = job("12", 2, "ready", 0, 100, 0, 500);
  Json old = job("3", 3, "ready", 0, 100, 0, 500);
  Json timelines[] = {
      workshop_with(Json::array({job("1", 1, "queued", 0, 100), job("2", 1, "queued", 0, 100)})),
      workshop_with(Json::array({ready_a, ready_b})),
      workshop_with(Json::array({ready_b, ready_a, job("5", 3, "queued", 900)})),
      Json{{"level", 3}, {"next_id", 4}, {"jobs", Json::array({old})}, {"requests", Json::object()},
           {"history", Json::array({{{"id", "9"}, {"end", 500}}, {{"id", "3"}, {"end", 500}}})}},
  };
  for (auto& w : timelines) {
    for (double now : {0.0, 99.0, 250.0, 600.0, 5000.0}) {
      // Settling a copy leaves w as it was, so each time value starts from the same original state
      // and not from the result of the previous one.
      Json once = deep_copy(w);
      workshop::settle(once, now);
      Json twice = deep_copy(once);
      workshop::settle(twice, now);
      EXPECT_EQ(twice, once) << now << " " << w.dump();
    }
  }
  // Equal ends: the higher job id first, whatever order the jobs stand in.
  Json w = workshop_with(Json::array({ready_a, ready_b}));
  workshop::settle(w, 1000);
  // Ids compare as numbers here: 12 comes before 7, whereas a comparison as text would put "7"
  // first.
  EXPECT_EQ(w["history"][0]["id"], "12");
  EXPECT_EQ(w["history"][1]["id"], "7");
}

TEST(WorkshopSettle, TheHundredAndFirstCraftDropsTheEarliest) {
  Json history = Json::array();
  // History stands newest first, so the list is built from end 100 down to 1. Job 500 ends at 1000
  // and goes to the front, which pushes out h1 and leaves h2 last.
  for (int end = 100; end >= 1; --end) history.push_back(Json{{"id", "h" + std::to_string(end)}, {"end", end}});
  Json w = workshop_with(Json::array({job("500", 1, "running", 0, 100, 0, 1000)}));
  w["history"] = history;
  workshop::settle(w, 2000);
  ASSERT_EQ(w["history"].size(), workshop::HISTORY_MAX);
  EXPECT_EQ(w["history"][0]["id"], "500");
  EXPECT_EQ(w["history"][99]["id"], "h2");
}

}  // namespace
}  // namespace vaq::model
