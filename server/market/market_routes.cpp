/*
 * Registers the market routine with the gateway and turns each call's JSON body into a
 * MarketRequest. Outer parameters are read first, then the members of p_args, and the first
 * refusal found ends the call before the service runs. The registered lambda keeps a reference to
 * the service, so the service must outlive it.
 */
#include "server/market/market_routes.h"

#include "server/core/crypto.h"
#include "server/rpc/params.h"

namespace vaq::server {

namespace {

// The members of p_args; a mistyped one is 22P02 like any parameter.
std::optional<Refusal> read_args(const Json& body, MarketArgs& a)
{
    Params p(body);
    a.card_id = p.text("card_id");
    a.quantity = p.integer("quantity", 1);
    a.price = p.integer("price", 0);
    a.pricing_mode = p.text("pricing_mode", "unit");
    a.listing_id = p.integer("listing_id", 0);
    a.bounty_id = p.integer("bounty_id", 0);
    // Left empty when absent, so that a trade can tell a missing price from a price of 0.
    if (p.raw("expected_price")) a.expected_price = p.integer("expected_price", 0);
    if (!p.refusal()) return std::nullopt;
    // "invalid parameter: quantity" names the member within p_args.
    const std::string& said = p.refusal()->message;
    // Keeps the text after the last space: "quantity" becomes "p_args.quantity".
    return Refusal::bad_param("p_args." + said.substr(said.rfind(' ') + 1));
}

}  // namespace

void install_market_routes(Gateway& gateway, MarketService& market)
{
    gateway.add_routine(market::ROUTINE, RoutineAccess::signed_in, [&market](const Caller& caller, const Json& body) {
        Params p(body);
        MarketRequest r;
        r.action = p.text("p_action", "browse");
        Json args = p.object("p_args");
        // At the top page, 33333333, the row offset is 999999990.
        r.page = p.integer("p_page", 0, 0, market::MAX_PAGE);
        r.request_id = p.text("p_request");
        r.expected = p.integer("p_expected", -1);
        r.content_version = p.text("p_content");
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        if (auto refusal = read_args(args, r.args)) return RoutineReply::refuse(*refusal);
        if (!r.request_id.empty() && !crypto::is_uuid(r.request_id))
            return RoutineReply::refuse(Refusal::bad_param("p_request"));
        return market.run(caller.user_id, r);
    });
}

}  // namespace vaq::server
