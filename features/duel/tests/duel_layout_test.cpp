// The layout check of the duel page at every window shape of the table, screen by screen as one
// player meets them: the lobby, the deck editor, the waiting room with a guest seated, the battle
// board with two cards chosen, and the finished screen.
#include <gtest/gtest.h>

#include "features/duel/dream_runner.h"
#include "features/duel/dream_view.h"
#include "features/duel/tests/support/duel_world.h"
#include "shell/tests/support/layout_check.h"

namespace vaq::features {
namespace {

using namespace vaq::engine;
using testing::duel_player;
using vaq::shell::testing::holds_at_every_shape;
using vaq::shell::testing::shape_options;
using vaq::shell::testing::window_shape;

// No card of the battle board's hands is still moving into its place.
bool hands_at_rest(duel_player& p) {
  auto* view = dynamic_cast<dream_view*>(p.shell().view("dream_view"));
  if (!view) return false;
  for (const dream_hand* hand : {view->own_hand, view->other_hand})
    if (hand)
      for (const auto& [id, e] : hand->items)
        if (e.motion && e.motion->is_running()) return false;
  return true;
}

// Each shape once the screen that `shown` names stands and nothing of the duel is running.
shape_options on_screen(duel_player& p, const std::string& shown) {
  shape_options options;
  options.before_check = [&p, shown](vaq::shell::testing::shell_rig&, const window_shape& shape) -> const Node* {
    EXPECT_TRUE(p.until([&] { return p.idle() && p.named(shown) != nullptr && hands_at_rest(p); }))
        << shown << " at " << shape.name;
    EXPECT_TRUE(p.settle());
    return nullptr;
  };
  return options;
}

TEST(DuelLayout, EveryScreenHoldsAtEveryWindowShape) {
  auto server = testing::fresh_duel_server(false);
  duel_player host(*server, {1280, 720}, testing::deck_one());
  duel_player guest(*server, {720, 1280}, testing::deck_two());
  const std::string duel = vaq::shell::titles::DUEL;
  ASSERT_TRUE(host.open_duel());
  EXPECT_TRUE(holds_at_every_shape(*host.rig, duel, on_screen(host, "DreamCreate")));

  ASSERT_TRUE(host.press("DreamTab_我的套牌"));
  ASSERT_TRUE(host.press("DreamNewDeck"));
  ASSERT_TRUE(host.press("DreamQuickSelect"));
  EXPECT_TRUE(holds_at_every_shape(*host.rig, duel, on_screen(host, "DeckName")));
  ASSERT_TRUE(host.press("DreamSaveDeck"));
  ASSERT_TRUE(host.until([&] { return !host.shell().dream_editing; }));

  ASSERT_TRUE(host.press("DreamTab_大厅"));
  ASSERT_TRUE(host.press("DreamCreate"));
  ASSERT_TRUE(host.until([&] { return host.room().value("status", "") == "waiting" && host.named("DreamReady"); }));
  ASSERT_TRUE(guest.open_duel());
  ASSERT_TRUE(guest.rig->run(_dream_run(guest.shell(), "join", {{"code", host.room().value("code", "")}})));
  host.shell().dream_next = 0;
  ASSERT_TRUE(host.until([&] { return host.room().value("has_guest", false); }));
  _dream_apply_preset(host.shell(), host.shell().cloud->dream_data["decks"][0]);
  EXPECT_TRUE(holds_at_every_shape(*host.rig, duel, on_screen(host, "DreamReady")));

  ASSERT_TRUE(guest.rig->run(_dream_run(guest.shell(), "ready", {{"cards", testing::deck_two()}})));
  ASSERT_TRUE(host.press("DreamReady"));
  ASSERT_TRUE(host.until([&] { return host.room().value("status", "") == "playing" && host.named("DreamLock"); }));
  const Json hand = host.room()["my_hand"];
  _dream_toggle(host.shell(), hand[0], false);
  _dream_toggle(host.shell(), hand[1], false);
  EXPECT_TRUE(holds_at_every_shape(*host.rig, duel, on_screen(host, "DreamLock")));

  ASSERT_TRUE(guest.rig->run(_dream_run(guest.shell(), "resign")));
  host.shell().dream_next = 0;
  ASSERT_TRUE(host.until([&] { return host.named("FinishedTitle") != nullptr; }));
  EXPECT_TRUE(holds_at_every_shape(*host.rig, duel, on_screen(host, "FinishedTitle")));
}

}  // namespace
}  // namespace vaq::features
