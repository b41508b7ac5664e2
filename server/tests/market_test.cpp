// vaq_market_v3 through HTTP with several players: listings, purchases, buy orders, the trade
// lock, limits, batches, request ids, races on the last card and the conservation of coins and
// cards over random play. Sections: fixture · listings · buy orders · lock and limits · batches ·
// repeats and races · conservation.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "model/card_index.h"
#include "model/daily_clock.h"
#include "model/rng.h"
#include "model/server_record.h"
#include "server/content/content_service.h"
#include "server/core/crypto.h"
#include "server/game/game_store.h"
#include "server/tests/support/fixture_release.h"
#include "server/tests/support/game_session.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {
namespace {

// ------------------------------------------------------------------------------------ fixture

constexpr const char* LOCKED = "造梦师 7 级解锁印象集市交易。";

// The fixture release with a workshop whose every level costs one fragment, so a test player
// reaches the trade level in six upgrades, and more fragments to trade with.
void publish_market_release(TestServer& server, int trade_min_level = 7, const std::string& salt = {})
{
    // The salt is part of the directory name, so a test can publish a second release without
    // writing over the first.
    std::string dir = server.data_dir() + "/market-release" + salt;
    // The edit runs on the release body while the fixture is written, so the changed economy is
    // part of the files that are read back below.
    write_fixture_release(dir, salt, [trade_min_level](Json& body) {
        Json& w = body["economy"]["workshop"];
        w["upgrade_base"] = 1;
        w["upgrade_growth"] = 1;
        w["upgrade_rounding"] = 1;
        // Later tests rely on these two prices together: six upgrades at one fragment each leave a
        // new player with 99,994.
        body["economy"]["initial_coins"] = 100000;
        body["economy"]["trade_min_level"] = trade_min_level;
    });
    // Both steps return an error text, empty on success. A failed assertion leaves this function,
    // not the test that called it.
    Release release;
    ASSERT_EQ(read_release_dir(dir, release), "");
    ASSERT_EQ(ContentService::publish(server.app().db(), server.settings().files_root(), release, dir,
                                      server.clock().unix_seconds()),
              "");
}

// One player speaking vaq_market_v3 beside vaq_game; keeps the last market reply and record.
class Trader {
public:
    // The first sync supplies the revision and content version that send() quotes. It uses EXPECT
    // because ASSERT returns from the function, which a constructor does not allow.
    explicit Trader(TestServer& server) : game(server) { EXPECT_EQ(game.sync().status, 200); }

    // Gives each call its own request id, so two equal calls are two separate actions. Tests of
    // repeats call send() with an id they keep.
    HttpResult market(const std::string& action, const Json& args = Json::object(), std::int64_t page = 0)
    {
        return send(action, args, page, crypto::uuid_v4());
    }
    HttpResult send(const std::string& action, const Json& args, std::int64_t page, const std::string& request_id)
    {
        Json body = {{"p_action", action}, {"p_args", args}, {"p_page", page}};
        // A browse changes nothing and goes without a request id, revision or content version.
        // Other actions quote the revision of the last record seen, so a player whose record was
        // changed by someone else's trade must browse before acting, or the request is stale.
        if (action != "browse") {
            body["p_request"] = request_id;
            body["p_expected"] = game.record.value("revision", -1);
            body["p_content"] = game.content_version();
        }
        return take(game.http.rpc("vaq_market_v3", body));
    }
    HttpResult browse(std::int64_t page = 0) { return market("browse", Json::object(), page); }
    // Every market reply passes through here. A refusal returns early and leaves record and reply
    // as they were after the last success, so after one a test reads the store to see whether
    // anything changed.
    HttpResult take(HttpResult r)
    {
        if (r.status != 200) return r;
        EXPECT_TRUE(r.json["game"].is_object()) << r.body.substr(0, 300);
        // The day comes from the server's time in the reply, not from the machine running the
        // test, because the server's clock is set by the test.
        std::int64_t today = model::daily_clock::day(r.json["game"].value("server_time", std::int64_t{0}));
        // Each successful reply must also pass the model's own check of a server record, so a
        // trade that produced an invalid record fails here, whichever test made it.
        EXPECT_EQ(model::server_record::check(r.json["game"], model::CardIndex{}, today).error, "");
        // Keeping the new record is what lets the next send() quote the right revision.
        game.record = r.json["game"];
        reply = r.json;
        return r;
    }
    // The six one-fragment upgrades to level 7.
    void level_up()
    {
        for (int i = 0; i < 6; ++i) ASSERT_EQ(game.act("workshop_upgrade", {{"amount", 1}}).status, 200);
        ASSERT_EQ(game.record["state"]["workshop"]["level"], 7);
    }
    void mint(const std::string& id, int times = 1)
    {
        // This buy is the vaq_game action that produces a card, not the market action of the same
        // name.
        for (int i = 0; i < times; ++i) ASSERT_EQ(game.act("buy", {{"id", id}}).status, 200) << id;
    }
    // Reads the last record received. A sale made by another player does not show here until the
    // next browse; stored() reads the current value.
    std::int64_t coins() const { return game.record["state"]["coins"]; }
    // A card that is missing from the inventory counts as 0.
    std::int64_t held(const std::string& id) const { return game.record["state"]["inventory"].value(id, 0); }
    const std::string& user_id() const { return game.account.user_id; }
    void expect_refusal(const HttpResult& r, const std::string& message) const { game.expect_refusal(r, message); }

    GameSession game;
    Json reply;
};

// One server per test, with the market release published before any player is created. Players act
// through Trader; grant() and stored() go straight to the store, past the HTTP layer.
class MarketTest : public ::testing::Test {
protected:
    // The server is complete when this body runs, so the release is in place before trader() makes
    // the first player.
    MarketTest() : server({}, false) { publish_market_release(server); }

