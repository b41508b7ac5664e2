// Sections: holdings · the other party · listings · buy orders.
#include "server/market/market_trades.h"

#include <algorithm>
#include <functional>

#include "model/daily_clock.h"
#include "model/player_state.h"
#include "server/game/game_store.h"

namespace vaq::server::market_trades {

namespace {

using model::get_int;
using model::get_text;

// Signed, to match the int64 amounts below; the trades test coin balances and the count of one
// card against it.
constexpr std::int64_t NATURAL_MAX = static_cast<std::int64_t>(model::NATURAL_MAX);

// ----------------------------------------------------------------------------------- holdings

std::int64_t coins(const Json& state) { return get_int(state, "coins", 0); }

// A missing inventory or card counts as 0 held.
std::int64_t held(const Json& state, const std::string& card_id)
{
    const Json* inventory = model::get_object(state, "inventory");
    return inventory ? get_int(*inventory, card_id, 0) : 0;
}

void add_cards(Json& state, const std::string& card_id, std::int64_t delta)
{
    state["inventory"][card_id] = held(state, card_id) + delta;
}

// Checks no bounds. Each caller first compares the balance with the cost, or with NATURAL_MAX less
// the gain.
void add_coins(Json& state, std::int64_t delta) { state["coins"] = coins(state) + delta; }

std::string name_of(const Json& state)
{
    return get_text(state, "player_name", std::string(model::DEFAULT_PLAYER_NAME));
}

// Falls back to the card id when the content has no such card or the card has no name.
std::string card_name(const Change& ch, const std::string& card_id)
{
    const Json* card = ch.content.cards.find(card_id);
    return card ? get_text(*card, "name", card_id) : card_id;
}

bool in_range(std::int64_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

// Both ends are allowed. The upper one also keeps later products small: 99 cards at 1000000000
// come to 99000000000, well within 64 bits.
std::optional<Refusal> price_refusal(std::int64_t price, const char* what)
{
    if (in_range(price, 1, market::MAX_PRICE)) return std::nullopt;
    return Refusal::rule(std::string(what) + "需要在 1～1000000000 记忆碎片之间。");
}

// --------------------------------------------------------------------------- the other party

using Edit = std::function<std::optional<Refusal>(Json& state)>;

// Changes another player's stored record in this transaction: read with the reading rules,
// edited, checked again and written with its revision raised, so their client sees the change
// with its next record. Both players' rows are locked first, in id order.
std::optional<Refusal> change_other(Change& ch, GameService& game, const std::string& user_id, const Edit& edit)
{
    // Locking comes before the load, so the revision read next can't go stale before the write.
    // The acting player's row is in the set too, to keep the common order.
    MarketStore::lock_players(ch.conn, {ch.user_id, user_id});
    GameService::Stored other = game.load(ch.conn, user_id, ch.content, ch.now);
    if (!other.exists) throw StoreError("market: the other party of a trade has no player record");
    // The edit works on a copy: a refusal leaves nothing written, and record_acquisitions() still
    // gets the old state beside the new.
    Json next = model::deep_copy(other.state);
    if (auto refusal = edit(next)) return refusal;
    model::record_acquisitions(other.state, next);
    // What is written is the record returned by this check, not the edited copy.
    auto checked = model::read_player_state(next, ch.content.cards, model::daily_clock::day(ch.now));
    if (!checked) return Refusal::rule("对方的存档无法接收这笔交易，请稍后再试。");
    // The old revision goes along with the write: at 41 the new record carries 42. A failed write
    // throws instead of refusing.
    if (!GameStore::write(ch.conn, user_id, other.revision, {other.revision + 1, model::dump_json(*checked)}, ch.now))
        throw StoreConflict("market: the other party moved during the trade");
    return std::nullopt;
}

// The two history lines of one card changing hands at `price`.
void record_trade(Change& ch, const MarketOffer& offer, const std::string& kind, const std::string& seller_id,
                  const std::string& seller_name, const std::string& buyer_id, const std::string& buyer_name)
{
    // Rounds down: a price of 250 gives tax 12 and income 238, and a price of 19 gives tax 0.
    const std::int64_t tax = market::tax_of(offer.price);
    MarketHistoryRow row;
    row.kind = kind;
    row.status = "settled";
    row.card_id = offer.card_id;
    row.card_name = offer.card_name;
    row.quantity = 1;
    row.price = offer.price;
    row.tax = tax;
    row.seller_income = offer.price - tax;
    row.closed_at = ch.now;
    row.user_id = seller_id;
    row.sold_by_me = true;
    row.peer_name = buyer_name;
    MarketStore::add_history(ch.conn, row);
    // The same row serves the buyer; just the owner, the side and the peer name change, and tax
    // and income stay the seller's figures.
    row.user_id = buyer_id;
    row.sold_by_me = false;
    row.peer_name = seller_name;
    MarketStore::add_history(ch.conn, row);
}

// The quantity is what was left on the offer, not what it opened with. The caller chooses the
// price: one card's for a listing, the whole refund for a buy order.
void record_withdrawal(Change& ch, const MarketOffer& offer, const std::string& kind, std::int64_t price)
{
    MarketHistoryRow row;
    row.user_id = ch.user_id;
    row.kind = kind;
    row.status = "cancelled";
    row.card_id = offer.card_id;
    row.card_name = offer.card_name;
    row.quantity = offer.quantity;
    row.price = price;
    row.peer_name = name_of(ch.state);
    row.seller_income = 0;
    row.closed_at = ch.now;
    MarketStore::add_history(ch.conn, row);
}

// One card per purchase or delivery, at the price the player saw.
std::optional<Refusal> one_card_at(const MarketArgs& args, const MarketOffer& offer, const char* one, const char* moved)
{
    if (args.quantity != 1) return Refusal::rule(one);
    // A request without expected_price is refused like one with a stale price.
    if (!args.expected_price || *args.expected_price != offer.price) return Refusal::rule(moved);
    return std::nullopt;
}

}  // namespace

// A state without a workshop or level counts as level 1; content that sets no trade_min_level asks
// for 7.
std::optional<Refusal> trade_lock(const Change& ch)
{
    const Json* workshop = model::get_object(ch.state, "workshop");
    const std::int64_t level = workshop ? get_int(*workshop, "level", 1) : 1;
    const std::int64_t needed = get_int(ch.content.economy, "trade_min_level", 7);
    if (level >= needed) return std::nullopt;
    return Refusal::rule("造梦师 " + std::to_string(needed) + " 级解锁印象集市交易。");
}

// ----------------------------------------------------------------------------------- listings

std::optional<Refusal> list(Change& ch, const MarketArgs& args)
{
    if (!ch.content.cards.contains(args.card_id)) return Refusal::rule("找不到这张卡牌。");
    if (args.pricing_mode != "unit") return Refusal::rule("集市只接受按张定价。");
    const std::int64_t have = held(ch.state, args.card_id);
    // Tested before the range, so the limit below is at least 1: 120 held allows 99, 5 held allows
    // 5.
    if (have < 1) return Refusal::rule("随身记忆里没有这张卡牌。");
    const std::int64_t most = std::min(market::MAX_QUANTITY, have);
    if (!in_range(args.quantity, 1, most))
        return Refusal::rule("上架数量需要在 1～" + std::to_string(most) + " 张之间。");
    if (auto refusal = price_refusal(args.price, "每张单价")) return refusal;
    if (MarketStore::open_count(ch.conn, OfferKind::listing, ch.user_id) >= market::OPEN_LIMIT)
        return Refusal::rule("最多同时上架 30 单，请先撤回或等待售出。");
    // The cards leave the inventory now and exist just as the listing's quantity until they're
    // sold or withdrawn.
    add_cards(ch.state, args.card_id, -args.quantity);
    MarketStore::add(ch.conn, OfferKind::listing,
                     {0, ch.user_id, name_of(ch.state), args.card_id, card_name(ch, args.card_id), args.quantity,
                      args.price, ch.now});
    return std::nullopt;
}

std::optional<Refusal> buy(Change& ch, GameService& game, const MarketArgs& args)
{
    // Everything below relies on this locked row: two buyers of the last card can't both take it.
    auto listing = MarketStore::offer(ch.conn, OfferKind::listing, args.listing_id);
    if (!listing) return Refusal::rule("商品已售罄或已下架，请刷新集市。");
    if (listing->owner_id == ch.user_id) return Refusal::rule("不能购买自己上架的商品。");
    if (auto refusal = one_card_at(args, *listing, "每次只能购买 1 张。", "商品价格已变化，请刷新集市后重新确认。"))
        return refusal;
    if (!ch.content.cards.contains(listing->card_id)) return Refusal::rule("这张卡牌暂时无法交易。");
    if (coins(ch.state) < listing->price) return Refusal::rule("记忆碎片不足。");
    // At a price of 250 the buyer pays 250 and the seller gets 238; the other 12 is credited to
    // neither.
    const std::int64_t income = listing->price - market::tax_of(listing->price);
    // The name stored on the listing, replaced by the seller's current one once their record is
    // loaded.
    std::string seller_name = listing->owner_name;
    auto refused = change_other(ch, game, listing->owner_id, [&](Json& seller) -> std::optional<Refusal> {
        // Tests the room before adding; a sale that brings the balance exactly to NATURAL_MAX
        // still goes through.
        if (coins(seller) > NATURAL_MAX - income) return Refusal::rule("卖家的记忆碎片已达上限，暂时无法成交。");
        add_coins(seller, income);
        seller_name = name_of(seller);
        return std::nullopt;
    });
    if (refused) return refused;
    // The buyer's side changes after the seller's has been accepted, so a refusal above leaves
    // ch.state and the listing as they were.
    add_coins(ch.state, -listing->price);
    add_cards(ch.state, listing->card_id, 1);
    MarketStore::set_quantity(ch.conn, OfferKind::listing, listing->id, listing->quantity - 1);
    record_trade(ch, *listing, "listing", listing->owner_id, seller_name, ch.user_id, name_of(ch.state));
    return std::nullopt;
}

std::optional<Refusal> cancel(Change& ch, const MarketArgs& args)
{
    auto listing = MarketStore::offer(ch.conn, OfferKind::listing, args.listing_id);
    // Another player's listing gets the same answer as a missing one.
    if (!listing || listing->owner_id != ch.user_id) return Refusal::rule("挂单不存在或已结束，请刷新集市。");
    // Returns what is unsold: of 5 listed with 2 sold, 3 come back.
    add_cards(ch.state, listing->card_id, listing->quantity);
    MarketStore::set_quantity(ch.conn, OfferKind::listing, listing->id, 0);
    record_withdrawal(ch, *listing, "listing", listing->price);
    return std::nullopt;
}

// --------------------------------------------------------------------------------- buy orders

std::optional<Refusal> bounty_create(Change& ch, const MarketArgs& args)
{
    if (!ch.content.cards.contains(args.card_id)) return Refusal::rule("找不到这张卡牌。");
    if (!in_range(args.quantity, 1, market::MAX_QUANTITY)) return Refusal::rule("收购数量需要在 1～99 张之间。");
    if (auto refusal = price_refusal(args.price, "每张出价")) return refusal;
    if (MarketStore::open_count(ch.conn, OfferKind::bounty, ch.user_id) >= market::OPEN_LIMIT)
        return Refusal::rule("最多同时发布 30 个收购，请先撤回或等待成交。");
    // The full amount is taken up front, with no tax: 3 cards at 250 hold back 750, so later
    // deliveries needn't touch the buyer's coins.
    const std::int64_t total = args.price * args.quantity;
    if (coins(ch.state) < total) return Refusal::rule("记忆碎片不足，无法托管收购金额。");
    add_coins(ch.state, -total);
    MarketStore::add(ch.conn, OfferKind::bounty,
                     {0, ch.user_id, name_of(ch.state), args.card_id, card_name(ch, args.card_id), args.quantity,
                      args.price, ch.now});
    return std::nullopt;
}

std::optional<Refusal> bounty_fill(Change& ch, GameService& game, const MarketArgs& args)
{
    auto order = MarketStore::offer(ch.conn, OfferKind::bounty, args.bounty_id);
    if (!order) return Refusal::rule("收购已完成或已撤回，请刷新集市。");
    if (order->owner_id == ch.user_id) return Refusal::rule("不能向自己的收购交卡。");
    if (auto refusal = one_card_at(args, *order, "每次只能交付 1 张。", "收购价格已变化，请刷新集市后重新确认。"))
        return refusal;
    if (held(ch.state, order->card_id) < 1) return Refusal::rule("随身记忆里没有这张卡牌。");
    const std::int64_t income = order->price - market::tax_of(order->price);
    // Here the acting player gains the coins, so the ceiling is tested on ch.state, before the
    // buyer's record is changed.
    if (coins(ch.state) > NATURAL_MAX - income) return Refusal::rule("记忆碎片已达上限，暂时无法交卡。");
    std::string buyer_name = order->owner_name;
    // The buyer's record gains the card alone; the coins were taken when the order was made.
    auto refused = change_other(ch, game, order->owner_id, [&](Json& buyer) -> std::optional<Refusal> {
        if (held(buyer, order->card_id) >= NATURAL_MAX) return Refusal::rule("收购者的这张卡牌已达上限，暂时无法交卡。");
        add_cards(buyer, order->card_id, 1);
        buyer_name = name_of(buyer);
        return std::nullopt;
    });
    if (refused) return refused;
    // Follows the buyer's acceptance for the same reason as in buy(); the filler gets the price
    // less tax, 238 of 250.
    add_cards(ch.state, order->card_id, -1);
    add_coins(ch.state, income);
    MarketStore::set_quantity(ch.conn, OfferKind::bounty, order->id, order->quantity - 1);
    record_trade(ch, *order, "bounty", ch.user_id, name_of(ch.state), order->owner_id, buyer_name);
    return std::nullopt;
}

std::optional<Refusal> bounty_cancel(Change& ch, const MarketArgs& args)
{
    auto order = MarketStore::offer(ch.conn, OfferKind::bounty, args.bounty_id);
    if (!order || order->owner_id != ch.user_id) return Refusal::rule("收购不存在或已结束，请刷新集市。");
    // Refunds the part not yet delivered, untaxed: an order for 3 at 250 with 1 filled gives back
    // 500.
    const std::int64_t refund = order->quantity * order->price;
    // A refusal here comes before any change, so the order stays open and can be cancelled again
    // later.
    if (coins(ch.state) > NATURAL_MAX - refund) return Refusal::rule("记忆碎片已达上限，暂时无法退回收购金额。");
    add_coins(ch.state, refund);
    MarketStore::set_quantity(ch.conn, OfferKind::bounty, order->id, 0);
    record_withdrawal(ch, *order, "bounty", refund);
    return std::nullopt;
}

}  // namespace vaq::server::market_trades
