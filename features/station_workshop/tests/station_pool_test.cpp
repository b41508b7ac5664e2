// The pool list's arithmetic: search, chances, the foil line and the landscape pages.
#include <gtest/gtest.h>

#include "features/station_workshop/station_pool.h"

namespace vaq::features {
namespace {

using station_pool::Json;

// The tests' pools also name a card "missing" that has no entry here, which separates listing a
// card (needs the catalog) from weighing it (does not).
vaq::model::CardIndex catalog() {
  vaq::model::CardIndex cards;
  cards.put("s1_platform_clock", {{"name", "站台时钟"}});
  cards.put("s1_first_train", {{"name", "First Train"}});
  cards.put("lamp", {{"name", "信号灯"}});
  return cards;
}

// Keeps the order of the found entries, so comparing the result checks order as well as
// membership.
std::vector<std::string> ids(const std::vector<station_pool::entry>& found) {
  std::vector<std::string> out;
  for (const auto& e : found) out.push_back(e.id);
  return out;
}

TEST(StationPool, SearchIgnoresLetterCaseAndReadsTheIdRunningIntoTheName) {
  // The expected lists run from the heaviest weight down: 80, 40, 20.
  const Json pool = {{"s1_platform_clock", 80}, {"s1_first_train", 40}, {"lamp", 20}, {"missing", 60}};
  const auto cards = catalog();
  // An empty query lists every catalogued card of the pool. A space counts as a character to
  // match: it neither splits the query into words nor gets skipped, so the last row finds nothing.
  struct row {
    const char* query;
    std::vector<std::string> expected;
  } rows[] = {
      {"", {"s1_platform_clock", "s1_first_train", "lamp"}},
      {"S1_", {"s1_platform_clock", "s1_first_train"}},
      {"FIRST TRAIN", {"s1_first_train"}},
      {"clock站台", {"s1_platform_clock"}},  // the end of the id, then the start of the name
      {"lamp信号", {"lamp"}},
      {"信号灯", {"lamp"}},
      {"missing", {}},  // a card the catalog lacks is never listed
      {"站台 时钟", {}},
  };
  for (const auto& r : rows) EXPECT_EQ(ids(station_pool::matches(pool, cards, r.query)), r.expected) << r.query;
}

TEST(StationPool, ChancesShareTheWholePoolAndReadZeroWhenNothingCanBeDrawn) {
  // The total is 80 + 40 + 80 = 200, so weight 80 reads 40%; leaving out the missing card would
  // give 80 / 120, about 66.7%.
  const Json pool = {{"s1_platform_clock", 80}, {"s1_first_train", 40}, {"missing", 80}};
  const double total = station_pool::total_weight(pool);
  EXPECT_EQ(total, 200) << "a card missing from the catalog still weighs in the total";
  EXPECT_EQ(station_pool::chance_text(80, total), "40.000000%");
  EXPECT_EQ(station_pool::chance_text(1, 3), "33.333333%");
  const Json empty_weights = {{"s1_platform_clock", 0}, {"lamp", 0}};
  // A zero total must not be divided by; the text is then a bare "0%" without the six decimals.
  EXPECT_EQ(station_pool::chance_text(0, station_pool::total_weight(empty_weights)), "0%");
  EXPECT_EQ(station_pool::total_weight(Json::object()), 0);
}

TEST(StationPool, FoilLineReadsPartsPerMillionAsAPercentage) {
  // With no foil_chance_ppm set, the line falls back to 0.1%, the same as 1000 ppm.
  EXPECT_EQ(station_pool::foil_line(Json::object(), false), "单张卡牌概率  ·  镭射替换概率 0.1000%");
  EXPECT_EQ(station_pool::foil_line(Json::object(), true), "单张概率 · 镭射替换概率 0.10%");
  // Percent is ppm / 10000, so 12345 gives 1.2345; passing true selects the shorter wording and
  // two decimals, 1.23.
  EXPECT_EQ(station_pool::foil_line({{"foil_chance_ppm", 12345}}, false), "单张卡牌概率  ·  镭射替换概率 1.2345%");
  EXPECT_EQ(station_pool::foil_line({{"foil_chance_ppm", 12345}}, true), "单张概率 · 镭射替换概率 1.23%");
}

TEST(StationPool, PagesOfSixAndThePageFieldsReading) {
  // An empty list still has one page; 13 entries fill pages of 6, 6 and 1.
  EXPECT_EQ(station_pool::page_count(0), 1);
  EXPECT_EQ(station_pool::page_count(6), 1);
  EXPECT_EQ(station_pool::page_count(13), 3);
  // The typed number counts from 1 and the result from 0, held within 0 to 2 for three pages: "2"
  // gives 1, "9" gives 2 and "-4" gives 0. Text that is not a whole number in ASCII digits gives
  // no page.
  struct row {
    const char* text;
    std::optional<int> page;
  } rows[] = {
      {"9", 2},       {"2", 1},        {"1", 0}, {"0", 0}, {"-4", 0}, {"+2", 1},
      {"99999999999999999999", 2},  // far past the end, without overflowing
      {"abc", std::nullopt}, {"1.5", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"２", std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(station_pool::submitted_page(r.text, 3), r.page) << r.text;
}

}  // namespace
}  // namespace vaq::features
