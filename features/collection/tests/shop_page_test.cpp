// The mint shop in the real shell against the real backend: the offered sets and pages, minting
// at the shown price, the refusal when coins are short, the busy rules of a foreground request
// and of a background sync, the remembered set and the rules sheet, in both window shapes.
#include <gtest/gtest.h>

#include "engine/gui/option_button.h"
#include "shell/selection_memory.h"
#include "features/collection/tests/collection_rig.h"

namespace vaq::features::testing {
namespace {

// Each test runs once per window shape on a freshly started shell, since SetUp() signs in and
// opens the shop before the body begins. A test then presses controls by name and compares what
// the page shows with the shell's own fields, such as the set id, the page index and the coins.
// Where a test writes those fields or the game data directly, it has to step the rig, and
// sometimes render, before reading controls again. The foil suite starts the shell itself because
// it needs a different backend mode.
class ShopPage : public collection_test, public ::testing::WithParamInterface<Vec2> {
 protected:
  void SetUp() override { start(GetParam(), shop_view::TITLE); }
  // The cast result is dereferenced unchecked, so call this only while the shop view exists.
  shop_view& view() { return *dynamic_cast<shop_view*>(shell().view("shop_view")); }
  // Probes a fixed list of ids for a buy button. The result follows the order of this list, not
  // the position on screen, and a card id missing from the list goes unnoticed.
  std::vector<std::string> shown_offers() {
    std::vector<std::string> ids;
    for (const char* id : {"c1", "c2", "b1", "b2", "b3", "b4", "b5", "n9", "n10"})
      if (named(std::string("ShopBuy ") + id)) ids.push_back(id);
    return ids;
  }
};

// A fresh player holds 200 coins. Seven cards are priced in this set, so at six a page there are
// two pages, and minting c1 for 10 leaves 190.
TEST_P(ShopPage, OpensOnTheFirstOfferedSetWithSixOffersAPageAndMintsAtTheShownPrice) {
  EXPECT_EQ(shell().shop_set_id, "s1") << "the default set \"0\" has no priced cards";
  EXPECT_EQ(text("ShopSetName"), "日常");
  EXPECT_EQ(text("ShopPageCount"), "1 / 2");
  EXPECT_EQ(shown_offers(), (std::vector<std::string>{"c1", "c2", "b1", "b2", "b3", "b4"})) << "price-table order";
  EXPECT_EQ(text("ShopBuy c1"), "定型 · 10 碎片");
  EXPECT_EQ(text("ShopHeld c1"), "晨光 · 持有 0 张");
  EXPECT_FALSE(enabled("ShopPrevPage"));
  EXPECT_TRUE(enabled("ShopNextPage"));
  if (GetParam().y > GetParam().x) EXPECT_EQ(text("ShopCoins"), "记忆碎片 200");

  {
    // Held in flight: on a busy machine the loopback reply could end the mint within the press.
    settle();
    // The hold is limited to this block, because the settle() after it needs the reply to arrive.
    paused_backend held(*collection_backend());
    ASSERT_TRUE(held.paused());
    press("ShopBuy c1");
    ASSERT_TRUE(shell().cloud_busy) << shell().status() << " coins " << coins();
    rig->step();
    // If the page had changed, shown_offers() would be empty and the loop below would pass without
    // checking a single button.
    ASSERT_EQ(shell().page, "定型屋");
    for (const std::string& id : shown_offers())
      EXPECT_FALSE(enabled("ShopBuy " + id)) << id << " while the mint runs, on the same page";
  }
  settle();
  EXPECT_EQ(shell().status(), "定型成功，获得「晨光」一张。");
  EXPECT_EQ(coins(), 190);
  EXPECT_EQ(shell().game->count_card("c1"), 1);
  EXPECT_EQ(text("ShopHeld c1"), "晨光 · 持有 1 张");
  EXPECT_EQ(text("ShopStatus"), "定型成功，获得「晨光」一张。");

  // Seven offers: the second page holds the seventh alone.
  press("ShopNextPage");
  settle();
  EXPECT_EQ(shell().shop_page_index, 1);
  EXPECT_EQ(text("ShopPageCount"), "2 / 2");
  EXPECT_EQ(shown_offers(), (std::vector<std::string>{"b5"}));
  EXPECT_FALSE(enabled("ShopNextPage"));
  EXPECT_FLOAT_EQ(named("ShopNextPage")->modulate().a, 0.25f) << "a disabled page button is faded";
  EXPECT_FLOAT_EQ(named("ShopPrevPage")->modulate().a, 1.0f);
}

// The coins go 200, 24, 12, 0, so one run covers a price below, equal to and above the balance.
// The refused request at the end uses run(), because mint() asserts a success message.
TEST_P(ShopPage, CoinsExactlyAtAPriceEnableThatButtonAndAShortMintIsRefusedUnchanged) {
  mint("b5", 11);  // 200 − 11 × 16 = 24
  mint("c2");      // 12 left, exactly the price of c2
  ASSERT_EQ(coins(), 12);
  rig->step();
  EXPECT_TRUE(enabled("ShopBuy c2")) << "coins equal to the price";
  EXPECT_TRUE(enabled("ShopBuy c1"));
  EXPECT_FALSE(enabled("ShopBuy b2")) << "13 is more than 12";
  EXPECT_EQ(named("ShopBuy b2")->tooltip_text(), "记忆碎片不足");
  EXPECT_EQ(named("ShopBuy c2")->tooltip_text(), "定型后自动存入随身记忆");
  mint("c2");
  ASSERT_EQ(coins(), 0);
  rig->step();
  EXPECT_FALSE(enabled("ShopBuy c1"));

  // The handler asked anyway (a stale page): the backend refuses and nothing changes.
  run(shell()._buy("c1"));
  EXPECT_EQ(shell().status(), "金币不足，需要 10 金币。");
  EXPECT_EQ(coins(), 0);
  EXPECT_EQ(shell().game->count_card("c1"), 0);
  EXPECT_EQ(shell().find_child("RewardNotice", false), nullptr) << "no notice after a failed mint";
}

// The two flags are set by hand instead of through real requests. cloud_busy alone means a
// foreground request; with background_sync also set, just minting is held.
TEST_P(ShopPage, ABackgroundSyncKeepsPagingButHoldsMintingWhileAForegroundRequestHoldsBoth) {
  // Lets requests already under way finish first, so they cannot change the flags the test is
  // about to set.
  settle();
  shell().cloud_busy = true;
  shell().background_sync = true;
  rig->step();
  EXPECT_FALSE(enabled("ShopBuy c1"));
  EXPECT_TRUE(enabled("ShopNextPage"));
  EXPECT_TRUE(enabled("ShopSetChoice"));
  // press() would first wait for idle(), and the busy flag is set here on purpose, so the control
  // is pressed directly.
  ASSERT_TRUE(press_on_screen(*named("ShopNextPage")));
  rig->step();
  EXPECT_EQ(shell().shop_page_index, 1) << "a page turn works during a background sync";
  EXPECT_FALSE(enabled("ShopBuy b5"));

  shell().background_sync = false;  // a request of the player's own
  rig->step();
  // The page index is 1, so this button would be enabled if the foreground request did not hold
  // it.
  EXPECT_FALSE(enabled("ShopPrevPage"));
  EXPECT_FALSE(enabled("ShopSetChoice"));
  EXPECT_FLOAT_EQ(named("ShopPrevPage")->modulate().a, 0.25f);
  shell().cloud_busy = false;
  rig->step();
  EXPECT_TRUE(enabled("ShopPrevPage"));
  // Also shows that b5 was on the page all along: enabled() returns false for a missing control
  // too.
  EXPECT_TRUE(enabled("ShopBuy b5"));
}

TEST_P(ShopPage, TheSetChoiceOpensASetOnItsFirstPageAndIsRememberedForTheNextVisit) {
  // Starts from the second page, so that index 0 after the choice proves a reset.
  press("ShopNextPage");
  settle();
  auto* choice = dynamic_cast<OptionButton*>(named("ShopSetChoice"));
  ASSERT_NE(choice, nullptr);
  ASSERT_EQ(choice->item_count(), 2) << "only sets with priced cards";
  ASSERT_TRUE(choose_set(*choice, "远行"));
  settle();
  EXPECT_EQ(shell().shop_set_id, "s2");
  EXPECT_EQ(shell().shop_page_index, 0);
  EXPECT_EQ(text("ShopSetName"), "远行");
  EXPECT_EQ(shown_offers(), (std::vector<std::string>{"n9", "n10"}));
  EXPECT_EQ(text("ShopPageCount"), "1 / 1");

  go("主页");
  // Overwrites the id in memory, so that s2 can come back just from the remembered choice.
  shell().shop_set_id = "s1";
  go("定型屋");
  rig->step(3);
  settle();
  EXPECT_EQ(shell().shop_set_id, "s2") << "the device's last choice is applied again";

  go("主页");
  // Without this the remembered s2 would be applied again and hide the fallback to the first set.
  vaq::shell::selection_memory::forget_prefix("shop_view/");
  shell().shop_set_id = "gone";
  go("定型屋");
  EXPECT_EQ(shell().shop_set_id, "s1") << "a set that is not offered falls back to the first";
}

TEST_P(ShopPage, TheRulesSheetAndTheCardDetailOnlyTheDetailHoldsBackgroundRenders) {
  press("ShopRules");
  rig->step();
  EXPECT_NE(driver().by_text("每次定型 1 张，自动存入随身记忆；同一卡牌可重复定型。"), nullptr);
  EXPECT_NE(driver().by_text("定型消耗记忆碎片；卡面面额为分解时可获得的记忆碎片数量。"), nullptr);
  EXPECT_FALSE(shell()._auto_sync_interacting()) << "the rules sheet does not count as interacting";
  press("ShopRulesClose");
  rig->step(2);
  EXPECT_EQ(driver().by_text("知道了"), nullptr);

  Control* card = named("ShopCard c1");
  ASSERT_NE(card, nullptr);
  auto* tap = dynamic_cast<Control*>(card->find_child("CardTapTarget", false));
  ASSERT_NE(tap, nullptr);
  ASSERT_TRUE(press_on_screen(*tap));
  rig->step();
  EXPECT_NE(view().find_child("AlbumCardDetail", true), nullptr);
  EXPECT_TRUE(shell()._auto_sync_interacting());
}

TEST_P(ShopPage, PricesForCardsOutsideTheSetsOfferNothingAndAnEmptyTableSaysSo) {
  // A priced id the catalog lacks, and a card whose set is not in the set list, are never offered.
  Json& prices = shell().game->economy["buy_prices"];
  prices["ghost"] = 5;
  prices["speed"] = 5;
  // The table was edited in place through a reference, so the page has to be rendered by hand to
  // pick the change up.
  shell()._render();
  rig->step();
  auto* choice = dynamic_cast<OptionButton*>(named("ShopSetChoice"));
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->item_count(), 2);
  EXPECT_EQ(named("ShopBuy ghost"), nullptr);
  EXPECT_EQ(named("ShopBuy speed"), nullptr);

