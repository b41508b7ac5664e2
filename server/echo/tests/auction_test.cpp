// vaq_auction through HTTP: publishing, bidding with escrow, being outbid and refunded, accepting
// with the auction's tax, withdrawing, the trade lock and limits, the hall pages and the hall of
// fame, and 16 bidders racing on one auction. Sections: bids and sales · refusals · lists · races.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "server/echo/tests/echo_world.h"

namespace vaq::server::testing {
namespace {

class AuctionTest : public ::testing::Test, public EchoWorld {
protected:
    // A seller with one name on auction at `price`; the lot as the hall shows it.
    Json put_up(EchoPlayer& seller, std::int64_t price = 100)
    {
        EXPECT_EQ(seller.hub("draw").status, 200);
        auto r = seller.auction("publish", {{"echo_id", seller.echo["owned"][0]["id"]}, {"price", price}});
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json["mine"][0];
    }
    HttpResult bid(EchoPlayer& p, const Json& lot, std::int64_t amount)
    {
        return p.auction("bid", {{"auction_id", lot["id"]}, {"revision", lot["revision"]}, {"amount", amount}});
    }
    static Json find(const Json& list, const Json& id)
    {
        for (const Json& a : list)
            if (a["id"] == id) return a;
        return Json();
    }
};

// ------------------------------------------------------------------------------- bids and sales

TEST_F(AuctionTest, BidsAreHeldTheOutbidAreRefundedAndAcceptingPaysTheSellerAfterTax)
{
    auto seller = player(), a = player(), b = player();
    Json lot = put_up(*seller, 100);
    EXPECT_EQ(lot["status"], "open");
    EXPECT_EQ(lot["mine"], true);
    ASSERT_EQ(seller->hub("overview").status, 200);
    EXPECT_EQ(seller->echo["owned"][0]["status"], "auction");
    EXPECT_TRUE(seller->auctions["available"].empty());
    for (const char* member : {"listings", "mine", "bids", "leaders", "history", "available", "rules", "rules_version",
                               "has_more", "game"})
        EXPECT_TRUE(seller->auctions.contains(member)) << member;

    ASSERT_EQ(bid(*a, lot, 100).status, 200);
    EXPECT_EQ(a->coins(), 100000 - 100);
    EXPECT_EQ(a->auctions["escrow"], 100);
    lot = find(a->auctions["listings"], lot["id"]);
    EXPECT_EQ(lot["leading"], true);
    EXPECT_EQ(lot["my_bid"], 100);

    b->expect_refusal(bid(*b, lot, 109), "出价至少需要 110 金币。");
    ASSERT_EQ(bid(*b, lot, 150).status, 200);
    EXPECT_EQ(stored(a->id())["coins"], 100000) << "the outbid bidder has every coin back";
    lot = find(b->auctions["listings"], lot["id"]);

    // The leader raising pays only the difference.
    ASSERT_EQ(bid(*b, lot, 200).status, 200);
    EXPECT_EQ(b->coins(), 100000 - 200);
    lot = find(b->auctions["listings"], lot["id"]);
    EXPECT_EQ(lot["bidders"], 2);
    ASSERT_EQ(a->auction("browse").status, 200);
    const Json mine = find(a->auctions["bids"], lot["id"]);
    EXPECT_EQ(mine["leading"], false);
    EXPECT_EQ(mine["my_bid"], 100) << "its own last bid";

    ASSERT_EQ(seller->auction("browse").status, 200);
    lot = find(seller->auctions["mine"], lot["id"]);
    std::int64_t coins = seller->coins();
    auto sold = seller->auction("accept", {{"auction_id", lot["id"]}, {"revision", lot["revision"]}});
    ASSERT_EQ(sold.status, 200) << sold.body;
    EXPECT_EQ(seller->coins(), coins + 200 - 10) << "tax floor(200 × 500 / 10000)";
    const Json closed = sold.json["history"][0];
    EXPECT_EQ(closed["status"], "sold");
    EXPECT_EQ(closed["tax"], 10);
    ASSERT_EQ(b->hub("overview").status, 200);
    ASSERT_EQ(b->echo["owned"].size(), 1u);
    EXPECT_EQ(b->echo["owned"][0]["status"], "owned");
    EXPECT_EQ(b->coins(), 100000 - 200);
    ASSERT_EQ(b->auction("browse").status, 200);
    EXPECT_EQ(b->auctions["escrow"], 0);
    expect_names_consistent();
}

TEST_F(AuctionTest, WithdrawingRefundsTheLeaderAndFreesTheNameEvenBelowTheTradeLevel)
{
    auto seller = player(), a = player();
    Json lot = put_up(*seller, 50);
    ASSERT_EQ(bid(*a, lot, 60).status, 200);
    edit(seller->id(), [](Json& s) { s["workshop"]["level"] = 1; });
    ASSERT_EQ(seller->auction("browse").status, 200);
    lot = find(seller->auctions["mine"], lot["id"]);
    seller->expect_refusal(seller->auction("accept", {{"auction_id", lot["id"]}, {"revision", lot["revision"]}}),
                           "造梦师 7 级解锁回响名拍卖交易。");
    ASSERT_EQ(seller->auction("cancel", {{"auction_id", lot["id"]}, {"revision", lot["revision"]}}).status, 200);
    EXPECT_EQ(stored(a->id())["coins"], 100000);
    EXPECT_EQ(seller->auctions["history"][0]["status"], "cancelled");
    ASSERT_EQ(seller->hub("overview").status, 200);
    EXPECT_EQ(seller->echo["owned"][0]["status"], "owned");
}

TEST_F(AuctionTest, ANameOnAuctionCanBeWornButNotFusedSoldGiftedOrListed)
{
    auto seller = player(), friend_ = player();
    befriend(*seller, *friend_);
    ASSERT_EQ(seller->hub("draw_ten").status, 200);
    const Json owned = seller->echo["owned"];
    const std::string id = owned[0]["id"];
    ASSERT_EQ(seller->auction("publish", {{"echo_id", id}, {"price", 10}}).status, 200);
    ASSERT_EQ(seller->hub("overview").status, 200);
    const std::string held = "此回响名正在托管，撤回后可进行操作。";
    seller->expect_refusal(seller->hub("fuse", {{"ids", {id, owned[1]["id"], owned[2]["id"]}}}), held);
    seller->expect_refusal(seller->hub("sell", {{"ids", {id}}}), held);
    seller->expect_refusal(seller->hub("gift", {{"id", id}, {"code", friend_->code}}), held);
    seller->expect_refusal(seller->hub("publish", {{"kind", "sale"}, {"id", id}, {"price", 5}}), held);
    seller->expect_refusal(seller->auction("publish", {{"echo_id", id}, {"price", 10}}), "这个回响名正在托管中，不能发起拍卖。");
    ASSERT_EQ(seller->hub("equip", {{"id", id}}).status, 200);
    EXPECT_EQ(seller->game.record["state"]["echo_name"], owned[0]["name"]);

    // Worn, on auction and bid on: the hall of fame lists it; a sale takes it off the wearer.
    Json lot = seller->auctions["mine"][0];
    ASSERT_EQ(bid(*friend_, lot, 10).status, 200);
    const Json leaders = friend_->auctions["leaders"];
    ASSERT_EQ(leaders.size(), 1u);
    EXPECT_EQ(leaders[0]["echo_name"], owned[0]["name"]);
    EXPECT_EQ(leaders[0]["bidders"], 1);
    EXPECT_TRUE(leaders[0]["score"].is_number());
    EXPECT_EQ(leaders[0]["code"], seller->code) << "the wearer's friend code leads to their space";
    ASSERT_EQ(seller->auction("browse").status, 200);
    lot = seller->auctions["mine"][0];
    ASSERT_EQ(seller->auction("accept", {{"auction_id", lot["id"]}, {"revision", lot["revision"]}}).status, 200);
    EXPECT_EQ(seller->game.record["state"]["echo_name"], "");
    EXPECT_TRUE(seller->auctions["leaders"].empty());
}

// ------------------------------------------------------------------------------------ refusals

TEST_F(AuctionTest, RefusalsChargeNothing)
{
    auto seller = player(), a = player(), poor = player(5), locked = player(100000, 10, 1);
    Json lot = put_up(*seller, 100);
    seller->expect_refusal(bid(*seller, lot, 100), "不能对自己的拍卖出价。");
    seller->expect_refusal(seller->auction("accept", {{"auction_id", lot["id"]}, {"revision", lot["revision"]}}),
                           "还没有人出价，暂时不能成交。");
    a->expect_refusal(bid(*a, lot, 99), "出价至少需要 100 金币。");
    poor->expect_refusal(bid(*poor, lot, 100), "金币不足，无法托管这次出价。");
    locked->expect_refusal(bid(*locked, lot, 100), "造梦师 7 级解锁回响名拍卖交易。");
    ASSERT_EQ(bid(*a, lot, 100).status, 200);
    a->expect_refusal(bid(*a, lot, 500), "拍卖已有新的变化，请刷新后再确认。");
    a->expect_refusal(a->auction("cancel", {{"auction_id", lot["id"]}, {"revision", 2}}), "只有拍卖的主人可以撤拍。");
    EXPECT_EQ(stored(a->id())["coins"], 100000 - 100);
    EXPECT_EQ(stored(poor->id())["coins"], 5);
    seller->expect_refusal(seller->auction("publish", {{"echo_id", "nobody"}, {"price", 10}}), "找不到这个回响名，请刷新后再试。");

    // listing_limit auctions at once.
    ASSERT_EQ(seller->hub("draw_ten").status, 200);
    ASSERT_EQ(seller->auction("browse").status, 200);
    const Json owned = seller->auctions["available"];
    const std::int64_t limit = seller->auctions["rules"]["listing_limit"];
    for (std::int64_t i = 1; i < limit; ++i)
        ASSERT_EQ(seller->auction("publish", {{"echo_id", owned[i]["id"]}, {"price", 10}}).status, 200);
    seller->expect_refusal(seller->auction("publish", {{"echo_id", owned[limit]["id"]}, {"price", 10}}),
                           "最多同时进行 " + std::to_string(limit) + " 场拍卖。");

    Json stale = {{"p_action", "bid"}, {"p_args", {{"auction_id", 1}, {"revision", 1}, {"amount", 1}}},
                  {"p_request", "4f7c6a8e-2b1d-4f5e-9a3c-8d2e1f0b7c6a"}, {"p_expected", a->game.record["revision"]},
                  {"p_rules", "auction-0"}};
    EXPECT_EQ(a->game.http.rpc("vaq_auction", stale).json["code"], "40001");
}

TEST_F(AuctionTest, ARepeatedBidRequestIsHeldOnce)
{
    auto seller = player(), a = player();
    Json lot = put_up(*seller, 100);
    const std::string id = "9e2d7c1b-6a5f-4e3d-8c2b-1a0f9e8d7c6b";
    const Json args = {{"auction_id", lot["id"]}, {"revision", lot["revision"]}, {"amount", 120}};
    ASSERT_EQ(a->auction_with("bid", args, 0, id).status, 200);
    ASSERT_EQ(a->auction_with("bid", args, 0, id).status, 200);
    EXPECT_EQ(a->coins(), 100000 - 120);
    EXPECT_EQ(a->auctions["escrow"], 120);
}

// ---------------------------------------------------------------------------------------- lists

TEST_F(AuctionTest, HallPagesAreStableByIdAndAPagePastTheEndIsEmpty)
{
    auto seller = player();
    std::vector<std::unique_ptr<EchoPlayer>> sellers;
    for (int s = 0; s < 7; ++s) {
        sellers.push_back(player());
        EchoPlayer& p = *sellers.back();
        ASSERT_EQ(p.hub("draw_ten").status, 200);
        for (int i = 0; i < 5; ++i) ASSERT_EQ(p.auction("publish", {{"echo_id", p.echo["owned"][i]["id"]}, {"price", 10}}).status, 200);
    }
    std::set<std::int64_t> seen;
    std::int64_t last = 0;
    for (std::int64_t page = 0;; ++page) {
        ASSERT_EQ(seller->auction("browse", Json::object(), page).status, 200);
        for (const Json& a : seller->auctions["listings"]) {
            EXPECT_GT(a["id"].get<std::int64_t>(), last);
            last = a["id"];
            EXPECT_TRUE(seen.insert(last).second);
        }
        if (!seller->auctions["has_more"].get<bool>()) break;
    }
    EXPECT_EQ(seen.size(), 35u);
    ASSERT_EQ(seller->auction("browse", {{"position_filters", {"", "x"}}}, 100001).status, 200);
    EXPECT_TRUE(seller->auctions["listings"].empty());
}

// ---------------------------------------------------------------------------------------- races

TEST_F(AuctionTest, SixteenBiddersRaceOnOneAuctionAndOnlyTheLeadersEscrowRemains)
{
    auto seller = player();
    Json lot = put_up(*seller, 100);
    std::vector<std::unique_ptr<EchoPlayer>> bidders;
    std::vector<EchoPlayer*> all{seller.get()};
    for (int i = 0; i < 16; ++i) {
        bidders.push_back(player());
        all.push_back(bidders.back().get());
    }
    const std::int64_t world = coins_in_world(all);
    std::vector<HttpResult> results(bidders.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < bidders.size(); ++i)
        threads.emplace_back([&, i] { results[i] = bid(*bidders[i], lot, 100 + static_cast<std::int64_t>(i) * 10); });
    for (auto& t : threads) t.join();

    int taken = 0;
    for (std::size_t i = 0; i < bidders.size(); ++i) {
        if (results[i].status == 200) {
            ++taken;
        } else {
            EXPECT_EQ(results[i].json.value("code", ""), "P0001") << results[i].body;
        }
    }
    EXPECT_EQ(taken, 1) << "every bid named revision 1; only the first to land holds";
    ASSERT_EQ(seller->auction("browse").status, 200);
    const Json now = find(seller->auctions["listings"], lot["id"]);
    int holding = 0;
    for (auto& b : bidders) {
        const std::int64_t coins = stored(b->id())["coins"];
        if (coins != 100000) {
            ++holding;
            EXPECT_EQ(coins, 100000 - now["highest_bid"].get<std::int64_t>());
        }
    }
    EXPECT_EQ(holding, 1);
    EXPECT_EQ(coins_in_world(all), world);

    // Then they race again, each on the revision they now see: bids apply one at a time.
    for (auto& b : bidders) ASSERT_EQ(b->auction("browse").status, 200);
    threads.clear();
    for (std::size_t i = 0; i < bidders.size(); ++i)
        threads.emplace_back([&, i] {
            const Json seen = find(bidders[i]->auctions["listings"], lot["id"]);
            results[i] = bid(*bidders[i], seen, seen["highest_bid"].get<std::int64_t>() + 10 + static_cast<std::int64_t>(i));
        });
    for (auto& t : threads) t.join();
    ASSERT_EQ(seller->auction("browse").status, 200);
    const Json after = find(seller->auctions["listings"], lot["id"]);
    holding = 0;
    for (auto& b : bidders) holding += stored(b->id())["coins"] != 100000;
    EXPECT_EQ(holding, 1) << "only the leader's escrow remains";
    EXPECT_EQ(coins_in_world(all), world);
    EXPECT_GE(after["revision"].get<std::int64_t>(), 3);
}

}  // namespace
}  // namespace vaq::server::testing
