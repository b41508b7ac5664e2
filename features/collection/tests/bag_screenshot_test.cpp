// Pictures of the bag through the off-screen GL backend, with five kinds held and two selected,
// in a landscape and a portrait window, compared with committed golden pictures
// (VAQ_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include "features/collection/tests/collection_rig.h"
#include "ui/kit/tests/support/golden.h"

namespace vaq::features::testing {
namespace {

class BagScreenshots : public collection_test, public ::testing::WithParamInterface<Vec2> {};

TEST_P(BagScreenshots, FiveKindsWithTwoSelected) {
  start(GetParam(), shop_view::TITLE);
  for (const char* id : {"c1", "c1", "c2", "b3", "n9", "n10"}) mint(id);
  go(bag_view::TITLE);
  shell().bag_options["selected"] = Json::array({"b3", "c1"});
  shell()._render();
  shell().set_status("定型成功，获得「站台10」一张。");
  rig->step(90);  // the page's fade-in and the card art
  const std::string family =
      GetParam() == Vec2(900, 750) ? "landscape_900x750" : GetParam().x > GetParam().y ? "landscape" : "portrait";
  vaq::ui::testing::expect_matches_golden(driver(), "features/collection/tests/golden", "bag_" + family);
}

INSTANTIATE_TEST_SUITE_P(Windows, BagScreenshots, ::testing::Values(WIDE, Vec2(900, 750), TALL),
                         [](const auto& info) {
                           if (info.param == Vec2(900, 750)) return "NarrowLandscape";
                           return info.param.x > info.param.y ? "Landscape" : "Portrait";
                         });

}  // namespace
}  // namespace vaq::features::testing
