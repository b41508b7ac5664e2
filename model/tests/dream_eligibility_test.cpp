/*
 * Checks which cards a player may put in a deck, whether a deck and its name are acceptable, and
 * which card fields are passed on for display. Most tests are tables run against one shared
 * catalog. Eligibility comes from the inventory and from filing records, and its result is the
 * list a deck is then checked against.
 */
#include "model/dream_eligibility.h"

#include <gtest/gtest.h>

#include "model/tests/dream_fixture.h"

namespace vaq::model {
namespace {

using testing::DreamWorld;
using namespace dream_rules;

TEST(DreamEligibility, HeldOrFiledAlbumCardsInCatalogOrder) {
  DreamWorld world;
  struct Case {
    const char* what;
    Json state;
    Json expected;
  };
  // Inventory counts must be above 0. In the second row the state names the foil first but the
  // result starts with m1, so the order comes from the catalog. Filing a set in the normal version
  // makes its cards eligible without any held copy, while a foil filing adds only the variants
  // used. Malformed records add nothing and do not stop the evaluation.
  const Case cases[] = {
      {"nothing held or filed", Json{{"inventory", {{"m1", 0}}}}, Json::array()},
      {"held cards, normal before foil as the catalog lists them; an item and an unknown id are "
       "not memories",
       Json{{"inventory",
             {{"foil:stardust:s2", 1}, {"gear", 3}, {"ghost", 1}, {"m1", 2}, {"m2", 0}}}},
       DreamWorld::ids({"m1", "foil:stardust:s2"})},
      {"a set filed in the normal version: its normal cards",
       Json{{"inventory", Json::object()}, {"collection_counts", {{"3", 1}}}},
       DreamWorld::ids({"n1", "n2", "n3", "n4", "n5", "n6"})},
      {"a foil filing: the variants it used, from the latest filing and from snapshots",
       Json{{"foil_collection_cards", {{"2", {{"s1", "foil:s1"}, {"s2", "foil:stardust:s2"}}}}},
            {"foil_collection_history",
             {{"3", {{"1", {{"cards", {{"n1", {{"id", "foil:stardust:n1"}}}}}}}}}}}},
       DreamWorld::ids({"foil:s1", "foil:stardust:s2", "foil:stardust:n1"})},
      {"filed and held at once are listed once",
       Json{{"inventory", {{"n2", 1}}}, {"collection_counts", {{"3", 2}}}},
       DreamWorld::ids({"n1", "n2", "n3", "n4", "n5", "n6"})},
      {"records of the wrong shape are ignored",
       Json{{"inventory", {{"m1", "many"}}},
            {"collection_counts", Json::array({1})},
            {"foil_collection_cards", "foil:s1"},
            {"foil_collection_history", {{"2", {{"1", 7}}}}}},
       Json::array()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eligible_cards(world.content(), c.state), c.expected) << c.what;
  }
}

TEST(DreamEligibility, DeckProblems) {
  DreamWorld world;
  Json eligible = world.every_id();
  // Each deck below breaks one rule. Those built from `fourteen` add one card back, so their
  // length matches the valid deck and cannot be the cause of the refusal.
  Json fourteen = DreamWorld::deck_a();
  fourteen.erase(fourteen.end() - 1);
  Json sixteen = DreamWorld::deck_a();
  sixteen.push_back("n1");
  Json same_kind = fourteen;
  // A foil and its normal card count as the same kind, although their ids differ.
  same_kind.push_back("foil:m1");  // the normal m1 is already in
  Json not_eligible = fourteen;
  not_eligible.push_back("n1");
  Json number = fourteen;
  number.push_back(7);
  Json eligible_with_number = eligible;
  // Lists "7" as text so that the number 7 can only be refused for its type, not for being
  // unknown.
  eligible_with_number.push_back("7");

  EXPECT_EQ(deck_problem(DreamWorld::deck_a(), eligible, world.foils), "");
  for (const auto& [cards, allowed] : {std::pair{fourteen, eligible},
                                       {sixteen, eligible},
                                       {same_kind, eligible},
                                       {not_eligible, DreamWorld::deck_a()},
                                       {number, eligible_with_number},
                                       {Json("m1"), eligible}}) {
    EXPECT_EQ(deck_problem(cards, allowed, world.foils), DECK_INVALID) << cards.dump();
  }
}

TEST(DreamEligibility, DeckNamesAreTrimmedToOneToTwentyCharacters) {
  // An empty optional means the name is refused. Trimming includes the wide space U+3000, and
  // length is counted in characters after trimming: 20 multi-byte characters pass, while 21
  // single-byte ones do not.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"  组合 1 ", "组合 1"},
      {"\u3000梦\u3000", "梦"},
      {std::string(20, 'a'), std::string(20, 'a')},
      {"一二三四五六七八九十一二三四五六七八九十", "一二三四五六七八九十一二三四五六七八九十"},
      {std::string(21, 'a'), std::nullopt},
      {"一二三四五六七八九十一二三四五六七八九十一", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"上\n下", std::nullopt},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(deck_name(name), expected) << name;
}

TEST(DreamEligibility, CardRecordsCarryTheShownFieldsOnce) {
  DreamWorld world;
  Json records =
      card_records(world.cards, DreamWorld::ids({"foil:stardust:m2", "ghost", "m2", "m2", "gear"}));
  // Five ids give three records: the repeated m2 appears once and the unknown "ghost" is left out.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_TRUE(same_value(records["foil:stardust:m2"], Json{{"id", "foil:stardust:m2"},
                                                           {"name", "梦m2"},
                                                           {"value", 20},
                                                           {"set_id", "1"},
                                                           {"artwork", "https://art/m2.png"},
                                                           {"description", "第2张"},
                                                           {"base_id", "m2"},
                                                           {"foil", true},
                                                           {"foil_pattern", "stardust"}}))
      << records["foil:stardust:m2"].dump();
  // An item can have a record too, but its effect is not among the fields passed on.
  EXPECT_FALSE(records["gear"].contains("item_effect"));
}

}  // namespace
}  // namespace vaq::model
