/*
 * Turns the JSON bodies of the two routines into typed requests and hands them to the services.
 * Each handler reads the outer members first, then p_args, then checks the request id; the first
 * refusal ends the call, so a service sees only requests that parsed. Rules of the game, such as
 * price limits, are left to the services.
 */
#include "server/echo/echo_routes.h"

#include "server/core/crypto.h"
#include "server/echo/echo_rules.h"
#include "server/rpc/params.h"

namespace vaq::server {

namespace {

// Relies on the member name being the last word of the message. Without a space, rfind gives npos,
// and npos + 1 wraps to 0, so the whole message is used.
Refusal in_args(const Refusal& said)
{
    // "invalid parameter: price" names the member within p_args.
    return Refusal::bad_param("p_args." + said.message.substr(said.message.rfind(' ') + 1));
}

// A list of texts; nothing when a member is not a text.
std::optional<std::vector<std::string>> texts(const Json& list)
{
    std::vector<std::string> out;
    for (const Json& v : list) {
        if (!v.is_string()) return std::nullopt;
        out.push_back(v.get<std::string>());
    }
    return out;
}

// A quote sent back as text (or as the number it was).
std::optional<std::string> quoted(const Json* v)
{
    // Absent or null gives an empty text, "50" stays as it is, 50 becomes "50", and values such as
    // true or 1.5 give nothing, which the caller refuses.
    if (!v || v->is_null()) return std::string();
    if (v->is_string()) return v->get<std::string>();
    if (auto n = whole_number(*v)) return std::to_string(*n);
    return std::nullopt;
}

// An order id as the reply carried it: a number, or its digits as text.
std::optional<std::int64_t> order_id(const Json* v)
{
    // 0 stands for no id given, so leaving it out is not an error at this point.
    if (!v || v->is_null()) return std::int64_t{0};
    if (v->is_string()) {
        const std::string s = v->get<std::string>();
        // Eighteen digits always fit a 64-bit integer, so stoll cannot overflow. Signs, spaces and
        // an empty text are refused; "0042" reads as 42.
        if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        return std::stoll(s);
    }
    return whole_number(*v, 0);
}

std::optional<Refusal> read_echo_args(const Json& body, EchoArgs& a)
{
    // Params remembers a refusal while reading goes on, so the members are read in a row and asked
    // about once. Until that check passes, the values in a must not be used.
    Params p(body);
    a.id = p.text("id");
    a.starred = p.flag("starred", false);
    a.code = p.text("code");
    a.kind = p.text("kind", "sale");
    a.price = p.integer("price", 0);
    a.characters = p.text("characters");
    a.page = p.integer("page", 0, 0, echo::MAX_PAGE);
    // Set only when sent, so a missing price bound stays different from a bound of 0.
    if (p.raw("min_price")) a.min_price = p.integer("min_price", 0);
    if (p.raw("max_price")) a.max_price = p.integer("max_price", 0);
    Json ids = p.list("ids"), locks = p.list("locks"), positions = p.list("positions");
    if (p.refusal()) return in_args(*p.refusal());
    // Params has checked that these are lists; whether their members are texts is checked here.
    auto id_list = texts(ids), lock_list = texts(locks), position_list = texts(positions);
    if (!id_list) return Refusal::bad_param("p_args.ids");
    if (!lock_list) return Refusal::bad_param("p_args.locks");
    if (!position_list) return Refusal::bad_param("p_args.positions");
    a.ids = *id_list;
    a.locks = *lock_list;
    a.positions = *position_list;
    // The two quotes may arrive as text or as numbers and are kept as text either way.
    auto cost = quoted(p.raw("shuffle_cost")), day = quoted(p.raw("shuffle_day"));
    if (!cost) return Refusal::bad_param("p_args.shuffle_cost");
    if (!day) return Refusal::bad_param("p_args.shuffle_day");
    a.shuffle_cost = *cost;
    a.shuffle_day = *day;
    auto order = order_id(p.raw("order_id"));
    if (!order) return Refusal::bad_param("p_args.order_id");
    a.order_id = *order;
    return std::nullopt;
}

// Fills just the members that come from p_args; action, page, request id and versions are set by
// the route handler before this call.
std::optional<Refusal> read_auction_args(const Json& body, AuctionRequest& r)
{
    Params p(body);
    r.echo_id = p.text("echo_id");
    r.revision = p.integer("revision", 0);
    r.price = p.integer("price", 0);
    r.amount = p.integer("amount", 0);
    (void)p.list("position_filters");  // the client filters the hall itself
    // Asked before auction_id, which is read raw and has its own check below.
    if (p.refusal()) return in_args(*p.refusal());
    auto id = order_id(p.raw("auction_id"));
    if (!id) return Refusal::bad_param("p_args.auction_id");
    r.auction_id = *id;
    return std::nullopt;
}

// An empty id passes, since reads are sent without one; anything else must be a UUID.
bool bad_request_id(const std::string& id) { return !id.empty() && !crypto::is_uuid(id); }

}  // namespace

void install_echo_routes(Gateway& gateway, EchoService& hub, AuctionService& auction)
{
    // The handler runs long after this function has returned and holds the service by reference,
    // so the service must outlive the route.
    gateway.add_routine(echo::HUB_ROUTINE, RoutineAccess::signed_in, [&hub](const Caller& caller, const Json& body) {
        Params p(body);
        EchoRequest r;
        r.action = p.text("p_action", "overview");
        Json args = p.object("p_args");
        r.request_id = p.text("p_request");
        // -1 stands for no expected revision sent, the same default AuctionRequest has.
        r.expected = p.integer("p_expected", -1);
        r.rules_version = p.text("p_rules");
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        if (auto refusal = read_echo_args(args, r.args)) return RoutineReply::refuse(*refusal);
        if (bad_request_id(r.request_id)) return RoutineReply::refuse(Refusal::bad_param("p_request"));
        return hub.run(caller.user_id, r);
    });
    gateway.add_routine(echo::AUCTION_ROUTINE, RoutineAccess::signed_in, [&auction](const Caller& caller, const Json& body) {
        Params p(body);
        AuctionRequest r;
        r.action = p.text("p_action", "browse");
        Json args = p.object("p_args");
        // The page is bounded here because the auction multiplies it by the page size to get an
        // offset.
        r.page = p.integer("p_page", 0, 0, echo::MAX_PAGE);
        r.request_id = p.text("p_request");
        r.expected = p.integer("p_expected", -1);
        r.rules_version = p.text("p_rules");
        if (p.refusal()) return RoutineReply::refuse(*p.refusal());
        // args holds the inner object alone, so refusals from it are renamed to p_args.name, while
        // those above keep the outer name.
        if (auto refusal = read_auction_args(args, r)) return RoutineReply::refuse(*refusal);
        if (bad_request_id(r.request_id)) return RoutineReply::refuse(Refusal::bad_param("p_request"));
        return auction.run(caller.user_id, r);
    });
}

}  // namespace vaq::server
