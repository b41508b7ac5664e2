// Pictures of the duel page through the off-screen GL backend, in a landscape and a portrait
// window, compared with committed golden pictures (VAQ_UPDATE_GOLDEN=1 rewrites them): the lobby,
// the deck editor, the waiting room, the battle board mid-round and the finished screen. Every
// duel card of this server looks alike, so a hand dealt at random always makes the same picture;
// the room code, random by design, is shown as a fixed one, and the clock as a fixed second.
#include <gtest/gtest.h>

#include "features/duel/dream_runner.h"
#include "features/duel/tests/support/duel_world.h"
#include "ui/kit/tests/support/golden.h"

namespace vaq::features {
namespace {

using namespace vaq::engine;
using testing::duel_player;

constexpr const char* GOLDEN = "features/duel/tests/golden";

class DuelScreenshots : public ::testing::TestWithParam<Vec2> {
 protected:
  // The picture of what `p` shows, once nothing moves.
  void picture(duel_player& p, const std::string& name) {
    ASSERT_TRUE(p.settle());
    // Every card shows its picture (the art comes off the network in its own time).
    ASSERT_TRUE(p.until([&] {
      Node* view = p.shell().view("dream_view");
      return view && vaq::ui::testing::settled_picture(*view, [](const Control&) { return true; });
    }));
    if (Control* subtitle = p.named("DreamSubtitle"); subtitle && !p.room().empty())
      if (auto* label = dynamic_cast<Label*>(subtitle)) label->set_text("房间码  ABCDEFGHJK");
    p.shell().dream_received = p.shell().now() - 1.5;
    p.driver().hover_at({1, 1});
    p.rig->jump(1.0);
    p.rig->step(2);
    vaq::ui::testing::expect_matches_golden(p.driver(), GOLDEN, name + "_" + family);
  }
  std::string family;
};

TEST_P(DuelScreenshots, LobbyEditorWaitingRoomBattleAndFinishedScreen) {
  const Vec2 window = GetParam();
  family = window.x > window.y ? "landscape" : "portrait";
  auto server = testing::fresh_duel_server(true);
  duel_player host(*server, window, testing::deck_one());
  duel_player guest(*server, window, testing::deck_two());
  ASSERT_TRUE(host.open_duel());
  ASSERT_TRUE(host.until([&] { return host.shell().dream_live->status == "实时已连接"; }));
  picture(host, "lobby");

  ASSERT_TRUE(host.press("DreamTab_我的套牌"));
  ASSERT_TRUE(host.press("DreamNewDeck"));
  ASSERT_TRUE(host.press("DreamQuickSelect"));
  picture(host, "editor");
  ASSERT_TRUE(host.press("DreamSaveDeck"));
  ASSERT_TRUE(host.until([&] { return !host.shell().dream_editing; }));

  ASSERT_TRUE(host.press("DreamTab_大厅"));
  ASSERT_TRUE(host.press("DreamCreate"));
  ASSERT_TRUE(host.until([&] { return host.room().value("status", "") == "waiting" && host.named("DreamReady"); }));
  const Json deck = host.shell().cloud->dream_data["decks"][0];
  _dream_apply_preset(host.shell(), deck);
  ASSERT_TRUE(guest.open_duel());
  ASSERT_TRUE(guest.rig->run(_dream_run(guest.shell(), "join", {{"code", host.room().value("code", "")}})));
  host.shell().dream_next = 0;
  ASSERT_TRUE(host.until([&] { return host.room().value("has_guest", false); }));
  picture(host, "waiting");

  ASSERT_TRUE(guest.rig->run(_dream_run(guest.shell(), "ready", {{"cards", testing::deck_two()}})));
  ASSERT_TRUE(host.press("DreamReady"));
  ASSERT_TRUE(host.until([&] { return host.room().value("status", "") == "playing" && host.named("DreamLock"); }));
  const Json hand = host.room()["my_hand"];
  _dream_toggle(host.shell(), hand[0], false);
  _dream_toggle(host.shell(), hand[1], false);
  picture(host, "battle");

  ASSERT_TRUE(guest.rig->run(_dream_run(guest.shell(), "resign")));
  host.shell().dream_next = 0;
  ASSERT_TRUE(host.until([&] { return host.named("FinishedTitle") != nullptr; }));
  picture(host, "finished");
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, DuelScreenshots, ::testing::Values(Vec2{1280, 720}, Vec2{720, 1280}),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features
