// Pictures of the mint shop through the off-screen GL backend after one mint, in a landscape and
// a portrait window, compared with committed golden pictures (VAQ_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include "features/collection/tests/collection_rig.h"
#include "ui/kit/tests/support/golden.h"

namespace vaq::features::testing {
namespace {

class ShopScreenshots : public collection_test, public ::testing::WithParamInterface<Vec2> {};

TEST_P(ShopScreenshots, TheFirstSetAfterOneMint) {
  start(GetParam(), shop_view::TITLE);
  mint("b3");
  shell()._render();
  rig->step(90);
  const std::string family =
      GetParam() == Vec2(900, 750) ? "landscape_900x750" : GetParam().x > GetParam().y ? "landscape" : "portrait";
  vaq::ui::testing::expect_matches_golden(driver(), "features/collection/tests/golden", "shop_" + family);
}

INSTANTIATE_TEST_SUITE_P(Windows, ShopScreenshots, ::testing::Values(WIDE, Vec2(900, 750), TALL),
                         [](const auto& info) {
                           if (info.param == Vec2(900, 750)) return "NarrowLandscape";
                           return info.param.x > info.param.y ? "Landscape" : "Portrait";
                         });

}  // namespace
}  // namespace vaq::features::testing
