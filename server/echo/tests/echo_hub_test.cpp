// vaq_echo_hub through HTTP: draws and daily tickets, one name's actions, lock fusion, recycling,
// the name market, rules versions and request ids, and the conservation of coins and names over
// random play. Sections: draws · one name · fusion and recycling · name market · repeats and races
// · conservation.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "model/rng.h"
#include "server/echo/echo_rules.h"
#include "server/echo/tests/echo_world.h"

namespace vaq::server::testing {
namespace {

using echo::characters;

// GoogleTest builds a new fixture object for each test, so each one starts with its own EchoWorld
// and server, and nothing carries over between tests.
class EchoHubTest : public ::testing::Test, public EchoWorld {};

// Counts the rows of an owned list with the given status. A row without a status member counts as
// "owned", and each comparison adds 0 or 1 to the sum.
std::int64_t count_of(const Json& owned, const std::string& status)
{
    std::int64_t n = 0;
    for (const Json& o : owned) n += o.value("status", "owned") == status;
    return n;
}

// ------------------------------------------------------------------------------------ draws

TEST_F(EchoHubTest, DailyTicketsOncePerDayAndDrawsOfOneAndTen)
{
    // No tickets at the start, so the draw before the claim has nothing to spend and must be
    // refused.
    auto p = player(100000, 0);
    // This is a reference into the player's last reply, which the next successful hub call
    // replaces. The checks through it have to stand before the claim.
    const Json& first = p->echo;
    for (const char* member : {"owned", "history", "rules", "rules_version", "claimed_today", "tickets", "game"})
        EXPECT_TRUE(first.contains(member)) << member;
    EXPECT_EQ(first["tickets"], 0);
    EXPECT_EQ(first["claimed_today"], false);
    EXPECT_EQ(first["rules"]["fusion_count"], 3);

    p->expect_refusal(p->hub("draw"), "回响名抽取券不足。");
    ASSERT_EQ(p->hub("claim").status, 200);
    EXPECT_EQ(p->echo["tickets"], 10);
    EXPECT_EQ(p->echo["claimed_today"], true);
    // The same balance is read from the game record, since a claim has to change both the hub's
    // view and the saved state.
    EXPECT_EQ(p->game.record["state"]["echo_tickets"], 10);
    p->expect_refusal(p->hub("claim"), "今日赠券已经领取过了。");

    auto one = p->hub("draw");
    ASSERT_EQ(one.status, 200) << one.body;
    EXPECT_EQ(one.json["receipt"]["action"], "draw");
    // The length is counted in characters, not bytes: a Chinese character takes three bytes or
    // more in UTF-8.
    EXPECT_EQ(characters(one.json["receipt"]["name"].get<std::string>()).size(), 7u);
    EXPECT_EQ(one.json["owned"].size(), 1u);
    EXPECT_EQ(one.json["tickets"], 9);
    // Nine tickets are one too few for ten draws. The refusal takes none of them, which the
    // balance after the next claim depends on.
    p->expect_refusal(p->hub("draw_ten"), "回响名抽取券不足。");

    // The UTC+8 day turns at 16:00 UTC.
    server.clock().advance(86400);
    p->game.sign_in_again(server);
    ASSERT_EQ(p->hub("overview").status, 200);
    // 86400 seconds is one whole day, so exactly one day turn has passed whatever the hour at
    // which the clock started.
    EXPECT_EQ(p->echo["claimed_today"], false);
    ASSERT_EQ(p->hub("claim").status, 200);
    auto ten = p->hub("draw_ten");
    ASSERT_EQ(ten.status, 200) << ten.body;
    EXPECT_EQ(ten.json["receipt"]["names"].size(), 10u);
    EXPECT_EQ(ten.json["owned"].size(), 11u);
    // 9 left from the first day + 10 claimed - 10 drawn = 9, so unused tickets survive the day
    // turn.
    EXPECT_EQ(ten.json["tickets"], 9);
    EXPECT_EQ(ten.json["history"][0]["action"], "draw_ten");
}

TEST_F(EchoHubTest, TheOwnedLimitCountsPlacesHeldByLeadingBids)
{
    auto p = player(100000, 100);
    auto seller = player();
    ASSERT_EQ(seller->hub("draw").status, 200);
    ASSERT_EQ(seller->auction("publish", {{"echo_id", seller->name_id()}, {"price", 10}}).status, 200);
    // The lot was published after this player's last browse, and a bid must name its id and
    // revision.
    ASSERT_EQ(p->auction("browse").status, 200);
    // A copy, because the bid's reply replaces p->auctions.
    const Json lot = p->auctions["listings"][0];
    // The first bid may equal the start price; the step above the highest bid matters only once
    // there is one.
    ASSERT_EQ(p->auction("bid", {{"auction_id", lot["id"]}, {"revision", lot["revision"]}, {"amount", 10}}).status, 200);
    // An auction reply refreshes p->auctions but not p->echo, so the reserved place shows up only
    // after a hub call.
    ASSERT_EQ(p->hub("overview").status, 200);
    EXPECT_EQ(p->echo["reserved_slots"], 1);
    // 990 names held directly in the store, as a long game would have them.
    {
        run_write(server.app().db(), [&](WriteTransaction& tx) {
            // The ids need a running number because they must differ, while the name text may
            // repeat freely.
            for (int i = 0; i < 990; ++i)
                tx.conn()
                    .prepare("INSERT INTO echo_names (id, owner_id, name, status, starred, worn, created_at) "
                             "VALUES (?, ?, '一二三四五六七', 'owned', 0, 0, 0)")
                    .bind(1, "bulk-" + std::to_string(i))
                    .bind(2, p->id())
                    .run();
            tx.commit();
        });
    }
    ASSERT_EQ(p->hub("overview").status, 200);
    // Ten draws would need 990 + 1 + 10 = 1001 places, and 1000 if the leading bid's place were
    // not counted. The single draw below needs 992.
    p->expect_refusal(p->hub("draw_ten"), "持有的回响名已达上限，请先回收或交易一些。");
    ASSERT_EQ(p->hub("draw").status, 200) << "990 + 1 reserved + 9 fits";
}

// ---------------------------------------------------------------------------------- one name

TEST_F(EchoHubTest, StarWearShuffleAndGiveOneName)
{
    auto a = player(), b = player(), stranger = player();
    befriend(*a, *b);
    ASSERT_EQ(a->hub("draw_ten").status, 200);
    EXPECT_EQ(a->echo["friends"].size(), 1u);
    EXPECT_EQ(a->echo["friends"][0]["code"], b->code);
    // Id and name are copied out, as each later success replaces a->echo, and the shuffle changes
    // the name under the same id.
    const std::string id = a->echo["owned"][0]["id"];
    const std::string name = a->echo["owned"][0]["name"];

    ASSERT_EQ(a->hub("star", {{"id", id}, {"starred", true}}).status, 200);
    EXPECT_EQ(a->echo["owned"][0]["starred"], true);
    ASSERT_EQ(a->hub("equip", {{"id", id}}).status, 200);
    // The game state keeps the text of the worn name, not its id. That is why a shuffle and a
    // fusion have to update this field as well.
    EXPECT_EQ(a->game.record["state"]["echo_name"], name);
    // The receiver is a friend here, so being worn is the one thing that can stop this gift.
    a->expect_refusal(a->hub("gift", {{"id", id}, {"code", b->code}}), "请先卸下回响名再赠送。");

    // The shuffle price doubles within the day and the quote must be the one shown.
    EXPECT_EQ(a->echo["shuffle_cost"], 100);
    const std::string day = std::to_string(a->echo["shuffle_day"].get<std::int64_t>());
    // A quote of 50 against a price of 100 is refused before any charge, so a player never pays a
    // price other than the one confirmed.
    a->expect_refusal(a->hub("shuffle", {{"id", id}, {"shuffle_cost", "50"}, {"shuffle_day", day}}),
                      "打乱价格已更新，请确认新的价格后再试。");
    std::int64_t coins = a->coins();
    auto shuffled = a->hub("shuffle", {{"id", id}, {"shuffle_cost", "100"}, {"shuffle_day", day}});
    ASSERT_EQ(shuffled.status, 200) << shuffled.body;
    const std::string next = shuffled.json["receipt"]["name"];
    EXPECT_EQ(shuffled.json["receipt"]["cost"], 100);
    EXPECT_EQ(a->coins(), coins - 100);
    auto before = characters(name), after = characters(next);
    // Multisets ignore order but keep repeats: a name with one character twice must still have it
    // twice after the shuffle, which a plain set would not notice.
    std::multiset<std::string> x(before.begin(), before.end()), y(after.begin(), after.end());
    EXPECT_EQ(x, y) << "the same characters in another order";
    EXPECT_EQ(a->game.record["state"]["echo_name"], next) << "the worn name follows its new order";
    // One paid shuffle takes the day's price from 100 to 200.
    EXPECT_EQ(a->echo["shuffle_cost"], 200);
    EXPECT_EQ(a->echo["shuffle_count"], 1);

    ASSERT_EQ(a->hub("unequip").status, 200);
    EXPECT_EQ(a->game.record["state"]["echo_name"], "");
    // The name is off now, so this refusal can come only from the missing friendship.
    a->expect_refusal(a->hub("gift", {{"id", id}, {"code", stranger->code}}), "只能赠送给好友。");
    // The name still carries the star set above. A star does not block a gift, but it does not
    // travel with it either, as the receiver's list shows below.
    ASSERT_EQ(a->hub("gift", {{"id", id}, {"code", b->code}}).status, 200);
    EXPECT_EQ(a->echo["owned"].size(), 9u);
    // The gift changed the receiver's names without a call of theirs, so their last reply is out
    // of date until this one.
    ASSERT_EQ(b->hub("overview").status, 200);
    ASSERT_EQ(b->echo["owned"].size(), 1u);
    EXPECT_EQ(b->echo["owned"][0]["id"], id);
    EXPECT_EQ(b->echo["owned"][0]["starred"], false) << "a name arrives unstarred";
    // Once given away, the name is looked up among the caller's own and reported as not found,
    // even though the id still exists.
    a->expect_refusal(a->hub("star", {{"id", id}, {"starred", false}}), "找不到这个回响名，请刷新后再试。");
}

TEST_F(EchoHubTest, AShuffleWithoutANewArrangementChargesNothing)
{
    auto p = player();
    run_write(server.app().db(), [&](WriteTransaction& tx) {
        // Seven equal characters have a single arrangement, so no shuffle can give a different
        // one. A drawn name could hardly be relied on for that, hence the direct insert.
        tx.conn()
            .prepare("INSERT INTO echo_names (id, owner_id, name, status, starred, worn, created_at) "
                     "VALUES ('same', ?, '月月月月月月月', 'owned', 0, 0, 0)")
            .bind(1, p->id())
            .run();
        tx.commit();
    });
    ASSERT_EQ(p->hub("overview").status, 200);
    const std::string day = std::to_string(p->echo["shuffle_day"].get<std::int64_t>());
    std::int64_t coins = p->coins();
    p->expect_refusal(p->hub("shuffle", {{"id", "same"}, {"shuffle_cost", "100"}, {"shuffle_day", day}}),
                      "这个回响名无法生成不同的新排列，未扣费。");
    // A refusal leaves the player's last reply as it was. Without this call the two checks below
    // would compare old values with themselves.
    ASSERT_EQ(p->hub("overview").status, 200);
    EXPECT_EQ(p->coins(), coins);
    EXPECT_EQ(p->echo["shuffle_count"], 0);
}

// ------------------------------------------------------------------------ fusion and recycling

TEST_F(EchoHubTest, FusionTakesThreeMaterialsHonoursLocksAndChargesTheFee)
{
    auto p = player();
    ASSERT_EQ(p->hub("draw_ten").status, 200);
    // A copy of the list before the fusion: the materials' characters are needed after the reply
    // has replaced p->echo.
    const Json owned = p->echo["owned"];
    std::vector<std::string> ids = {owned[0]["id"], owned[1]["id"], owned[2]["id"]};
    auto c0 = characters(owned[0]["name"].get<std::string>());
    auto c2 = characters(owned[2]["name"].get<std::string>());
    // The second material is worn on purpose, to see that the fusion accepts it and clears the
    // worn name.
    ASSERT_EQ(p->hub("equip", {{"id", ids[1]}}).status, 200);

    p->expect_refusal(p->hub("fuse", {{"ids", {ids[0], ids[1]}}, {"locks", Json::array()}}), "合成需要选择 3 个不同的回响名。");
    // Three entries but two different ids: the count is taken over distinct names, so one name
    // cannot be spent twice.
    p->expect_refusal(p->hub("fuse", {{"ids", {ids[0], ids[0], ids[1]}}}), "合成需要选择 3 个不同的回响名。");
    Json bad_locks = Json::array({"", "", "", "", "", "", ""});
    // A character that no material has at the fourth position, so the lock cannot be met.
    bad_locks[3] = "☃";
    p->expect_refusal(p->hub("fuse", {{"ids", ids}, {"locks", bad_locks}}), "锁定的字必须来自材料在该位置上的字。");

    // Two locks: 50 + 200 × 3.
    Json locks = Json::array({c0[0], "", "", "", "", "", c2[6]});
    std::int64_t coins = p->coins();
    auto fused = p->hub("fuse", {{"ids", ids}, {"locks", locks}});
    ASSERT_EQ(fused.status, 200) << fused.body;
    EXPECT_EQ(p->coins(), coins - 650);
    auto made = characters(fused.json["receipt"]["name"].get<std::string>());
    ASSERT_EQ(made.size(), 7u);
    EXPECT_EQ(made[0], c0[0]);
    EXPECT_EQ(made[6], c2[6]);
    // The five places between the locks are free, but each must still take its character from the
    // same place in one of the three materials.
    for (std::size_t i = 1; i < 6; ++i) {
        std::set<std::string> offered;
        for (int m = 0; m < 3; ++m) offered.insert(characters(owned[m]["name"].get<std::string>())[i]);
        EXPECT_TRUE(offered.count(made[i])) << "position " << i << " comes from a material";
    }
    // 10 - 3 materials + 1 new name = 8.
    EXPECT_EQ(p->echo["owned"].size(), 8u);
    EXPECT_EQ(p->game.record["state"]["echo_name"], "") << "a worn material is taken off";
    for (const std::string& id : ids) EXPECT_EQ(p->name_id() == id, false);
    EXPECT_EQ(echo::fusion_fee(0), 50);
    // The fee is 50 + 200 × (2^locks - 1): 50 with no lock, 650 with two, and 25450 with all
    // seven.
    EXPECT_EQ(echo::fusion_fee(7), 50 + 200 * 127);
}

TEST_F(EchoHubTest, RecyclingTakesOnlyFreeUnwornUnstarredNamesAndPaysTheRulesPrice)
{
    auto p = player();
    ASSERT_EQ(p->hub("draw_ten").status, 200);
    const Json owned = p->echo["owned"];
    // The first three names each get a different obstacle: starred, worn and on sale. The names
    // from index 3 on stay free.
    ASSERT_EQ(p->hub("star", {{"id", owned[0]["id"]}, {"starred", true}}).status, 200);
    ASSERT_EQ(p->hub("equip", {{"id", owned[1]["id"]}}).status, 200);
    ASSERT_EQ(p->hub("publish", {{"kind", "sale"}, {"id", owned[2]["id"]}, {"price", 5}}).status, 200);
    p->expect_refusal(p->hub("sell", {{"ids", {owned[0]["id"], owned[3]["id"]}}}), "星标收藏的回响名不能回收，请先取消收藏。");
    p->expect_refusal(p->hub("sell", {{"ids", {owned[1]["id"]}}}), "佩戴中的回响名不能回收，请先卸下。");
    p->expect_refusal(p->hub("sell", {{"ids", {owned[2]["id"]}}}), "此回响名正在托管，撤回后可进行操作。");
    EXPECT_EQ(p->echo["owned"].size(), 10u) << "a refused batch recycles nothing";

    std::int64_t coins = p->coins();
    // owned[3] was part of the refused batch above. That it can be sold here shows that the
    // refusal did not take it.
    ASSERT_EQ(p->hub("sell", {{"ids", {owned[3]["id"], owned[4]["id"], owned[5]["id"]}}}).status, 200);
    EXPECT_EQ(p->coins(), coins + 3 * p->echo["rules"]["sell_price"].get<std::int64_t>());
    EXPECT_EQ(p->echo["owned"].size(), 7u);
    EXPECT_EQ(p->echo["history"][0]["action"], "sell");

    // Leaves room for 30 coins below 1,000,000,000, less than two recycled names pay.
    edit(p->id(), [](Json& s) { s["coins"] = 1'000'000'000 - 30; });
    // edit() raises the stored revision without the player's knowledge. This call fetches the new
    // one, so that the sale is judged by its amount and not by a stale revision.
    ASSERT_EQ(p->hub("overview").status, 200);
    p->expect_refusal(p->hub("sell", {{"ids", {owned[6]["id"], owned[7]["id"]}}}), "出售后余额超过上限，请减少选择。");
}

// ---------------------------------------------------------------------------------- name market

TEST_F(EchoHubTest, ASaleIsPaidInFullAndABuyOrderIsMetOnlyByAMatchingName)
{
    auto seller = player(), buyer = player();
    ASSERT_EQ(seller->hub("draw_ten").status, 200);
    const Json owned = seller->echo["owned"];
    const std::string id = owned[0]["id"], name = owned[0]["name"];
    ASSERT_EQ(seller->hub("publish", {{"kind", "sale"}, {"id", id}, {"price", 777}}).status, 200);
    // A name on sale stays in its owner's list, marked "market", and moves only when the sale is
    // made.
    EXPECT_EQ(count_of(seller->echo["owned"], "market"), 1);
    seller->expect_refusal(seller->hub("equip", {{"id", id}}), "此回响名正在托管，撤回后可进行操作。");

    ASSERT_EQ(buyer->hub("browse", {{"kind", "sale"}, {"characters", characters(name)[3]}}).status, 200);
    ASSERT_EQ(buyer->echo["market"].size(), 1u);
    const Json order = buyer->echo["market"][0];
    EXPECT_EQ(order["name"], name);
    EXPECT_EQ(order["owner_id"], seller->id());
    std::int64_t buyer_coins = buyer->coins(), seller_coins = seller->coins();
    buyer->expect_refusal(seller->hub("purchase", {{"order_id", order["id"]}}), "不能购买自己上架的回响名。");
    ASSERT_EQ(buyer->hub("purchase", {{"order_id", order["id"]}}).status, 200);
    EXPECT_EQ(buyer->coins(), buyer_coins - 777);
    // Read from the store, because the seller has made no successful call since the purchase and
    // their own record still shows the old balance.
    EXPECT_EQ(stored(seller->id())["coins"], seller_coins + 777) << "no tax on the name market";
    // The buyer holds the same id: the name changes owner and is not made anew.
    EXPECT_EQ(buyer->name_id(name), id);
    buyer->expect_refusal(buyer->hub("purchase", {{"order_id", order["id"]}}), "订单已成交或已撤回，请刷新集市。");

    // A buy order for two 月 at position-free places and 星 at position 2.
    Json positions = Json::array({"", "星", "", "", "", "", ""});
    std::int64_t before = buyer->coins();
    ASSERT_EQ(buyer->hub("publish", {{"kind", "buy"}, {"characters", "月月"}, {"positions", positions}, {"price", 300}}).status,
              200);
    EXPECT_EQ(buyer->coins(), before - 300) << "the price is held";
    run_write(server.app().db(), [&](WriteTransaction& tx) {
        // Each name tests one part of the match. "once" has 星 in second place but a single 月;
        // "twice" has 月 at places 1 and 3 around 星; "short" has no second place at all and must
        // end in a refusal, not in a failure.
        for (auto [key, text] : {std::pair{"once", "一星月三四五六"}, std::pair{"twice", "月星月三四五六"},
                                 std::pair{"short", "月"}})
            tx.conn()
                .prepare("INSERT INTO echo_names (id, owner_id, name, status, starred, worn, created_at) "
                         "VALUES (?, ?, ?, 'owned', 0, 0, 0)")
                .bind(1, std::string(key))
                .bind(2, seller->id())
                .bind(3, std::string(text))
                .run();
        tx.commit();
    });
    // Besides listing the order, this brings the seller's record up to date after the sale, and
    // the calls below send its revision.
    ASSERT_EQ(seller->hub("browse", {{"kind", "buy"}}).status, 200);
    ASSERT_EQ(seller->echo["market"].size(), 1u);
    const Json wanted = seller->echo["market"][0];
    EXPECT_EQ(wanted["characters"], "月月");
    EXPECT_EQ(wanted["positions"], positions);
    for (const char* id_text : {"once", "short"})
        seller->expect_refusal(seller->hub("fulfill", {{"order_id", wanted["id"]}, {"id", id_text}}), "这个回响名不符合求购条件。");
    std::int64_t coins = seller->coins();
    ASSERT_EQ(seller->hub("fulfill", {{"order_id", wanted["id"]}, {"id", "twice"}}).status, 200);
    // The 300 coins come from what the order held since its publication, so the buyer is not
    // charged a second time.
    EXPECT_EQ(seller->coins(), coins + 300);
    ASSERT_EQ(buyer->hub("overview").status, 200);
    EXPECT_FALSE(buyer->name_id("月星月三四五六").empty());
    EXPECT_EQ(buyer->echo["orders"][0]["status"], "filled");
}

TEST_F(EchoHubTest, OrdersAreWithdrawnPagedByThirtyAndFilteredByPrice)
{
    auto seller = player(), viewer = player();
    for (int i = 0; i < 4; ++i) ASSERT_EQ(seller->hub("draw_ten").status, 200);
    const Json owned = seller->echo["owned"];
    // 31 buy orders from three players in all, at prices 1 … 31.
    std::vector<std::unique_ptr<EchoPlayer>> buyers;
    for (int b = 0; b < 2; ++b) buyers.push_back(player());
    for (int i = 0; i < 31; ++i) {
        // The two buyers publish 15 orders each, and the seller the last one at price 31, which is
        // the sum the withdrawal has to return later.
        EchoPlayer& who = i < 30 ? *buyers[i % 2] : *seller;
        ASSERT_EQ(who.hub("publish", {{"kind", "buy"}, {"characters", ""}, {"price", i + 1}}).status, 200);
    }
    // A page starts at page × 30 but returns up to 31 rows; the extra row tells the viewer that
    // there is more.
    ASSERT_EQ(viewer->hub("browse", {{"kind", "buy"}, {"page", 0}}).status, 200);
    EXPECT_EQ(viewer->echo["market"].size(), 31u) << "31 rows say that another page follows";
    ASSERT_EQ(viewer->hub("browse", {{"kind", "buy"}, {"page", 1}}).status, 200);
    // Page 1 starts at row 30, so the extra row of page 0 appears again here as the page's first
    // and only row.
    EXPECT_EQ(viewer->echo["market"].size(), 1u);
    ASSERT_EQ(viewer->hub("browse", {{"kind", "buy"}, {"page", 2}}).status, 200);
    EXPECT_TRUE(viewer->echo["market"].empty());
    ASSERT_EQ(viewer->hub("browse", {{"kind", "buy"}, {"min_price", -5}, {"max_price", 3}}).status, 200);
    EXPECT_EQ(viewer->echo["market"].size(), 3u) << "a negative minimum is no failure";

    std::int64_t coins = seller->coins();
    const Json own = seller->echo["orders"][0];
    ASSERT_EQ(seller->hub("cancel", {{"order_id", own["id"]}}).status, 200);
    EXPECT_EQ(seller->coins(), coins + 31);
    EXPECT_EQ(seller->echo["orders"][0]["status"], "cancelled");
    // The second withdrawal finds the order closed, so the 31 coins cannot be returned twice.
    seller->expect_refusal(seller->hub("cancel", {{"order_id", own["id"]}}), "订单已成交或已撤回，请刷新集市。");
    ASSERT_EQ(seller->hub("publish", {{"kind", "sale"}, {"id", owned[0]["id"]}, {"price", 9}}).status, 200);
    // Orders are listed newest first, so index 0 is now the sale just published and not the
    // cancelled buy order.
    ASSERT_EQ(seller->hub("cancel", {{"order_id", seller->echo["orders"][0]["id"]}}).status, 200);
    EXPECT_EQ(count_of(seller->echo["owned"], "market"), 0) << "a withdrawn sale frees its name";
    buyers[0]->expect_refusal(buyers[0]->hub("cancel", {{"order_id", buyers[1]->echo["orders"][0]["id"]}}),
                              "只能撤回自己的订单。");
}

// --------------------------------------------------------------------------- repeats and races

TEST_F(EchoHubTest, StaleRulesAre40001AndARepeatedRequestIdAppliesOnce)
{
    auto p = player();
    // The body is built by hand because hub() would send the current rules version from the last
    // reply.
    Json body = {{"p_action", "draw"}, {"p_args", Json::object()}, {"p_request", "7d3f0f5e-8f0c-4b1e-9c61-1f6b3c3f7a10"},
                 {"p_expected", p->game.record["revision"]}, {"p_rules", "echo-0"}};
    auto stale = p->game.http.rpc("vaq_echo_hub", body);
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.json["code"], "40001");
    // Numbers in place of text ids give 22P02, PostgreSQL's code for malformed input, which keeps
    // a badly typed call apart from a refusal by the rules.
    auto typed = p->hub("sell", {{"ids", {1, 2}}});
    EXPECT_EQ(typed.json["code"], "22P02");

    const std::string id = "0b0c3d55-35a0-4cb5-8a3e-3b7d39b8c0de";
    ASSERT_EQ(p->hub_with("draw_ten", Json::object(), id).status, 200);
    // The first reply has already updated the revision this call sends. So it is the repeated
    // request id, and not a stale revision, that keeps the draw from running again.
    auto again = p->hub_with("draw_ten", Json::object(), id);
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(again.json["owned"].size(), 10u);
    // 100 - 10 = 90. A second run would leave 80 tickets and 20 names.
    EXPECT_EQ(again.json["tickets"], 90);
}

TEST_F(EchoHubTest, SixteenBuyersRaceForOneNameAndExactlyOneGetsIt)
{
    auto seller = player();
    ASSERT_EQ(seller->hub("draw").status, 200);
    ASSERT_EQ(seller->hub("publish", {{"kind", "sale"}, {"id", seller->name_id()}, {"price", 500}}).status, 200);
    // Copied before the threads start; they share this one value and only read it.
    const Json order_id = seller->echo["orders"][0]["id"];
    std::vector<std::unique_ptr<EchoPlayer>> buyers;
    for (int i = 0; i < 16; ++i) buyers.push_back(player());
    // Sized in advance, so each thread writes its own element and the vector never grows while
    // they run. Each thread also uses a player of its own, so no lock is needed.
    std::vector<HttpResult> results(buyers.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < buyers.size(); ++i)
        threads.emplace_back([&, i] { results[i] = buyers[i]->hub("purchase", {{"order_id", order_id}}); });
    // Results may be read only after the join.
    for (auto& t : threads) t.join();
    int winners = 0;
    for (std::size_t i = 0; i < buyers.size(); ++i) {
        const std::int64_t coins = stored(buyers[i]->id())["coins"];
        if (results[i].status == 200) {
            ++winners;
            EXPECT_EQ(coins, 100000 - 500);
        } else {
            // Losing the race must look like an ordinary closed order, not like a database
            // conflict, and must cost nothing.
            buyers[i]->expect_refusal(results[i], "订单已成交或已撤回，请刷新集市。");
            EXPECT_EQ(coins, 100000);
        }
    }
    EXPECT_EQ(winners, 1);
    EXPECT_EQ(stored(seller->id())["coins"], 100000 + 500);
    expect_names_consistent();
}

// ------------------------------------------------------------------------------- conservation

// Random play by five players over the hub and the auction: right and wrong arguments mixed.
// After every step the coins of all players plus what orders and bids hold change only by the
// fees, prices and tax the replies name; names stay with exactly one owner and one keeping.
TEST_F(EchoHubTest, CoinsAndNamesAreConservedOverRandomPlay)
{
    constexpr int PLAYERS = 5;
    std::vector<std::unique_ptr<EchoPlayer>> players;
    std::vector<EchoPlayer*> all;
    for (int i = 0; i < PLAYERS; ++i) {
        players.push_back(player(50000, 200));
        all.push_back(players.back().get());
        ASSERT_EQ(players.back()->hub("draw_ten").status, 200);
    }
    std::int64_t world = coins_in_world(all);
    // A fixed seed repeats the same sequence of choices, so a failing step number can be
    // reproduced.
    model::Rng rng(20260101);
    // An empty list gives null, which callers either turn into a wrong id or use to skip the step.
    auto pick = [&](const Json& list) -> Json { return list.empty() ? Json() : list[rng.range(list.size())]; };
    for (int step = 0; step < 160; ++step) {
        EchoPlayer& p = *players[rng.range(PLAYERS)];
        EchoPlayer& other = *players[rng.range(PLAYERS)];
        // Steps by other players can change this one's coins, names and orders. The two browses
        // refresh the lists to pick from and the revision the step will send.
        ASSERT_EQ(p.hub("browse", {{"kind", rng.range(2) ? "buy" : "sale"}}).status, 200);
        ASSERT_EQ(p.auction("browse").status, 200);
        const Json name = pick(p.echo["owned"]);
        const Json name_id = name.is_null() ? Json("") : name["id"];
        std::int64_t drained = 0;  // coins the step takes out of the world
        std::int64_t added = 0;    // coins it brings in
        HttpResult r;
        switch (rng.range(9)) {
        case 0: r = p.hub("draw"); break;
        case 1: {
            Json ids = Json::array();
            // The three picks are independent, so one name can appear twice and the fusion is then
            // refused.
            for (int i = 0; i < 3; ++i) ids.push_back(pick(p.echo["owned"]).value("id", ""));
            r = p.hub("fuse", {{"ids", ids}, {"locks", Json::array()}});
            // Without locks the fee is the base of 50.
            if (r.status == 200) drained = 50;
            break;
        }
        case 2:
            r = p.hub("sell", {{"ids", {name_id}}});
            if (r.status == 200) added = echo::SELL_PRICE;
            break;
        case 3:
            r = p.hub("publish", {{"kind", "sale"}, {"id", name_id}, {"price", 1 + rng.range(400)}});
            break;
        case 4:
            // Publishing a buy order moves coins from the player into the order. coins_in_world()
            // counts both, so neither drained nor added changes.
            r = p.hub("publish", {{"kind", "buy"}, {"characters", ""}, {"price", 1 + rng.range(400)}});
            break;
        case 5: {
            const Json order = pick(p.echo["market"]);
            // Leaving the loop body here skips the checks too, which is fine as the step has
            // changed nothing.
            if (order.is_null()) continue;
            // The order may be the player's own and the name may be unfit or missing; such calls
            // are meant to be refused without moving anything.
            r = order["kind"] == "sale" ? p.hub("purchase", {{"order_id", order["id"]}})
                                        : p.hub("fulfill", {{"order_id", order["id"]}, {"id", name_id}});
            break;
        }
        case 6: {
            const Json order = pick(p.echo["orders"]);
            if (order.is_null()) continue;
            r = p.hub("cancel", {{"order_id", order["id"]}});
            break;
        }
        case 7: r = p.auction("publish", {{"echo_id", name_id}, {"price", 1 + rng.range(200)}}); break;
        default: {
            const Json lot = pick(p.auctions["listings"]);
            if (lot.is_null()) continue;
            if (lot["mine"] == true) {
                const bool accept = rng.range(2) == 0;
                r = p.auction(accept ? "accept" : "cancel", {{"auction_id", lot["id"]}, {"revision", lot["revision"]}});
                // The winning bid leaves its hold and reaches the seller less the tax, so the tax
                // is all that the world loses.
                if (accept && r.status == 200) drained = r.json["receipt"]["tax"];
            } else {
                std::int64_t minimum = lot["highest_bid"] > 0 ? lot["highest_bid"].get<std::int64_t>() + 10
                                                              : lot["start_price"].get<std::int64_t>();
                // The offset runs from -5 to 44. With a highest bid of 50 the minimum is 60 and
                // the amount lies between 55 and 104.
                std::int64_t amount = minimum + static_cast<std::int64_t>(rng.range(50)) - 5;  // sometimes too low
                r = p.auction("bid", {{"auction_id", lot["id"]}, {"revision", lot["revision"]}, {"amount", amount}});
                if (amount < minimum) EXPECT_NE(r.status, 200) << "a bid below the minimum is never taken";
            }
            break;
        }
        }
        (void)other;
        // P0001 is a refusal by the rules. Any other failure, such as a stale revision or a server
        // error, ends the test.
        ASSERT_TRUE(r.status == 200 || r.json.value("code", "") == "P0001") << r.body.substr(0, 300);
        const std::int64_t now = coins_in_world(all);
        // Checked after each step, so the message names the very action that lost or made coins.
        ASSERT_EQ(now, world - drained + added) << "step " << step << ": " << r.body.substr(0, 200);
        world = now;
        expect_names_consistent();
    }
}

}  // namespace
}  // namespace vaq::server::testing