    // Players are held by pointer so that tests can keep them in vectors and refer to them from
    // threads. Passing false leaves the player below the trade level.
    std::unique_ptr<Trader> trader(bool unlocked = true)
    {
        auto t = std::make_unique<Trader>(server);
        if (unlocked) t->level_up();
        return t;
    }
    // Sets a player's fragments in the store (a grant of the test's own) and lets them see it.
    void grant(Trader& player, std::int64_t coins)
    {
        {
            // The block gives the lease back before the browse below, so it is not held while the
            // server handles a request.
            auto lease = server.app().db().acquire();
            auto row = GameStore::load(*lease, player.user_id());
            Json state = Json::parse(row->state);
            state["coins"] = coins;
            // The revision goes up by one, as for an ordinary change. That makes the player's
            // cached revision stale, and the browse afterwards brings it up to date.
            ASSERT_TRUE(GameStore::write(*lease, player.user_id(), row->revision, {row->revision + 1, state.dump()}, 0));
        }
        ASSERT_EQ(player.browse().status, 200);
    }
    // What the store holds for one player, read directly.
    Json stored(const std::string& user_id)
    {
        // Returns a null value when the player has no stored row.
        auto lease = server.app().db().acquire();
        auto row = GameStore::load(*lease, user_id);
        return row ? Json::parse(row->state) : Json();
    }

