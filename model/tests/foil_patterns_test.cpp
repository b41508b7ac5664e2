/*
 * Checks how foil ids and names lead back to the base card, and how a pattern list adds foil
 * variants to a catalog. The rainbow variant of c1 is foil:c1, while other patterns put their name
 * in between, as in foil:star:c1. Writing an id, cleaning a name and normalizing names need no
 * list and are called statically. Reading an id back, folding materials and expanding a catalog
 * depend on the listed patterns and go through an instance.
 */
#include <gtest/gtest.h>

#include "model/disk_store.h"
#include "model/foil_patterns.h"
#include "model/tests/model_fixture.h"

namespace vaq::model {
namespace {

// The expand tests rely on the order of this list: rainbow, star, ice. The pattern gold is not in
// it.
FoilPatterns patterns() { return FoilPatterns::from_json(testing::fixture("foil_patterns.json")); }

TEST(FoilPatterns, VariantIds) {
  struct Case {
    const char *base, *pattern, *id;
  } cases[] = {{"c1", "rainbow", "foil:c1"},
               {"c1", "star", "foil:star:c1"},
               {"c1", "unknown", "foil:unknown:c1"},
               {"star:c1", "rainbow", "foil:star:c1"}};
  // A pattern that is not listed is written into the id like any other. The last row yields the
  // same id as c1 in star, so two different pairs can share one id.
  for (const auto& c : cases) EXPECT_EQ(FoilPatterns::variant_id(c.base, c.pattern), c.id);
}

TEST(FoilPatterns, BaseIds) {
  struct Case {
    const char *id, *base;
  } cases[] = {
      {"c1", "c1"},                       // a base id is its own base
      {"foil:c1", "c1"},                  // rainbow form
      {"foil:star:c1", "c1"},
      {"foil:ice:c1", "c1"},
      {"foil:rainbow:c1", "rainbow:c1"},  // "rainbow" is never a prefix
      {"foil:gold:c1", "gold:c1"},        // unlisted pattern stays in the base id
      {"foil:star:", ""},                 // the pattern prefix decides even with nothing after it
      {"foil:", ""},
      {"xfoil:c1", "xfoil:c1"},
      {"foil:foil:c1", "foil:c1"},        // only the first prefix goes
  };
  FoilPatterns list = patterns();
  // After the leading "foil:" one listed pattern prefix is dropped: foil:star:c1 becomes star:c1
  // and then c1, whereas foil:gold:c1 stops at gold:c1.
  for (const auto& c : cases) EXPECT_EQ(list.base_id(c.id), c.base) << c.id;
}

TEST(FoilPatterns, RainbowVariantOfABaseThatLooksLikeAPatternReadsAsThatPattern) {
  FoilPatterns list = patterns();
  // This gives foil:star:x, which is also the id of x in star. The listed pattern wins when it is
  // read, so star:x does not survive the round trip.
  std::string id = FoilPatterns::variant_id("star:x", "rainbow");
  EXPECT_EQ(list.base_id(id), "x");
}

TEST(FoilPatterns, PlainNames) {
  struct Case {
    const char *name, *plain;
  } cases[] = {
      {"晨光 · 镭射", "晨光"},
      {"晨光·镭射", "晨光"},
      {"晨光  ·   镭射", "晨光"},
      {"晨光\t·\u3000镭射", "晨光"},
      {"晨光 · 镭射 · 星辉", "晨光"},
      {"晨光·镭射·星辉", "晨光"},
      {"晨光 ·镭射·  星 辉", "晨光"},
      {"晨光 · 镭射 · ", "晨光"},         // a blank pattern name still counts
      {"晨光 · 镭射 ·", "晨光 · 镭射 ·"},  // a dot with nothing after it
      {"晨光 · 镭射 卡", "晨光 · 镭射 卡"},
      {"镭射 · 晨光", "镭射 · 晨光"},
      {"晨光 · 镭射 · 星辉 · 二", "晨光 · 镭射 · 星辉 · 二"},
      {"晨 · 镭射 · 光 · 镭射", "晨 · 镭射 · 光"},
      {"镭射", "镭射"},
      {"·镭射", ""},
      {"", ""},
      {"plain", "plain"},
  };
  // The part removed is a dot with 镭射, optionally one more dot with a pattern name, and the blanks
  // around them. It has to reach the end of the name: with two parts after 镭射 nothing goes, and
  // where 镭射 occurs twice only the last one does. The result may be empty.
  for (const auto& c : cases) EXPECT_EQ(FoilPatterns::plain_name(c.name), c.plain) << c.name;
}

TEST(FoilPatterns, NormalizeNamesOnlyTouchesFoilCards) {
  Json value = {
      {"cards",
       {{{"id", "foil:c1"}, {"name", "晨光 · 镭射"}},
        {{"id", "c1"}, {"foil", true}, {"name", "晨光 · 镭射 · 星辉"}},
        {{"id", "c2"}, {"name", "午后 · 镭射"}},
        {{"id", "c3"}, {"foil", false}, {"name", "黄昏 · 镭射"}},
        {{"id", 5}, {"name", "数 · 镭射"}},
        {{"id", "foil:c4"}, {"name", 12}}}},
      {"nested", {{"deeper", {{{"id", "foil:star:c1"}, {"name", "晨光·镭射"}}}}}},
  };
  // Changes the record in place, at every depth used here. A card counts as foil by an id starting
  // with "foil:" or by foil being true; a name that is not text stays as it is.
  FoilPatterns::normalize_names(value);
  EXPECT_EQ(value["cards"][0]["name"], "晨光");
  EXPECT_EQ(value["cards"][1]["name"], "晨光");
  EXPECT_EQ(value["cards"][2]["name"], "午后 · 镭射");
  EXPECT_EQ(value["cards"][3]["name"], "黄昏 · 镭射");
  EXPECT_EQ(value["cards"][4]["name"], "数 · 镭射");
  EXPECT_EQ(value["cards"][5]["name"], 12);
  EXPECT_EQ(value["nested"]["deeper"][0]["name"], "晨光");
}

TEST(FoilPatterns, NormalizedFoldsVariantsIntoTheirBase) {
  FoilPatterns list = patterns();
  Json materials = {{"c2", 1}, {"foil:c1", 1}, {"c1", 1}, {"foil:star:c1", 2.0}, {"x", "junk"}};
  Json folded = list.normalized(materials);
  // 1 + 1 + 2.0 makes 4 for c1, printed as an integer. The sum stands where the first c1 variant
  // stood, after c2, and an amount that is not a number counts as 0.
  EXPECT_EQ(folded.dump(), R"({"c2":1,"c1":4,"x":0})");
  EXPECT_TRUE(list.normalized(Json::array()).empty());
}

TEST(FoilPatterns, ExpandAppendsVariantsGroupedByCard) {
  FoilPatterns list = patterns();
  Json catalog = {{"cards",
                   {{{"id", "a"}, {"name", "甲"}, {"value", 3}, {"set_id", "s"}},
                    {{"id", "b"}, {"name", "乙"}, {"value", 4}, {"item_effect", {{"kind", "speed"}}}}}}};
  // Two cards with three patterns each give 2 + 2 × 3 = 8 entries. The base cards keep their
  // places, which is why the variants start at index 2.
  list.expand(catalog);
  const Json& cards = catalog["cards"];
  ASSERT_EQ(cards.size(), 8u);
  const char* ids[] = {"a", "b", "foil:a", "foil:star:a", "foil:ice:a",
                       "foil:b", "foil:star:b", "foil:ice:b"};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(cards[i]["id"], ids[i]);
  EXPECT_EQ(cards[3]["base_id"], "a");
  EXPECT_EQ(cards[3]["foil"], true);
  EXPECT_EQ(cards[3]["foil_pattern"], "star");
  EXPECT_EQ(cards[3]["name"], "甲");
  EXPECT_EQ(cards[3]["value"], 3);
  EXPECT_EQ(cards[3]["set_id"], "s");
  EXPECT_EQ(cards[5]["item_effect"]["kind"], "speed");
  EXPECT_FALSE(cards[0].contains("base_id"));
}

TEST(FoilPatterns, ExpandKeepsAListedVariantAndSkipsFoilCards) {
  FoilPatterns list = patterns();
  Json catalog = {{"cards",
                   {{{"id", "a"}, {"name", "甲"}, {"value", 3}},
                    {{"id", "foil:star:a"}, {"name", "甲 · 镭射"}, {"value", 99}, {"foil", true},
                     {"artwork", "special.png"}},
                    {{"id", "z"}, {"name", "无"}, {"value", 1}, {"foil", true}},
                    "not a record",
                    {{"id", 7}, {"name", "数"}}}}};
  // The text entry and the card with a numeric id stay in the list but get no variants, so the
  // appended ones start at index 5.
  list.expand(catalog);
  const Json& cards = catalog["cards"];
  // a: rainbow and ice appended, star already listed; z is foil and not expanded.
  ASSERT_EQ(cards.size(), 7u);
  // The listed variant keeps its own value and artwork; only its name is cleaned and its pattern
  // filled in from the id.
  EXPECT_EQ(cards[1]["name"], "甲");
  EXPECT_EQ(cards[1]["foil_pattern"], "star");
  EXPECT_EQ(cards[1]["value"], 99);
  EXPECT_EQ(cards[1]["artwork"], "special.png");
  EXPECT_EQ(cards[5]["id"], "foil:a");
  EXPECT_EQ(cards[6]["id"], "foil:ice:a");
}

TEST(FoilPatterns, LoadsTheListFromARootOrFallsBackToRainbow) {
  testing::TempDir dir;
  DiskStore disk;
  EXPECT_EQ(FoilPatterns::load(disk, dir.path()).ids(), std::vector<std::string>{"rainbow"});
  // The same disk object has just found no list here, so the second load also shows that this miss
  // is not remembered.
  std::filesystem::create_directories(dir / "data");
  testing::write_text(dir / "data/foil_patterns.json",
                      R"([{"id":"rainbow","shader":0},{"id":"gold","shader":4},{"name":"no id"}])");
  FoilPatterns loaded = FoilPatterns::load(disk, dir.path());
  EXPECT_EQ(loaded.ids(), (std::vector<std::string>{"rainbow", "gold"}));
  EXPECT_EQ(loaded.shader_of("gold"), 4);
  // With gold listed its prefix is dropped, unlike in the BaseIds test. The entry without an id
  // was left out of the list.
  EXPECT_EQ(loaded.base_id("foil:gold:c1"), "c1");
}

}  // namespace
}  // namespace vaq::model