  // Assigns through the same reference, so the game's whole price table becomes empty.
  prices = Json::object();
  shell()._render();
  rig->step();
  EXPECT_EQ(shell().shop_set_id, "");
  EXPECT_EQ(text("ShopSetName"), "暂无可定型的回响");
  EXPECT_NE(driver().by_text("当前没有可定型的卡牌。"), nullptr);
  // No offers still count as one page, never "1 / 0".
  EXPECT_EQ(text("ShopPageCount"), "1 / 1");
  // Looked up again after the render, as the earlier pointer may belong to a replaced control.
  choice = dynamic_cast<OptionButton*>(named("ShopSetChoice"));
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->item_count(), 0);
  for (const char* name : {"ShopSetChoice", "ShopPrevPage", "ShopNextPage"}) EXPECT_FALSE(enabled(name)) << name;
}

// Kept apart from ShopPage, whose SetUp() has already started a shell without foil mints.
class ShopFoilMint : public collection_test {};

TEST_F(ShopFoilMint, AMintThatComesOutFoilNamesTheFoilCardAndShowsItInANotice) {
  start(WIDE, shop_view::TITLE, true);
  press("ShopBuy c1");
  settle();
  const Json obtained = shell().game->state["last_obtained"];
  ASSERT_EQ(obtained.size(), 1u);
  const std::string id = obtained[0].get<std::string>();
  // rfind with position 0 tests for a prefix: the id must begin with "foil:".
  ASSERT_EQ(id.rfind("foil:", 0), 0u) << id;
  EXPECT_EQ(shell().game->count_card(id), 1);
  // Foil and base cards are counted under separate ids, so the base count stays 0.
  EXPECT_EQ(shell().game->count_card("c1"), 0);
  EXPECT_EQ(shell().status(), "定型成功，获得「晨光」一张。") << "the foil version carries its base card's name";
  ASSERT_NE(shell().find_child("RewardNotice", false), nullptr);
  EXPECT_NE(driver().by_text("定型获得镭射卡"), nullptr);
  EXPECT_NE(driver().by_text("定型成功，获得「晨光」一张。\n已放入随身记忆。"), nullptr);
  EXPECT_TRUE(shell()._auto_sync_interacting()) << "the notice holds background renders back";
}

INSTANTIATE_TEST_SUITE_P(Windows, ShopPage, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
