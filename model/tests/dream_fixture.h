/*
 * Builds a fixed catalogue, its card index, two players and two decks in memory, then walks the
 * real room steps to hand a test a seated or a playing room. The constructor fills `catalog` first
 * and derives `cards` from it, and `content()` bundles both with the other rule data.
 * `playing_room` starts from `seated_room`, so rooms from either share the same id, seats and
 * early times. Rooms come back by value, so a test can change its own without touching the world.
 */
#pragma once
// A small duel world: three album sets (1: m1…m8, 2: s1…s8, 3: n1…n6, in that story order), their
// foil variants in two patterns, an item card in no set, two players and their decks.

#include <gtest/gtest.h>

#include <string>

#include "model/card_index.h"
#include "model/dream_room.h"
#include "model/foil_patterns.h"
#include "model/rng.h"
#include "model/rule_content.h"

namespace vaq::model::testing {

struct DreamWorld {
  Json catalog = Json::object();
  CardIndex cards;
  Json economy = Json::object();
  Json station = Json::object();
  Json pool = Json::array();
  FoilPatterns foils = FoilPatterns::from_json(
      Json::array({{{"id", "rainbow"}, {"name", "虹彩"}}, {{"id", "stardust"}, {"name", "星屑"}}}));

  dream_rules::Player alice{"user-alice", "爱丽丝", "晨雾", "https://art/alice.png"};
  dream_rules::Player bob{"user-bob", "鲍勃", "", ""};
  // A fixed clock keeps deadlines exact: steps run at small offsets from it and tests compare with
  // the sums.
  static constexpr std::int64_t NOW = 1'798'718'400;

  DreamWorld() {
    Json list = Json::array();
    Json sets = Json::array();
    // Values rise by `step` from `base`, with i starting at 1, so n4 is worth 20 + 5 * 4 = 40.
    auto add_set = [&](const std::string& set, const std::string& prefix, int count, int base,
                       int step) {
      Json members = Json::array();
      for (int i = 1; i <= count; ++i) {
        std::string id = prefix + std::to_string(i);
        list.push_back(Json{{"id", id},
                            {"name", "梦" + id},
                            {"value", base + step * i},
                            {"set_id", set},
                            {"artwork", "https://art/" + id + ".png"},
                            {"description", "第" + std::to_string(i) + "张"}});
        members.push_back(id);
      }
      sets.push_back(Json{{"id", set}, {"name", "套" + set}, {"cards", members}, {"reward", 100}});
    };
    add_set("1", "m", 8, 0, 10);  // m1 10 … m8 80
    add_set("2", "s", 8, 5, 10);  // s1 15 … s8 85
    add_set("3", "n", 6, 20, 5);  // n1 25 … n6 50
    list.push_back(Json{{"id", "gear"},
                        {"name", "齿轮"},
                        {"value", 30},
                        {"set_id", "items"},
                        {"item_effect", {{"kind", "speed"}, {"amount", 600}}}});
    catalog = Json{{"cards", list}, {"sets", sets}};
    // Expansion must come before the index is filled: the decks name foil ids such as `foil:m1`,
    // which the list built above does not hold, and `every_id` reads the index.
    foils.expand(catalog);
    for (const auto& card : catalog["cards"]) cards.put(card["id"].get<std::string>(), card);
  }

  RuleContent content() const { return RuleContent{catalog, cards, economy, station, pool, foils}; }

  Json every_id() const {
    Json ids = Json::array();
    for (const auto& entry : cards) ids.push_back(entry.id);
    return ids;
  }

  static Json ids(std::initializer_list<const char*> list) {
    Json out = Json::array();
    for (const char* id : list) out.push_back(id);
    return out;
  }
  static Json deck_a() {
    // Fifteen cards: eight m, six s and one foil. deck_b holds m2 and s2 to s6 as well, so an id
    // alone does not tell whose card it is.
    return ids({"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "s1", "s2", "s3", "s4", "s5", "s6",
                "foil:stardust:s7"});
  }
  static Json deck_b() {
    return ids({"s2", "s3", "s4", "s5", "s6", "s7", "s8", "n1", "n2", "n3", "n4", "n5", "n6",
                "foil:m1", "m2"});
  }

  // A room with both seated, neither ready.
  Json seated_room() const {
    // The creator holds seat a. The guest joins a second later, which makes NOW + 1 the room's
    // last change. EXPECT is used because ASSERT needs a function that returns void.
    auto created = dream_rules::create("room-1", "ABCDEFGHJK", alice, "collection", NOW);
    EXPECT_TRUE(created.ok()) << created.error;
    auto joined = dream_rules::join(created.room, bob, NOW + 1);
    EXPECT_TRUE(joined.ok()) << joined.error;
    return joined.room;
  }

  // A room whose duel has just started, dealt by `rng`.
  Json playing_room(Rng& rng) const {
    Json room = seated_room();
    auto a = dream_rules::ready(room, alice.user, deck_a(), every_id(), content(), rng, NOW + 2);
    EXPECT_TRUE(a.ok()) << a.error;
    // Works on the room the first ready returned. This second ready deals, so the first deadline
    // counts from NOW + 3.
    auto b = dream_rules::ready(a.room, bob.user, deck_b(), every_id(), content(), rng, NOW + 3);
    EXPECT_TRUE(b.ok()) << b.error;
    return b.room;
  }

  // The reference points into `room`, which must outlive it.
  static const Json& seat(const Json& room, const char* letter) { return room["seats"][letter]; }
  static Json first_three(const Json& room, const char* letter) {
    const Json& hand = seat(room, letter)["hand"];
    return Json::array({hand[0], hand[1], hand[2]});
  }
};

}  // namespace vaq::model::testing