    TestServer server;
};

// The result points into the given list, so it is valid only until that reply is replaced. It is
// null when nothing matches; a row without the key compares as a null value.
const Json* row_with(const Json& list, const char* key, const Json& value)
{
    for (const Json& row : list)
        if (row.value(key, Json()) == value) return &row;
    return nullptr;
}

// ----------------------------------------------------------------------------------- listings

TEST_F(MarketTest, AListedCardIsBoughtAtItsPriceAndTheSellerIsPaidAfterTax)
{
    auto seller = trader(), buyer = trader();
    // The name is set before listing, so that it can be looked for in the listing and in the
    // buyer's history.
    ASSERT_EQ(seller->game.act("rename", {{"name", "卖家甲"}}).status, 200);
    seller->mint("c1", 3);
    // Read after minting and before listing, so the sale is the only thing left to change it.
    std::int64_t seller_coins = seller->coins();

    auto listed = seller->market("list", {{"card_id", "c1"}, {"quantity", 2}, {"price", 199}, {"pricing_mode", "unit"}});
    ASSERT_EQ(listed.status, 200) << listed.body;
    EXPECT_EQ(seller->held("c1"), 1) << "the two listed cards are in the market's keeping";
    ASSERT_EQ(listed.json["mine"].size(), 1u);
    const Json& mine = listed.json["mine"][0];
    EXPECT_EQ(mine["card_name"], "晨光");
    EXPECT_EQ(mine["quantity"], 2);
    EXPECT_EQ(mine["price"], 199);
    EXPECT_EQ(mine["seller_name"], "卖家甲");
    EXPECT_EQ(mine["pricing_mode"], "unit");
    EXPECT_TRUE(listed.json["listings"].empty()) << "one's own listings are not offered to oneself";
    EXPECT_EQ(listed.json["tax_bps"], 500);
    // The five lists are arrays even when empty, so a client can go through them without checking
    // first.
    for (const char* list : {"listings", "mine", "history", "bounties", "my_bounties"})
        EXPECT_TRUE(listed.json[list].is_array()) << list;
    EXPECT_EQ(listed.json["has_more"], false);
    EXPECT_EQ(listed.json["bounties_more"], false);

    ASSERT_EQ(buyer->browse().status, 200);
    ASSERT_EQ(buyer->reply["listings"].size(), 1u);
    // Copied and not referenced, because the purchase below replaces the buyer's reply.
    const Json offer = buyer->reply["listings"][0];
    std::int64_t buyer_coins = buyer->coins();
    // The buyer states the price they saw, and the purchase goes through only if it is still the
    // price.
    auto bought = buyer->market("buy", {{"listing_id", offer["id"]}, {"quantity", 1}, {"expected_price", 199}});
    ASSERT_EQ(bought.status, 200) << bought.body;
    EXPECT_EQ(buyer->coins(), buyer_coins - 199);
    EXPECT_EQ(buyer->held("c1"), 1);
    EXPECT_EQ(bought.json["listings"][0]["quantity"], 1);
    const Json& bought_line = bought.json["history"][0];
    EXPECT_EQ(bought_line["sold_by_me"], false);
    EXPECT_EQ(bought_line["peer_name"], "卖家甲");
    EXPECT_EQ(bought_line["status"], "settled");
    EXPECT_EQ(bought_line["kind"], "listing");
    EXPECT_EQ(bought_line["price"], 199);

    // The seller took no part in the purchase, so a browse is needed to see the payment and the
    // raised revision.
    ASSERT_EQ(seller->browse().status, 200);
    EXPECT_EQ(seller->coins(), seller_coins + 190) << "tax floor(199 × 5 %) = 9";
    EXPECT_GT(seller->game.record["revision"].get<std::int64_t>(), listed.json["game"]["revision"].get<std::int64_t>());
    const Json& sold_line = seller->reply["history"][0];
    EXPECT_EQ(sold_line["sold_by_me"], true);
    EXPECT_EQ(sold_line["tax"], 9);
    EXPECT_EQ(sold_line["seller_income"], 190);
    // The test clock has not been moved, so the sale closes at its starting time.
    EXPECT_EQ(sold_line["closed_at"], "2026-01-01T00:00:00Z");
    EXPECT_EQ(seller->reply["mine"][0]["quantity"], 1);
}

// Each wrong request differs from a valid purchase in one respect and must be refused with its own
// message, leaving the stored coins untouched.
TEST_F(MarketTest, APurchaseIsRefusedWithoutChargingWhenAnythingDiffersFromWhatTheBuyerSaw)
{
    auto seller = trader(), buyer = trader();
    seller->mint("c1", 2);
    ASSERT_EQ(seller->market("list", {{"card_id", "c1"}, {"quantity", 1}, {"price", 300}}).status, 200);
    const Json id = seller->reply["mine"][0]["id"];
    ASSERT_EQ(buyer->browse().status, 200);
    std::int64_t coins = buyer->coins();

    struct Case {
        const char* what;
        Json args;
        const char* message;
    };
    // A missing price is treated like a changed one: a purchase has to state what the buyer agreed
    // to pay.
    const Case cases[] = {
        {"a moved price", {{"listing_id", id}, {"quantity", 1}, {"expected_price", 299}}, "商品价格已变化，请刷新集市后重新确认。"},
        {"no price seen", {{"listing_id", id}, {"quantity", 1}}, "商品价格已变化，请刷新集市后重新确认。"},
        {"two cards at once", {{"listing_id", id}, {"quantity", 2}, {"expected_price", 300}}, "每次只能购买 1 张。"},
        {"an unknown listing", {{"listing_id", 999999}, {"expected_price", 300}}, "商品已售罄或已下架，请刷新集市。"},
    };
    for (const Case& c : cases) {
        buyer->expect_refusal(buyer->market("buy", c.args), c.message);
        // Read from the store, since a refusal does not update the trader's own record.
        EXPECT_EQ(stored(buyer->user_id())["coins"], coins) << c.what;
    }
    seller->expect_refusal(seller->market("buy", {{"listing_id", id}, {"expected_price", 300}}), "不能购买自己上架的商品。");

    // One fragment short of the price of 300; the next grant gives exactly the price, so both
    // sides of the limit are covered.
    grant(*buyer, 299);
    buyer->expect_refusal(buyer->market("buy", {{"listing_id", id}, {"expected_price", 300}}), "记忆碎片不足。");
    EXPECT_EQ(stored(buyer->user_id())["coins"], 299);
    grant(*buyer, 300);
    // No quantity is given here, which means one card.
    ASSERT_EQ(buyer->market("buy", {{"listing_id", id}, {"expected_price", 300}}).status, 200) << "exactly the price";
    EXPECT_EQ(buyer->coins(), 0);
}

// Covers the bounds of quantity and price on both sides, then a withdrawal, which must return what
// the listing took.
TEST_F(MarketTest, ListingRefusesWhatTheFormRefusesAndAWithdrawalReturnsTheRest)
{
    auto seller = trader();
    seller->mint("c1", 3);
    struct Case {
        Json args;
        const char* message;
    };
    // The upper bound of 3 in the first two messages is the number of copies the seller holds. A
    // card of which none are held gets a message of its own.
    const Case cases[] = {
        {{{"card_id", "c1"}, {"quantity", 4}, {"price", 10}}, "上架数量需要在 1～3 张之间。"},
        {{{"card_id", "c1"}, {"quantity", 0}, {"price", 10}}, "上架数量需要在 1～3 张之间。"},
        {{{"card_id", "c1"}, {"quantity", 1}, {"price", 0}}, "每张单价需要在 1～1000000000 记忆碎片之间。"},
        {{{"card_id", "c1"}, {"quantity", 1}, {"price", 1000000001}}, "每张单价需要在 1～1000000000 记忆碎片之间。"},
        {{{"card_id", "c2"}, {"quantity", 1}, {"price", 10}}, "随身记忆里没有这张卡牌。"},
        {{{"card_id", "nope"}, {"quantity", 1}, {"price", 10}}, "找不到这张卡牌。"},
        {{{"card_id", "c1"}, {"quantity", 1}, {"price", 10}, {"pricing_mode", "total"}}, "集市只接受按张定价。"},
    };
    for (const Case& c : cases) seller->expect_refusal(seller->market("list", c.args), c.message);
    EXPECT_EQ(stored(seller->user_id())["inventory"]["c1"], 3);

    // JSON numbers such as 3.0 count as whole, while 1.5 is refused as a wrong type in the next
    // test.
    ASSERT_EQ(seller->market("list", {{"card_id", "c1"}, {"quantity", 3.0}, {"price", 1000000000.0}}).status, 200)
        << "integral reals are whole numbers; the top price is allowed";
    EXPECT_EQ(seller->held("c1"), 0);
    const Json id = seller->reply["mine"][0]["id"];
    auto other = trader();
    // Someone else's listing is reported as not existing, just like one that has ended.
    other->expect_refusal(other->market("cancel", {{"listing_id", id}}), "挂单不存在或已结束，请刷新集市。");

    ASSERT_EQ(seller->market("cancel", {{"listing_id", id}}).status, 200);
    EXPECT_EQ(seller->held("c1"), 3);
    EXPECT_TRUE(seller->reply["mine"].empty());
    const Json& line = seller->reply["history"][0];
    EXPECT_EQ(line["status"], "cancelled");
    EXPECT_EQ(line["kind"], "listing");
    EXPECT_EQ(line["quantity"], 3);
    // The cards came back with the first withdrawal; a second one finds nothing, so they cannot be
    // returned twice.
    seller->expect_refusal(seller->market("cancel", {{"listing_id", id}}), "挂单不存在或已结束，请刷新集市。");
}

// Separates a request of the wrong shape, 22P02, from one based on an outdated record or content,
// 40001. Neither may change the inventory.
TEST_F(MarketTest, MistypedParametersAre22P02AndAStaleRevisionIs40001)
{
    auto seller = trader();
    seller->mint("c1");
    // The last case has a mistyped expected_price, which a listing does not need: types are
    // checked even for parameters the action does not use.
    for (const Json& args : {Json{{"card_id", 5}}, Json{{"card_id", "c1"}, {"quantity", "2"}},
                             Json{{"card_id", "c1"}, {"price", 1.5}}, Json{{"card_id", "c1"}, {"expected_price", true}}}) {
        auto r = seller->market("list", args);
        EXPECT_EQ(r.status, 400) << args.dump();
        EXPECT_EQ(r.json.value("code", ""), "22P02") << r.body;
    }
    auto args_not_a_record = seller->game.http.rpc("vaq_market_v3", {{"p_action", "browse"}, {"p_args", "x"}});
    EXPECT_EQ(args_not_a_record.json.value("code", ""), "22P02");
    auto bad_page = seller->game.http.rpc("vaq_market_v3", {{"p_action", "browse"}, {"p_page", -1}});
    EXPECT_EQ(bad_page.json.value("code", ""), "22P02");
    auto defaults = seller->game.http.rpc("vaq_market_v3", {{"p_action", nullptr}, {"p_page", nullptr}});
    EXPECT_EQ(defaults.status, 200) << "absent and null take the defaults (a browse of batch 0)";
    auto unknown = seller->game.http.rpc("vaq_market_v3", {{"p_action", "steal"}});
    seller->expect_refusal(unknown, "未知集市操作。");

    // Built by hand because send() would quote the current revision. This one is one behind, so
    // that is the single fault.
    Json body = {{"p_action", "list"}, {"p_args", {{"card_id", "c1"}, {"quantity", 1}, {"price", 10}}},
                 {"p_request", crypto::uuid_v4()}, {"p_expected", seller->game.record["revision"].get<int>() - 1},
                 {"p_content", seller->game.content_version()}};
    auto stale = seller->game.http.rpc("vaq_market_v3", body);
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.json.value("code", ""), "40001");
    // The revision is now right and the content version wrong, so each is shown to cause a
    // conflict by itself.
    body["p_expected"] = seller->game.record["revision"];
    body["p_content"] = "older";
    EXPECT_EQ(seller->game.http.rpc("vaq_market_v3", body).json.value("code", ""), "40001");
    // Now the content version is right again and the revision missing, which is refused in the
    // same way.
    body.erase("p_expected");
    body["p_content"] = seller->game.content_version();
    EXPECT_EQ(seller->game.http.rpc("vaq_market_v3", body).json.value("code", ""), "40001")
        << "a change without an expected revision never writes blind";
    // The one card is still held after all these requests, so none of them listed it.
    EXPECT_EQ(stored(seller->user_id())["inventory"]["c1"], 1);
}

