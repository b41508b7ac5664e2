/*
 * Answers market requests in two stages: the pipeline applies the action as a rule, then the
 * market lists are read on a connection leased afterwards and joined to the reply. run() checks
 * the action name, fills in a plan and hands it to the pipeline with the function that rule()
 * builds; that function dispatches to market_trades. A refusal skips the second stage and goes
 * back as it is. lists() queries the store, and the row helpers shape the results as JSON.
 */
#include "server/market/market_service.h"

#include "server/market/market_trades.h"
#include "server/realtime/realtime_hub.h"

namespace vaq::server {

namespace market {
// These names must agree with the branches in MarketService::rule(), whose last return takes
// whatever is left: a name added only here would run as bounty_cancel.
bool is_action(const std::string& action)
{
    for (const char* known : {"browse", "list", "buy", "cancel", "bounty_create", "bounty_fill", "bounty_cancel"})
        if (action == known) return true;
    return false;
}
}  // namespace market

namespace {

// pricing_mode is a constant because offers store none and list() accepts only "unit".
Json listing_row(const MarketOffer& o)
{
    return {{"id", o.id},           {"card_id", o.card_id},         {"card_name", o.card_name},
            {"quantity", o.quantity}, {"price", o.price},           {"seller_name", o.owner_name},
            {"pricing_mode", "unit"}, {"created_at", iso_time(o.created_at)}};
}

Json bounty_row(const MarketOffer& o)
{
    return {{"id", o.id},
            {"kind", "bounty"},
            {"card_id", o.card_id},
            {"card_name", o.card_name},
            {"quantity", o.quantity},
            {"price", o.price},
            {"buyer_name", o.owner_name},
            {"tax_bps", market::TAX_BPS},
            {"created_at", iso_time(o.created_at)}};
}

// For a cancelled buy order, price is the whole refund and not the price of one card, as
// record_withdrawal() was given it.
Json history_row(const MarketHistoryRow& h)
{
    return {{"id", h.id},
            {"kind", h.kind},
            {"status", h.status},
            {"card_id", h.card_id},
            {"card_name", h.card_name},
            {"quantity", h.quantity},
            {"price", h.price},
            {"sold_by_me", h.sold_by_me},
            {"peer_name", h.peer_name},
            {"tax", h.tax},
            {"seller_income", h.seller_income},
            {"closed_at", iso_time(h.closed_at)},
            {"pricing_mode", "unit"}};
}

// One batch of a public list: its rows and whether another batch follows (one row more is read).
std::pair<Json, bool> batch(Connection& c, OfferKind kind, const std::string& user_id, std::int64_t page,
                            Json (*row)(const MarketOffer&))
{
    // Page 2 skips 60 rows and asks for 31; if all 31 arrive, another batch follows and the extra
    // row is dropped.
    auto rows = MarketStore::page(c, kind, user_id, page * market::BATCH, market::BATCH + 1);
    const bool more = static_cast<std::int64_t>(rows.size()) > market::BATCH;
    if (more) rows.pop_back();
    Json list = Json::array();
    for (const MarketOffer& o : rows) list.push_back(row(o));
    return {std::move(list), more};
}

Json own(Connection& c, OfferKind kind, const std::string& user_id, Json (*row)(const MarketOffer&))
{
    Json list = Json::array();
    for (const MarketOffer& o : MarketStore::of_owner(c, kind, user_id)) list.push_back(row(o));
    return list;
}

// {"game": record} with the market members in front.
std::string with_lists(const Json& lists, const std::string& body)
{
    // Joins two JSON objects as text: {"tax_bps":500} and {"game":{}} give
    // {"tax_bps":500,"game":{}}. This needs a body that starts with its opening brace; an empty {}
    // adds no comma.
    std::string members = lists.dump();
    members.pop_back();
    if (body.size() > 2) members += ",";
    members.append(body, 1, std::string::npos);
    return members;
}

}  // namespace

MarketService::MarketService(Database& db, ChangePipeline& pipeline, GameService& game)
    : db_(db), pipeline_(pipeline), game_(game)
{
}

// The one page number drives both public lists, each with its own flag for more, so one can run
// out while the other goes on. The player's own offers and history ignore it.
Json MarketService::lists(Connection& c, const std::string& user_id, std::int64_t page)
{
    auto [listings, has_more] = batch(c, OfferKind::listing, user_id, page, listing_row);
    auto [bounties, bounties_more] = batch(c, OfferKind::bounty, user_id, page, bounty_row);
    Json history = Json::array();
    for (const MarketHistoryRow& h : MarketStore::history(c, user_id, market::HISTORY)) history.push_back(history_row(h));
    Json out = Json::object();
    out["listings"] = std::move(listings);
    out["mine"] = own(c, OfferKind::listing, user_id, listing_row);
    out["history"] = std::move(history);
    out["has_more"] = has_more;
    out["bounties"] = std::move(bounties);
    out["my_bounties"] = own(c, OfferKind::bounty, user_id, bounty_row);
    out["bounties_more"] = bounties_more;
    out["tax_bps"] = market::TAX_BPS;
    return out;
}

Rule MarketService::rule(const MarketRequest& request)
{
    const std::string action = request.action;
    const MarketArgs args = request.args;
    GameService& game = game_;
    // The action and arguments are copied, so the rule doesn't depend on the request's lifetime;
    // the game service is held by reference.
    return [action, args, &game](Change& ch) -> std::optional<Refusal> {
        if (action == "browse") return std::nullopt;
        // Both cancels stay outside the level check, so a player below the level can still take
        // back escrowed cards or coins.
        if (action == "list" || action == "buy" || action == "bounty_create" || action == "bounty_fill")
            if (auto locked = market_trades::trade_lock(ch)) return locked;
        if (action == "list") return market_trades::list(ch, args);
        if (action == "buy") return market_trades::buy(ch, game, args);
        if (action == "cancel") return market_trades::cancel(ch, args);
        if (action == "bounty_create") return market_trades::bounty_create(ch, args);
        if (action == "bounty_fill") return market_trades::bounty_fill(ch, game, args);
        return market_trades::bounty_cancel(ch, args);
    };
}

RoutineReply MarketService::run(const std::string& user_id, const MarketRequest& request)
{
    // Must come before rule() is used, since that function has no branch for unknown names.
    if (!market::is_action(request.action)) return RoutineReply::refuse(Refusal::rule("未知集市操作。"));
    ChangePlan plan;
    plan.routine = market::ROUTINE;
    plan.reply = ReplyForm::with_game;
    // Browsing changes nothing, so its plan keeps the defaults for these fields.
    if (request.action != "browse") {
        plan.request_id = request.request_id;
        // No expectation is no licence to trade blind: -1 never matches a revision.
        plan.expected = request.expected;
        plan.content_version = request.content_version;
        plan.placement = RulePlacement::in_transaction;
    }
    RoutineReply reply = pipeline_.run(user_id, plan, rule(request));
    if (reply.refusal) return reply;
    // Read after the commit: the player's own change is in it, and a repeated request id gets
    // today's market with the stored outcome.
    auto lease = db_.acquire();
    reply.body = with_lists(lists(*lease, user_id, request.page), reply.body);
    return reply;
}

}  // namespace vaq::server
