// The bag in the real shell against the real backend: the listing with its texts and pages, the
// selection rules across pages and filters, decomposition through the confirmation, the filter
// sheet's search and sorts, the gift and listing actions and the busy rule, in both window shapes.
#include <gtest/gtest.h>

#include "engine/gui/check_box.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/option_button.h"
#include "features/collection/tests/collection_rig.h"

namespace vaq::features::testing {
namespace {

// Nine kinds, one copy each, in this order of minting (and so of acquisition).
const std::vector<std::string> NINE = {"c1", "c2", "b1", "b2", "b3", "b4", "b5", "n9", "n10"};

// The parameter is the window size, so each test body runs once per shape with a shell started on
// the bag page.
class BagPage : public collection_test, public ::testing::WithParamInterface<Vec2> {
 protected:
  void SetUp() override { start(GetParam(), bag_view::TITLE); }
  bag_view& view() { return *dynamic_cast<bag_view*>(shell().view("bag_view")); }
  // Mints one copy per entry, so repeating an id gives several copies of that kind. The page is
  // opened again afterwards so that it lists the new cards.
  void fill(const std::vector<std::string>& ids) {
    for (const auto& id : ids) mint(id);
    go("随身记忆");
  }
  // Taps through a press at the target's place on screen, so the card must be on the page shown
  // now. A failed ASSERT leaves this helper but not the calling test, which carries on.
  void tap(const std::string& id) {
    Control* card = named("BagCard " + id);
    ASSERT_NE(card, nullptr) << id << " is not on the shelf";
    auto* target = dynamic_cast<Control*>(card->find_child("CardTapTarget", false));
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(press_on_screen(*target)) << id;
    rig->step();
  }
  // Emits the submit signal by hand after setting the text, so no key events are involved.
  void enter_page(const std::string& typed) {
    auto* field = dynamic_cast<LineEdit*>(named("BagPageField"));
    ASSERT_NE(field, nullptr);
    field->set_text(typed);
    field->text_submitted.emit(typed);
    rig->step(2);
  }
  // Keeps the stored order, which is the order of selection; several tests depend on it.
  std::vector<std::string> selected() {
    std::vector<std::string> ids;
    for (const auto& id : shell().bag_options["selected"]) ids.push_back(id.get<std::string>());
    return ids;
  }
  CheckBox& page_all() { return *dynamic_cast<CheckBox*>(named("BagSelectPage")); }
};

TEST_P(BagPage, AnEmptyBagShowsItsEmptyShelfWithEveryActionDisabled) {
  EXPECT_NE(driver().by_text(bag_view::EMPTY_TEXT), nullptr);
  EXPECT_EQ(text("BagSummary"), "共 0 种记忆  /  0 张卡牌     ·     点击卡牌选中");
  EXPECT_EQ(text("BagSelection"), "已选 0 种（各 1 张）");
  EXPECT_EQ(text("BagPageCount"), "/ 1");
  EXPECT_EQ(text("BagPageField"), "1");
  EXPECT_FALSE(page_all().button_pressed());
  for (const char* name : {"BagSelectPage", "BagPrevPage", "BagNextPage", "BagView", "BagDecompose", "BagGift", "BagList"})
    EXPECT_FALSE(enabled(name)) << name;
  EXPECT_TRUE(enabled("BagFilters"));
  EXPECT_TRUE(enabled("HeaderHome"));
}

TEST_P(BagPage, NineKindsMakeTwoPagesAndThePageFieldClampsWhatIsTyped) {
  fill(NINE);
  EXPECT_EQ(text("BagSummary"), "共 9 种记忆  /  9 张卡牌     ·     点击卡牌选中");
  EXPECT_EQ(text("BagPageCount"), "/ 2");
  EXPECT_EQ(view().page_ids().size(), 8u);
  EXPECT_EQ(text("BagCaption c1"), "晨光\n持有 1 张");
  // Names that differ only in a trailing number: 9 before 10.
  const auto& order = view().matches();
  // Gives the position of an id in the listing, or the listing's size when the id is absent.
  const auto at = [&](const char* id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
  EXPECT_LT(at("n9"), at("n10"));

  press("BagNextPage");
  rig->step();
  EXPECT_EQ(text("BagPageField"), "2");
  EXPECT_EQ(view().page_ids().size(), 1u);
  EXPECT_FALSE(enabled("BagNextPage"));
  EXPECT_TRUE(enabled("BagPrevPage"));

  // The entries build on one another, since an ignored one leaves the page as it was: "99" goes to
  // page 2 and "x2" stays there, then "1" goes to page 1 and "2.5" stays there.
  const struct {
    const char* typed;
    const char* page;
  } entries[] = {{"0", "1"}, {"99", "2"}, {"x2", "2"}, {"1", "1"}, {"2.5", "1"}};
  for (const auto& e : entries) {
    enter_page(e.typed);
    EXPECT_EQ(text("BagPageField"), e.page) << "typed " << e.typed;
  }
}

TEST_P(BagPage, TheSelectionSpansPagesAndAFilterDropsWhatItHidesForGood) {
  fill(NINE);
  // The ids are read from the view, so the test does not depend on which kinds the default sort
  // puts first.
  const std::string first = view().page_ids().front();
  tap(first);
  press("BagNextPage");
  rig->step();
  const std::string last = view().page_ids().front();
  tap(last);
  // The second tap happens on page 2, so turning the page must not lose the card chosen on page 1.
  EXPECT_EQ(selected(), (std::vector<std::string>{first, last}));
  EXPECT_EQ(text("BagSelection"), "已选 2 种（各 1 张）");
  EXPECT_FALSE(enabled("BagView")) << "viewing needs exactly one card";
  EXPECT_TRUE(enabled("BagDecompose"));
  tap(last);
  EXPECT_EQ(selected(), (std::vector<std::string>{first}));
  EXPECT_TRUE(enabled("BagView"));
  EXPECT_TRUE(enabled("BagGift"));
  EXPECT_TRUE(enabled("BagList"));

  // Nothing foil is held, so this tab matches no card and pruning empties the selection. Going
  // back to the full list restores the cards but not the selection.
  press("BagTab 镭射");
  rig->step();
  EXPECT_EQ(text("BagSelection"), "已选 0 种（各 1 张）");
  EXPECT_NE(driver().by_text(bag_view::EMPTY_TEXT), nullptr) << "no foil card is held";
  press("BagTab 全部");
  rig->step();
  EXPECT_TRUE(selected().empty()) << "undoing the filter does not bring the selection back";
}

TEST_P(BagPage, SelectingAWholePageAddsAndRemovesOnlyThatPage) {
  fill(NINE);
  press("BagNextPage");
  rig->step();
  const std::string other = view().page_ids().front();
  tap(other);
  press("BagPrevPage");
  rig->step();
  const std::vector<std::string> page = view().page_ids();
  // One card of the page is selected beforehand, to show that selecting the whole page neither
  // adds it twice nor moves it.
  tap(page[2]);
  page_all().press();
  rig->step(2);
  // One card from page 2 plus the eight of page 1.
  EXPECT_EQ(selected().size(), 9u);
  EXPECT_EQ(selected()[0], other);
  EXPECT_EQ(selected()[1], page[2]);
  EXPECT_EQ(selected()[2], page[0]) << "the rest of the page follows in page order";
  EXPECT_TRUE(page_all().button_pressed());
  page_all().press();
  rig->step(2);
  // Clearing the box removes the eight ids of this page and leaves the one chosen on the other
  // page.
  EXPECT_EQ(selected(), (std::vector<std::string>{other}));
  EXPECT_FALSE(page_all().button_pressed());
}

TEST_P(BagPage, DecomposingOneCardAsksWithItsValueAndKeepsItSelectedWhileCopiesRemain) {
  // Two copies, so the first decomposition leaves one and the second takes the last.
  fill({"c1", "c1"});
  tap("c1");
  const std::int64_t before = coins();
  press("BagDecompose");
  rig->step();
  EXPECT_NE(driver().by_text("分解「晨光」一张，获得 5 记忆碎片。"), nullptr);
  confirm();
  settle();
  EXPECT_EQ(shell().status(), "已将「晨光」分解成记忆碎片，进度已保存。");
  EXPECT_EQ(coins(), before + 5);
  EXPECT_EQ(text("BagCaption c1"), "晨光\n持有 1 张");
  EXPECT_EQ(selected(), (std::vector<std::string>{"c1"}));
  // There is no new tap here: the button works because the card stayed selected after the first
  // round.
  press("BagDecompose");
  rig->step();
  confirm();
  settle();
  EXPECT_EQ(shell().status(), "已将「晨光」分解成记忆碎片，进度已保存。");
  EXPECT_TRUE(selected().empty());
  EXPECT_NE(driver().by_text(bag_view::EMPTY_TEXT), nullptr);
}

TEST_P(BagPage, DecomposingSeveralKindsSellsOneOfEachAndEmptiesTheSelection) {
  fill({"c1", "b3", "b3", "n9"});
  tap("b3");
  tap("c1");
  tap("n9");
  const std::int64_t before = coins();
  press("BagDecompose");
  rig->step();
  // The names follow the order of the taps, and the total is one copy of each: 8 for b3, 5 for c1
  // and 6 for n9 make 19.
  EXPECT_NE(driver().by_text("分解所选 3 种卡牌，各 1 张，共获得 19 记忆碎片。\n灯塔、晨光、站台9\n分解后卡牌将从随身记忆中扣除。"),
            nullptr);
  confirm();
  settle();
  EXPECT_EQ(shell().status(), "已分解 3 张卡牌，记忆碎片已到账。");
  EXPECT_EQ(coins(), before + 19);
  // Unlike the single-card case, the selection empties even though a copy of b3 is left; the next
  // check finds that copy still listed.
  EXPECT_TRUE(selected().empty());
  EXPECT_EQ(view().matches(), (std::vector<std::string>{"b3"}));
}

TEST_P(BagPage, DecomposingSeveralKindsStopsAtTheFirstRefusalAndLeavesTheRestUntried) {
  fill({"c1", "b3", "n9"});
  // The tap order sets the order of the sales: c1 goes through, b3 is refused and n9 is never
  // reached.
  tap("c1");
  tap("b3");
  tap("n9");
  press("BagDecompose");
  rig->step();
  ASSERT_TRUE(shell().pending);
  // Meanwhile the second kind's last copy goes elsewhere; this page still shows it.
  std::string sold;
  // Waits for idle before sending a sale straight through the cloud, past the page, so that the
  // open confirmation still names b3.
  ASSERT_TRUE(rig->step_until([&] { return idle(); }));
  ASSERT_TRUE(rig->run_text(shell().cloud->game_action("sell", Json{{"id", "b3"}}), sold));
  ASSERT_EQ(sold, "");
  // Read after the sale of b3, but the local record does not show that sale yet. Its 8 fragments
  // therefore arrive together with the 5 for c1, which is why 13 are expected below.
  const std::int64_t before = coins();
  confirm();
  settle();
  EXPECT_EQ(shell().status(), "已分解 1 张，其余已停止：没有可分解的卡牌。");
  EXPECT_EQ(shell().game->count_card("c1"), 0);
  EXPECT_EQ(shell().game->count_card("n9"), 1) << "the third kind is not tried";
  EXPECT_EQ(coins(), before + 5 + 8) << "the record applied carries the sale made elsewhere too";
  // The first kind left the selection; the second is no longer held, so only the third stays.
  EXPECT_EQ(selected(), (std::vector<std::string>{"n9"}));
}

// The ninth kind stands alone on page 2. Once it is gone that page no longer exists, so the view
// must fall back to page 1 instead of showing an empty one.
TEST_P(BagPage, DecomposingTheOnlyCardOfTheLastPageMovesToTheNewLastPage) {
  fill(NINE);
  press("BagNextPage");
  rig->step();
  const std::string only = view().page_ids().front();
  tap(only);
  press("BagDecompose");
  rig->step();
  confirm();
  settle();
  EXPECT_EQ(text("BagPageCount"), "/ 1");
  EXPECT_EQ(text("BagPageField"), "1");
  EXPECT_EQ(view().page_ids().size(), 8u);
}

TEST_P(BagPage, TheFilterSheetSearchesSortsAndClears) {
  fill(NINE);
  press("BagFilters");
  rig->step();
  EXPECT_TRUE(shell()._auto_sync_interacting()) << "an open sheet holds background renders back";
  auto* search = dynamic_cast<LineEdit*>(named("BagSearch"));
  ASSERT_NE(search, nullptr);
  // The spaces around the query must not count: it still finds both station names.
  search->set_text("  站台 ");
  search->text_changed.emit(search->text());
  rig->step();
  EXPECT_EQ(view().matches(), (std::vector<std::string>{"n9", "n10"}));
  EXPECT_NE(named("BagSearch"), nullptr) << "the list filters under the open sheet";
  search->set_text("B");
  search->text_changed.emit("B");
  rig->step();
  EXPECT_EQ(view().matches().size(), 5u) << "the id matches too, ignoring case";
  // Empties the query so that the sorts below work on all nine kinds again.
  search->set_text("");
  search->text_changed.emit("");

  // The expected lists are prefixes of the result. In sort 1, b5 (9) leads b3 (8), and n9 and n10,
  // both worth 6, fall back to natural name order. Sorts 3 and 4 rely on the minting order of
  // NINE.
  const struct {
    int sort;
    std::vector<std::string> first;
  } sorts[] = {
      {1, {"b5", "b3", "c2", "n9", "n10", "c1"}},   // face value, then name
      {3, {"n10", "n9", "b5"}},                     // latest first
      {4, {"c1", "c2", "b1"}},                      // earliest first
  };
  for (const auto& s : sorts) {
    press("BagSort " + std::to_string(s.sort));
    rig->step(2);
    EXPECT_EQ(text("BagSort " + std::to_string(s.sort)).rfind("✓ ", 0), 0u) << "the mark moves";
    const auto& order = view().matches();
    // Stops here if the listing is too short, because the next line builds a range of that length
    // from it.
    ASSERT_GE(order.size(), s.first.size());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + s.first.size()), s.first) << "sort " << s.sort;
  }
  press("BagClearFilters");
  settle();
  EXPECT_EQ(shell().bag_options["sort"], 0);
  EXPECT_EQ(shell().bag_options["query"], "");
  EXPECT_EQ(view().overlay.get(), nullptr) << "the re-render closes the sheet";
}

TEST_P(BagPage, TheSetChoiceFiltersAndIsRememberedUntilTheFiltersAreCleared) {
  fill(NINE);
  auto* choice = dynamic_cast<OptionButton*>(named("BagSetChoice"));
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->item_text(0), "全部套牌");
  ASSERT_TRUE(press_on_screen(*choice));
  rig->step();
  EXPECT_TRUE(shell()._auto_sync_interacting()) << "the open set list holds background renders back";
  vaq::ui::set_picker::of(*choice)->close();
  rig->step();
  EXPECT_FALSE(shell()._auto_sync_interacting());
  ASSERT_TRUE(choose_set(*choice, "远行"));
  rig->step();
  EXPECT_EQ(shell().bag_options["set"], "s2");
  // The set also lists c4, but no copy is held, so it does not appear.
  EXPECT_EQ(view().matches(), (std::vector<std::string>{"n9", "n10"}));