// --------------------------------------------------------------------------------- buy orders

TEST_F(MarketTest, ABuyOrderHoldsItsCoinsIsFilledCardByCardAndRefundsTheRest)
{
    auto poster = trader(), filler = trader();
    ASSERT_EQ(poster->game.act("rename", {{"name", "收藏家"}}).status, 200);
    // Taken before the order is posted, so the amount set aside shows as a difference.
    std::int64_t coins = poster->coins();
    // A foil has its own card id, so this order asks for that exact pattern. The whole amount, 3 ×
    // 1000, leaves the poster's purse at once, and later deliveries are paid from it.
    auto posted = poster->market("bounty_create", {{"card_id", "foil:star:c1"}, {"quantity", 3}, {"price", 1000}});
    ASSERT_EQ(posted.status, 200) << posted.body;
    EXPECT_EQ(poster->coins(), coins - 3000);
    ASSERT_EQ(posted.json["my_bounties"].size(), 1u);
    // Copied, since the order's id is used long after this reply has been replaced.
    const Json order = posted.json["my_bounties"][0];
    EXPECT_EQ(order["kind"], "bounty");
    EXPECT_EQ(order["buyer_name"], "收藏家");
    EXPECT_EQ(order["tax_bps"], 500);
    EXPECT_TRUE(posted.json["bounties"].empty());

    filler->mint("c1");
    ASSERT_EQ(filler->browse().status, 200);
    ASSERT_EQ(filler->reply["bounties"].size(), 1u);
    // The same delivery is sent four times and meets a different state each time: the card not
    // held, the poster's own order, a valid delivery and an order withdrawn.
    const Json fill = {{"bounty_id", order["id"]}, {"quantity", 1}, {"expected_price", 1000}};
    filler->expect_refusal(filler->market("bounty_fill", fill), "随身记忆里没有这张卡牌。");  // c1 is not foil:star:c1

    // Two foils of the exact pattern: mints never come out foil here, so the test grants them.
    {
        // Written directly to the store with the next revision. The filler's cached record is then
        // out of date, so a browse follows.
        auto lease = server.app().db().acquire();
        auto row = GameStore::load(*lease, filler->user_id());
        Json state = Json::parse(row->state);
        state["inventory"]["foil:star:c1"] = 2;
        ASSERT_TRUE(GameStore::write(*lease, filler->user_id(), row->revision, {row->revision + 1, state.dump()}, 0));
    }
    ASSERT_EQ(filler->browse().status, 200);
    // Read after the browse and before the refused attempts, so the later comparison also shows
    // that they cost nothing.
    std::int64_t filler_coins = filler->coins();
    filler->expect_refusal(filler->market("bounty_fill", {{"bounty_id", order["id"]}, {"expected_price", 999}}),
                           "收购价格已变化，请刷新集市后重新确认。");
    poster->expect_refusal(poster->market("bounty_fill", fill), "不能向自己的收购交卡。");
    ASSERT_EQ(filler->market("bounty_fill", fill).status, 200);
    // The filler receives 1000 less the tax of 1000 × 500 / 10000 = 50.
    EXPECT_EQ(filler->coins(), filler_coins + 950);
    EXPECT_EQ(filler->held("foil:star:c1"), 1);
    EXPECT_EQ(filler->reply["bounties"][0]["quantity"], 2);
    EXPECT_EQ(filler->reply["history"][0]["sold_by_me"], true);
    EXPECT_EQ(filler->reply["history"][0]["kind"], "bounty");
    EXPECT_EQ(filler->reply["history"][0]["tax"], 50);

    // The card reached the poster without any action of theirs, so their record must be fetched
    // again before the withdrawal.
    ASSERT_EQ(poster->browse().status, 200);
    EXPECT_EQ(poster->held("foil:star:c1"), 1);
    // A player who has not chosen a name is shown under the default one.
    EXPECT_EQ(poster->reply["history"][0]["peer_name"], filler->game.record["state"].value("player_name", "旅人"));
    coins = poster->coins();
    ASSERT_EQ(poster->market("bounty_cancel", {{"bounty_id", order["id"]}}).status, 200);
    EXPECT_EQ(poster->coins(), coins + 2000) << "the two cards still wanted";
    EXPECT_TRUE(poster->reply["my_bounties"].empty());
    EXPECT_EQ(poster->reply["history"][0]["status"], "cancelled");
    // For a withdrawn order the history shows the sum returned, 2 × 1000, and not the price of one
    // card.
    EXPECT_EQ(poster->reply["history"][0]["price"], 2000);
    filler->expect_refusal(filler->market("bounty_fill", fill), "收购已完成或已撤回，请刷新集市。");
    poster->expect_refusal(poster->market("bounty_cancel", {{"bounty_id", order["id"]}}), "收购不存在或已结束，请刷新集市。");
}

