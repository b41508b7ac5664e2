// The market page "印象集市" headless through the program's registry, with one real shell per
// player against the real backend, in both window families: listing from the bag, buying at the
// shown price and the refusal when the offer moved, withdrawing, buy orders posted, filled and
// withdrawn, the trade lock, the 30-listing limit, and the tabs, filters and pager across batches.
#include <gtest/gtest.h>

#include "features/trade/tests/market_rig.h"

namespace vaq::features::testing {
namespace {

// Runs market scenarios with separate signed-in shells that meet only through one backend. The
// fixture starts a backend per test, and join adds players to it; a test then mints cards, acts
// through page controls or straight through the market runner, and checks status text, wallet, bag
// and tiles. A player sees another's action only after their own shell browses again, so many
// steps refresh and settle before they read. The window size is the test parameter, and where the
// two layouts word things differently the expected text branches on it.
class MarketPage : public market_test, public ::testing::WithParamInterface<Vec2> {
 protected:
  // A window taller than wide gets market_view and a wide one gets market_mobile_view, so expected
  // texts and page sizes must be chosen by this and not by the class names.
  bool portrait() const { return GetParam().x < GetParam().y; }
  // Lists through the runner, as the listing confirmation sends it.
  void list(player& p, const std::string& card, std::int64_t quantity, std::int64_t price) {
    // As on the page: a change waits for a browse that confirmed the last outcome.
    if (p.shell().cloud->market_needs_sync) ASSERT_EQ(p.market("browse"), "");
    // The price is per card, as pricing_mode says: quantity 2 at price 30 asks 30 for each card,
    // not 30 for both.
    Json args = {{"card_id", card}, {"quantity", quantity}, {"price", price}, {"pricing_mode", "unit"}};
    ASSERT_EQ(p.market("list", args), "");
  }
  // Selects one card in the bag as the player does.
  void tap_in_bag(player& p, const std::string& id) {
    // The tile is found by its node name, "BagCard " plus the card id, so renaming the bag's nodes
    // breaks this lookup. A failed ASSERT here ends only this helper; the calling test runs on.
    Control* card = p.named("BagCard " + id);
    ASSERT_NE(card, nullptr) << id << " is not on the bag's shelf";
    auto* target = dynamic_cast<Control*>(card->find_child("CardTapTarget", false));
    ASSERT_NE(target, nullptr);
    p.press_in(*target);
  }
};

// Follows one sale through both shells: the seller lists two of three cards, the buyer takes one,
// and the seller's wallet and sales record are checked after a refresh.
TEST_P(MarketPage, AListingFromTheBagIsBoughtAtTheShownPriceAndTheSellerIsPaidAfterTax) {
  // The reference stays valid when a later join grows the vector, because the fixture holds each
  // player through its own heap allocation.
  player& seller = join(GetParam());
  seller.mint("c1", 3);
  seller.shell()._go_to("随身记忆");
  ASSERT_TRUE(seller.settle());
  tap_in_bag(seller, "c1");
  seller.press("BagList");
  ASSERT_TRUE(seller.settle());
  ASSERT_EQ(seller.shell().page, "印象集市");
  EXPECT_EQ(seller.shell().market_tab, "发布商品");
  EXPECT_EQ(seller.shell().market_card, "c1");
  EXPECT_EQ(seller.text("MarketFormVariant"), "普通卡牌 · 可用 3 张");
  if (portrait()) EXPECT_EQ(seller.text("MarketQuantityLimit"), "最多 3 张");

  seller.enter("MarketQuantity", 2);
  seller.enter("MarketPrice", 199);
  EXPECT_EQ(seller.shell().market_quantity, 2);
  // Tax is rounded down per card before it is multiplied: 5% of 199 is 9.95, so 9 is taken, 190 is
  // left, and two cards bring 380.
  EXPECT_EQ(seller.text("MarketReceiptValues"), "199 碎片\n−9 碎片\n190 碎片\n380 碎片");
  EXPECT_EQ(seller.text("MarketReceipt"), "每张支付\n每张成交税（5.0%）\n每张预计实收\n全部售出预计实收");
  seller.press("MarketPublish");
  EXPECT_EQ(seller.question(),
            "上架「晨光」× 2，每张单价 199 记忆碎片？\n每张成交税 9 记忆碎片 · 每张预计实收 190 记忆碎片\n"
            "买家可逐张购买；未售出的卡牌可撤回。");
  seller.confirm();
  EXPECT_EQ(seller.shell().status(), "上架成功，卡牌已由集市托管。");
  EXPECT_EQ(seller.shell().market_tab, "我的挂单");
  // Listed cards leave the bag at once: three minted less two listed leaves one.
  EXPECT_EQ(seller.held("c1"), 1);
  ASSERT_EQ(seller.tiles().size(), 1u);
  EXPECT_EQ(seller.tile_text(*seller.tiles()[0], "MarketPrice"), portrait() ? "每张 199 碎片" : "每张 199 碎片 · 2 张");
  // Read after listing and before the sale, so the later difference is the sale's proceeds alone.
  const std::int64_t earned_before = seller.coins();

  player& buyer = join(GetParam());
  buyer.open();
  ASSERT_EQ(buyer.tiles().size(), 1u);
  buyer.press_tile(0);
  // Opening the dialog charges nothing, so this is still the balance before the purchase, and the
  // texts below are built from it.
  const std::int64_t coins = buyer.coins();
  EXPECT_EQ(buyer.text("MarketDialogText"),
            portrait() ? "卖家：旅人\n当前剩余 2 张\n本次购买 1 张\n需支付 199 记忆碎片\n当前余额 " + std::to_string(coins) + " 记忆碎片"
                       : "卖家：旅人\n当前剩余 2 张 · 本次购买 1 张\n需支付 199 记忆碎片\n当前余额 " + std::to_string(coins) + " 记忆碎片");
  if (portrait()) EXPECT_EQ(buyer.text("MarketDialogBalance"), "购买后余额 " + std::to_string(coins - 199) + " 记忆碎片");
  EXPECT_EQ(buyer.text("MarketBuy"), "确认购买 1 张");
  buyer.press("MarketBuy");
  ASSERT_TRUE(buyer.settle());
  EXPECT_EQ(buyer.shell().status(), "购买成功，卡牌已到账。");
  EXPECT_EQ(buyer.coins(), coins - 199);
  EXPECT_EQ(buyer.held("c1"), 1);
  EXPECT_EQ(buyer.named("AlbumModal"), nullptr) << "the request's render closed the dialog";

  // The sale happened in the buyer's shell; the seller's wallet and records show it only once this
  // refresh has brought them from the backend.
  seller.press("MarketRefresh");
  ASSERT_TRUE(seller.settle());
  EXPECT_EQ(seller.shell().status(), "集市与资产已同步。");
  // One of the two cards was sold, so 190 arrives and not the 380 forecast for the whole listing.
  EXPECT_EQ(seller.coins(), earned_before + 190);
  seller.press("MarketTab 成交记录");
  ASSERT_EQ(seller.tiles().size(), 1u);
  Control& sale = *seller.tiles()[0];
  EXPECT_EQ(seller.tile_text(sale, "MarketPrice"), "成交 199 碎片");
  EXPECT_EQ(seller.tile_text(sale, "MarketParty"), "售予 旅人");
  if (portrait()) {
    EXPECT_EQ(seller.tile_text(sale, "MarketDetail"), "税 9 · 实收 190 碎片");
    EXPECT_NE(seller.tile_text(sale, "MarketClosedAt").find(" UTC"), std::string::npos);
  } else {
    EXPECT_EQ(seller.tile_text(sale, "MarketClosedAt"), "税 9 · 实收 190");
  }
}

// Covers two ways an offer can go stale: the listing is gone, or its price differs from the one
// shown. In both the wallet must stay as it was.
TEST_P(MarketPage, AnOfferThatMovedIsRefusedAndNothingIsCharged) {
  player& seller = join(GetParam());
  seller.mint("c1", 2);
  list(seller, "c1", 1, 50);
  player& buyer = join(GetParam());
  buyer.open();
  buyer.press_tile(0);
  ASSERT_TRUE(buyer.enabled("MarketBuy"));

  // Meanwhile the seller withdraws and lists again at another price.
  ASSERT_EQ(seller.reply()["mine"].size(), 1u);
  // Taken by value, since the actions that follow refresh the reply this row is read from.
  const Json old_row = seller.reply()["mine"][0];
  ASSERT_EQ(seller.market("cancel", {{"listing_id", old_row["id"]}}), "");
  list(seller, "c1", 1, 80);
  const std::int64_t coins = buyer.coins();
  // The dialog was opened before the withdrawal, so this press asks for the listing that no longer
  // exists, not for the new one at 80.
  buyer.press("MarketBuy");
  ASSERT_TRUE(buyer.settle());
  EXPECT_EQ(buyer.shell().status(), "商品已售罄或已下架，请刷新集市。");
  EXPECT_EQ(buyer.coins(), coins);
  EXPECT_EQ(buyer.text("MarketNeedsSync"), "请刷新集市，确认最新资产和上次操作结果。");

  // After a refused purchase the page asks for a refresh; the new listing at 80 appears on the
  // shelf only then.
  buyer.press("MarketRefresh");
  ASSERT_TRUE(buyer.settle());
  ASSERT_EQ(buyer.tiles().size(), 1u);
  EXPECT_EQ(buyer.tile_text(*buyer.tiles()[0], "MarketPrice"), portrait() ? "每张 80 碎片" : "每张 80 碎片 · 1 张");

  // A row older than the listing's price (a reply kept from before): the price seen is sent and
  // the backend refuses it.
  buyer.shell().cloud->market_data["listings"][0]["price"] = 60;
  // The edit above changes only the data in memory. The tiles must be rebuilt from it, or the
  // dialog would still open with 80 and the purchase would go through.
  buyer.shell()._render();
  ASSERT_TRUE(buyer.settle());
  buyer.press_tile(0);
  buyer.press("MarketBuy");
  ASSERT_TRUE(buyer.settle());
  EXPECT_EQ(buyer.shell().status(), "商品价格已变化，请刷新集市后重新确认。");
  EXPECT_EQ(buyer.coins(), coins);
  EXPECT_EQ(buyer.held("c1"), 0);
}

// Lists both cards so the bag holds none, then withdraws; the count of two at the end can come
// only from the returned cards.
TEST_P(MarketPage, WithdrawingAListingReturnsItsCards) {
  player& seller = join(GetParam());
  seller.mint("c1", 2);
  list(seller, "c1", 2, 30);
  seller.open("我的挂单");
  ASSERT_EQ(seller.tiles().size(), 1u);
  if (portrait()) EXPECT_EQ(seller.text("MarketHint"), "在售 1 / 30 单 · 撤回只退还剩余卡牌");
  seller.press_tile(0);
  EXPECT_EQ(seller.question(), "撤回「晨光」剩余 2 张？卡牌将退回随身记忆，撤回不收费。");
  seller.confirm();
  EXPECT_EQ(seller.shell().status(), "挂单已撤回，卡牌已退回背包。");
  EXPECT_EQ(seller.held("c1"), 2);
  EXPECT_TRUE(seller.tiles().empty());
  if (portrait()) {
    EXPECT_EQ(seller.text("MarketEmpty"), "本页没有匹配商品。");
    seller.press("MarketGoPublish");
    EXPECT_EQ(seller.shell().market_tab, "发布商品");
  } else {
    EXPECT_EQ(seller.text("MarketEmpty"), "本批没有符合筛选的记录。");
  }
}

// The poster's money is held when the order is posted, one card is delivered by a second player,
// and the withdrawal pays back just the part still open.
TEST_P(MarketPage, ABuyOrderIsPostedFilledCardByCardAndWithdrawn) {
  player& poster = join(GetParam());
  poster.open("发布收购");
  poster.press("MarketChooseCard");
  auto* search = dynamic_cast<LineEdit*>(poster.named("MarketPickerSearch"));
  ASSERT_NE(search, nullptr);
  // The press gives the field the focus; the typed text goes to whatever holds it.
  ASSERT_TRUE(poster.driver().press(*search));
  poster.driver().type_text("c2");
  poster.rig->step();
  // The search for c2 also finds its foil versions, whose ids end in the base card's id. The
  // variant button below then narrows the list to the plain card.
  EXPECT_NE(poster.named("MarketPick foil:stardust:c2"), nullptr);
  poster.press("MarketPickerVariant normal");
  EXPECT_EQ(poster.named("MarketPick foil:stardust:c2"), nullptr);
  poster.press("MarketPick c2");
  ASSERT_TRUE(poster.settle());
  EXPECT_EQ(poster.shell().market_card, "c2");
  EXPECT_EQ(poster.text("MarketFormVariant"), portrait() ? "普通卡牌 · 精确匹配此版本" : "普通卡牌 · 精确匹配");
  poster.enter("MarketQuantity", 2);
  poster.enter("MarketPrice", 30);
  const std::int64_t coins = poster.coins();
  // The order holds 2 × 30 = 60. Tax on one card is 5% of 30, 1.5 rounded down to 1, so whoever
  // delivers gets 29; the poster pays no tax on top.
  EXPECT_EQ(poster.text("MarketReceipt"), "托管总额：60 碎片\n当前余额：" + std::to_string(coins) +
                                               " 碎片\n每张成交税 1 记忆碎片 · 每张预计实收 29 记忆碎片\n交卡方承担成交税（向下取整）");
  poster.press("MarketPublish");
  EXPECT_EQ(poster.question(), "收购「午后」普通卡牌 × 2，每张 30 碎片？\n将立即托管 60 碎片，未成交部分可撤回。");
  poster.confirm();
  EXPECT_EQ(poster.shell().status(), "收购已发布，记忆碎片已托管。");
  EXPECT_EQ(poster.shell().market_tab, "我的收购");
  EXPECT_EQ(poster.coins(), coins - 60);

  player& filler = join(GetParam());
  filler.mint("c2");
  filler.open("悬赏收购");
  ASSERT_EQ(filler.tiles().size(), 1u);
  if (portrait()) EXPECT_EQ(filler.tile_text(*filler.tiles()[0], "MarketDetail"), "还需 2 张 · 可交 1 张");
  filler.press_tile(0);
  const std::int64_t filler_coins = filler.coins();
  filler.press("MarketDeliver");
  ASSERT_TRUE(filler.settle());
  EXPECT_EQ(filler.shell().status(), "交卡成功，扣税后的记忆碎片已到账。");
  EXPECT_EQ(filler.coins(), filler_coins + 29);
  EXPECT_EQ(filler.held("c2"), 0);
  // The order still wants one card, so its tile remains and opens; the button is off because the
  // filler's only c2 has been handed over.
  filler.press_tile(0);
  EXPECT_FALSE(filler.enabled("MarketDeliver")) << "none of the card left to deliver";

  // The delivered card reaches the poster's bag in this shell only with the refresh.
  poster.press("MarketRefresh");
  ASSERT_TRUE(poster.settle());
  EXPECT_EQ(poster.held("c2"), 1);
  poster.press_tile(0);
  poster.press("MarketBountyCancel");
  EXPECT_EQ(poster.question(), portrait() ? "撤回此收购，退还未成交的 30 碎片？" : "撤回收购，退还未成交的 30 碎片？");
  poster.confirm();
  EXPECT_EQ(poster.shell().status(), "未成交金额已退回。");
  // Of the 60 held, 30 paid for the delivered card and 30 came back, so the wallet ends 30 below
  // where it started.
  EXPECT_EQ(poster.coins(), coins - 30);
  EXPECT_TRUE(poster.tiles().empty());
}

// The lock is checked twice: on the page, where the button is off, and through the runner, which a
// disabled button does not cover.
TEST_P(MarketPage, BelowTheTradeLevelTradingIsRefusedWithTheLockText) {
  player& seller = join(GetParam());
  seller.mint("c1");
  list(seller, "c1", 1, 40);
  // Passing false skips the six workshop upgrades, so this account stays below level 7, the trade
  // level the test release sets.
  player& novice = join(GetParam(), false);
  novice.mint("c2");
  novice.open();
  novice.press_tile(0);
  EXPECT_EQ(novice.text("MarketBuy"), portrait() ? "造梦师 7 级开放交易" : "确认购买 1 张");
  EXPECT_FALSE(novice.enabled("MarketBuy"));

  const std::int64_t coins = novice.coins();
  const std::string error =
      novice.market("buy", {{"listing_id", novice.reply()["listings"][0]["id"]}, {"quantity", 1}, {"expected_price", 40}});
  EXPECT_EQ(error, "造梦师 7 级解锁印象集市交易。");
  EXPECT_EQ(novice.shell().status(), "造梦师 7 级解锁印象集市交易。");
  EXPECT_FALSE(novice.shell().cloud->market_needs_sync) << "nothing was sent";
  EXPECT_EQ(novice.coins(), coins);
  EXPECT_EQ(novice.market("list", {{"card_id", "c2"}, {"quantity", 1}, {"price", 5}}), "造梦师 7 级解锁印象集市交易。");
  EXPECT_EQ(novice.market("browse"), "") << "browsing stays open";

  novice.press("MarketTab 发布商品");
  EXPECT_EQ(novice.text("MarketFormLocked"), portrait() ? "造梦师达到 7 级后，即可摆摊上架。" : "造梦师达到 7 级后开放交易。");
  novice.press("MarketTab 发布收购");
  EXPECT_EQ(novice.text("MarketFormLocked"), portrait() ? "造梦师达到 7 级后，即可发布收购。" : "造梦师达到 7 级后开放交易。");
}

// The limit of 30 applies to own listings on sale; a buy order must stay possible when it is
// reached.
TEST_P(MarketPage, ThirtyOwnListingsCloseTheListingFormButNotTheBuyOrderForm) {
  player& seller = join(GetParam());
  // One card more than is listed, so the form still has a c1 to offer and its button is off
  // because of the limit, not for want of cards.
  seller.mint("c1", 31);
  for (int i = 0; i < 30; ++i) list(seller, "c1", 1, 10 + i);
  seller.open("发布商品");
  EXPECT_EQ(seller.shell().market_card, "c1");
  EXPECT_FALSE(seller.enabled("MarketPublish"));
  seller.press("MarketTab 发布收购");
  EXPECT_TRUE(seller.enabled("MarketPublish"));
  // 99 cards at 1000 would need 99000 fragments held, far above the 5000 an account starts with,
  // so the button names the shortage.
  seller.enter("MarketQuantity", 99);
  seller.enter("MarketPrice", 1000);
  EXPECT_EQ(seller.text("MarketPublish"), "记忆碎片不足");
  EXPECT_FALSE(seller.enabled("MarketPublish"));
}

// Paging has two levels: local_page moves within the loaded batch of up to 30 rows, market_page
// selects the batch and needs a request.
TEST_P(MarketPage, FiltersSeeTheLoadedBatchAndThePagerMovesBetweenBatches) {
  player& older = join(GetParam());
  older.mint("c2", 4);
  for (int i = 0; i < 4; ++i) list(older, "c2", 1, 100 + i);
  // A second seller is needed because one account can have just 30 listings. Listed later, these
  // 30 fill the first batch and push the four c2 rows into the second.
  player& newer = join(GetParam());
  newer.mint("c1", 30);
  for (int i = 0; i < 30; ++i) list(newer, "c1", 1, 10 + i);

  player& reader = join(GetParam());
  reader.open();
  EXPECT_EQ(reader.reply()["listings"].size(), 30u);
  EXPECT_TRUE(reader.reply()["has_more"].get<bool>());
  const int per_page = portrait() ? market_view::LISTING_PAGE_SIZE : market_mobile_view::LISTING_PAGE_SIZE;
  // Rounds up so a part-filled last page counts: with 8 tiles to a page, 30 rows would give 37 / 8
  // = 4 pages.
  const int pages = (30 + per_page - 1) / per_page;
  EXPECT_EQ(static_cast<int>(reader.tiles().size()), per_page);
  EXPECT_FALSE(reader.enabled("MarketPrev")) << "batch 0, first page";

  // 午后 (c2) waits in the second batch: the search sees the loaded batch only.
  auto* search = dynamic_cast<LineEdit*>(reader.named("MarketSearch"));
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(reader.driver().press(*search));
  reader.driver().type_text("午后");
  reader.rig->step();
  EXPECT_TRUE(reader.tiles().empty());
  EXPECT_EQ(reader.text("MarketEmpty"), portrait() ? "本页没有匹配商品。" : "本批没有符合筛选的记录。");
  reader.clear("MarketSearch");
  EXPECT_EQ(static_cast<int>(reader.tiles().size()), per_page);

  // These presses stop on the last local page and stay in batch 0; the next press is the one that
  // loads batch 1.
  for (int page = 1; page < pages; ++page) reader.press("MarketNext");
  EXPECT_EQ(reader.text("MarketPageCount"), portrait() ? std::to_string(pages) + " / " + std::to_string(pages)
                                                       : "/ " + std::to_string(pages));
  EXPECT_EQ(reader.shell().market_page, 0);
  reader.press("MarketNext");
  ASSERT_TRUE(reader.settle());
  EXPECT_EQ(reader.shell().market_page, 1);
  EXPECT_EQ(reader.tiles().size(), 4u);
  EXPECT_FALSE(reader.enabled("MarketNext")) << "the last batch";
  // The batch number is stored from 0 and shown from 1, so market_page 1 reads as batch 2. rfind
  // with position 0 tests the start of the text.
  EXPECT_EQ(reader.text("MarketHint").rfind("第 2 批", 0), 0u) << reader.text("MarketHint");
  reader.driver().press(*reader.named("MarketSearch"));
  reader.driver().type_text("午后");
  reader.rig->step();
  EXPECT_EQ(reader.tiles().size(), 4u) << "found in the batch that holds it";
  reader.press("MarketVariant foil");
  EXPECT_TRUE(reader.tiles().empty());
  reader.press("MarketVariant all");
  EXPECT_EQ(reader.tiles().size(), 4u);
  reader.clear("MarketSearch");

  // Back from the first page of batch 2: batch 1 opens on its first page, not its last.
  reader.press("MarketPrev");
  ASSERT_TRUE(reader.settle());
  EXPECT_EQ(reader.shell().market_page, 0);
  EXPECT_EQ(reader.shell().market_options["local_page"], 0);
  if (!portrait()) {
    // The field counts pages from 1 and local_page from 0, so entering 3 must store 2.
    reader.enter("MarketPageField", 3);
    EXPECT_EQ(reader.shell().market_options["local_page"], 2);
    EXPECT_EQ(reader.shell().market_page, 0) << "the field never moves the batch";
  }
  reader.press("MarketTab 成交记录");
  EXPECT_EQ(reader.text("MarketEmpty"), portrait() ? "这里暂时没有交易记录。" : "本批没有符合筛选的记录。");
  EXPECT_EQ(reader.shell().market_options["local_page"], 0) << "a tab change starts on the first page";
}

// The two forms share one chosen card and quantity, so each has to bring them back within its own
// limits when it opens.
TEST_P(MarketPage, TheFormsKeepTheirCardAndQuantityWithinWhatTheyOffer) {
  player& seller = join(GetParam());
  seller.mint("c1", 100);
  seller.mint("c2");
  seller.open("发布商品");
  EXPECT_EQ(seller.shell().market_card, "c1") << "the first held card";
  // The seller holds 100, yet 150 becomes 99: the form's own ceiling applies before the stock
  // does.
  seller.enter("MarketQuantity", 150);
  EXPECT_EQ(seller.shell().market_quantity, 99);
  EXPECT_EQ(seller.text("MarketQuantityLimit"), "最多 99 张");

  // A buy order may name a card nobody holds; the listing form then falls back to a held one.
  seller.press("MarketTab 发布收购");
  seller.press("MarketChooseCard");
  seller.press("MarketPick c4");
  ASSERT_TRUE(seller.settle());
  EXPECT_EQ(seller.shell().market_card, "c4");
  EXPECT_EQ(seller.shell().market_quantity, 1) << "a choice in the picker starts at one card";
  seller.enter("MarketQuantity", 60);
  // No c4 is held, so the form switches to c1. The quantity of 60 survives because c1 allows up to
  // 99.
  seller.press("MarketTab 发布商品");
  EXPECT_EQ(seller.shell().market_card, "c1");
  EXPECT_EQ(seller.shell().market_quantity, 60);
  seller.press("MarketChooseCard");
  seller.press("MarketPick c2");
  ASSERT_TRUE(seller.settle());
  EXPECT_EQ(seller.shell().market_quantity, 1);
  EXPECT_EQ(seller.text("MarketFormVariant"), "普通卡牌 · 可用 1 张");
  seller.press("MarketCancelForm");
  EXPECT_EQ(seller.shell().market_tab, "浏览商品");

  // The batch never goes below the first.
  ASSERT_TRUE(seller.rig->run(_market_next(seller.shell(), -1)));
  EXPECT_EQ(seller.shell().market_page, 0);
  EXPECT_EQ(seller.shell().status(), "集市与资产已同步。");
}

// Matching goes by the full card id, version included. The second half adds a row with an unknown
// id to the loaded reply to check the fallback drawing and the variant filter.
TEST_P(MarketPage, BuyOrdersNameTheExactVersionAndUnknownCardsShowTheirName) {
  player& poster = join(GetParam());
  ASSERT_EQ(poster.market("browse"), "");
  ASSERT_EQ(poster.market("bounty_create", {{"card_id", "foil:stardust:c1"}, {"quantity", 1}, {"price", 500}}), "");
  player& reader = join(GetParam());
  reader.mint("c1");
  reader.open("悬赏收购");
  ASSERT_EQ(reader.tiles().size(), 1u);
  reader.press_tile(0);
  if (portrait()) EXPECT_EQ(reader.text("MarketDialogName"), "晨光 · 镭射 · 星屑");
  EXPECT_FALSE(reader.enabled("MarketDeliver")) << "a normal 晨光 is not the stardust foil the order names";
  EXPECT_NE(reader.text("MarketDialogText").find("每张成交税 25 记忆碎片 · 每张预计实收 475 记忆碎片"), std::string::npos);

  // A row whose card the catalog lacks: the framed name instead of the picture, and a foil by its id.
  Json gone = reader.reply()["bounties"][0];
  // A different id keeps the copied row from passing for the real order beside it.
  gone["id"] = 999999;
  gone["card_id"] = "foil:gone";
  gone["card_name"] = "旧日来信";
  reader.shell().cloud->market_data["bounties"].push_back(gone);
  reader.shell()._render();
  ASSERT_TRUE(reader.settle());
  ASSERT_EQ(reader.tiles().size(), 2u);
  // The row was appended to the reply, so its tile is the second on the shelf.
  auto* fallback = dynamic_cast<Control*>(reader.tiles()[1]->find_child("MarketCardFallback"));
  ASSERT_NE(fallback, nullptr);
  EXPECT_NE(reader.driver().by_text_under(*fallback, "旧日来信\n卡图暂不可用"), nullptr);
  reader.press("MarketVariant foil");
  EXPECT_EQ(reader.tiles().size(), 2u) << "both are foil: one by the catalog, one by its id";
  reader.press("MarketVariant normal");
  EXPECT_TRUE(reader.tiles().empty());
  EXPECT_EQ(reader.text("MarketEmpty"), portrait() ? "本页没有匹配的收购需求。" : "本批没有符合筛选的记录。");
}

// Runs each test above in both windows, 1920 × 1080 and 900 × 1600, and names the runs after the
// window's shape.
INSTANTIATE_TEST_SUITE_P(Windows, MarketPage, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
