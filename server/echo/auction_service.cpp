// Sections: rows · changes · routine.
#include "server/echo/auction_service.h"

#include <cmath>

#include "model/player_state.h"
#include "server/echo/echo_players.h"
#include "server/echo/echo_rules.h"
#include "server/echo/echo_store.h"
#include "server/market/market_trades.h"
#include "server/realtime/realtime_hub.h"
#include "server/social/friend_store.h"

namespace vaq::server {

using namespace echo;

namespace {

// ------------------------------------------------------------------------------------------ rows

Json auction_json(const Auction& a, const std::string& viewer, const std::map<std::int64_t, std::int64_t>& my_bids)
{
    // The map goes from auction id to the viewer's own bid; an auction they never bid on shows 0.
    auto mine = my_bids.find(a.id);
    // Player ids stay out of the row, which tells the viewer's part through the flags. "leading"
    // also tests the status because a sold auction keeps its leader_id.
    Json row = {{"id", a.id},
                {"name", a.name},
                {"seller_name", a.seller_name},
                {"start_price", a.start_price},
                {"highest_bid", a.highest_bid},
                {"bidders", a.bidders},
                {"status", a.status},
                {"leading", a.status == "open" && !a.leader_id.empty() && a.leader_id == viewer},
                {"my_bid", mine == my_bids.end() ? 0 : mine->second},
                {"mine", a.seller_id == viewer},
                {"revision", a.revision},
                {"tax_bps", a.tax_bps},
                {"created_at", iso_time(a.created_at)}};
    // A cancelled auction gets these members too, with buyer_name and tax as they stand in its
    // row, since cancel sets neither.
    if (a.status != "open") {
        row["buyer_name"] = a.buyer_name;
        row["tax"] = a.tax;
        row["closed_at"] = iso_time(a.closed_at);
    }
    return row;
}

// Higher bids count for more, each further bidder a little; two places are shown.
double fame(const Auction& a)
{
    // Adding 1 keeps the logarithm finite for a bid of 0. A bid of 999 from 3 bidders scores
    // log10(1000) * 10 + 3 * 2 = 36.
    const double score = std::log10(1.0 + static_cast<double>(a.highest_bid)) * 10.0 + static_cast<double>(a.bidders) * 2.0;
    return std::round(score * 100.0) / 100.0;
}

Json rules_json()
{
    return {{"min_increment", MIN_INCREMENT}, {"max_price", BALANCE_MAX}, {"tax_bps", TAX_BPS}, {"listing_limit", LISTING_LIMIT}};
}

// --------------------------------------------------------------------------------------- changes

std::optional<Refusal> open_auction(Change& ch, const AuctionRequest& r, Auction& out)
{
    // The common gate of bid, accept and cancel; out is filled only when it passes. The revision
    // ties a change to the state the player saw: if a bid has moved the auction from 4 to 5, an
    // accept confirmed at 4 is refused, so a seller cannot accept a price they have not seen.
    auto a = EchoStore::auction(ch.conn, r.auction_id);
    if (!a || a->status != "open") return Refusal::rule("拍卖已结束，请刷新拍卖大厅。");
    if (a->revision != r.revision) return Refusal::rule("拍卖已有新的变化，请刷新后再确认。");
    out = *a;
    return std::nullopt;
}

std::optional<Refusal> publish(Change& ch, const AuctionRequest& r)
{
    // An empty id, an unknown one and another player's name all get the same refusal, so the
    // answer does not tell them apart.
    auto n = r.echo_id.empty() ? std::nullopt : EchoStore::name(ch.conn, r.echo_id);
    if (!n || n->owner_id != ch.user_id) return Refusal::rule("找不到这个回响名，请刷新后再试。");
    // Publishing moves the name out of "owned", and this test then keeps it from being listed a
    // second time.
    if (n->status != "owned") return Refusal::rule("这个回响名正在托管中，不能发起拍卖。");
    if (r.price < 1 || r.price > BALANCE_MAX) return Refusal::rule("起拍价需要在 1～1000000000 金币之间。");
    // Counted before the new row is added, hence >=: the auction being opened may at most fill the
    // limit.
    if (EchoStore::open_auctions_of(ch.conn, ch.user_id) >= LISTING_LIMIT)
        return Refusal::rule("最多同时进行 " + std::to_string(LISTING_LIMIT) + " 场拍卖。");
    Auction a;
    a.seller_id = ch.user_id;
    a.seller_name = player_name(ch.state);
    a.name_id = n->id;
    a.name = n->name;
    a.start_price = r.price;
    // The rate is stored with the auction and accept reads it from there, so a later change of
    // TAX_BPS leaves running auctions at the rate they were opened with.
    a.tax_bps = TAX_BPS;
    a.created_at = ch.now;
    const std::int64_t id = EchoStore::add_auction(ch.conn, a);
    // The name still belongs to the seller; only its status changes, until accept hands it over or
    // cancel sets it back to "owned".
    EchoStore::set_status(ch.conn, n->id, "auction");
    ch.reply["receipt"] = {{"action", "publish"}, {"auction_id", id}};
    return std::nullopt;
}

// All checks on the caller come before any money moves. The caller's coins change in ch.state,
// while the outbid leader's record is written by change_other in the same transaction.
std::optional<Refusal> bid(Change& ch, GameService& game, const AuctionRequest& r)
{
    Auction a;
    if (auto refusal = open_auction(ch, r, a)) return refusal;
    if (a.seller_id == ch.user_id) return Refusal::rule("不能对自己的拍卖出价。");
    // The first bid may equal the start price; later ones must beat the standing bid by the
    // increment. With a start price of 100 and no bids, 100 is enough; after that the minimum is
    // 100 + MIN_INCREMENT.
    const std::int64_t minimum = a.highest_bid > 0 ? a.highest_bid + MIN_INCREMENT : a.start_price;
    if (r.amount < minimum) return Refusal::rule("出价至少需要 " + std::to_string(minimum) + " 金币。");
    if (r.amount > BALANCE_MAX) return Refusal::rule("出价不能超过 1000000000 金币。");
    const bool leading = a.leader_id == ch.user_id;
    // A leader's earlier bid is already in escrow: raising 500 to 800 charges 300, while a new
    // leader pays the full 800.
    const std::int64_t charge = leading ? r.amount - a.highest_bid : r.amount;
    if (coins(ch.state) < charge) return Refusal::rule("金币不足，无法托管这次出价。");
    // room_for already counts the auctions a player leads, so a raise needs no further place. A
    // new leader must have one now, since accept hands over the name without asking again.
    if (!leading && !room_for(ch.conn, ch.user_id, 1)) return Refusal::rule("持有的回响名已达上限，请先回收或交易一些。");
    // This has to run while the row still holds the old leader and bid; the lines below overwrite
    // both. A raise by the leader skips it, for there is nobody to refund.
    if (!leading && !a.leader_id.empty()) {
        const std::int64_t refund = a.highest_bid;
        auto refused = change_other(ch, game, a.leader_id, [&](Json& outbid) -> std::optional<Refusal> {
            // The cap cannot keep an escrow from its owner: a refund past it is still the owner's.
            add_coins(outbid, refund);
            if (coins(outbid) > BALANCE_MAX) outbid["coins"] = BALANCE_MAX;
            return std::nullopt;
        });
        // A refusal here comes before the caller is charged and before the auction row is touched.
        if (refused) return refused;
        notify(ch, a.leader_id, "outbid", a.name);
    }
    add_coins(ch.state, -charge);
    // set_bid returns the number of bidders, which goes into the row saved below.
    a.bidders = EchoStore::set_bid(ch.conn, a.id, ch.user_id, r.amount, ch.now);
    a.highest_bid = r.amount;
    a.leader_id = ch.user_id;
    // Raising the revision turns away accepts, bids and withdrawals that were confirmed against
    // the earlier state.
    a.revision += 1;
    EchoStore::save_auction(ch.conn, a);
    notify(ch, a.seller_id, "bid", a.name);
    // "amount" is the whole bid and "charged" what was taken this time, 800 and 300 in a raise
    // from 500.
    ch.reply["receipt"] = {{"action", "bid"}, {"auction_id", a.id}, {"amount", r.amount}, {"charged", charge}};
    return std::nullopt;
}

std::optional<Refusal> accept(Change& ch, const AuctionRequest& r)
{
    Auction a;
    if (auto refusal = open_auction(ch, r, a)) return refusal;
    if (a.seller_id != ch.user_id) return Refusal::rule("只有拍卖的主人可以成交。");
    if (a.highest_bid <= 0 || a.leader_id.empty()) return Refusal::rule("还没有人出价，暂时不能成交。");
    // The buyer pays nothing here, as the bid was charged when it was made. If the tax on 1000
    // comes to 50, the seller receives 950 and the 50 goes to nobody.
    const std::int64_t tax = tax_of(a.highest_bid, a.tax_bps);
    const std::int64_t income = a.highest_bid - tax;
    // Unlike a refund, the seller's income is not cut at the cap: the sale is refused, the auction
    // stays open and can be accepted once there is room.
    if (over_cap(ch.state, income)) return Refusal::rule("金币已达上限，暂时无法成交。");
    auto n = EchoStore::name(ch.conn, a.name_id);
    // A listed name without a row means broken data and not a player's mistake, so this throws
    // instead of refusing.
    if (!n) throw StoreError("auction: the name on auction is gone");
    // Done while the name is still the seller's: unwear clears the worn mark by the name's
    // owner_id and the echo_name in ch.state, which is the seller's record.
    unwear(ch.conn, ch.state, *n);
    EchoStore::give(ch.conn, n->id, a.leader_id);
    add_coins(ch.state, income);
    // The status is what closes the auction, since open_auction refuses anything not "open".
    // leader_id and highest_bid stay as they were.
    a.status = "sold";
    a.buyer_id = a.leader_id;
    a.buyer_name = EchoStore::player_name(ch.conn, a.leader_id);
    a.tax = tax;
    a.closed_at = ch.now;
    a.revision += 1;
    EchoStore::save_auction(ch.conn, a);
    // Both sides get a history entry, but only the buyer gets a notice; the seller has the
    // receipt.
    EchoStore::add_history(ch.conn, ch.user_id, "auction_sold", a.name, ch.now);
    EchoStore::add_history(ch.conn, a.buyer_id, "auction_won", a.name, ch.now);
    notify(ch, a.buyer_id, "won", a.name);
    ch.reply["receipt"] = {{"action", "accept"}, {"auction_id", a.id}, {"income", income}, {"tax", tax}};
    return std::nullopt;
}

std::optional<Refusal> cancel(Change& ch, GameService& game, const AuctionRequest& r)
{
    Auction a;
    if (auto refusal = open_auction(ch, r, a)) return refusal;
    if (a.seller_id != ch.user_id) return Refusal::rule("只有拍卖的主人可以撤拍。");
    // The whole highest bid goes back, because the leader's charges add up to it: 500 first and
    // 300 for the raise make 800. Without bids there is nothing to return.
    if (!a.leader_id.empty() && a.highest_bid > 0) {
        const std::int64_t refund = a.highest_bid;
        auto refused = change_other(ch, game, a.leader_id, [&](Json& leader) -> std::optional<Refusal> {
            add_coins(leader, refund);
            if (coins(leader) > BALANCE_MAX) leader["coins"] = BALANCE_MAX;
            return std::nullopt;
        });
        if (refused) return refused;
        notify(ch, a.leader_id, "withdrawn", a.name);
    }
    // Back to "owned", the name can be listed again. It never left the seller, so there is nothing
    // to hand over.
    EchoStore::set_status(ch.conn, a.name_id, "owned");
    a.status = "cancelled";
    // The refunded player must no longer count as leader. highest_bid stays, so the closed row
    // still shows the best offer.
    a.leader_id.clear();
    a.closed_at = ch.now;
    a.revision += 1;
    EchoStore::save_auction(ch.conn, a);
    ch.reply["receipt"] = {{"action", "cancel"}, {"auction_id", a.id}};
    return std::nullopt;
}

}  // namespace

// --------------------------------------------------------------------------------------- routine

bool AuctionService::is_action(const std::string& action)
{
    // Keep this list in step with rule(), which treats whatever it does not match as a cancel. A
    // new action added here without a branch there would withdraw auctions.
    for (const char* known : {"browse", "publish", "bid", "accept", "cancel"})
        if (action == known) return true;
    return false;
}

AuctionService::AuctionService(Database& db, ChangePipeline& pipeline, GameService& game)
    : db_(db), pipeline_(pipeline), game_(game)
{
}

Json AuctionService::lists(Connection& c, const std::string& user_id, std::int64_t page)
{
    // Loaded once and shared by the four lists below, so my_bid needs no query per row.
    const auto my_bids = EchoStore::bids_of(c, user_id);
    auto rows = [&](const std::vector<Auction>& list) {
        Json out = Json::array();
        for (const Auction& a : list) out.push_back(auction_json(a, user_id, my_bids));
        return out;
    };
    // One row more than a page is asked for, and its presence alone answers has_more. With pages
    // of 20, page 2 starts at row 40 and asks for 21; the 21st is dropped.
    std::vector<Auction> hall = EchoStore::hall(c, page * HALL_PAGE, HALL_PAGE + 1);
    const bool more = static_cast<std::int64_t>(hall.size()) > HALL_PAGE;
    if (more) hall.pop_back();
    Json leaders = Json::array();
    std::vector<std::pair<double, Auction>> ranked;
    for (const Auction& a : EchoStore::worn_with_bids(c, LEADERS)) ranked.emplace_back(fame(a), a);
    // Rounded scores can tie, and the stable sort then keeps the order the store returned.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (const auto& [score, a] : ranked)
        leaders.push_back({{"auction_id", a.id},
                           {"echo_name", a.name},
                           {"player_name", a.seller_name},
                           {"score", score},
                           {"bidders", a.bidders},
                           {"highest_bid", a.highest_bid},
                           // The wearer's friend code leads to their space; a player without one has none yet.
                           {"code", FriendStore::code_of(c, a.seller_id).value_or("")}});
    Json available = Json::array();
    // The same condition as in publish, so names already held in a trade are not offered for a new
    // auction.
    for (const EchoName& n : EchoStore::names_of(c, user_id))
        if (n.status == "owned") available.push_back({{"id", n.id}, {"name", n.name}});
    Json out = Json::object();
    out["listings"] = rows(hall);
    out["mine"] = rows(EchoStore::open_of_seller(c, user_id));
    out["bids"] = rows(EchoStore::bid_on(c, user_id, BID_ROWS));
    out["history"] = rows(EchoStore::closed_for(c, user_id, HISTORY));
    out["leaders"] = std::move(leaders);
    out["available"] = std::move(available);
    out["rules"] = rules_json();
    out["rules_version"] = AUCTION_RULES_VERSION;
    out["has_more"] = more;
    out["escrow"] = EchoStore::escrow(c, user_id);
    return out;
}

Rule AuctionService::rule(const AuctionRequest& request)
{
    // The closure outlives this call, so it owns a copy of the request; the game service is held
    // by reference and must live until the rule has run.
    const AuctionRequest r = request;
    GameService& game = game_;
    return [r, &game](Change& ch) -> std::optional<Refusal> {
        // cancel is left out on purpose of the level lock, so a player below the trade level can
        // still withdraw an auction.
        if (r.action == "publish" || r.action == "bid" || r.action == "accept") {
            if (market_trades::trade_lock(ch)) {
                // The level is read just for the message; trade_lock has already decided. 7 is
                // used when the economy does not name one.
                const std::int64_t level = model::get_int(ch.content.economy, "trade_min_level", 7);
                return Refusal::rule("造梦师 " + std::to_string(level) + " 级解锁回响名拍卖交易。");
            }
        }
        if (r.action == "publish") return publish(ch, r);
        if (r.action == "bid") return bid(ch, game, r);
        if (r.action == "accept") return accept(ch, r);
        return cancel(ch, game, r);
    };
}

RoutineReply AuctionService::run(const std::string& user_id, const AuctionRequest& request)
{
    if (!is_action(request.action)) return RoutineReply::refuse(Refusal::rule("未知的拍卖操作。"));
    const bool change = request.action != "browse";
    // A player confirms a change under the prices and tax they were shown, so another rules
    // version is refused as stale. Browsing needs no match, and its reply carries the current
    // version.
    if (change && request.rules_version != AUCTION_RULES_VERSION) return RoutineReply::refuse(Refusal::stale());
    ChangePlan plan;
    plan.routine = AUCTION_ROUTINE;
    plan.reply = ReplyForm::with_game;
    if (change) {
        plan.request_id = request.request_id;
        plan.expected = request.expected;
        plan.placement = RulePlacement::in_transaction;
    }
    // Browsing goes through the pipeline too, with an empty rule, to get the game record for the
    // reply.
    RoutineReply reply = pipeline_.run(user_id, plan, change ? rule(request) : Rule());
    if (reply.refusal) return reply;
    // The lists are read after the pipeline has returned, so they already show the change just
    // made.
    auto lease = db_.acquire();
    std::string body = lists(*lease, user_id, request.page).dump();
    // Joins two JSON objects as text without parsing the game reply again: {"a":1} loses its
    // closing brace, {"b":2} its opening one, and a comma gives {"a":1,"b":2}. A reply of {} has
    // length 2 and takes no comma. The two must not share a member name, or it would appear twice.
    body.pop_back();
    if (reply.body.size() > 2) body += ",";
    body.append(reply.body, 1, std::string::npos);
    return {std::nullopt, std::move(body), {}};
}

}  // namespace vaq::server
