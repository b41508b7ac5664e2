// Pictures of the name pages through the off-screen GL backend, in a landscape and a portrait
// window: the names held, lock fusion with three materials and a lock, and the auction hall with
// another player's two auctions, compared with committed golden pictures (VAQ_UPDATE_GOLDEN=1
// rewrites them). The rig's one-character pool makes every name the same from run to run (so
// none is worn here: wearing goes by the text, and every name would read as worn).
#include <gtest/gtest.h>

#include "features/echo/tests/names_screenshots.h"

namespace vaq::features::testing {
namespace {

class EchoScreenshots : public NamesScreenshots {
 protected:
  void shoot(names_player& p, const std::string& status, const std::string& shot) {
    NamesScreenshots::shoot(p, status, "echo", shot);
  }
};

TEST_P(EchoScreenshots, NamesHeldFusionAndTheAuctionHall) {
  names_player seller(GetParam());
  ASSERT_TRUE(seller.ok) << "the backend service is part of this build";
  seller.trade_level();
  seller.go(echo_hub::TITLE);
  ASSERT_EQ(seller.echo("claim"), "");
  ASSERT_EQ(seller.echo("draw_ten"), "");
  const Json owned = seller.echo_data()["owned"];
  ASSERT_EQ(seller.echo("star", vaq::shell::fields("id", owned[1]["id"], "starred", true)), "");

  seller.shell().echo_tab = "持有";
  seller.shell()._render();
  shoot(seller, "回响名与资产已同步。", "owned");

  seller.shell().echo_tab = "合成";
  for (int i = 3; i < 6; ++i) echo_select(seller.shell(), owned[i]["id"]);
  seller.names_ui_lock(1, "月");
  shoot(seller, "星标收藏已更新。", "fusion");

  ASSERT_EQ(seller.auction("browse"), "");
  for (int i = 6; i < 8; ++i)
    ASSERT_EQ(seller.auction("publish", vaq::shell::fields("echo_id", owned[i]["id"], "price", 100 + 20 * i)), "");
  names_player buyer(GetParam());
  ASSERT_TRUE(buyer.ok);
  buyer.go(name_paper::AUCTION_TITLE);
  ASSERT_EQ(buyer.auction_data()["listings"].size(), 2u);
  shoot(buyer, "拍卖与资产已同步。", "hall");
}

INSTANTIATE_TEST_SUITE_P(Windows, EchoScreenshots, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
