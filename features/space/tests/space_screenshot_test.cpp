// Pictures of the space pages through the off-screen GL backend, in a landscape and a portrait
// window, compared with committed golden pictures (VAQ_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include "features/space/ranking_runner.h"
#include "features/space/tests/support/space_world.h"
#include "ui/kit/tests/support/golden.h"

namespace vaq::features::testing {
namespace {

constexpr const char* GOLDEN = "features/space/tests/golden";

std::string family(Vec2 window) { return window.x > window.y ? "landscape" : "portrait"; }

// Nothing fades any more.
bool settled_picture(vaq::engine::Node& node) {
  if (auto* control = dynamic_cast<vaq::engine::Control*>(&node)) {
    if (!control->visible()) return true;
    if (control->modulate().a < 0.999f && control->modulate().a > 0.3f) return false;
  }
  for (const auto& child : node.children())
    if (!settled_picture(*child)) return false;
  return true;
}

class SpaceScreenshots : public ::testing::TestWithParam<Vec2> {};

TEST_P(SpaceScreenshots, TheCoinsBoardWithItsPodiumListAndOwnRow) {
  auto server = space_server();
  std::vector<std::unique_ptr<vaq::server::testing::GameSession>> crowd;
  const std::int64_t coins[] = {128000, 64000, 64000, 9000, 4200, 4200, 1500, 800};
  for (std::int64_t c : coins) {
    crowd.push_back(std::make_unique<vaq::server::testing::GameSession>(*server));
    ASSERT_EQ(crowd.back()->sync().status, 200);
    write_score(*server, crowd.back()->account.user_id, {c});
  }
  space_player viewer(*server, GetParam());
  write_score(*server, viewer.user_id(), {3000});  // not tied: tied rows stand in user-id order
  ASSERT_TRUE(viewer.settle());
  _ranking_open(viewer.shell(), "coins");
  ASSERT_TRUE(viewer.until([&] { return viewer.idle() && viewer.named("RankMine") && !viewer.shell().ranking_data.empty(); }));
  viewer.shell().set_status("");
  ASSERT_TRUE(viewer.until([&] { return settled_picture(*viewer.shell().view("ranking_view")); }));
  vaq::ui::testing::expect_matches_golden(viewer.driver(), GOLDEN, "ranking_" + family(GetParam()) + "_coins");
}

INSTANTIATE_TEST_SUITE_P(Windows, SpaceScreenshots, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
