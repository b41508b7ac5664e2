// An auction's detail on the page "回响拍卖" in the real shell against the real backend, in both
// window families, driven through the page's own fields, buttons and the name confirmation: the
// publish tab and its listing limit, bidding with its minimum and reach (a leader only adds the
// difference), the field and foot line when coins fall short, a typed amount kept across tabs and
// clamped anew, accepting with its tax, withdrawing with and without a bid, the closed auction, and
// the hall of fame's way to the wearer's space. Coins and names are read back from the backend.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/gui/number_field.h"
#include "features/echo/tests/names_rig.h"
#include "shell/page_titles.h"
#include "shell/tests/support/layout_check.h"

namespace vaq::features::testing {
namespace {

std::string id_of(const Json& lot) { return std::to_string(lot["id"].get<std::int64_t>()); }

// What the backend holds for a player: coins, escrow and the ids of the names they own.
struct held {
  std::int64_t coins = -1;
  std::int64_t escrow = -1;
  std::vector<std::string> names;
};

held on_server(names_player& p) {
  held out;
  Json auction, echo;
  EXPECT_TRUE(p.call("vaq_auction", vaq::shell::fields("p_action", "browse", "p_args", Json::object(), "p_page", 0), auction));
  EXPECT_TRUE(p.call("vaq_echo_hub", vaq::shell::fields("p_action", "overview", "p_args", Json::object()), echo));
  out.coins = auction["game"]["state"].value("coins", std::int64_t{-1});
  out.escrow = auction.value("escrow", std::int64_t{0});
  for (const Json& item : echo.value("owned", Json::array())) out.names.push_back(item["id"]);
  return out;
}

bool holds_name(const held& h, const std::string& id) { return std::find(h.names.begin(), h.names.end(), id) != h.names.end(); }

class AuctionDetail : public ::testing::TestWithParam<Vec2> {
 protected:
  void SetUp() override {
    seller = std::make_unique<names_player>(GetParam());
    ASSERT_TRUE(seller->ok) << "the backend service is part of this build";
  }
  bool wide() const { return GetParam().x > GetParam().y; }

  name_paper& page(names_player& p) {
    auto* view = dynamic_cast<name_paper*>(p.shell().view("name_view"));
    EXPECT_NE(view, nullptr) << "the registry builds the auction page";
    return *view;
  }
  // The tab through its button (landscape) or the page's drop-down operation (portrait).
  void tab(names_player& p, const std::string& caption) {
    p.settle();
    if (wide()) p.press("AuctionTab_" + caption);
    else page(p).change_tab(caption);
    p.settle();
    ASSERT_EQ(p.shell().auction_tab, caption);
  }
  // Chooses an auction's row on a list tab; the detail shows it.
  void open_lot(names_player& p, const std::string& caption, const std::string& id) {
    tab(p, caption);
    p.press("AuctionRow_" + id);
    p.settle();
    ASSERT_EQ(p.text("AuctionDetailTitle"), "拍卖详情");
  }
  // A number field as the player fills it: typed, then Enter.
  void enter(names_player& p, std::string_view name, std::int64_t value) {
    auto* field = dynamic_cast<NumberField*>(p.named(name));
    ASSERT_NE(field, nullptr) << name;
    ASSERT_TRUE(p.driver().press(*field)) << name;
    field->set_text("");
    p.driver().type_text(std::to_string(value));
    ASSERT_TRUE(p.driver().submit(*field));
    p.rig->step();
  }
  std::int64_t field_value(names_player& p, std::string_view name) {
    auto* field = dynamic_cast<NumberField*>(p.named(name));
    return field ? static_cast<std::int64_t>(field->value()) : -1;
  }
  bool field_editable(names_player& p, std::string_view name) {
    auto* field = dynamic_cast<NumberField*>(p.named(name));
    return field && field->editable();
  }
  std::string message(names_player& p) { return p.text("ConfirmNameMessage"); }
  // Confirms the open name confirmation and waits for the runner's answer.
  void confirm(names_player& p) {
    p.press("ConfirmNameAction");
    p.settle();
  }
  // Publishes an own name through the publish tab at `price`; the new auction.
  Json publish(names_player& p, const std::string& name_id, std::int64_t price) {
    tab(p, "发起拍卖");
    p.press("PublishRow_" + name_id);
    p.settle();
    enter(p, "PublishPrice", price);
    EXPECT_EQ(p.shell().auction_price, price);
    p.press("PublishConfirm");
    EXPECT_NE(message(p).find("起拍价 " + std::to_string(price) + " 金币 · 上架免费"), std::string::npos) << message(p);
    confirm(p);
    EXPECT_EQ(p.shell().status(), "已发起拍卖。");
    EXPECT_EQ(p.shell().auction_tab, "我的拍卖");
    for (const Json& lot : p.auction_data()["mine"])
      if (lot["start_price"] == price) return lot;
    ADD_FAILURE() << "no own auction at " << price;
    return Json();
  }
  // Names drawn for a player at the trade level, with the auction page open.
  Json names_for(names_player& p, bool ten) {
    p.trade_level();
    p.go(echo_hub::TITLE);
    EXPECT_EQ(p.echo("claim"), "");
    EXPECT_EQ(p.echo(ten ? "draw_ten" : "draw"), "");
    const Json owned = p.echo_data()["owned"];
    p.go(name_paper::AUCTION_TITLE);
    return owned;
  }

