#include "model/dream_scoring.h"

#include <gtest/gtest.h>

#include "model/tests/dream_fixture.h"

namespace vaq::model {
namespace {

using testing::DreamWorld;
using namespace dream_rules;

// Traits of every card of the little world.
Json world_traits(const DreamWorld& world) {
  return card_traits(world.content(), world.every_id());
}

TEST(DreamScoring, TraitsAreTheBaseCardsWithTheirPlaceInTheAlbum) {
  DreamWorld world;
  Json traits = world_traits(world);
  EXPECT_EQ(traits["foil:stardust:s3"],
            (Json{{"kind", "s3"}, {"value", 35}, {"set", "2"}, {"position", 2}}));
  EXPECT_EQ(traits["m1"], (Json{{"kind", "m1"}, {"value", 10}, {"set", "1"}, {"position", 0}}));
  EXPECT_EQ(traits["gear"], (Json{{"kind", "gear"}, {"value", 30}, {"set", ""}, {"position", -1}}));
}

TEST(DreamScoring, RatingsScoresAndMarksOfEachCombination) {
  DreamWorld world;
  Json traits = world_traits(world);
  struct Case {
    Json cards;
    std::string_view rating;
    std::int64_t score;
    Json marks;
  };
  const Case cases[] = {
      // 10 + 15 + 25
      {DreamWorld::ids({"m1", "s1", "n1"}), "碎梦", 50, DreamWorld::ids({"梦力 50"})},
      // 55 × 1.25 = 68.75
      {DreamWorld::ids({"m1", "m3", "s1"}), "浅梦", 68, DreamWorld::ids({"双生共鸣", "梦力 68"})},
      // 45 × 1.5 = 67.5
      {DreamWorld::ids({"m2", "s1", "m1"}), "成梦", 67,
       DreamWorld::ids({"双生共鸣", "记忆相连", "梦力 67"})},
      // 90 × 1.75 = 157.5
      {DreamWorld::ids({"m1", "m3", "m5"}), "深梦", 157, DreamWorld::ids({"同源共鸣", "梦力 157"})},
      // Play order does not matter: 60 × 2
      {DreamWorld::ids({"m3", "m1", "m2"}), "恒梦", 120,
       DreamWorld::ids({"同源共鸣", "梦境连章", "梦力 120"})},
      // Foils play exactly as their base cards.
      {DreamWorld::ids({"foil:m1", "m2", "foil:stardust:m3"}), "恒梦", 120,
       DreamWorld::ids({"同源共鸣", "梦境连章", "梦力 120"})},
      // Three of one set where only two run in order: a triple, not a chain.
      {DreamWorld::ids({"n1", "n2", "n6"}), "深梦", 183, DreamWorld::ids({"同源共鸣", "梦力 183"})},
      // Cards outside every set never resonate.
      {DreamWorld::ids({"gear", "m8", "ghost"}), "碎梦", 110, DreamWorld::ids({"梦力 110"})},
  };
  for (const auto& c : cases) {
    Outcome outcome = score_pick(traits, c.cards, Json::array());
    EXPECT_EQ(rating_name(outcome.rating), c.rating) << c.cards.dump();
    EXPECT_EQ(outcome.score, c.score) << c.cards.dump();
    EXPECT_EQ(outcome.marks, c.marks) << c.cards.dump();
    EXPECT_EQ(outcome.unstable, Json::array()) << c.cards.dump();
  }
}

TEST(DreamScoring, AKindBothSeatsPlayedWaversAndBreaksTheResonance) {
  DreamWorld world;
  Json traits = world_traits(world);
  // Without a shared kind m1 m2 m3 is a chain; the other seat's foil m2 takes m2 out of it.
  Outcome mine = score_pick(traits, DreamWorld::ids({"m1", "m2", "m3"}),
                            DreamWorld::ids({"s1", "foil:m2", "n1"}));
  EXPECT_EQ(rating_name(mine.rating), "浅梦");  // m1 and m3 of one set, not neighbours
  EXPECT_EQ(mine.power, 10 + 20 / 2 + 30);
  EXPECT_EQ(mine.score, 62);
  EXPECT_EQ(mine.unstable, DreamWorld::ids({"m2"}));
  Outcome theirs = score_pick(traits, DreamWorld::ids({"s1", "foil:m2", "n1"}),
                              DreamWorld::ids({"m1", "m2", "m3"}));
  EXPECT_EQ(theirs.unstable, DreamWorld::ids({"foil:m2"}));
  EXPECT_EQ(theirs.power, 15 + 10 + 25);
  // An odd value halves downwards.
  Outcome odd =
      score_pick(traits, DreamWorld::ids({"s1", "n2", "n4"}), DreamWorld::ids({"s1", "m1", "m2"}));
  EXPECT_EQ(odd.power, 7 + 30 + 40);
  EXPECT_EQ(rating_name(odd.rating), "浅梦");
}

TEST(DreamScoring, TheHigherScoreThenTheHigherRatingTakesTheRound) {
  auto outcome = [](Rating rating, std::int64_t score) {
    Outcome o;
    o.rating = rating;
    o.score = score;
    return o;
  };
  EXPECT_EQ(round_winner(outcome(Rating::shattered, 91), outcome(Rating::eternal, 90)), "a");
  EXPECT_EQ(round_winner(outcome(Rating::deep, 90), outcome(Rating::formed, 90)), "a");
  EXPECT_EQ(round_winner(outcome(Rating::shallow, 90), outcome(Rating::formed, 90)), "b");
  EXPECT_EQ(round_winner(outcome(Rating::shallow, 40), outcome(Rating::shallow, 40)), "tie");
}

TEST(DreamScoring, TheServersPickIsTheBestCombinationOfTheHand) {
  DreamWorld world;
  Json traits = world_traits(world);
  // The chain n4 n5 n6 (135 × 2) and the neighbours n5 n6 with s8 (180 × 1.5) both score 270:
  // the higher rating decides.
  EXPECT_EQ(best_pick(traits, DreamWorld::ids({"m8", "n4", "s8", "n5", "n6"})),
            DreamWorld::ids({"n4", "n5", "n6"}));
  // Equal scores and ratings: the earliest combination in hand order.
  EXPECT_EQ(best_pick(traits, DreamWorld::ids({"gear", "ghost", "ghost2", "item"})),
            DreamWorld::ids({"gear", "ghost", "ghost2"}));
  EXPECT_EQ(best_pick(traits, DreamWorld::ids({"m1", "s1", "n1"})),
            DreamWorld::ids({"m1", "s1", "n1"}));
  EXPECT_EQ(best_pick(traits, Json::array()), Json::array());
}

}  // namespace
}  // namespace vaq::model
