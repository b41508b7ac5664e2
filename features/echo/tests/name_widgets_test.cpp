// The name matchers and page arithmetic both name pages and the filtered hall scan rely on.
#include <gtest/gtest.h>

#include "features/echo/name_widgets.h"
#include "ui/kit/pager.h"

namespace vaq::features::testing {
namespace {

using vaq::engine::Json;
namespace nf = vaq::features::name_filters;

// Splitting goes by code point, not by byte: "春 夏" is seven UTF-8 bytes but yields three entries.
// The space keeps its own place, so a position filter can ask for one.
TEST(NameFilters, CharactersAreCodePointsAndASpaceIsOne) {
  EXPECT_EQ(nf::characters("abc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(nf::characters("a b"), (std::vector<std::string>{"a", " ", "b"}));
  EXPECT_EQ(nf::characters("春 夏"), (std::vector<std::string>{"春", " ", "夏"}));
  EXPECT_TRUE(nf::characters("").empty());
}

// An empty filter entry accepts whatever stands at its position, even nothing, while a filled one
// needs that exact character there, case included. With "x" second, "ax" passes, but "a" fails for
// having no second character. The seven-character name passes although the eighth entry asks for
// "z", so entries past the seventh are not consulted.
TEST(NameFilters, PositionMatching) {
  const Json x_second = Json::array({"", "x", "", "", "", "", ""});
  const Json space_third = Json::array({"", "", " ", "", "", "", ""});
  const Json three = Json::array({"a", "", ""});
  const Json eight = Json::array({"", "", "", "", "", "", "", "z"});
  struct Case {
    const char* name;
    const Json* filters;
    bool expected;
  } cases[] = {
      {"ax", &x_second, true},          {"a", &x_second, false},        {"ay", &x_second, false},
      {"aXq", &x_second, false},        {"ab c", &space_third, true},   {"ab  d", &space_third, true},
      {"abc", &space_third, false},     {"ab", &space_third, false},    {"a", &three, true},
      {"b", &three, false},             {"abcdefgz", &eight, true},     {"月月月月月月月", &eight, true},
  };
  for (const Case& c : cases) EXPECT_EQ(nf::matches(c.name, *c.filters), c.expected) << c.name << " " << c.filters->dump();
  const Json blanks = Json::array({"", "", "", "", "", "", ""});
  for (const char* any : {"", "a", "春夏秋冬风花雪"}) {
    EXPECT_TRUE(nf::matches(any, blanks)) << any;
    EXPECT_TRUE(nf::matches(any, Json::array())) << any;
  }
}

// Order is ignored but number counts: "月月" needs two 月 in the name, wherever they stand. A space
// is looked for like any other character, and an empty search accepts the name.
TEST(NameFilters, ContainingCountsRepeats) {
  EXPECT_TRUE(nf::contains_all("月光月", "月月"));
  EXPECT_FALSE(nf::contains_all("月光", "月月"));
  EXPECT_TRUE(nf::contains_all("光月", "月光"));
  EXPECT_TRUE(nf::contains_all("a b", " "));
  EXPECT_FALSE(nf::contains_all("ab", " "));
  EXPECT_TRUE(nf::contains_all("anything", ""));
}

// Pages are zero-based and the count rounds up, with a minimum of one: 61 entries at 30 a page
// make 3 pages, 60 make 2.
TEST(NameFilters, StoredPagesAreClampedWhenTheListIsBuilt) {
  struct Case {
    long long stored;
    std::size_t n, size;
    int page, count;
  } cases[] = {
      {9, 5, 4, 1, 2},  // a list that shrank shows its last page
      {0, 0, 4, 0, 1},  // an empty list is page 1 of 1
      {-3, 9, 8, 0, 2}, {1, 9, 8, 1, 2}, {2, 61, 30, 2, 3}, {5, 60, 30, 1, 2},
  };
  for (const Case& c : cases) {
    // No case expects 0, so a call that leaves the count unwritten fails here.
    int count = 0;
    EXPECT_EQ(nf::clamp_page(c.stored, c.n, c.size, &count), c.page) << c.stored << " of " << c.n;
    EXPECT_EQ(count, c.count) << c.stored << " of " << c.n;
  }
}

// The player types one-based numbers and the result is a zero-based index, so " 2 " gives 1. Whole
// numbers outside the range go to the nearest end, while text that is not a whole number gives no
// target at all, which differs from page 0.
TEST(NameFilters, PageJumpTexts) {
  struct Case {
    const char* typed;
    int pages;
    std::optional<int> target;
  } cases[] = {
      {"0", 3, 0},          {"-2", 3, 0},          {"999", 3, 2},          {" 2 ", 3, 1},
      {"2.5", 3, std::nullopt}, {"ab", 3, std::nullopt}, {"", 3, std::nullopt}, {"500", 100001, 499},
      {"100001", 100001, 100000}, {"999999", 100001, 100000},
  };
  for (const Case& c : cases) EXPECT_EQ(vaq::ui::page_number(c.typed, c.pages), c.target) << "'" << c.typed << "'";
}

}  // namespace
}  // namespace vaq::features::testing
