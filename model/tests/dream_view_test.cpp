/*
 * Checks what view_for hands a player for a waiting, a playing and a finished room, and the short
 * rows built by lobby_row and recent_row. The room states come from the room operations themselves
 * (create, ready, pick, resign), whose result carries the next room. The room passed in keeps its
 * old state, so a test can view the same match before and after a step. Secrecy is tested on the
 * finished record, by collecting every text in it and comparing that with the ids the player may
 * know.
 */
#include "model/dream_view.h"

#include <gtest/gtest.h>

#include <set>

#include "model/dream_room.h"
#include "model/tests/dream_fixture.h"

namespace vaq::model {
namespace {

using testing::DreamWorld;
using namespace dream_rules;

constexpr std::int64_t NOW = DreamWorld::NOW;

// Every text of a record, keys included.
void collect_texts(const Json& value, std::set<std::string>& into) {
  // Keys count because the view's cards are keyed by id, so an id could show up there without ever
  // being a value. For {"m1": {"value": 10}} the set receives m1 and value; numbers, booleans and
  // null add nothing.
  if (value.is_string()) into.insert(value.get<std::string>());
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      into.insert(key);
      collect_texts(member, into);
    }
  }
  if (value.is_array()) {
    for (const auto& member : value) collect_texts(member, into);
  }
}

TEST(DreamView, AWaitingRoomShowsSeatsReadinessAndTheUsableCards) {
  DreamWorld world;
  Rng rng(1);
  Json eligible = world.every_id();
  Json alone = create("room-1", "ABCDEFGHJK", world.alice, "collection", NOW).room;
  Json view = view_for(alone, "user-alice", eligible, world.cards);
  EXPECT_EQ(view["seat"], "a");
  EXPECT_FALSE(view["has_guest"].get<bool>());
  EXPECT_FALSE(view["b_ready"].get<bool>());
  // An empty seat has no name key at all, while the seated guest further down has a b_echo that is
  // there but empty.
  EXPECT_FALSE(view.contains("b_name"));
  EXPECT_EQ(view["a_avatar_url"], "https://art/alice.png");

  // Only the host gets ready here, which must leave the room waiting.
  Json room = ready(world.seated_room(), "user-alice", DreamWorld::deck_a(), eligible,
                    world.content(), rng, NOW)
                  .room;
  view = view_for(room, "user-alice", eligible, world.cards);
  EXPECT_EQ(view["status"], "waiting");
  EXPECT_TRUE(view["a_ready"].get<bool>());
  EXPECT_FALSE(view["b_ready"].get<bool>());
  EXPECT_TRUE(view["has_guest"].get<bool>());
  EXPECT_EQ(view["b_name"], "鲍勃");
  EXPECT_EQ(view["b_echo"], "");
  EXPECT_EQ(view["my_deck"], DreamWorld::deck_a());
  EXPECT_EQ(view["eligible"].size(), eligible.size());
  // The entry is compared whole, so it may hold nothing but the id; the card's details are looked
  // up in cards.
  EXPECT_EQ(view["eligible"][0], (Json{{"id", eligible[0]}}));
  EXPECT_EQ(view["cards"].size(), eligible.size());
  // Indexing a mutable Json with a missing key yields null, so this accepts an absent pick as well
  // as a null one. Where absence itself matters, contains is used.
  EXPECT_TRUE(view["my_pick"].is_null());
  EXPECT_TRUE(view["deadline"].is_null());
  EXPECT_EQ(view["round"], 1);
  EXPECT_EQ(view["wins"], (Json{{"a", 0}, {"b", 0}}));
  EXPECT_FALSE(view.contains("winner"));
  // The guest sees the host's readiness, not the host's deck.
  Json guest = view_for(room, "user-bob", eligible, world.cards);
  EXPECT_EQ(guest["seat"], "b");
  EXPECT_EQ(guest["my_deck"], Json::array());
  EXPECT_TRUE(guest["a_ready"].get<bool>());

  // A user without a seat gets null instead of a reduced view, and an empty user id is treated the
  // same way.
  EXPECT_TRUE(view_for(room, "user-carol", eligible, world.cards).is_null());
  EXPECT_TRUE(view_for(room, "", eligible, world.cards).is_null());
}