TEST_F(MarketTest, ABuyOrderRefusesWhatItsFormRefuses)
{
    auto poster = trader();
    struct Case {
        Json args;
        const char* message;
    };
    // In the last case the values are within their limits but the total is not affordable: 99 ×
    // 100,000 is 9,900,000 against 99,994 held.
    const Case cases[] = {
        {{{"card_id", "c1"}, {"quantity", 100}, {"price", 10}}, "收购数量需要在 1～99 张之间。"},
        {{{"card_id", "c1"}, {"quantity", 0}, {"price", 10}}, "收购数量需要在 1～99 张之间。"},
        {{{"card_id", "c1"}, {"quantity", 1}, {"price", 0}}, "每张出价需要在 1～1000000000 记忆碎片之间。"},
        {{{"card_id", "zz"}, {"quantity", 1}, {"price", 10}}, "找不到这张卡牌。"},
        {{{"card_id", "c1"}, {"quantity", 99}, {"price", 100000}}, "记忆碎片不足，无法托管收购金额。"},
    };
    for (const Case& c : cases) poster->expect_refusal(poster->market("bounty_create", c.args), c.message);
    // Price 99,994 for one card leaves nothing over, so the balance check accepts an amount equal
    // to the purse.
    const std::int64_t all = poster->coins();
    ASSERT_EQ(poster->market("bounty_create", {{"card_id", "c4"}, {"quantity", 1}, {"price", all}}).status, 200)
        << "exactly the coins held";
    EXPECT_EQ(poster->coins(), 0);
}

// ---------------------------------------------------------------------------- lock and limits

TEST_F(MarketTest, BelowTheTradeLevelTradingIsRefusedAndWithdrawalsStayOpen)
{
    // The seller can trade at level 7; the novice has made no upgrades.
    auto seller = trader(), novice = trader(false);
    seller->mint("c1");
    novice->mint("c1");
    ASSERT_EQ(seller->market("list", {{"card_id", "c1"}, {"quantity", 1}, {"price", 10}}).status, 200);
    ASSERT_EQ(seller->market("bounty_create", {{"card_id", "c1"}, {"quantity", 1}, {"price", 10}}).status, 200);
    // Both ids are taken now, because later replies replace the lists they come from.
    const Json listing = seller->reply["mine"][0]["id"], order = seller->reply["my_bounties"][0]["id"];
    ASSERT_EQ(novice->browse().status, 200) << "browsing is open to everyone";
    novice->expect_refusal(novice->market("list", {{"card_id", "c1"}, {"quantity", 1}, {"price", 10}}), LOCKED);
    // The arguments are right in these requests and the novice holds the card, so the level is the
    // one reason left to refuse.
    novice->expect_refusal(novice->market("buy", {{"listing_id", listing}, {"expected_price", 10}}), LOCKED);
    novice->expect_refusal(novice->market("bounty_create", {{"card_id", "c1"}, {"quantity", 1}, {"price", 10}}), LOCKED);
    novice->expect_refusal(novice->market("bounty_fill", {{"bounty_id", order}, {"expected_price", 10}}), LOCKED);

    // A release that raises the level puts the seller below it: their withdrawals still go through.
    publish_market_release(server, 20, "raised");
    // The running server needs some time to take up the new release. The loop syncs until the new
    // level appears, at most 50 times with 100 ms between, so about five seconds.
    for (int i = 0; i < 50 && seller->game.sync().json["economy"].value("trade_min_level", 0) != 20; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(seller->game.record["economy"]["trade_min_level"], 20);
    // The level in the message comes from the release in force, 20 here where LOCKED says 7.
    seller->expect_refusal(seller->market("list", {{"card_id", "c1"}, {"quantity", 1}, {"price", 10}}),
                           "造梦师 20 级解锁印象集市交易。");
    // Without this exception a raised level would leave the seller's card and coins locked in the
    // market.
    ASSERT_EQ(seller->market("cancel", {{"listing_id", listing}}).status, 200);
    ASSERT_EQ(seller->market("bounty_cancel", {{"bounty_id", order}}).status, 200);
    EXPECT_EQ(seller->held("c1"), 1);
}

// The two limits are counted apart: thirty orders are still accepted while thirty listings are
// open.
TEST_F(MarketTest, ThirtyOpenListingsAndThirtyOpenBuyOrdersAreTheMostAPlayerKeeps)
{
    auto seller = trader();
    // One card more than the limit, so the thirty-first listing is refused for the limit and not
    // for want of a card.
    seller->mint("c1", 31);
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(seller->market("list", {{"card_id", "c1"}, {"quantity", 1}, {"price", 10 + i}}).status, 200) << i;
    EXPECT_EQ(seller->reply["mine"].size(), 30u);
    seller->expect_refusal(seller->market("list", {{"card_id", "c1"}, {"quantity", 1}, {"price", 10}}),
                           "最多同时上架 30 单，请先撤回或等待售出。");
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(seller->market("bounty_create", {{"card_id", "c2"}, {"quantity", 1}, {"price", 1}}).status, 200) << i;
    seller->expect_refusal(seller->market("bounty_create", {{"card_id", "c2"}, {"quantity", 1}, {"price", 1}}),
                           "最多同时发布 30 个收购，请先撤回或等待成交。");
    // Any open listing will do; the point is that the count falls to 29 and the next listing fits.
    ASSERT_EQ(seller->market("cancel", {{"listing_id", seller->reply["mine"][5]["id"]}}).status, 200);
    EXPECT_EQ(seller->market("list", {{"card_id", "c1"}, {"quantity", 1}, {"price", 10}}).status, 200)
        << "a withdrawal frees a place";
}

// ------------------------------------------------------------------------------------ batches

TEST_F(MarketTest, BatchesOfThirtyNewestFirstCoverEveryOtherPlayersOfferOnce)
{
    // Three sellers with 22 listings and 22 orders each make 66 of both kinds, so a reader gets
    // batches of 30, 30 and 6.
    std::vector<std::unique_ptr<Trader>> sellers;
    std::vector<std::int64_t> listed, ordered;
    for (int s = 0; s < 3; ++s) {
        sellers.push_back(trader());
        sellers.back()->mint("c1", 22);
        for (int i = 0; i < 22; ++i) {
            // Pairs of rows share a second, so ties are ordered by id.
            if (i % 2 == 0) server.clock().advance(1);
            ASSERT_EQ(sellers.back()->market("list", {{"card_id", "c1"}, {"quantity", 1}, {"price", 5}}).status, 200);
            // A player's own list is newest first too, so row 0 is the listing just made, even
            // when it shares a second with the one before.
            listed.push_back(sellers.back()->reply["mine"][0]["id"]);
            ASSERT_EQ(sellers.back()->market("bounty_create", {{"card_id", "c2"}, {"quantity", 1}, {"price", 1}}).status, 200);
            ordered.push_back(sellers.back()->reply["my_bounties"][0]["id"]);
        }
    }
    auto reader = trader();
    // Reads one list batch by batch and compares the ids with the order of creation. The expected
    // ids come by value because they are reversed here.
    const auto walk = [&](const char* list, const char* more, std::vector<std::int64_t> expected) {
        std::vector<std::int64_t> seen;
        for (std::int64_t page = 0;; ++page) {
            ASSERT_EQ(reader->browse(page).status, 200);
            const Json& rows = reader->reply[list];
            // This also ends the loop if the more flag stays true: batch 3 would be empty where 6
            // rows are expected, and the assertion leaves the lambda.
            ASSERT_EQ(rows.size(), page < 2 ? 30u : 6u) << list << " batch " << page;
            for (const Json& row : rows) seen.push_back(row["id"]);
            if (!reader->reply[more].get<bool>()) break;
        }
        // Ids were noted as they were created, so the reverse is newest first. Comparing whole
        // vectors finds a row that is missing, doubled or out of place.
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected) << list << ": newest first, the later id first within a second";
        ASSERT_EQ(reader->browse(3).status, 200);
        EXPECT_TRUE(reader->reply[list].empty()) << "a batch past the end is empty";
        EXPECT_EQ(reader->reply[more], false);
    };
    walk("listings", "has_more", listed);
    walk("bounties", "bounties_more", ordered);

    // A seller sees everyone's but their own, in the same order.
    ASSERT_EQ(sellers[0]->browse(1).status, 200);
    // The other two sellers have 44 listings: 30 in batch 0 and the remaining 14 in batch 1. The
    // seller's own 22 come complete with any batch.
    EXPECT_EQ(sellers[0]->reply["listings"].size(), 14u);
    EXPECT_EQ(sellers[0]->reply["has_more"], false);
    EXPECT_EQ(sellers[0]->reply["mine"].size(), 22u);
    for (const Json& row : sellers[0]->reply["listings"])
        EXPECT_EQ(row_with(sellers[0]->reply["mine"], "id", row["id"]), nullptr);
}

