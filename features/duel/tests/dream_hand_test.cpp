// The hand widget on its own in the headless driver: the fan's geometry, entering and gliding
// cards, picks, reduced motion, taps and the hover rule.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/testing/driver.h"
#include "features/duel/dream_hand.h"

namespace vaq::features {
namespace {

using namespace vaq::engine;

// Ids count from 1, so records(2) describes c1 and c2 only; an id outside that range, such as
// "ghost", is how a test gets a card without a record.
Json records(int count) {
  Json catalog = Json::object();
  for (int i = 1; i <= count; ++i) {
    const std::string id = "c" + std::to_string(i);
    catalog[id] = Json{{"name", "卡" + std::to_string(i)}, {"value", i}};
  }
  return catalog;
}

Json ids(std::initializer_list<const char*> list) {
  Json out = Json::array();
  for (const char* id : list) out.push_back(id);
  return out;
}

// GoogleTest builds a new fixture for each test, so the hand, its items and animations_started
// start afresh and no test depends on another.
class DreamHandTest : public ::testing::Test {
 protected:
  Driver driver{{1280, 720}};
  dream_hand* hand = nullptr;
  void SetUp() override {
    hand = &driver.root().add<dream_hand>();
    // The expected x values below are worked out from this width of 840, relative to the hand;
    // changing it means changing those sums too.
    hand->set_rect({{100, 100}, {840, 360}});
    driver.frame();
  }
  // Frames of the fake clock until every animation has run out.
  void settle() { driver.advance(1.0); driver.frame(3); }
  // Only for an id the hand holds an item for; absence is tested with items.contains.
  Control& card(const std::string& id) { return *hand->items.at(id).card; }
  float degrees(const Control& c) { return c.rotation() * 180.0f / std::numbers::pi_v<float>; }
};

TEST_F(DreamHandTest, FiveCardsLieOnAShallowArcTiltedOutwards) {
  hand->sync(ids({"c1", "c2", "c3", "c4", "c5"}), records(5), Json::array(), true);
  settle();
  // The row of five is centred: (840 - 145 - 632) / 2 = 31.5, so the cards stand at 31.5, 189.5,
  // 347.5, 505.5 and 663.5.
  const float left = (840 - 145 - 158 * 4) / 2.0f;
  const float heights[] = {47, 38, 35, 38, 47};
  const float tilts[] = {-6, -3, 0, 3, 6};
  for (int i = 0; i < 5; ++i) {
    Control& c = card("c" + std::to_string(i + 1));
    EXPECT_NEAR(c.position().x, left + 158 * i, 0.01) << i;
    EXPECT_NEAR(c.position().y, heights[i], 0.01) << i;
    EXPECT_NEAR(degrees(c), tilts[i], 0.01) << i;
    EXPECT_NEAR(c.opacity(), 1.0, 0.001);
    EXPECT_EQ(c.z_index(), i);
  }
  // The same hand again starts nothing.
  const int started = hand->animations_started;
  // An unchanged sync and a direct arrange must both leave the counter alone, or a repeated sync
  // would restart the cards' movement.
  hand->sync(ids({"c1", "c2", "c3", "c4", "c5"}), records(5), Json::array(), true);
  hand->arrange();
  EXPECT_EQ(hand->animations_started, started);
}

TEST_F(DreamHandTest, ASingleCardIsCentredAndAnEmptyHandShowsNothing) {
  hand->sync(ids({"c1"}), records(1), Json::array(), true);
  settle();
  EXPECT_NEAR(card("c1").position().x, (840 - 145) / 2.0f, 0.01);
  EXPECT_NEAR(card("c1").position().y, 35, 0.01);
  EXPECT_NEAR(card("c1").rotation(), 0, 0.0001);
  // Checked without settling: the items must be gone when sync returns, not after a fade.
  hand->sync(Json::array(), records(1), Json::array(), true);
  EXPECT_TRUE(hand->items.empty());
}

TEST_F(DreamHandTest, ARedealtHandLetsLeaversGoRisesNewcomersAndGlidesTheRest) {
  hand->sync(ids({"c1", "c2", "c3"}), records(6), Json::array(), true);
  settle();
  // The address is kept to prove reuse. c3 moves from third place to first, x 505.5 to 189.5, so
  // it has a real distance to glide.
  Control* stays = &card("c3");
  hand->sync(ids({"c3", "c4", "c5"}), records(6), Json::array(), true);
  EXPECT_FALSE(hand->items.contains("c1")) << "a card no longer dealt vanishes at once";
  EXPECT_EQ(&card("c3"), stays) << "a card that stays keeps its control";
  // A newcomer starts 65 below its place, transparent.
  const float base_y = hand->items.at("c4").base.y;
  // Read before the clock moves, since the starting offset and opacity exist only until the
  // animation advances.
  EXPECT_NEAR(card("c4").position().y, base_y + 65, 0.01);
  EXPECT_NEAR(card("c4").opacity(), 0, 0.001);
  driver.advance(0.1);
  driver.frame();
  settle();
  EXPECT_NEAR(card("c4").position().y, base_y, 0.01);
  EXPECT_NEAR(card("c3").position().x, hand->items.at("c3").base.x, 0.01);
}

TEST_F(DreamHandTest, APickRaisesStraightensAndMarksTheCard) {
  // The end card is picked because it rests at 6 degrees; the middle one rests at 0 and could not
  // show the straightening.
  hand->sync(ids({"c1", "c2", "c3", "c4", "c5"}), records(5), ids({"c5"}), true);
  settle();
  auto& picked = hand->items.at("c5");
  EXPECT_NEAR(picked.card->position().y, picked.base.y - 28, 0.01);
  EXPECT_NEAR(picked.card->rotation(), 0, 0.0001);
  EXPECT_TRUE(picked.badge->visible());
  EXPECT_TRUE(picked.card->selected());
  // Above the resting cards' 0 to 4, so no neighbour covers the pick, and below the 20 of a
  // hovered card.
  EXPECT_EQ(picked.card->z_index(), 10);
  hand->sync(ids({"c1", "c2", "c3", "c4", "c5"}), records(5), Json::array(), true);
  settle();
  EXPECT_NEAR(picked.card->position().y, picked.base.y, 0.01);
  EXPECT_NEAR(degrees(*picked.card), 6, 0.01);
  EXPECT_FALSE(picked.badge->visible());
}

TEST_F(DreamHandTest, UnderReducedMotionOnlyTheBadgeAndFrameTellAPick) {
  hand->reduced_motion = true;
  // c1 is new and picked at once, so this one card shows that both the 65 entrance offset and the
  // 28 lift are dropped.
  hand->sync(ids({"c1", "c2", "c3"}), records(3), ids({"c1"}), true);
  EXPECT_NEAR(card("c1").position().y, hand->items.at("c1").base.y, 0.01) << "a newcomer appears in place";
  settle();
  EXPECT_NEAR(card("c1").position().y, hand->items.at("c1").base.y, 0.01);
  EXPECT_NEAR(card("c3").rotation(), 0, 0.0001);
  EXPECT_TRUE(hand->items.at("c1").badge->visible());
}

TEST_F(DreamHandTest, ATapIsAChoiceWhileInteractiveAndALookOtherwise) {
  std::vector<std::string> chosen, inspected;
  hand->chosen.connect([&](std::string id) { chosen.push_back(id); });
  hand->inspected.connect([&](std::string id) { inspected.push_back(id); });
  hand->sync(ids({"c1", "c2"}), records(2), Json::array(), true);
  settle();
  // A failed ASSERT inside the lambda leaves only the lambda; the test goes on to the comparisons
  // at its end.
  auto tap = [&](const std::string& id) {
    auto* target = dynamic_cast<Control*>(card(id).find_child("HandCardTap", false));
    ASSERT_TRUE(target);
    ASSERT_TRUE(driver.press(*target));
  };
  tap("c2");
  hand->sync(ids({"c1", "c2"}), records(2), Json::array(), false);
  settle();
  tap("c1");
  // Whole lists are compared, so a tap that reached both signals would fail here as well.
  EXPECT_EQ(chosen, std::vector<std::string>{"c2"});
  EXPECT_EQ(inspected, std::vector<std::string>{"c1"});
}

TEST_F(DreamHandTest, ThePointerRaisesAndEnlargesTheCardUnderIt) {
  hand->sync(ids({"c1", "c2", "c3"}), records(3), Json::array(), true);
  settle();
  // Taken while the card is at rest and reused below; the point still lies on c2 after it rises by
  // 18 and grows.
  const Vec2 inside_c2 = driver.center_of(card("c2"));
  driver.hover_at(inside_c2);
  driver.frame();
  EXPECT_EQ(hand->hovered, "c2");
  settle();
  EXPECT_NEAR(card("c2").scale().x, 1.075, 0.001);
  EXPECT_NEAR(card("c2").position().y, hand->items.at("c2").base.y - 18, 0.01);
  EXPECT_EQ(card("c2").z_index(), 20);
  const int started = hand->animations_started;
  driver.hover_at(inside_c2 + Vec2(3, 3));
  driver.frame();
  EXPECT_EQ(hand->animations_started, started) << "moving within the hovered card arranges nothing";
  driver.hover_at(driver.center_of(card("c3")));
  driver.frame();
  EXPECT_EQ(hand->hovered, "c3");
  // Outside the hand, whose rect starts at (100, 100), so the hover has to be dropped.
  driver.hover_at({5, 5});
  driver.frame();
  EXPECT_EQ(hand->hovered, "");
  // With the scan paused (a modal open), the pointer changes nothing.
  hand->set_hover_scan(false);
  // The same point hovered c2 earlier, so only the paused scan can explain the lack of a change.
  driver.hover_at(inside_c2);
  driver.frame();
  EXPECT_EQ(hand->hovered, "");
}

TEST_F(DreamHandTest, AnIdWithoutARecordKeepsAnEmptyPlace) {
  hand->sync(ids({"c1", "ghost", "c2"}), records(2), Json::array(), true);
  settle();
  EXPECT_FALSE(hand->items.contains("ghost"));
  // Three places are counted although two cards are shown: left is 189.5 and c2 stands at 505.5.
  // Closing the gap would put it at 426.5.
  const float left = (840 - 145 - 158 * 2) / 2.0f;
  EXPECT_NEAR(card("c2").position().x, left + 158 * 2, 0.01);
}

}  // namespace
}  // namespace vaq::features