  std::unique_ptr<names_player> seller;
};

TEST_P(AuctionDetail, BidsReachTheMinimumAndTheCoinsAndALeaderOnlyAddsTheDifference) {
  names_player b(GetParam()), c(GetParam());
  ASSERT_TRUE(b.ok && c.ok);
  const Json owned = names_for(*seller, false);
  b.trade_level();
  c.trade_level();
  const std::int64_t purse = b.coins();
  ASSERT_EQ(c.coins(), purse);
  // The start price leaves the bidder 40 coins after a first bid at it.
  const std::int64_t start = purse - 40;
  const Json lot = publish(*seller, owned[0]["id"], start);
  const std::string id = id_of(lot);

  // No bid yet: the minimum is the start price, the whole amount is held.
  b.go(name_paper::AUCTION_TITLE);
  open_lot(b, "拍卖大厅", id);
  EXPECT_EQ(b.text("LotPrice"), "起拍价  " + std::to_string(start));
  EXPECT_EQ(b.text("LotBidders"), "起拍 " + std::to_string(start) + " 金币 · 0 人竞价");
  EXPECT_EQ(field_value(b, "LotBidAmount"), start);
  EXPECT_TRUE(field_editable(b, "LotBidAmount"));
  EXPECT_EQ(b.text("LotBidLine"), "最低出价 " + std::to_string(start) + " · 本次托管 " + std::to_string(start) + " 金币");
  EXPECT_EQ(b.text("LotBidFoot"), "领先报价不可主动撤回；被超价后自动退款。");
  // Below the minimum the field holds the minimum; above the coins it holds the coins.
  enter(b, "LotBidAmount", start - 500);
  EXPECT_EQ(field_value(b, "LotBidAmount"), start);
  enter(b, "LotBidAmount", purse + 500);
  EXPECT_EQ(field_value(b, "LotBidAmount"), purse);
  EXPECT_EQ(b.text("LotBidLine"), "最低出价 " + std::to_string(start) + " · 本次托管 " + std::to_string(purse) + " 金币");
  enter(b, "LotBidAmount", start);
  b.press("LotBid");
  EXPECT_EQ(message(b), "主人：" + seller->shell().game->state.value("player_name", std::string()) + "\n当前最高：0 金币\n我的新报价：" +
                            std::to_string(start) + " 金币\n本次新增托管：" + std::to_string(start) +
                            " 金币\n操作后可用：40 金币\n\n领先报价不可主动撤回，主人可随时成交或撤拍。");
  confirm(b);
  EXPECT_EQ(b.shell().status(), "报价成功，金币已托管。");
  held now = on_server(b);
  EXPECT_EQ(now.coins, 40);
  EXPECT_EQ(now.escrow, start);

  // Leading with 40 coins left: the minimum is one increment up, the reach counts the own bid.
  ASSERT_EQ(b.auction("browse"), "");
  open_lot(b, "拍卖大厅", id);
  EXPECT_EQ(b.text("LotPrice"), "最高报价  " + std::to_string(start));
  EXPECT_EQ(field_value(b, "LotBidAmount"), start + 10);
  EXPECT_EQ(b.text("LotBidLine"), "最低出价 " + std::to_string(start + 10) + " · 本次补充托管 10 金币");
  enter(b, "LotBidAmount", start + 100);
  EXPECT_EQ(field_value(b, "LotBidAmount"), start + 40) << "the reach: the coins and the own highest bid";
  EXPECT_EQ(b.text("LotBidLine"), "最低出价 " + std::to_string(start + 10) + " · 本次补充托管 40 金币");
  b.press("LotBid");
  EXPECT_NE(message(b).find("本次新增托管：40 金币\n操作后可用：0 金币"), std::string::npos) << message(b);
  confirm(b);
  EXPECT_EQ(b.shell().status(), "报价成功，金币已托管。");
  now = on_server(b);
  EXPECT_EQ(now.coins, 0);
  EXPECT_EQ(now.escrow, start + 40);

  // Another player whose coins stop short of the next minimum: fixed field, no button, the foot says why.
  c.go(name_paper::AUCTION_TITLE);
  open_lot(c, "拍卖大厅", id);
  EXPECT_EQ(field_value(c, "LotBidAmount"), start + 50);
  EXPECT_FALSE(field_editable(c, "LotBidAmount"));
  EXPECT_FALSE(c.enabled("LotBid"));
  EXPECT_EQ(c.text("LotBidFoot"), "可用金币不足或报价已达到上限");
  EXPECT_EQ(on_server(c).coins, purse) << "nothing was held";

  // The seller withdraws: the bid goes back, the name stays the seller's.
  ASSERT_EQ(seller->auction("browse"), "");
  open_lot(*seller, "我的拍卖", id);
  EXPECT_EQ(seller->text("LotCancel"), "撤拍并退款…");
  seller->press("LotCancel");
  EXPECT_EQ(message(*seller), "撤拍后名字仍归你，最高报价 " + std::to_string(start + 40) + " 金币将退回出价者。");
  confirm(*seller);
  EXPECT_EQ(seller->shell().status(), "已撤拍，名字恢复可用，报价已退回。");
  now = on_server(b);
  EXPECT_EQ(now.coins, purse);
  EXPECT_EQ(now.escrow, 0);
  EXPECT_TRUE(holds_name(on_server(*seller), owned[0]["id"]));
}

TEST_P(AuctionDetail, AcceptingPaysTheBidLessTheTaxAndTheNameMoves) {
  names_player b(GetParam());
  ASSERT_TRUE(b.ok);
  const Json owned = names_for(*seller, false);
  b.trade_level();
  const Json lot = publish(*seller, owned[0]["id"], 1999);
  const std::string id = id_of(lot);

  // Without a bid: only the withdrawal is offered.
  open_lot(*seller, "我的拍卖", id);
  EXPECT_FALSE(seller->enabled("LotAccept"));
  EXPECT_EQ(seller->text("LotCancel"), "撤拍…");
  EXPECT_TRUE(seller->enabled("LotCancel"));
  EXPECT_EQ(seller->text("LotTax"), "成交税 5.00% · 预计实收 0 金币");

  b.go(name_paper::AUCTION_TITLE);
  open_lot(b, "拍卖大厅", id);
  b.press("LotBid");
  confirm(b);
  ASSERT_EQ(b.shell().status(), "报价成功，金币已托管。");
  const std::int64_t bidder = on_server(b).coins;
  const std::int64_t before = on_server(*seller).coins;

  ASSERT_EQ(seller->auction("browse"), "");
  open_lot(*seller, "我的拍卖", id);
  EXPECT_EQ(seller->text("LotTax"), "成交税 5.00% · 预计实收 1900 金币");
  EXPECT_EQ(seller->text("LotCancel"), "撤拍并退款…");
  seller->press("LotAccept");
  EXPECT_EQ(message(*seller), "成交价 1999 金币\n成交税 5.00% · 税额 99 · 实收 1900\n名字将转给买家，佩戴中会自动卸下。");
  confirm(*seller);
  EXPECT_EQ(seller->shell().status(), "成交成功，名字与金币已结算。");
  const held sold = on_server(*seller);
  EXPECT_EQ(sold.coins, before + 1900);
  EXPECT_FALSE(holds_name(sold, owned[0]["id"]));
  const held bought = on_server(b);
  EXPECT_EQ(bought.coins, bidder) << "the escrow paid for it";
  EXPECT_EQ(bought.escrow, 0);
  EXPECT_TRUE(holds_name(bought, owned[0]["id"]));

  // The closed auction: the sale and its close time, no buttons.
  open_lot(*seller, "成交记录", id);
  EXPECT_EQ(seller->text("LotClosed"), "已成交给 " + b.shell().game->state.value("player_name", std::string()) +
                                           "\n成交价 1999 · 税 99 · 卖家实收 1900");
  const std::string closed = seller->text("LotClosedAt");
  EXPECT_EQ(closed.size(), std::string("2026-01-01 00:00:00 UTC").size()) << closed;
  EXPECT_EQ(closed.substr(closed.size() - 4), " UTC");
  EXPECT_EQ(closed.substr(0, 19).find('T'), std::string::npos) << closed;
  EXPECT_EQ(seller->named("LotAccept"), nullptr);
  EXPECT_EQ(seller->named("LotCancel"), nullptr);
  EXPECT_EQ(seller->named("LotBid"), nullptr);
}

TEST_P(AuctionDetail, WithdrawingWithoutABidFreesTheNameAndTheListingLimitStopsPublishing) {
  const Json owned = names_for(*seller, true);
  ASSERT_EQ(seller->auction("browse"), "");
  const std::int64_t limit = seller->auction_data()["rules"]["listing_limit"];
  ASSERT_LT(limit, static_cast<std::int64_t>(owned.size()));

  // The publish tab before a name is chosen, then with each name of the limit.
  tab(*seller, "发起拍卖");
  // In portrait the detail shows once a name is chosen.
  if (wide()) EXPECT_EQ(seller->text("PublishHint"), "选择左侧的回响名，填写起拍价。");
  Json first;
  for (std::int64_t i = 0; i < limit; ++i) {
    const Json lot = publish(*seller, owned[i]["id"], 10 + i);
    if (i == 0) first = lot;
  }
  tab(*seller, "发起拍卖");
  seller->press("PublishRow_" + owned[limit]["id"].get<std::string>());
  seller->settle();
  EXPECT_EQ(seller->text("PublishTerms"), "上架免费 · 成交税 5.00%\n\n挂拍后仍可佩戴，但不能合成。\n不限时竞价，由你决定成交。\n\n最多同时挂拍 " +
                                              std::to_string(limit) + " 个。");
  EXPECT_FALSE(seller->enabled("PublishConfirm")) << limit << " auctions run already";
  EXPECT_EQ(seller->named("PublishRow_" + owned[0]["id"].get<std::string>()), nullptr) << "a name on auction is not offered";

  // Withdrawing one without a bid makes room and the name available again.
  open_lot(*seller, "我的拍卖", id_of(first));
  seller->press("LotCancel");
  EXPECT_EQ(message(*seller), "当前没有报价，撤拍后名字恢复可用。");
  confirm(*seller);
  EXPECT_EQ(seller->shell().status(), "已撤拍，名字恢复可用，报价已退回。");
  tab(*seller, "发起拍卖");
  EXPECT_NE(seller->named("PublishRow_" + owned[0]["id"].get<std::string>()), nullptr);
  seller->press("PublishRow_" + owned[limit]["id"].get<std::string>());
  seller->settle();
  EXPECT_TRUE(seller->enabled("PublishConfirm"));
  Json echo;
  ASSERT_TRUE(seller->call("vaq_echo_hub", vaq::shell::fields("p_action", "overview", "p_args", Json::object()), echo));
  for (const Json& item : echo["owned"])
    if (item["id"] == owned[0]["id"]) EXPECT_EQ(item.value("status", std::string("owned")), "owned");
}

TEST_P(AuctionDetail, ATypedAmountSurvivesATabSwitchAndIsClampedAnewWhenTheMinimumRose) {
  names_player b(GetParam()), c(GetParam());
  ASSERT_TRUE(b.ok && c.ok);
  const Json owned = names_for(*seller, false);
  b.trade_level();
  c.trade_level();
  const std::string id = id_of(publish(*seller, owned[0]["id"], 100));

  b.go(name_paper::AUCTION_TITLE);
  open_lot(b, "拍卖大厅", id);
  enter(b, "LotBidAmount", 130);
  EXPECT_EQ(b.text("LotBidLine"), "最低出价 100 · 本次托管 130 金币");
  // Typed and pressed without Enter, the confirmation still asks for what the field shows.
  b.type("LotBidAmount", "140");
  b.press("LotBid");
  EXPECT_NE(message(b).find("我的新报价：140 金币"), std::string::npos) << message(b);
  b.press("CloseModal");
  tab(b, "名人榜");
  open_lot(b, "拍卖大厅", id);
  EXPECT_EQ(field_value(b, "LotBidAmount"), 140) << "the typed amount is kept per auction";
  EXPECT_EQ(b.text("LotBidLine"), "最低出价 100 · 本次托管 140 金币");

  // Another bid lifts the minimum past the typed amount.
  c.go(name_paper::AUCTION_TITLE);
  open_lot(c, "拍卖大厅", id);
  enter(c, "LotBidAmount", 200);
  c.press("LotBid");
  confirm(c);
  ASSERT_EQ(c.shell().status(), "报价成功，金币已托管。");
  b.press("AuctionRefresh");
  b.settle();
  open_lot(b, "拍卖大厅", id);
  EXPECT_EQ(field_value(b, "LotBidAmount"), 210);
  EXPECT_EQ(b.text("LotBidLine"), "最低出价 210 · 本次托管 210 金币");
}

TEST_P(AuctionDetail, BelowTheTradeLevelNothingIsBidOrPublishedButTheListStillShows) {
  const Json owned = names_for(*seller, false);
  const std::string id = id_of(publish(*seller, owned[0]["id"], 100));
  names_player low(GetParam());
  ASSERT_TRUE(low.ok);
  low.go(echo_hub::TITLE);
  ASSERT_EQ(low.echo("claim"), "");
  ASSERT_EQ(low.echo("draw"), "");
  low.go(name_paper::AUCTION_TITLE);
  open_lot(low, "拍卖大厅", id);
  EXPECT_FALSE(field_editable(low, "LotBidAmount"));
  EXPECT_FALSE(low.enabled("LotBid"));
  EXPECT_EQ(low.text("LotBidFoot"), "造梦师 7 级解锁竞价");
  tab(low, "发起拍卖");
  low.press("PublishRow_" + low.auction_data()["available"][0]["id"].get<std::string>());
  low.settle();
  EXPECT_FALSE(low.enabled("PublishConfirm"));
  EXPECT_EQ(low.text("PublishLockHint"), "造梦师 7 级解锁发起拍卖。");
  EXPECT_FALSE(field_editable(low, "PublishPrice"));
}

TEST_P(AuctionDetail, TheHallOfFameLeadsToTheWearersSpace) {
  names_player b(GetParam());
  ASSERT_TRUE(b.ok);
  const Json owned = names_for(*seller, false);
  b.trade_level();
  Json social;
  // The wearer's friend code comes with their first visit to the friends.
  ASSERT_TRUE(seller->call("vaq_social", vaq::shell::fields("p_action", "overview", "p_args", Json::object()), social));
  ASSERT_EQ(seller->echo("overview"), "") << "an auction reply asks the echo names to sync";
  ASSERT_EQ(seller->echo("equip", vaq::shell::fields("id", owned[0]["id"])), "");
  ASSERT_EQ(seller->auction("browse"), "");
  const std::string id = id_of(publish(*seller, owned[0]["id"], 30));
  b.go(name_paper::AUCTION_TITLE);
  open_lot(b, "拍卖大厅", id);
  b.press("LotBid");
  confirm(b);
  ASSERT_EQ(b.shell().status(), "报价成功，金币已托管。");

  tab(b, "名人榜");
  b.press("AuctionRow_" + id);
  b.settle();
  ASSERT_EQ(b.text("AuctionDetailTitle"), "名人榜");
  const Json leader = b.auction_data()["leaders"][0];
  ASSERT_FALSE(leader.value("code", std::string()).empty()) << leader.dump();
  b.press("LeaderSpace");
  ASSERT_TRUE(b.rig->step_until([&] { return b.rig->idle() && b.shell().page == vaq::shell::titles::PROFILE; }));
  b.settle();
  EXPECT_EQ(b.shell().page, vaq::shell::titles::PROFILE);
}

// Random publishing, bids, sales and withdrawals through the page: after every step the coins, the
// escrow and the tax taken add up to what the three players started with, and no name is lost or
// made.
TEST_P(AuctionDetail, CoinsEscrowAndTaxAreConservedOverRandomPlay) {
  names_player b(GetParam()), c(GetParam());
  ASSERT_TRUE(b.ok && c.ok);
  const Json owned = names_for(*seller, true);
  b.trade_level();
  c.trade_level();
  b.go(name_paper::AUCTION_TITLE);
  c.go(name_paper::AUCTION_TITLE);
  names_player* bidders[] = {&b, &c};
  names_player* everyone[] = {seller.get(), &b, &c};
  const auto taxed = [&] {
    std::int64_t tax = 0;
    for (const Json& lot : seller->auction_data()["history"])
      if (lot.value("status", std::string()) != "cancelled") tax += lot.value("tax", std::int64_t{0});
    return tax;
  };
  const auto totals = [&](std::int64_t& money, std::size_t& names) {
    money = 0;
    names = 0;
    for (names_player* p : everyone) {
      const held h = on_server(*p);
      money += h.coins + h.escrow;
      names += h.names.size();
    }
    EXPECT_EQ(seller->auction("browse"), "");
    money += taxed();
  };
  std::int64_t start_money = 0;
  std::size_t start_names = 0;
  totals(start_money, start_names);
  ASSERT_EQ(start_names, owned.size());

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  int sold = 0;
  for (int step = 0; step < 24; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    for (names_player* p : everyone) ASSERT_EQ(p->auction("browse"), "");
    const Json mine = seller->auction_data()["mine"];
    const Json available = seller->auction_data()["available"];
    const std::int64_t limit = seller->auction_data()["rules"]["listing_limit"];
    const int kind = static_cast<int>(pick(4));
    if (mine.empty() || (kind == 0 && !available.empty() && static_cast<std::int64_t>(mine.size()) < limit)) {
      if (available.empty()) continue;
      publish(*seller, available[pick(available.size())]["id"], 1 + static_cast<std::int64_t>(pick(3000)));
    } else if (kind <= 1) {
      names_player& p = *bidders[pick(2)];
      const Json lot = p.auction_data()["listings"][pick(p.auction_data()["listings"].size())];
      open_lot(p, "拍卖大厅", id_of(lot));
      const std::int64_t minimum = field_value(p, "LotBidAmount");
      if (!p.enabled("LotBid")) continue;
      enter(p, "LotBidAmount", minimum - 20 + static_cast<std::int64_t>(pick(400)));
      const std::int64_t amount = field_value(p, "LotBidAmount");
      ASSERT_GE(amount, minimum);
      const std::int64_t before = on_server(p).coins;
      const bool leading = lot.value("leading", false);
      p.press("LotBid");
      confirm(p);
      ASSERT_EQ(p.shell().status(), "报价成功，金币已托管。");
      EXPECT_EQ(on_server(p).coins, before - (leading ? amount - lot["highest_bid"].get<std::int64_t>() : amount));
    } else {
      const Json lot = mine[pick(mine.size())];
      open_lot(*seller, "我的拍卖", id_of(lot));
      const bool accept = kind == 2 && seller->enabled("LotAccept");
      seller->press(accept ? "LotAccept" : "LotCancel");
      confirm(*seller);
      ASSERT_EQ(seller->shell().status(), accept ? "成交成功，名字与金币已结算。" : "已撤拍，名字恢复可用，报价已退回。");
      sold += accept;
    }
    std::int64_t money = 0;
    std::size_t names = 0;
    totals(money, names);
    ASSERT_EQ(money, start_money) << "coins, escrow and tax";
    ASSERT_EQ(names, start_names);
  }
  RecordProperty("sales", sold);
}

// Each kind of detail and the publish form, chosen, at every window shape of the table.
TEST(AuctionDetailLayout, EveryDetailAndThePublishFormHoldAtEveryWindowShape) {
  names_player seller(WIDE), bidder(WIDE);
  ASSERT_TRUE(seller.ok && bidder.ok) << "the backend service is part of this build";
  seller.trade_level();
  bidder.trade_level();
  seller.go(echo_hub::TITLE);
  ASSERT_EQ(seller.echo("claim"), "");
  ASSERT_EQ(seller.echo("draw_ten"), "");
  const Json owned = seller.echo_data()["owned"];
  ASSERT_EQ(seller.auction("browse"), "");
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(seller.auction("publish", vaq::shell::fields("echo_id", owned[i]["id"], "price", 100 + i)), "");
  const Json mine = seller.auction_data()["mine"];
  ASSERT_EQ(bidder.auction("browse"), "");
  ASSERT_EQ(bidder.auction("bid", vaq::shell::fields("auction_id", mine[0]["id"], "revision", mine[0]["revision"], "amount",
                                                     mine[0]["start_price"])),
            "");
  ASSERT_EQ(seller.auction("browse"), "");
  ASSERT_EQ(seller.auction("cancel", vaq::shell::fields("auction_id", mine[2]["id"], "revision", mine[2]["revision"])), "");

  struct Case {
    names_player* who;
    const char* tab;
    std::string lot;
    const char* shows;
  } cases[] = {
      {&bidder, "拍卖大厅", id_of(mine[1]), "LotBid"},
      {&bidder, "我的竞价", id_of(mine[0]), "LotBid"},
      {&seller, "我的拍卖", id_of(mine[0]), "LotAccept"},
      {&seller, "成交记录", id_of(mine[2]), "LotClosed"},
      {&seller, "发起拍卖", owned[5]["id"].get<std::string>(), "PublishConfirm"},
  };
  for (const Case& c : cases) {
    vaq::shell::testing::shape_options options;
    options.before_check = [&c](vaq::shell::testing::shell_rig& rig, const vaq::shell::testing::window_shape&) {
      main& shell = rig.shell();
      shell.auction_tab = c.tab;
      Json& memo = names_ui(shell);
      if (std::string(c.tab) == "发起拍卖") shell.auction_echo = c.lot;
      else memo["lot_id"] = c.lot;
      memo["detail_open"] = true;
      shell._render();
      EXPECT_TRUE(rig.settle());
      EXPECT_NE(rig.driver().by_name(c.shows), nullptr) << c.tab;
      return static_cast<const Node*>(nullptr);
    };
    EXPECT_TRUE(vaq::shell::testing::holds_at_every_shape(*c.who->rig, name_paper::AUCTION_TITLE, options)) << c.tab;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, AuctionDetail, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