TEST(DreamView, ThePickStaysSecretUntilTheRoundSettles) {
  DreamWorld world;
  Rng rng(2);
  Json eligible = world.every_id();
  Json room = world.playing_room(rng);
  Json a_cards = DreamWorld::first_three(room, "a");
  Json locked = pick(room, "user-alice", 1, a_cards, NOW + 10).room;

  Json before = view_for(room, "user-bob", eligible, world.cards);
  Json after = view_for(locked, "user-bob", eligible, world.cards);
  EXPECT_FALSE(before["other_locked"].get<bool>());
  EXPECT_TRUE(after["other_locked"].get<bool>());
  // Overwriting the one field that may differ turns the next comparison into a check of the whole
  // remaining view.
  after["other_locked"] = false;
  EXPECT_EQ(after, before);  // nothing else tells the lock, let alone the cards
  EXPECT_EQ(after["other_hand"], room["seats"]["a"]["hand"]);
  EXPECT_EQ(view_for(locked, "user-alice", eligible, world.cards)["my_pick"], a_cards);

  // Neither the other deck nor a pile shows: only ids of the hands and of settled rounds appear.
  std::set<std::string> shown;
  collect_texts(after, shown);
  std::set<std::string> allowed;
  for (const char* key : {"deck", "hand"}) collect_texts(room["seats"]["b"][key], allowed);
  collect_texts(room["seats"]["a"]["hand"], allowed);
  // The loop runs over a copy, so the base ids it adds are not visited in turn.
  for (const auto& id : std::set<std::string>(allowed))
    allowed.insert(world.foils.base_id(id));  // in foil records
  // Bob may own a card that also lies in Alice's pile, so only pile ids outside the allowed set
  // would prove a leak.
  for (const auto& id : room["seats"]["a"]["pile"]) {
    if (!allowed.contains(id.get<std::string>())) {
      EXPECT_FALSE(shown.contains(id.get<std::string>())) << id;
    }
  }
  EXPECT_EQ(after["eligible"], Json::array());  // decks are chosen; the battle needs no list
  for (const char* hand : {"my_hand", "other_hand"}) {
    for (const auto& id : after[hand]) {
      EXPECT_TRUE(after["cards"].contains(id.get<std::string>())) << id;
    }
  }
  EXPECT_EQ(after["deadline"], room["deadline"]);

  // Once settled, both picks are in the history for both players.
  Json settled = pick(locked, "user-bob", 1, DreamWorld::first_three(room, "b"), NOW + 11).room;
  Json report = view_for(settled, "user-bob", eligible, world.cards);
  EXPECT_EQ(report["history"][0]["a"]["cards"], a_cards);
  for (const auto& id : a_cards) EXPECT_TRUE(report["cards"].contains(id.get<std::string>()));
  EXPECT_TRUE(report["my_pick"].is_null());
  EXPECT_FALSE(report["other_locked"].get<bool>());
}

TEST(DreamView, AFinishedRoomTellsWinnerAndReason) {
  DreamWorld world;
  Rng rng(3);
  // Bob sits in seat b, so his resignation makes a the winner, and the view is asked for by the
  // loser.
  Json room = resign(world.playing_room(rng), "user-bob", NOW + 5).room;
  Json view = view_for(room, "user-bob", world.every_id(), world.cards);
  EXPECT_EQ(view["status"], "finished");
  EXPECT_EQ(view["winner"], "a");
  EXPECT_EQ(view["reason"], "resigned");
  EXPECT_TRUE(view["deadline"].is_null());
  EXPECT_FALSE(view.contains("reward"));
}

TEST(DreamView, LobbyAndRecentRows) {
  DreamWorld world;
  Json alone = create("room-1", "ABCDEFGHJK", world.alice, "collection", NOW).room;
  // Comparing whole records also fixes what is left out: the lobby row has no room id, and the
  // recent row holds only id and code.
  EXPECT_EQ(lobby_row(alone), (Json{{"code", "ABCDEFGHJK"},
                                    {"status", "waiting"},
                                    {"full", false},
                                    {"players", 1},
                                    {"host_name", "爱丽丝"},
                                    {"host_echo", "晨雾"},
                                    {"host_avatar_url", "https://art/alice.png"}}));
  Json row = lobby_row(world.seated_room());
  EXPECT_TRUE(row["full"].get<bool>());
  EXPECT_EQ(row["players"], 2);
  EXPECT_EQ(recent_row(alone), (Json{{"id", "room-1"}, {"code", "ABCDEFGHJK"}}));
}

}  // namespace
}  // namespace vaq::model
