// Pictures of the auction page's detail side through the off-screen GL backend, in a landscape and
// a portrait window: another player's auction chosen, with its bid field and escrow line, and the
// publish tab with a name chosen, compared with committed golden pictures (VAQ_UPDATE_GOLDEN=1
// rewrites them). The rig's one-character pool keeps every name the same from run to run.
#include <gtest/gtest.h>

#include "features/echo/tests/names_screenshots.h"

namespace vaq::features::testing {
namespace {

class AuctionScreenshots : public NamesScreenshots {
 protected:
  void shoot(names_player& p, const std::string& status, const std::string& shot) {
    NamesScreenshots::shoot(p, status, "auction", shot);
  }
};

TEST_P(AuctionScreenshots, AnotherPlayersAuctionWithTheBidFieldAndThePublishTab) {
  names_player seller(GetParam()), buyer(GetParam());
  ASSERT_TRUE(seller.ok && buyer.ok) << "the backend service is part of this build";
  seller.trade_level();
  buyer.trade_level();
  seller.go(echo_hub::TITLE);
  ASSERT_EQ(seller.echo("claim"), "");
  ASSERT_EQ(seller.echo("draw_ten"), "");
  const Json owned = seller.echo_data()["owned"];
  ASSERT_EQ(seller.auction("browse"), "");
  ASSERT_EQ(seller.auction("publish", vaq::shell::fields("echo_id", owned[0]["id"], "price", 120)), "");
  const Json lot = seller.auction_data()["mine"][0];

  buyer.go(name_paper::AUCTION_TITLE);
  buyer.press("AuctionRow_" + std::to_string(lot["id"].get<std::int64_t>()));
  buyer.settle();
  ASSERT_NE(buyer.named("LotBidAmount"), nullptr);
  shoot(buyer, "拍卖与资产已同步。", "detail");

  seller.go(name_paper::AUCTION_TITLE);
  auction_tab(seller.shell(), "发起拍卖");
  seller.settle();
  seller.press("PublishRow_" + owned[1]["id"].get<std::string>());
  seller.settle();
  ASSERT_NE(seller.named("PublishConfirm"), nullptr);
  shoot(seller, "拍卖与资产已同步。", "publish");
}

INSTANTIATE_TEST_SUITE_P(Windows, AuctionScreenshots, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