// ---------------------------------------------------------------------- repeats and races

TEST_F(MarketTest, ARepeatedRequestIdAppliesOnce)
{
    // The seller repeats a listing and the buyer a purchase, each with the id of the first
    // request.
    auto seller = trader(), buyer = trader();
    seller->mint("c1", 2);
    std::string list_id = crypto::uuid_v4();
    const Json list = {{"card_id", "c1"}, {"quantity", 2}, {"price", 40}};
    ASSERT_EQ(seller->send("list", list, 0, list_id).status, 200);
    // Both cards are already on sale, so applying this again would be refused for lack of cards. A
    // 200 means the request was recognised as a repeat.
    auto again = seller->send("list", list, 0, list_id);
    ASSERT_EQ(again.status, 200) << "the lost reply is answered again: " << again.body;
    EXPECT_EQ(again.json["mine"].size(), 1u);
    EXPECT_EQ(seller->held("c1"), 0);

    ASSERT_EQ(buyer->browse().status, 200);
    // The listing holds two cards, so without the id check the repeat would succeed and buy the
    // second.
    const Json buy = {{"listing_id", buyer->reply["listings"][0]["id"]}, {"expected_price", 40}};
    std::string buy_id = crypto::uuid_v4();
    std::int64_t coins = buyer->coins();
    ASSERT_EQ(buyer->send("buy", buy, 0, buy_id).status, 200);
    ASSERT_EQ(buyer->send("buy", buy, 0, buy_id).status, 200);
    EXPECT_EQ(buyer->coins(), coins - 40);
    EXPECT_EQ(buyer->held("c1"), 1);
    EXPECT_EQ(buyer->reply["listings"][0]["quantity"], 1);
    // The seller's own record is from before the sale, so the store holds 38 more: 40 less a tax
    // of 2.
    EXPECT_EQ(stored(seller->user_id())["coins"], seller->coins() + 38);
}

// All sixteen requests are valid by themselves, so the store alone decides who gets the card.
TEST_F(MarketTest, SixteenBuyersRaceForTheLastCardAndExactlyOneGetsIt)
{
    auto seller = trader();
    seller->mint("c1");
    ASSERT_EQ(seller->market("list", {{"card_id", "c1"}, {"quantity", 1}, {"price", 77}}).status, 200);
    const Json id = seller->reply["mine"][0]["id"];
    std::vector<std::unique_ptr<Trader>> buyers;
    for (int i = 0; i < 16; ++i) {
        buyers.push_back(trader());
        // Everyone has a current revision before the threads start, so a loser fails because the
        // card is gone and not for a stale record.
        ASSERT_EQ(buyers.back()->browse().status, 200);
    }
    // Sized in advance so that each thread writes to its own element and no lock is needed.
    std::vector<HttpResult> results(buyers.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < buyers.size(); ++i)
        threads.emplace_back([&, i] { results[i] = buyers[i]->market("buy", {{"listing_id", id}, {"expected_price", 77}}); });
    for (auto& t : threads) t.join();

    int winners = 0;
    for (std::size_t i = 0; i < buyers.size(); ++i) {
        Json state = stored(buyers[i]->user_id());
        if (results[i].status == 200) {
            ++winners;
            EXPECT_EQ(state["inventory"]["c1"], 1);
            // The starting 100,000 less six upgrades and the price.
            EXPECT_EQ(state["coins"], 100000 - 6 - 77);
        } else {
            buyers[i]->expect_refusal(results[i], "商品已售罄或已下架，请刷新集市。");
            EXPECT_EQ(state["inventory"]["c1"], 0);
            EXPECT_EQ(state["coins"], 100000 - 6) << "a refused buyer keeps every fragment";
        }
    }
    EXPECT_EQ(winners, 1);
    // The tax on 77 is 3.85, cut to 3. One payment only, though sixteen buyers tried.
    EXPECT_EQ(stored(seller->user_id())["coins"], seller->coins() + 77 - 3);
}

// ------------------------------------------------------------------------------- conservation

