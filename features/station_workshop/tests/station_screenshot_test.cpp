// Pictures of the station page through the off-screen GL backend, before and after a ten-ticket
// trip, in a landscape and a portrait window, compared with committed golden pictures
// (VAQ_UPDATE_GOLDEN=1 rewrites them). The backend serves a pool of one card with no foil
// chance, so that a trip always brings back the same cards.
#include <gtest/gtest.h>

#include "services/tests/support/art_release.h"
#include "services/tests/support/backend_process.h"
#include "shell/tests/support/shell_rig.h"
#include "ui/kit/tests/support/golden.h"

namespace vaq::features {
namespace {

using namespace vaq::engine;
using vaq::services::testing::backend_process;
using vaq::shell::testing::shell_rig;

constexpr const char* GOLDEN = "features/station_workshop/tests/golden";

// A backend whose pool holds one card and whose draws are never foil.
backend_process* steady_backend() {
  if (!backend_process::available()) return nullptr;
  static backend_process* backend = [] {
    auto* made = new backend_process(vaq::services::testing::test_settings());
    const auto release = vaq::services::testing::write_art_release(made->data_dir() + "/steady-release", "steady",
                                                                    [](vaq::engine::Json& body) {
                                                                      body["catalog"]["gacha_pool"] = {{"c1", 10}};
                                                                      body["economy"]["foil_chance_ppm"] = 0;
                                                                    });
    if (made->command({"publish", release.dir}) != 0 || !made->start()) {
      delete made;
      return static_cast<backend_process*>(nullptr);
    }
    return made;
  }();
  return backend;
}

class StationScreenshots : public ::testing::TestWithParam<Vec2> {};

TEST_P(StationScreenshots, LobbyBeforeAndResultsAfterATenTicketTrip) {
  backend_process* backend = steady_backend();
  if (!backend) GTEST_SKIP() << "the backend service is not part of this build";
  const Vec2 window = GetParam();
  const std::string family =
      window == Vec2(900, 750) ? "landscape_900x750" : window.x > window.y ? "landscape" : "portrait";
  shell_rig rig(vaq::shell::testing::rig_options::on(*backend, window));
  auto& shell = rig.shell();
  ASSERT_TRUE(rig.start_signed_in());
  const auto idle = [&] { return rig.idle(); };
  ASSERT_TRUE(rig.step_until(idle));
  // A background sync may start between two steps; the handlers ignore presses meanwhile.
  while (!shell.game->station_status().value("claimed", false)) {
    ASSERT_TRUE(rig.step_until(idle));
    ASSERT_TRUE(rig.run(shell._station_claim()));
  }
  while (shell.game->station_status().value("packs", 0) < 10) {
    ASSERT_TRUE(rig.step_until(idle));
    ASSERT_TRUE(rig.run(shell._station_buy_confirmed(shell.game->pack_price())));
  }
  shell._go_to("神秘车站");
  ASSERT_TRUE(rig.step_until(idle));
  shell.set_status("车票已补充并保存。");
  rig.step(90);  // the page's fade-in and the card art
  vaq::ui::testing::expect_matches_golden(rig.driver(), GOLDEN, "station_" + family + "_lobby");

  ASSERT_TRUE(rig.step_until(idle));
  ASSERT_TRUE(rig.run(shell._station_open(10)));
  ASSERT_EQ(shell.station_tab, "结果") << shell.status();
  ASSERT_TRUE(rig.step_until([&] { return idle() && !shell.station_busy; }));
  rig.step(90);
  vaq::ui::testing::expect_matches_golden(rig.driver(), GOLDEN, "station_" + family + "_results");
}

INSTANTIATE_TEST_SUITE_P(Windows, StationScreenshots, ::testing::Values(Vec2{1920, 1080}, Vec2{900, 750}, Vec2{900, 1600}),
                         [](const auto& info) {
                           if (info.param == Vec2(900, 750)) return "NarrowLandscape";
                           return info.param.x > info.param.y ? "Landscape" : "Portrait";
                         });

}  // namespace
}  // namespace vaq::features
