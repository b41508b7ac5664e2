// Pictures of the market page through the off-screen GL backend, in a landscape and a portrait
// window: the shelf with three listings of another player, and the check dialog of one of them,
// compared with committed golden pictures (VAQ_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include "features/trade/tests/market_rig.h"
#include "ui/kit/tests/support/golden.h"

namespace vaq::features::testing {
namespace {

constexpr const char* GOLDEN = "features/trade/tests/golden";

using vaq::ui::testing::settled_picture;

class MarketScreenshots : public market_test, public ::testing::WithParamInterface<Vec2> {};

TEST_P(MarketScreenshots, TheShelfAndAListingsCheckDialog) {
  const std::string family = GetParam().x > GetParam().y ? "landscape" : "portrait";
  player& seller = join(GetParam());
  seller.mint("c1", 2);
  seller.mint("c2");
  ASSERT_EQ(seller.market("browse"), "");
  for (const auto& [card, quantity, price] : {std::tuple{"c2", 1, 12}, std::tuple{"c1", 2, 199}}) {
    Json args = {{"card_id", card}, {"quantity", quantity}, {"price", price}, {"pricing_mode", "unit"}};
    ASSERT_EQ(seller.market("list", args), "");
  }
  player& buyer = join(GetParam());
  buyer.open();
  ASSERT_EQ(buyer.tiles().size(), 2u);
  buyer.shell().set_status("集市与资产已同步。");
  ASSERT_TRUE(buyer.rig->step_until([&] { return settled_picture(*buyer.view()); }));
  vaq::ui::testing::expect_matches_golden(buyer.driver(), GOLDEN, "market_" + family + "_shelf");

  buyer.press_tile(0);
  ASSERT_TRUE(buyer.rig->step_until([&] { return settled_picture(*buyer.view()); }));
  vaq::ui::testing::expect_matches_golden(buyer.driver(), GOLDEN, "market_" + family + "_dialog");
}

INSTANTIATE_TEST_SUITE_P(Windows, MarketScreenshots, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