  // Overwrites the live option, so that "s2" can come back from the remembered choice alone.
  shell().bag_options["set"] = "all";
  go("主页");
  go("随身记忆");
  rig->step(3);
  EXPECT_EQ(shell().bag_options["set"], "s2") << "the remembered set is applied again";
  press("BagFilters");
  rig->step();
  press("BagClearFilters");
  settle();
  // Leaves and returns once more to show that clearing also reset the remembered set, not just the
  // current option.
  go("主页");
  go("随身记忆");
  rig->step(3);
  EXPECT_EQ(shell().bag_options["set"], "all");
}

TEST_P(BagPage, GivingNeedsTheTradeLevelAndTheGiftSheetChecksTheQuantity) {
  fill({"c1", "c1", "c1"});
  tap("c1");
  press("BagGift");
  settle();
  EXPECT_EQ(shell().status(), "双方造梦师等级达到 7 级后才能赠送和收取卡牌。");

  const Json friends = Json::array({Json{{"name", "小林"}, {"code", "ABCD2345"}, {"status", "accepted"}}});
  // Opens the sheet directly with a handmade friend list, because the button has just been refused
  // for the player's level.
  view().open_gift_picker("c1", friends);
  rig->step();
  EXPECT_NE(driver().by_text("赠送「晨光」 · 持有 3 张"), nullptr);
  EXPECT_NE(driver().by_text("赠送数量（1～3 张）"), nullptr);
  EXPECT_TRUE(shell()._auto_sync_interacting());
  auto* count = dynamic_cast<LineEdit*>(named("GiftCount"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text(), "1");
  // Three copies are held, so 4 is just above the range and 0 just below it. None of these entries
  // may reach the confirmation.
  for (const char* typed : {"4", "0", "2.5", "", "-1"}) {
    count->set_text(typed);
    press("GiftFriend ABCD2345");
    rig->step();
    EXPECT_EQ(text("GiftError"), "请填写有效的赠送数量。") << "typed " << typed;
    EXPECT_EQ(driver().by_text("确认赠卡"), nullptr) << "typed " << typed;
  }
  count->set_text("2");
  press("GiftFriend ABCD2345");
  rig->step();
  // A valid quantity also clears the error left by the last bad entry.
  EXPECT_EQ(text("GiftError"), "");
  // The shell's gift dialog asks, on a sheet of its own.
  EXPECT_NE(driver().by_text("赠送「晨光」× 2 给 小林（ABCD2345）？\n发送后不能自行撤回。"), nullptr);
  EXPECT_NE(driver().by_text("确认赠卡"), nullptr);
  EXPECT_NE(driver().by_text("确认赠送"), nullptr);
  EXPECT_NE(named("GiftCount"), nullptr) << "the sheet stays open under the confirmation";
}

TEST_P(BagPage, ListingOpensTheMarketsPublishTabWithTheCard) {
  fill({"b2"});
  tap("b2");
  press("BagList");
  settle();
  EXPECT_EQ(shell().page, "印象集市");
  EXPECT_EQ(shell().market_tab, "发布商品");
  EXPECT_EQ(shell().market_card, "b2");
  EXPECT_EQ(shell().market_quantity, 1);
}

TEST_P(BagPage, WhileBusyEveryControlIsBuiltDisabledButTheWayHome) {
  fill({"c1", "c2"});
  tap("c1");
  // The flag is set by hand and needs a render to show, since the controls take their enabled
  // state when they are built.
  shell().cloud_busy = true;
  shell()._render();
  rig->step();
  for (const char* name : {"BagTab 全部", "BagFilters", "BagSetChoice", "BagSelectPage", "BagView", "BagDecompose",
                           "BagGift", "BagList"})
    EXPECT_FALSE(enabled(name)) << name;
  EXPECT_TRUE(enabled("HeaderHome"));
  // The press itself must still land, as the helper asserts; what is ignored is its effect on the
  // selection.
  tap("c2");
  EXPECT_EQ(selected(), (std::vector<std::string>{"c1"})) << "card taps are ignored while busy";
  // Calls the shell directly, past the disabled button, to show that it checks the busy flag
  // itself.
  shell()._bag_confirm_decompose(Json::array({"c1"}));
  EXPECT_FALSE(shell().pending) << "the shell refuses to decompose while busy";
  // Clearing the flag and rendering again brings the button back, with c1 still selected.
  shell().cloud_busy = false;
  shell()._render();
  rig->step();
  EXPECT_TRUE(enabled("BagDecompose"));
}

INSTANTIATE_TEST_SUITE_P(Windows, BagPage, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
