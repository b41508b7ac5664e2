/*
 * Covers three groups of rules over card ids and amounts: shine recipes, the draft rows of the
 * workshop, and duel decks. Recipes and decks are given the foil pattern list, because a foil and
 * its base count as the same card there. The draft functions take no such list; they work on a
 * Json record keyed by slot, which they change in place, so the steps of a draft test build on one
 * another.
 */
#include <gtest/gtest.h>

#include "model/duel_deck.h"
#include "model/item_cards.h"
#include "model/tests/model_fixture.h"
#include "model/workshop_drafts.h"

namespace vaq::model {
namespace {

FoilPatterns patterns() { return FoilPatterns::from_json(testing::fixture("foil_patterns.json")); }

// The amounts 5000 and 1500 of glow and spark are what the recipes add up as their bonus. Gear has
// an effect of another kind, and ghost, used further down, is deliberately not in the index.
CardIndex item_cards_index() {
  CardIndex cards;
  cards.put("a", Json{{"id", "a"}, {"name", "A"}, {"value", 1}});
  cards.put("b", Json{{"id", "b"}, {"name", "B"}, {"value", 1}});
  cards.put("foil:star:a", Json{{"id", "foil:star:a"}, {"name", "A"}, {"value", 1}, {"foil", true},
                                {"base_id", "a"}, {"foil_pattern", "star"}});
  cards.put("glow", Json{{"id", "glow"}, {"name", "G"}, {"item_effect", {{"kind", "shine"}, {"amount", 5000}}}});
  cards.put("spark", Json{{"id", "spark"}, {"name", "S"}, {"item_effect", {{"kind", "shine"}, {"amount", 1500}}}});
  cards.put("gear", Json{{"id", "gear"}, {"name", "齿轮"}, {"item_effect", {{"kind", "speed"}, {"amount", 600}}}});
  return cards;
}

TEST(ShineRecipe, OneOrTwoShineItemsWithCopiesOfOneCard) {
  CardIndex cards = item_cards_index();
  FoilPatterns foils = patterns();
  Json recipe = item_cards::shine_recipe(Json{{"a", 2}, {"glow", 1}}, cards, foils);
  EXPECT_EQ(recipe, (Json{{"id", "shine:a=2:glow=1"}, {"output", "a"}, {"materials", {{"a", 2}, {"glow", 1}}},
                          {"base_seconds", 7200}, {"shine_bonus_ppm", 5000}, {"parents", {{"a", 2}}}}));
  Json two = item_cards::shine_recipe(Json{{"spark", 1}, {"glow", 1}, {"a", 1}}, cards, foils);
  // 1500 + 5000 = 6500. The id lists the materials sorted, not in the order given, so equal
  // combinations share one id.
  EXPECT_EQ(two["shine_bonus_ppm"], 6500);
  EXPECT_EQ(two["id"], "shine:a=1:glow=1:spark=1");
  EXPECT_EQ(item_cards::shine_recipe(Json{{"glow", 2}, {"a", 1}}, cards, foils)["shine_bonus_ppm"], 10000);
  // A speed item is an ordinary parent.
  EXPECT_EQ(item_cards::shine_recipe(Json{{"gear", 2}, {"glow", 1}}, cards, foils)["output"], "gear");
}

TEST(ShineRecipe, FoilVersionsFoldIntoTheirBaseButStayApartAsParents) {
  CardIndex cards = item_cards_index();
  FoilPatterns foils = patterns();
  Json mixed = item_cards::shine_recipe(Json{{"foil:star:a", 1}, {"glow", 1}, {"a", 1}}, cards, foils);
  // One star foil and one plain copy fold into two of a, so the recipe has the same id as with two
  // plain copies. Only parents still tells which copies went in.
  EXPECT_EQ(mixed["materials"], (Json{{"a", 2}, {"glow", 1}}));
  EXPECT_EQ(mixed["parents"], (Json{{"foil:star:a", 1}, {"a", 1}}));
  Json plain = item_cards::shine_recipe(Json{{"glow", 1}, {"a", 2}}, cards, foils);
  EXPECT_EQ(mixed["id"], plain["id"]);
}

TEST(ShineRecipe, CombinationsThatAreNotOne) {
  CardIndex cards = item_cards_index();
  FoilPatterns foils = patterns();
  // In order: no parent card, two different parents, no shine item, two cards in all, four cards
  // in all, not a record, and an id the index does not know. A recipe takes exactly three cards,
  // and a refusal is an empty record.
  for (Json materials : {Json{{"glow", 3}}, Json{{"glow", 1}, {"a", 1}, {"b", 1}}, Json{{"a", 3}},
                         Json{{"a", 1}, {"glow", 1}}, Json{{"a", 3}, {"glow", 1}}, Json::array(),
                         Json{{"glow", 1}, {"ghost", 1}, {"a", 1}}}) {
    EXPECT_EQ(item_cards::shine_recipe(materials, cards, foils), Json::object()) << materials.dump();
  }
}

TEST(WorkshopDrafts, RowsMaterialsAndAvailability) {
  Json drafts = Json::object();
  // Asking for the rows of a slot creates them, three empty ones under the slot number as text.
  EXPECT_EQ(workshop_drafts::rows(drafts, 2), Json::array({Json::object(), Json::object(), Json::object()}));
  EXPECT_TRUE(drafts.contains("2"));
  Json inventory{{"a", 2}, {"b", 1}};
  ASSERT_TRUE(workshop_drafts::choose(inventory, drafts, 1, 0, "a"));
  // The inventory has two copies and row 0 of slot 1 holds one, so slot 2 can still take 2 - 1 =
  // 1. Rows of all slots draw on the same stock.
  EXPECT_EQ(workshop_drafts::available(inventory, drafts, "a", 2, 0), 1);
  // The row being edited does not count against itself.
  EXPECT_EQ(workshop_drafts::available(inventory, drafts, "a", 1, 0), 2);
  // Two copies are wanted and one is free. The refusal leaves the row empty instead of taking what
  // there is.
  EXPECT_FALSE(workshop_drafts::choose(inventory, drafts, 2, 1, "a", 2));
  EXPECT_EQ(workshop_drafts::rows(drafts, 2)[1], Json::object());
  // Three rows mean indexes 0 to 2, so 3 and -1 are both out of range.
  EXPECT_FALSE(workshop_drafts::choose(inventory, drafts, 2, 3, "a"));
  EXPECT_FALSE(workshop_drafts::choose(inventory, drafts, 2, -1, "a"));
  EXPECT_FALSE(workshop_drafts::choose(inventory, drafts, 2, 0, "a", 0));
  ASSERT_TRUE(workshop_drafts::choose(inventory, drafts, 2, 0, "a"));
  EXPECT_EQ(workshop_drafts::available(inventory, drafts, "a", 3, 0), 0);
  EXPECT_EQ(workshop_drafts::available(inventory, drafts, "ghost", 3, 0), 0);
  ASSERT_TRUE(workshop_drafts::choose(inventory, drafts, 2, 2, "b"));
  EXPECT_EQ(workshop_drafts::materials(drafts, 2), (Json{{"a", 1}, {"b", 1}}));
  EXPECT_EQ(workshop_drafts::materials(drafts, 7), Json::object());
}

TEST(WorkshopDrafts, FillMakesOneRowPerUnit) {
  Json drafts = Json::object();
  workshop_drafts::fill(drafts, 1, Json{{"A", 2}, {"B", 1}});
  EXPECT_EQ(drafts["1"], (Json::array({{{"id", "A"}, {"qty", 1}}, {{"id", "A"}, {"qty", 1}}, {{"id", "B"}, {"qty", 1}}})));
  workshop_drafts::fill(drafts, 1, Json{{"C", 4}});
  // Four units need four rows, so three is the smallest number of rows and not the largest.
  EXPECT_EQ(drafts["1"].size(), 4u);
  workshop_drafts::fill(drafts, 1, Json{{"C", 1}});
  // A new fill replaces the old rows and pads the rest up to three with empty ones.
  EXPECT_EQ(drafts["1"], (Json::array({{{"id", "C"}, {"qty", 1}}, Json::object(), Json::object()})));
  // Rows are made per unit, so without the cap this amount would ask for a billion of them.
  workshop_drafts::fill(drafts, 1, Json{{"C", 1e9}});
  EXPECT_EQ(static_cast<std::int64_t>(drafts["1"].size()), workshop_drafts::MAX_FILL_ROWS);
}

Json ids(std::initializer_list<std::string> list) {
  Json out = Json::array();
  for (const auto& id : list) out.push_back(id);
  return out;
}

Json numbered(int count, const std::string& prefix = "c") {
  Json out = Json::array();
  for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

TEST(DuelDeck, FifteenDifferentEligibleCards) {
  FoilPatterns foils = patterns();
  Json eligible = numbered(20);
  eligible.push_back("foil:star:c1");
  Json deck = numbered(15);
  EXPECT_TRUE(dream_cards::valid_deck(deck, eligible, foils));
  EXPECT_FALSE(dream_cards::valid_deck(numbered(14), eligible, foils));
  EXPECT_FALSE(dream_cards::valid_deck(numbered(16), eligible, foils));
  // Fifteen ids, all eligible, but c1 and its star foil are one card, which leaves 14 different
  // ones.
  Json twin = numbered(14);
  twin.push_back("foil:star:c1");
  EXPECT_EQ(dream_cards::distinct_count(twin, foils), 14);
  EXPECT_FALSE(dream_cards::valid_deck(twin, eligible, foils));
  // Here the count is right, and only the card outside the eligible list spoils the deck.
  Json stranger = numbered(14);
  stranger.push_back("x1");
  EXPECT_FALSE(dream_cards::valid_deck(stranger, eligible, foils));
  EXPECT_FALSE(dream_cards::valid_deck(deck, Json::object(), foils));
  EXPECT_EQ(dream_cards::base_id("foil:star:c1", foils), "c1");
}

TEST(DuelDeck, QuickDeckPrefersFoils) {
  FoilPatterns foils = patterns();
  // A foil takes over the place of the same card seen earlier, so foil:A comes first here. A plain
  // copy never displaces a foil, and of two foils the later one stays.
  EXPECT_EQ(dream_cards::quick_deck(ids({"A", "foil:A", "B"}), foils), ids({"foil:A", "B"}));
  EXPECT_EQ(dream_cards::quick_deck(ids({"foil:A", "A"}), foils), ids({"foil:A"}));
  EXPECT_EQ(dream_cards::quick_deck(ids({"B", "foil:A", "foil:star:A"}), foils), ids({"B", "foil:star:A"}));
  Json few = numbered(6);
  // Too few cards give a short deck, not an empty one, so the result still has to pass valid_deck.
  // With 40 cards the first 15 are taken.
  EXPECT_EQ(dream_cards::quick_deck(few, foils).size(), 6u);
  EXPECT_EQ(dream_cards::distinct_count(few, foils), 6);
  EXPECT_EQ(dream_cards::quick_deck(numbered(40), foils), numbered(15));
}

}  // namespace
}  // namespace vaq::model