// Random play by five players: every step is a market action with arguments sometimes right and
// sometimes wrong (a price they did not see, someone else's offer, a repeated request id). After
// each step the store must hold what it held before, less the tax: coins of every player plus
// the coins held for buy orders, and of every card the players' copies plus those on sale.
TEST_F(MarketTest, CoinsAndCardsAreConservedOverRandomPlay)
{
    constexpr int PLAYERS = 5;
    std::vector<std::unique_ptr<Trader>> players;
    for (int i = 0; i < PLAYERS; ++i) {
        players.push_back(trader());
        players.back()->mint("c1", 6);
        players.back()->mint("c2", 4);
        ASSERT_EQ(players.back()->browse().status, 200);
    }
    // Nobody mints c3, so it supplies attempts to sell a card not held and orders that nobody can
    // fill.
    const std::vector<std::string> cards = {"c1", "c2", "c3"};

    // The places where fragments can be: in purses, held for open orders, or gone as tax. Cards
    // are counted per id, so one turning into another would show.
    struct Totals {
        std::int64_t coins = 0, escrow = 0, tax = 0;
        std::map<std::string, std::int64_t> cards;
    };
    // Adds up the store and not the traders' records, which are out of date for whoever did not
    // act last.
    const auto totals = [&] {
        Totals t;
        auto lease = server.app().db().acquire();
        for (auto& p : players) {
            Json state = stored(p->user_id());
            t.coins += state["coins"].get<std::int64_t>();
            for (const std::string& c : cards) t.cards[c] += state["inventory"].value(c, 0);
        }
        // Listed cards have left the seller's inventory, so without this they would appear lost.
        auto listings = lease->prepare("SELECT card_id, quantity FROM market_listings");
        while (listings.step()) t.cards[listings.text(0)] += listings.int64(1);
        // An order holds the price of the cards still wanted. One for 3 at 1000 counts 3000, and
        // 2000 after one delivery.
        auto bounties = lease->prepare("SELECT quantity, price FROM market_bounties");
        while (bounties.step()) t.escrow += bounties.int64(0) * bounties.int64(1);
        // Both parties get a history line for a trade, so the seller's side alone is summed to
        // count its tax once.
        auto taxes = lease->prepare("SELECT COALESCE(SUM(tax), 0) FROM market_history WHERE sold_by_me = 1");
        if (taxes.step()) t.tax = taxes.int64(0);
        return t;
    };

    const Totals start = totals();
    // Fixed seeds, so a failing step can be repeated exactly.
    model::Rng rng(2026, 22);
    const auto pick = [&](std::size_t n) { return static_cast<std::int64_t>(rng.range(n)); };
    int trades = 0;
    for (int step = 0; step < 240; ++step) {
        // Drawn independently, so both names may refer to the same player.
        Trader& p = *players[pick(PLAYERS)];
        Trader& other = *players[pick(PLAYERS)];
        ASSERT_EQ(other.browse().status, 200);
        // A reference into the other player's reply. If both are the same player, the browse
        // further down replaces that reply, so the arguments are completed before it.
        const Json& offers = other.reply;
        const std::string card = cards[pick(cards.size())];
        const std::int64_t price = 1 + pick(400);
        // Picks an id from what the other player saw. With an empty list it returns 12345, which
        // should match nothing.
        const auto some = [&](const char* list) -> Json {
            const Json& rows = offers[list];
            return rows.empty() ? Json(12345) : rows[pick(rows.size())]["id"];
        };
        // Gives the price the other player saw in seven of eight cases and a random one otherwise.
        // An id that is not in the named list also gets a random price.
        const auto seen_price = [&](const char* list, const Json& id) -> Json {
            const Json* row = row_with(offers[list], "id", id);
            return row && pick(8) != 0 ? (*row)["price"] : Json(price);
        };
        Json args;
        std::string action;
        // Values 0 to 5 choose the six actions that change something, and 6 a plain browse.
        switch (pick(7)) {
            case 0:
                action = "list";
                args = {{"card_id", card}, {"quantity", 1 + pick(3)}, {"price", price}};
                break;
            case 1: {
                action = "buy";
                // An id from the other player's listings may be the acting player's own offer; one
                // from mine belongs to the other player. So buying from oneself is tried as well.
                Json id = some(pick(2) ? "listings" : "mine");
                args = {{"listing_id", id}, {"quantity", 1}, {"expected_price", seen_price("listings", id)}};
                break;
            }
            case 2:
                action = "cancel";
                // This succeeds when the offer happens to be the acting player's own and is
                // refused otherwise.
                args = {{"listing_id", some(pick(2) ? "mine" : "listings")}};
                break;
            case 3:
                action = "bounty_create";
                args = {{"card_id", card}, {"quantity", 1 + pick(3)}, {"price", price}};
                break;
            case 4: {
                action = "bounty_fill";
                Json id = some(pick(2) ? "bounties" : "my_bounties");
                args = {{"bounty_id", id}, {"quantity", 1}, {"expected_price", seen_price("bounties", id)}};
                break;
            }
            case 5:
                action = "bounty_cancel";
                args = {{"bounty_id", some(pick(2) ? "my_bounties" : "bounties")}};
                break;
            default:
                action = "browse";
                args = Json::object();
                break;
        }
        // The acting player acts on what the other saw; their own view comes fresh first.
        ASSERT_EQ(p.browse().status, 200);
        std::string request = crypto::uuid_v4();
        HttpResult r = p.send(action, args, 0, request);
        // Requests run one at a time with a fresh revision, so a conflict is not acceptable here:
        // the answer is success or a rule's refusal.
        ASSERT_TRUE(r.status == 200 || r.json.value("code", "") == "P0001") << action << " " << args.dump() << " " << r.body;
        // About a quarter of the successes are sent again with the same id. The sums below are
        // taken after the repeat, so one applied twice would have to balance as well.
        if (r.status == 200 && pick(4) == 0) {
            ASSERT_EQ(p.send(action, args, 0, request).status, 200) << "a repeat answers, and applies nothing";
        }
        if (r.status == 200 && (action == "buy" || action == "bounty_fill")) ++trades;

        const Totals now = totals();
        // A sale at 199 moves 199 out of one purse, 190 into another and 9 into tax, so the sum
        // stands still. Posting an order moves coins from purse to escrow without changing it.
        ASSERT_EQ(now.coins + now.escrow + now.tax, start.coins + start.escrow + start.tax) << "step " << step << " " << action;
        // Trading moves cards between inventories and listings but makes none, so the count for
        // each id must stay that of the start.
        ASSERT_EQ(now.cards, start.cards) << "step " << step << " " << action;
    }
    EXPECT_GT(trades, 10) << "the sequence must trade, or it proves nothing";
    // With no tax paid, the tax term in the sum would have gone untested.
    EXPECT_GT(totals().tax, 0);
}

