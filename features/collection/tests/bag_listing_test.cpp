// The bag's plain rules: the natural name order, the version test and the page-field entry.
#include <gtest/gtest.h>

#include "features/collection/bag_listing.h"

namespace vaq::features {
namespace {

using namespace bag_listing;

// A run of digits compares as one number: "站台9" sorts before "站台10" because 9 < 10, and the
// leading zeros in "a007" make no difference.
TEST(BagListing, NamesCompareInNaturalOrderIgnoringCase) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"站台9", "站台10", -1}, {"card2", "card10", -1}, {"Alpha", "alpha", 0}, {"a007", "a7", 0},
      {"b", "A", 1},           {"x", "x1", -1},          {"10", "9", 1},      {"", "a", -1},
  };
  for (const auto& c : cases) {
    const int got = natural_compare(c.a, c.b);
    // Reduces the result to -1, 0 or 1, because the comparison promises a sign and not a
    // particular magnitude.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(BagListing, VersionTabsSplitNormalAndFoilCards) {
  const Json normal = {{"id", "c1"}}, foil = {{"id", "foil:c1"}, {"foil", true}};
  EXPECT_TRUE(bag_matches(normal, "all"));
  EXPECT_TRUE(bag_matches(foil, "all"));
  EXPECT_TRUE(bag_matches(normal, "normal"));
  EXPECT_FALSE(bag_matches(foil, "normal"));
  EXPECT_TRUE(bag_matches(foil, "foil"));
  EXPECT_FALSE(bag_matches(normal, "foil"));
}

TEST(BagListing, APageEntryIsClampedAndAnythingButAWholeNumberIsIgnored) {
  // Typed numbers are 1-based and the result is 0-based: with three pages "3" gives 2. The
  // fourteen-digit entry must clamp to the last page as "99" does, not overflow or count as
  // invalid.
  const struct {
    const char* typed;
    std::optional<int> page;
  } cases[] = {{"1", 0}, {"0", 0}, {"3", 2}, {"99", 2}, {"-4", 0}, {" 2 ", 1}, {"99999999999999", 2},
               {"2.5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"1e2", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(submitted_page(c.typed, 3), c.page) << c.typed;
  // Eight kinds fill a page, and an empty bag still has one page.
  EXPECT_EQ(page_count(0), 1);
  EXPECT_EQ(page_count(8), 1);
  EXPECT_EQ(page_count(9), 2);
}

TEST(BagListing, PruningKeepsTheSelectionOrderAndDropsWhatNoLongerMatches) {
  const Json selected = Json::array({"b", "x", "a"});
  // The second argument says what still matches; its own order has no effect on the result.
  EXPECT_EQ(prune(selected, {"a", "b", "c"}), Json::array({"b", "a"}));
  // A null selection yields an empty array, not null.
  EXPECT_EQ(prune(Json(), {"a"}), Json::array());
}

}  // namespace
}  // namespace vaq::features
