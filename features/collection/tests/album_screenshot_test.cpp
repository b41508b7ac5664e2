// Pictures of the album page through the off-screen GL backend in a landscape and a portrait
// window: the shelves with a normal and a foil book, and the collect area of a set with two
// cards missing; compared with committed golden pictures (VAQ_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include "features/collection/tests/album_backend.h"
#include "shell/tests/support/shell_rig.h"
#include "ui/kit/tests/support/golden.h"

namespace vaq::features {
namespace {

using namespace vaq::engine;
using vaq::shell::testing::shell_rig;

class AlbumScreenshots : public ::testing::TestWithParam<Vec2> {};

TEST_P(AlbumScreenshots, ShelvesWithANormalAndAFoilBookAndTheCollectArea) {
  auto* backend = testing::album_backend();
  if (!backend) GTEST_SKIP() << "the backend service is not part of this build";
  const Vec2 window = GetParam();
  const std::string family = window.x > window.y ? "landscape" : "portrait";
  shell_rig rig(vaq::shell::testing::rig_options::on(*backend, window));
  auto& shell = rig.shell();
  ASSERT_TRUE(rig.start_signed_in());
  const auto idle = [&] { return rig.idle(); };
  const auto run = [&](Task<void> task) {
    ASSERT_TRUE(rig.step_until(idle));
    ASSERT_TRUE(rig.run(std::move(task)));
  };
  run(shell._station_claim());
  run(shell._station_open(1));
  shell._finish_station_open();
  run(shell._buy("c1"));
  run(shell._buy("c2"));
  ASSERT_TRUE(rig.step_until(idle));
  shell._go_to("记忆集卡册");
  ASSERT_TRUE(rig.step_until(idle));
  shell._ask_collect("s1", "normal");
  ASSERT_TRUE(shell.dialog->visible());
  ASSERT_TRUE(rig.step_until(idle));
  shell.dialog->ok_button()->press();
  ASSERT_TRUE(rig.step_until([&] { return idle() && !shell.dialog->visible(); }));
  ASSERT_EQ(shell.game->collection_count("s1", "normal"), 1) << shell.status();

  // A foil filing as a record would bring it: its snapshot keeps one stardust card (and no
  // background sync re-reads the record meanwhile).
  ASSERT_TRUE(rig.step_until(idle));
  shell.auto_sync_next = shell.now() + 1e6;
  Json& state = shell.game->state;
  state["foil_collections"] = 1;
  state["foil_collection_counts"] = {{"s1", 1}};
  state["foil_collection_history"] = {
      {"s1",
       {{"1", {{"number", 1}, {"set_id", "s1"}, {"name", "星屑日常"},
               {"cards", {{"c1", *shell.game->cards.find("foil:stardust:c1")}}}, {"legacy", false},
               {"collected_at", 1714523400}}}}}};
  shell.set_status("「日常 · 普通回响」已收录并陈列。");
  shell._render();
  rig.step(90);  // the page's fade-in and the card art
  vaq::ui::testing::expect_matches_golden(rig.driver(), "features/collection/tests/golden", "album_" + family + "_shelf");

  shell.album_options["mode"] = "collect";
  shell._render();
  rig.step(90);
  vaq::ui::testing::expect_matches_golden(rig.driver(), "features/collection/tests/golden", "album_" + family + "_collect");
}

INSTANTIATE_TEST_SUITE_P(Windows, AlbumScreenshots, ::testing::Values(Vec2{1920, 1080}, Vec2{900, 1600}),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features