// Eight players buying from and delivering to each other at the same time, so trades between the
// same two players cross in both directions: whatever each request is answered, nothing is made
// or lost.
TEST_F(MarketTest, CrossingTradesAtTheSameTimeConserveEverything)
{
    constexpr int PLAYERS = 8;
    std::vector<std::unique_ptr<Trader>> players;
    for (int i = 0; i < PLAYERS; ++i) {
        players.push_back(trader());
        Trader& p = *players.back();
        // All eight copies go on sale in four listings of two, so the 64 cards offered by the
        // players start out in the market's keeping.
        p.mint("c1", 8);
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(p.market("list", {{"card_id", "c1"}, {"quantity", 2}, {"price", 20 + k}}).status, 200);
        ASSERT_EQ(p.market("bounty_create", {{"card_id", "c2"}, {"quantity", 6}, {"price", 30}}).status, 200);
        // Minted after the order is posted, so each player both wants six c2 and has six to
        // deliver to others. That makes trades cross.
        p.mint("c2", 6);
    }
    // The same balance as in the test before, reduced to two numbers. It is taken when no thread
    // is running.
    const auto sum = [&] {
        std::int64_t coins = 0, cards = 0;
        for (auto& p : players) {
            Json state = stored(p->user_id());
            coins += state["coins"].get<std::int64_t>();
            cards += state["inventory"]["c1"].get<std::int64_t>() + state["inventory"]["c2"].get<std::int64_t>();
        }
        auto lease = server.app().db().acquire();
        // The coins held for orders and the tax paid are added to the purses, so a finished trade
        // leaves the sum unchanged.
        for (const char* sql : {"SELECT COALESCE(SUM(quantity * price), 0) FROM market_bounties",
                                "SELECT COALESCE(SUM(tax), 0) FROM market_history WHERE sold_by_me = 1"}) {
            auto st = lease->prepare(sql);
            if (st.step()) coins += st.int64(0);
        }
        auto st = lease->prepare("SELECT COALESCE(SUM(quantity), 0) FROM market_listings");
        if (st.step()) cards += st.int64(0);
        return std::pair(coins, cards);
    };
    // Taken after the set-up, so fees and mints from it are not part of the comparison.
    const auto before = sum();

    std::atomic<int> settled{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < PLAYERS; ++i)
        threads.emplace_back([&, i] {
            Trader& p = *players[i];
            // Each thread has its own generator, told apart by its index, and uses its own trader,
            // so records and replies are not shared between threads.
            model::Rng rng(7, static_cast<std::uint64_t>(i));
            for (int step = 0; step < 16; ++step) {
                // Browsing before each trade fetches the newest revision. Another thread can still
                // trade with this player before the request arrives, which is where a 409 comes
                // from.
                if (p.browse().status != 200) continue;
                const bool fill = rng.range(2) == 0;
                const Json& rows = p.reply[fill ? "bounties" : "listings"];
                if (rows.empty()) continue;
                // Copied, because market() replaces the reply that rows refers to.
                const Json row = rows[rng.range(rows.size())];
                Json args = {{fill ? "bounty_id" : "listing_id", row["id"]}, {"quantity", 1}, {"expected_price", row["price"]}};
                auto r = p.market(fill ? "bounty_fill" : "buy", args);
                if (r.status == 200) ++settled;
                // A refusal (sold out, stale after a sale of one's own) or a conflict: never a fault.
                EXPECT_TRUE(r.status == 200 || r.status == 400 || r.status == 409) << r.body;
                // A 400 is allowed as a refusal by the rules, but not as a complaint about the
                // form of the request.
                EXPECT_NE(r.json.value("code", ""), "22P02") << r.body;
            }
        });
    // The sums are compared after all threads have ended, so no trade is half counted.
    for (auto& t : threads) t.join();
    // More than eight of the 128 attempts must succeed, otherwise there was little crossing to
    // test.
    EXPECT_GT(settled.load(), PLAYERS);
    EXPECT_EQ(sum(), before);
}

// One trade in detail: the buyer's loss is the seller's gain plus the tax.
TEST_F(MarketTest, TheBuyersLossIsTheSellersGainPlusTheTax)
{
    auto seller = trader(), buyer = trader();
    seller->mint("c2", 4);
    // At 5 % these give a tax of 0, 1, 50 and 50,000,000: 19 is the highest price that costs no
    // tax, 20 the lowest that does, and the last is the highest price allowed.
    for (std::int64_t price : {19, 20, 1000, 1000000000}) {
        // The previous sale changed the seller's record, so the next listing needs the new
        // revision.
        ASSERT_EQ(seller->browse().status, 200);
        ASSERT_EQ(seller->market("list", {{"card_id", "c2"}, {"quantity", 1}, {"price", price}}).status, 200);
        // The first three prices fit into the 99,994 fragments of a new player; the last one needs
        // a grant of the exact amount.
        if (price > 1000) grant(*buyer, price);
        ASSERT_EQ(buyer->browse().status, 200);
        // Both balances come from the store, read after the listing and the grant, so the purchase
        // is all that lies between the two readings.
        const std::int64_t buyer_before = stored(buyer->user_id())["coins"], seller_before = stored(seller->user_id())["coins"];
        // The listing from the round before is sold out, so the first row is the new one.
        auto r = buyer->market("buy", {{"listing_id", buyer->reply["listings"][0]["id"]}, {"expected_price", price}});
        ASSERT_EQ(r.status, 200) << r.body;
        const std::int64_t loss = buyer_before - stored(buyer->user_id())["coins"].get<std::int64_t>();
        const std::int64_t gain = stored(seller->user_id())["coins"].get<std::int64_t>() - seller_before;
        EXPECT_EQ(loss, price);
        // The integer division cuts the fraction as the tax does: 19 × 500 / 10000 is 0. The
        // product for the top price exceeds 32 bits, so the price is a 64-bit value.
        EXPECT_EQ(loss, gain + price * 500 / 10000) << price;
    }
}

}  // namespace
}  // namespace vaq::server::testing
