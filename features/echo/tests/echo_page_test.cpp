// The echo-name page and the name auction in the real shell against the real backend, through the
// program's registry, in both window families: draws of one and ten, the daily tickets, a name's
// star and wear, lock fusion with its fee, the name market between two players, batch recycling,
// the history, and through the auction runner publishing, bidding, being outbid and refunded,
// accepting and withdrawing; the auction page's six tabs and its hall of fame.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "features/echo/tests/names_rig.h"
#include "shell/tests/support/layout_check.h"

namespace vaq::features::testing {
namespace {

// Each test runs once per window size, handed in through GetParam(). The fixture supplies one
// player; tests that trade build further players with the same size, so all parties see the same
// window family.
class EchoPage : public ::testing::TestWithParam<Vec2> {
 protected:
  // The player is built here and not in a constructor because ASSERT_TRUE needs a void function. A
  // fatal failure in SetUp keeps the test body from running, so the tests may use a without
  // checking it again.
  void SetUp() override {
    a = std::make_unique<names_player>(GetParam());
    ASSERT_TRUE(a->ok) << "the backend service is part of this build";
  }
  // Held by pointer because it can only be built once SetUp runs. googletest makes a new fixture
  // for each test, so no player carries over to the next one.
  std::unique_ptr<names_player> a;
};

// Reads the id of the first name held. The list must not be empty, so callers draw at least one
// name before they call it.
std::string first_id(const Json& echo_data) { return echo_data["owned"][0]["id"]; }

// One long run in which each step starts from the state the last one left: the names held go 0, 1,
// 11, 9 after fusion, and two of those are then recycled. Moving a step changes the counts and
// balances expected after it.
TEST_P(EchoPage, DrawsClaimsStarsWearsFusesRecyclesAndKeepsTheHistory) {
  names_player& p = *a;
  p.go(echo_hub::TITLE);
  ASSERT_EQ(p.shell().echo_tab, "抽取");
  EXPECT_EQ(p.text("NameBalance"), "100000 碎片 · 0 张券");
  EXPECT_FALSE(p.enabled("EchoDrawOne")) << "no ticket yet";
  EXPECT_EQ(p.text("EchoDrawHint"), "轻点抽取，让七个字符与你相遇。");

  p.press("EchoClaim");
  p.settle();
  EXPECT_EQ(p.shell().status(), "回响名抽取券已到账。");
  EXPECT_EQ(p.text("EchoClaim"), "今日已领取");
  EXPECT_FALSE(p.enabled("EchoClaim"));
  EXPECT_EQ(p.text("NameBalance"), "100000 碎片 · 10 张券");

  p.press("EchoDrawOne");
  p.settle();
  EXPECT_EQ(p.shell().status(), "获得新的回响名。");
  ASSERT_EQ(p.echo_data()["owned"].size(), 1u);
  EXPECT_FALSE(p.enabled("EchoDrawTen")) << "nine tickets";
  // The page had its ten-draw button disabled at nine tickets. The overview request comes between
  // the grant and the press so that the page knows the new ticket count first.
  p.grant(R"({"echo_tickets": 21})");
  ASSERT_EQ(p.echo("overview"), "");
  p.press("EchoDrawTen");
  p.settle();
  EXPECT_EQ(p.shell().status(), "十个回响名已收入持有列表。");
  // One name from the single draw plus ten from this one.
  ASSERT_EQ(p.echo_data()["owned"].size(), 11u);
  EXPECT_NE(p.named("EchoDrawAgain"), nullptr) << "the ten drawn names and the button to draw again";

  // Names held: 11 at 8 a page.
  p.press("EchoTab_我的回响名");
  p.settle();
  EXPECT_EQ(p.text("PageCount_owned_page"), "1 / 2");
  // This one name is both starred and worn below. The stars-only filter and the recycling step
  // rely on it being the same name.
  const std::string id = first_id(p.echo_data());
  p.press("EchoName_" + id);
  p.press("EchoStar");
  p.settle();
  EXPECT_EQ(p.shell().status(), "星标收藏已更新。");
  // The name is pressed again before each action, since the star and wear buttons belong to the
  // actions of the chosen name.
  p.press("EchoName_" + id);
  p.press("EchoWear");
  p.settle();
  EXPECT_EQ(p.shell().status(), "已佩戴回响名，主页已更新。");
  // The text can be compared with a constant because the rig's pool has a single character, so
  // every draw spells the same name.
  EXPECT_EQ(p.shell().game->state["echo_name"], ONE_NAME);
  p.press("EchoName_" + id);
  EXPECT_FALSE(p.enabled("EchoGift")) << "a worn name is not given away";
  EXPECT_FALSE(p.enabled("EchoSell"));
  // Wearing blocks a gift and a sale but not an auction; the hall of fame test below relies on
  // this by auctioning a worn name.
  EXPECT_TRUE(p.enabled("EchoToAuction"));
  p.shell()._render();
  p.settle();
  p.press("EchoStarsOnly");
  p.settle();
  EXPECT_EQ(p.text("PageCount_owned_page"), "1 / 1") << "one starred name";

  // Fusion: three materials, one lock, the fee follows at once.
  p.press("EchoTab_锁字合成");
  p.settle();
  EXPECT_EQ(p.text("EchoFusionFee"), "本次费用 50 记忆碎片（合成 50 + 锁字 0）");
  EXPECT_FALSE(p.enabled("EchoConfirmFusion"));
  ASSERT_EQ(p.echo("overview"), "");
  const Json owned = p.echo_data()["owned"];
  // Picks the first three names of the list just fetched. The ids come from the fresh overview, so
  // names in an older copy of the list play no part.
  for (int i = 0; i < 3; ++i) echo_select(p.shell(), owned[i]["id"]);
  p.settle();
  // The lock alone must move the fee line, before anything is confirmed: 50 for the fusion plus
  // 200 for one lock makes 250.
  p.names_ui_lock(0, "月");
  EXPECT_EQ(p.text("EchoFusionFee"), "本次费用 250 记忆碎片（合成 50 + 锁字 200）");
  // The balance is read before the confirmation, so the check below measures the fee alone,
  // whatever was spent earlier.
  const std::int64_t before = p.coins();
  p.press("EchoConfirmFusion");
  p.press("ConfirmNameAction");
  p.settle();
  EXPECT_EQ(p.shell().status(), "合成成功，材料与合成费用已结算。");
  EXPECT_EQ(p.coins(), before - 250);
  EXPECT_EQ(p.shell().echo_tab, "抽取");
  // The three materials are gone after the fusion, so their ids must not stay selected for the
  // next one.
  EXPECT_TRUE(p.shell().echo_selected.empty());
  // Eleven names less three materials plus the one made leaves nine.
  EXPECT_EQ(p.echo_data()["owned"].size(), 9u);

  // Recycling: the worn and starred name can't be chosen; two others go for 20 each.
  p.press("EchoTab_批量回收");
  p.settle();
  std::vector<std::string> free;
  // Skipping the starred name also skips the worn one, as both marks sit on the same id. An entry
  // with no starred field counts as not starred.
  for (const Json& item : p.echo_data()["owned"])
    if (!item.value("starred", false)) free.push_back(item["id"]);
  // Guards the two index reads below, which would run past the end of a shorter list.
  ASSERT_GE(free.size(), 2u);
  // The choice is written straight into the page's state and not pressed, so the page must be
  // rendered again before its summary and buttons reflect it.
  names_ui(p.shell())["sell_ids"] = Json::array({free[0], free[1]});
  p.shell()._render();
  p.settle();
  EXPECT_EQ(p.text("EchoSellSummary"), "每个 20 记忆碎片\n已选 2 个\n预计获得 40 碎片");
  const std::int64_t coins = p.coins();
  p.press("ReviewEchoSale");
  p.press("ConfirmEchoSale");
  p.settle();
  EXPECT_EQ(p.shell().status(), "回响名已回收，记忆碎片已到账。");
  EXPECT_EQ(p.coins(), coins + 40);
  EXPECT_TRUE(names_ui(p.shell())["sell_ids"].empty());
  // Recycling changes the names and fragments the auction page also shows, so the shell marks its
  // auction data as out of date.
  EXPECT_TRUE(p.shell().cloud->auction_needs_sync);

  p.press("EchoTab_操作记录");
  p.settle();
  // Row 0 is the latest action, the recycling just done. Only the start of the text is compared,
  // and the length is taken from the string itself because substr counts bytes: these two
  // characters take six in UTF-8.
  EXPECT_EQ(p.text("EchoHistory_0").substr(0, std::string("回收").size()), "回收");
}

// What each cell of a seven-cell row shows: its character, an open box for a space, "?" past the end.
std::vector<std::string> cells(Control& row) {
  std::vector<std::string> out;
  for (int i = 0; i < 7; ++i) {
    auto* cell = dynamic_cast<Control*>(row.find_child("SevenCell_" + std::to_string(i)));
    // An empty result matches no expected row, since each case lists seven cells. A missing cell
    // thus shows up as a failed comparison and not as a null access.
    if (!cell) return {};
    // A cell that carries its character as metadata is read from there; the others are read from
    // their SevenChar label. A space with any number of strokes but three comes back as a plain
    // space and fails the comparison.
    if (const auto* c = cell->meta_as<std::string>("char")) {
      // Three strokes: a left side, a bottom and a right side.
      out.push_back(*c == " " && cell->children().size() == 3 ? "[open box]" : *c);
      continue;
    }
    auto* label = dynamic_cast<Control*>(cell->find_child("SevenChar"));
    out.push_back(label ? Driver::text_of(*label) : std::string());
  }
  return out;
}

TEST_P(EchoPage, TheSevenCellRowShowsEachCharacterAndTakesNoPress) {
  a->go(echo_hub::TITLE);
  // The cast proves that the view built for this page really is an echo_hub; the test then calls
  // its seven() directly with names the backend would not hand out here.
  auto* hub = dynamic_cast<echo_hub*>(a->shell().view("name_view"));
  ASSERT_NE(hub, nullptr) << "the registry builds the echo page";
  using cells_t = std::vector<std::string>;
  // A name and the seven cells it must show. \"a b\" tells a space inside the name from the unused
  // cells after it, and the last case has seven characters in 21 bytes, so splitting by bytes
  // would fail it.
  struct Case {
    const char* name;
    cells_t shown;
  } cases[] = {
      {"abc", {"a", "b", "c", "?", "?", "?", "?"}},
      {"a b", {"a", "[open box]", "b", "?", "?", "?", "?"}},
      {"", {"?", "?", "?", "?", "?", "?", "?"}},
      {"春夏秋冬风花雪", {"春", "夏", "秋", "冬", "风", "花", "雪"}},
  };
  for (const Case& c : cases) {
    Control& row = hub->seven(*hub, c.name, {0, 0, 600, 80});
    EXPECT_EQ(cells(row), c.shown) << "'" << c.name << "'";
    EXPECT_EQ(row.mouse_filter(), MouseFilter::Ignore);
  }
}

// Ownership and money are checked on both sides of each trade. A player's shell learns of the
// other's action only through its own next request, hence the overview calls before the balances
// are compared.
TEST_P(EchoPage, TheNameMarketBetweenTwoPlayers) {
  names_player b(GetParam());
  ASSERT_TRUE(b.ok);
  names_player& seller = *a;
  seller.go(echo_hub::TITLE);
  ASSERT_EQ(seller.echo("claim"), "");
  ASSERT_EQ(seller.echo("draw"), "");
  const std::string id = first_id(seller.echo_data());
  Json sale = Json::object();
  sale["kind"] = "sale";
  sale["id"] = id;
  sale["price"] = 300;
  ASSERT_EQ(seller.echo("publish", sale), "");

  b.go(echo_hub::TITLE);
  b.press("EchoTab_回响名集市");
  b.settle();
  EXPECT_EQ(b.shell().status(), "集市已更新。");
  ASSERT_EQ(b.echo_data()["market"].size(), 1u);
  const Json order = b.echo_data()["market"][0];
  // Order ids are numbers in the reply, while the buttons carry them as text at the end of their
  // names.
  const std::string oid = std::to_string(order["id"].get<std::int64_t>());
  EXPECT_EQ(b.text("EchoOrderAction_" + oid), "购买");
  const std::int64_t coins = b.coins();
  b.press("EchoOrderAction_" + oid);
  b.press("ConfirmNameAction");
  b.settle();
  EXPECT_EQ(b.shell().status(), "购买成功，回响名已到账。");
  EXPECT_EQ(b.coins(), coins - 300);
  ASSERT_EQ(b.echo_data()["owned"].size(), 1u);
  // The id is unchanged by the purchase: the same name moves to the buyer, and no copy is made.
  EXPECT_EQ(b.echo_data()["owned"][0]["id"], id);
  ASSERT_EQ(seller.echo("overview"), "");
  EXPECT_EQ(seller.coins(), 100000 + 300) << "paid in full";

  // A buy order from the form, met by the seller's other name from the buy-order hall.
  b.press("EchoPublishRequest");
  b.type("RequestCharacters", "月月");
  // Positions count from zero, so 6 is the last of the seven characters. The order read back below
  // has six empty strings and then this one.
  b.type("RequestPosition_6", "月");
  b.type("RequestPrice", "250");
  b.press("RequestReview");
  b.press("ConfirmNameAction");
  b.settle();
  EXPECT_EQ(b.shell().status(), "订单已发布。");
  // The money leaves the buyer when the order is published, not when it is met: 100000 - 300 - 250
  // = 99450.
  EXPECT_EQ(b.coins(), coins - 300 - 250) << "the price is held";
  // The seller's only name was sold above, so another is drawn to have something to deliver. That
  // makes it the single entry in the list read below.
  ASSERT_EQ(seller.echo("draw"), "");
  seller.press("EchoTab_回响名集市");
  seller.press("EchoMarketMode_buy");
  seller.settle();
  ASSERT_EQ(seller.echo_data()["market"].size(), 1u);
  const Json wanted = seller.echo_data()["market"][0];
  EXPECT_EQ(wanted["positions"], Json::array({"", "", "", "", "", "", "月"}));
  const std::string wid = std::to_string(wanted["id"].get<std::int64_t>());
  EXPECT_EQ(seller.text("EchoOrderAction_" + wid), "交付回响名");
  ASSERT_EQ(seller.echo_data()["owned"].size(), 1u);
  const std::string other = seller.echo_data()["owned"][0]["id"];
  seller.press("EchoOrderAction_" + wid);
  seller.press("Deliver_" + other);
  seller.press("ConfirmNameAction");
  seller.settle();
  EXPECT_EQ(seller.shell().status(), "交付成功，记忆碎片已到账。");
  // Both trades pay the seller the whole price, 100550 in all.
  EXPECT_EQ(seller.coins(), 100000 + 300 + 250);
  EXPECT_TRUE(seller.echo_data()["owned"].empty());
  ASSERT_EQ(b.echo("overview"), "");
  EXPECT_EQ(b.echo_data()["owned"].size(), 2u);
  b.press("EchoMarketMode_mine");
  b.settle();
  const Json mine = b.echo_data()["orders"];
  ASSERT_EQ(mine.size(), 1u) << "the buyer's own order";
  // The filled order keeps its id and stays in the buyer's own list, with its button now a
  // disabled label.
  EXPECT_EQ(b.text("EchoOrderAction_" + wid), "已成交");
  EXPECT_FALSE(b.enabled("EchoOrderAction_" + wid));
}

// A confirmation runs its action at the end of the frame, after the polls; a poll of the shell's
// own (the chat, the mailbox badge) may hold the backend client by then. The purchase waits for
// that request instead of failing with the client's one-request refusal, and the fragments move
// once.
TEST_P(EchoPage, APurchaseThatMeetsARequestInFlightWaitsForIt) {
  names_player b(GetParam());
  ASSERT_TRUE(b.ok);
  names_player& seller = *a;
  seller.go(echo_hub::TITLE);
  ASSERT_EQ(seller.echo("claim"), "");
  ASSERT_EQ(seller.echo("draw"), "");
  ASSERT_EQ(seller.echo("publish", vaq::shell::fields("kind", "sale", "id", first_id(seller.echo_data()), "price", 300)), "");
  b.go(echo_hub::TITLE);
  // The market is fetched with the arguments the shell's own page would send, so the listing
  // matches what the player has on screen.
  ASSERT_EQ(b.echo("browse", echo_market_args(b.shell())), "");
  ASSERT_EQ(b.echo_data()["market"].size(), 1u);
  const Json order_id = b.echo_data()["market"][0]["id"];
  const std::int64_t coins = b.coins();

  // The backend stops answering, so the shell's own request stays in flight.
  backend_process& backend = *names_backend();
  backend.suspend();
  // Resumes the backend when the scope ends. An ASSERT that fails in between returns from the test
  // at once, and without this the process would stay suspended.
  struct resumed_at_end {
    backend_process& backend;
    ~resumed_at_end() { backend.resume(); }
  } resumed{backend};
  // Both coroutines here take what they need as parameters and capture nothing, because parameters
  // live in the coroutine's own frame while captures live in the lambda object.
  auto held = [](main& s) -> Task<void> {
    (void)co_await s.cloud->_request("/rest/v1/rpc/vaq_mailbox", "POST", vaq::shell::fields("p_action", "list"));
  };
  b.shell().start(held(b.shell()));
  // Two flags matter: cloud->busy belongs to the client and cloud_busy to the shell. Calling
  // _request directly raises the first and leaves the second down, which is the very state the
  // purchase has to cope with.
  ASSERT_TRUE(b.rig->step_until([&] { return b.shell().cloud->busy; }));
  ASSERT_FALSE(b.shell().cloud_busy);

  std::string outcome;
  bool finished = false;
  // out and done refer to locals of the test, so the test steps the rig until done is set before
  // it reads the result.
  auto buy = [](main& s, Json args, std::string& out, bool& done) -> Task<void> {
    out = co_await echo_run(s, std::string("purchase"), std::move(args));
    done = true;
  };
  b.shell().start(buy(b.shell(), vaq::shell::fields("order_id", order_id), outcome, finished));
  b.rig->step(5);
  // Stored before the backend resumes, because the purchase can finish soon after. Waiting means
  // it has not returned yet but already holds the shell's busy flag; a refusal would have set
  // finished within these five frames.
  const bool waited = !finished && b.shell().cloud_busy;
  backend.resume();
  EXPECT_TRUE(waited) << "the purchase waits while the other request runs: " << outcome;
  ASSERT_TRUE(b.rig->step_until([&] { return finished; }));
  EXPECT_EQ(outcome, "");
  b.settle();
  EXPECT_EQ(b.shell().status(), "购买成功，回响名已到账。");
  // A cleared flag shows the purchase ended with a known result and needs no further sync to
  // settle it.
  EXPECT_FALSE(b.shell().cloud->echo_needs_sync);
  EXPECT_EQ(b.coins(), coins - 300);
  ASSERT_EQ(seller.echo("overview"), "");
  EXPECT_EQ(seller.coins(), 100000 + 300) << "paid once, in full";
}

TEST_P(EchoPage, TheAuctionRunnerPublishesBidsRefundsAcceptsAndWithdraws) {
  names_player b(GetParam()), c(GetParam());
  ASSERT_TRUE(b.ok && c.ok);
  names_player& seller = *a;
  // The id x belongs to no name, yet the answer is about the level: the level check comes first.
  // It has to be tried before trade_level() raises the players.
  EXPECT_EQ(seller.auction("publish", vaq::shell::fields("echo_id", "x", "price", 10)), "造梦师 7 级解锁回响名拍卖交易。");
  for (names_player* p : {&seller, &b, &c}) p->trade_level();
  seller.go(echo_hub::TITLE);
  ASSERT_EQ(seller.echo("claim"), "");
  ASSERT_EQ(seller.echo("draw_ten"), "");
  const Json owned = seller.echo_data()["owned"];

  // From the name's actions to the publish tab with the name chosen.
  seller.press("EchoTab_我的回响名");
  seller.settle();
  seller.press("EchoName_" + owned[0]["id"].get<std::string>());
  seller.press("EchoToAuction");
  seller.settle();
  EXPECT_EQ(seller.shell().page, name_paper::AUCTION_TITLE);
  EXPECT_EQ(seller.shell().auction_tab, "发起拍卖");
  EXPECT_EQ(seller.shell().auction_echo, owned[0]["id"]);

  // No browse call is needed first, because opening the auction page through the button above has
  // already synced it.
  ASSERT_EQ(seller.auction("publish", vaq::shell::fields("echo_id", owned[0]["id"], "price", 100)), "");
  EXPECT_EQ(seller.shell().status(), "已发起拍卖。");
  EXPECT_EQ(seller.shell().auction_tab, "我的拍卖");
  ASSERT_EQ(seller.auction("publish", vaq::shell::fields("echo_id", owned[1]["id"], "price", 50)), "");
  const Json lots = seller.auction_data()["mine"];
  ASSERT_EQ(lots.size(), 2u);

  // Returns the runner's error text, empty on success. The revision sent is the one in the given
  // lot, so callers pass a lot they have just fetched.
  auto bid = [](names_player& p, const Json& lot, std::int64_t amount) {
    Json args = Json::object();
    args["auction_id"] = lot["id"];
    args["revision"] = lot["revision"];
    args["amount"] = amount;
    return p.auction("bid", args);
  };
  // Browses again on each call so that the lot carries its current revision after other players'
  // bids. It uses EXPECT because ASSERT cannot return from a lambda that yields a value. A lot
  // that is not listed comes back as null.
  auto lot_of = [](names_player& p, const Json& id) {
    EXPECT_EQ(p.auction("browse"), "");
    for (const Json& l : p.shell().cloud->auction_data["listings"])
      if (l["id"] == id) return l;
    return Json();
  };
  // The order of the player's own lots is not assumed; the starting price tells them apart, so
  // first is the lot at 100 and second the one at 50.
  const bool older_first = lots[1]["start_price"] == 100;
  const Json first = older_first ? lots[1] : lots[0];
  const Json second = older_first ? lots[0] : lots[1];
  ASSERT_EQ(bid(b, lot_of(b, first["id"]), 100), "");
  EXPECT_EQ(b.shell().status(), "报价成功，金币已托管。");
  // The bid is taken at once: 99894 is left. After the higher bid of 120 the balance is 99994, so
  // the 100 comes back and the 6 does not.
  EXPECT_EQ(b.coins(), 100000 - 6 - 100);
  ASSERT_EQ(bid(c, lot_of(c, first["id"]), 120), "");
  EXPECT_EQ(b.auction("browse"), "");
  EXPECT_EQ(b.coins(), 100000 - 6) << "outbid and refunded";
  // Gives the second lot a bid, so that withdrawing it later has money to return.
  ASSERT_EQ(bid(b, lot_of(b, second["id"]), 50), "");

  const std::int64_t coins = seller.coins();
  const Json sold = lot_of(seller, first["id"]);
  ASSERT_EQ(seller.auction("accept", vaq::shell::fields("auction_id", sold["id"], "revision", sold["revision"])), "");
  EXPECT_EQ(seller.shell().status(), "成交成功，名字与金币已结算。");
  // Of the winning 120 the seller receives 114.
  EXPECT_EQ(seller.coins(), coins + 120 - 6);
  const Json withdrawn = lot_of(seller, second["id"]);
  ASSERT_EQ(seller.auction("cancel", vaq::shell::fields("auction_id", withdrawn["id"], "revision", withdrawn["revision"])), "");
  EXPECT_EQ(seller.shell().status(), "已撤拍，名字恢复可用，报价已退回。");
  EXPECT_EQ(b.auction("browse"), "");
  // The 50 bid on the withdrawn lot is back, which gives the same 99994 as before that bid.
  EXPECT_EQ(b.coins(), 100000 - 6);
  ASSERT_EQ(c.echo("overview"), "");
  EXPECT_EQ(c.echo_data()["owned"].size(), 1u) << "the bought name";
}

TEST_P(EchoPage, TheAuctionPageHasSixTabsAndTheHallOfFame) {
  names_player b(GetParam());
  ASSERT_TRUE(b.ok);
  names_player& seller = *a;
  seller.trade_level();
  b.trade_level();
  seller.go(echo_hub::TITLE);
  ASSERT_EQ(seller.echo("claim"), "");
  ASSERT_EQ(seller.echo("draw"), "");
  const std::string id = first_id(seller.echo_data());
  ASSERT_EQ(seller.echo("equip", vaq::shell::fields("id", id)), "");
  // A change waits for the auction's first sync.
  EXPECT_EQ(seller.auction("publish", vaq::shell::fields("echo_id", id, "price", 30)), "请先刷新拍卖、报价与资产，确认上次操作结果。");
  ASSERT_EQ(seller.auction("browse"), "");
  ASSERT_EQ(seller.auction("publish", vaq::shell::fields("echo_id", id, "price", 30)), "");
  const Json lot = seller.auction_data()["mine"][0];
  ASSERT_EQ(b.auction("browse"), "");
  // A first bid equal to the starting price is accepted. The seller's copy of the lot still has
  // the right revision, as nobody has bid yet.
  ASSERT_EQ(b.auction("bid", vaq::shell::fields("auction_id", lot["id"], "revision", lot["revision"], "amount", 30)), "");

  b.go(name_paper::AUCTION_TITLE);
  EXPECT_EQ(b.shell().status(), "拍卖与资产已同步。");
  const bool wide = GetParam().x > GetParam().y;
  // The landscape window has a button for each tab, while the portrait one folds them into a
  // single AuctionTabs control.
  if (wide) {
    for (const char* tab : name_paper::TABS) EXPECT_NE(b.named(std::string("AuctionTab_") + tab), nullptr) << tab;
  } else {
    EXPECT_NE(b.named("AuctionTabs"), nullptr);
  }
  EXPECT_NE(b.named("AuctionRow_" + std::to_string(lot["id"].get<std::int64_t>())), nullptr);
  for (const char* tab : name_paper::TABS) {
    auction_tab(b.shell(), tab);
    b.settle();
    EXPECT_EQ(b.text("NameHeading"), tab);
  }
  auction_tab(b.shell(), "名人榜");
  b.settle();
  const std::string row = "AuctionRow_" + std::to_string(lot["id"].get<std::int64_t>());
  b.press(row);
  b.settle();
  // The seller is still the wearer although the name is up for auction and has a bid, since
  // nothing has been sold yet.
  EXPECT_EQ(b.text("LeaderWearer"), "当前佩戴者 · " + seller.shell().game->state.value("player_name", std::string()));
  EXPECT_EQ(b.text("LeaderBids"), "最高报价 30 金币 · 1 人竞价");
}

// Every tab of both pages at every window shape of the table, with names held, a fusion chosen,
// rows in the market and the auction lists.
TEST(EchoLayout, EveryTabHoldsAtEveryWindowShape) {
  // The starting size matters little, as holds_at_every_shape takes the rig through the window
  // shapes itself.
  names_player seller(WIDE), p(WIDE);
  ASSERT_TRUE(seller.ok && p.ok) << "the backend service is part of this build";
  seller.trade_level();
  p.trade_level();
  for (names_player* who : {&seller, &p}) {
    who->go(echo_hub::TITLE);
    ASSERT_EQ(who->echo("claim"), "");
    ASSERT_EQ(who->echo("draw_ten"), "");
    ASSERT_EQ(who->auction("browse"), "");
    ASSERT_EQ(who->echo("overview"), "") << "an auction reply asks the echo names to sync";
  }
  const Json sold = seller.echo_data()["owned"];
  ASSERT_EQ(seller.echo("publish", vaq::shell::fields("kind", "sale", "id", sold[0]["id"], "price", 120)), "");
  ASSERT_EQ(seller.auction("publish", vaq::shell::fields("echo_id", sold[1]["id"], "price", 30)), "");
  ASSERT_EQ(p.auction("browse"), "");
  const Json lot = p.auction_data()["listings"][0];
  ASSERT_EQ(p.auction("bid", vaq::shell::fields("auction_id", lot["id"], "revision", lot["revision"], "amount", 30)), "");
  // The bid was an auction request, so the echo names are synced once more before they are read
  // and selected.
  ASSERT_EQ(p.echo("overview"), "");
  const Json owned = p.echo_data()["owned"];
  for (int i = 0; i < 3; ++i) echo_select(p.shell(), owned[i]["id"]);
  p.names_ui_lock(0, "月");

  // Tabs that do not hold yet; each leaves this list when its layout is mended.
  const std::set<std::string> known_failing = {};
  std::string faults;
  // Sorts each result by the list: an unlisted tab must hold, a listed one that fails is only
  // noted in faults, and a listed one that holds is a failure, so the list cannot go stale.
  const auto record = [&](const std::string& title, const std::string& tab, const ::testing::AssertionResult& held) {
    const std::string key = title + "/" + tab;
    if (!known_failing.count(key)) {
      EXPECT_TRUE(held) << key;
      return;
    }
    if (held) ADD_FAILURE() << key << " holds now: take it off the known failing tabs";
    else faults += "\n" + key + held.message();
  };
  for (const char* tab : {"抽取", "持有", "合成", "集市", "出售", "记录"}) {
    vaq::shell::testing::shape_options options;
    // Runs before a shape is checked: it selects the tab and lets the page settle, so the layout
    // is measured on this tab. The tab is set on the shell and not pressed, hence the explicit
    // render.
    options.before_check = [tab](vaq::shell::testing::shell_rig& rig, const vaq::shell::testing::window_shape&) {
      rig.shell().echo_tab = tab;
      rig.shell()._render();
      EXPECT_TRUE(rig.settle());
      return static_cast<const Node*>(nullptr);
    };
    record(echo_hub::TITLE, tab, vaq::shell::testing::holds_at_every_shape(*p.rig, echo_hub::TITLE, options));
  }
  for (const char* tab : name_paper::TABS) {
    vaq::shell::testing::shape_options options;
    options.before_check = [tab](vaq::shell::testing::shell_rig& rig, const vaq::shell::testing::window_shape&) {
      auction_tab(rig.shell(), tab);
      EXPECT_TRUE(rig.settle());
      return static_cast<const Node*>(nullptr);
    };
    record(name_paper::AUCTION_TITLE, tab,
           vaq::shell::testing::holds_at_every_shape(*p.rig, name_paper::AUCTION_TITLE, options));
  }
  // Reached only when listed tabs failed. Failures recorded earlier still count, because
  // googletest reports a test that both failed and skipped as failed.
  if (!faults.empty()) GTEST_SKIP() << "tabs known to fail while the name pages are written:" << faults;
}

// The suffix comes from the window's proportions. Two sizes of the same orientation would get the
// same name, which googletest rejects, so another size needs a finer naming rule.
INSTANTIATE_TEST_SUITE_P(Windows, EchoPage, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
