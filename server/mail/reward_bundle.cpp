/*
 * Checks reward JSON, writes it back in a compact form and adds it to a player state. parse is
 * strict: one unknown member or bad amount refuses the whole bundle. to_json drops zero amounts,
 * so what it gives can be parsed again to the same bundle. pay tests every card before it changes
 * anything, which makes it all or nothing.
 */
#include "server/mail/reward_bundle.h"

#include "model/json.h"
#include "server/rpc/params.h"

namespace vaq::server {

namespace {
// Bounds each amount in one bundle, not the balance it is added to.
constexpr std::int64_t kMax = 1'000'000'000;

// A missing or non-numeric value counts as 0, and a fraction is cut off: 12.9 is held as 12.
std::int64_t held(const Json& record, const std::string& key)
{
    const Json* v = model::find(record, key);
    return v && v->is_number() ? static_cast<std::int64_t>(v->get<double>()) : 0;
}
}  // namespace

Json RewardBundle::to_json() const
{
    Json j = Json::object();
    if (coins > 0) j["coins"] = coins;
    if (tickets > 0) j["tickets"] = tickets;
    if (echo_tickets > 0) j["echo_tickets"] = echo_tickets;
    // An empty `cards` record is kept, so that bundle does not turn into {}, the mark of a notice.
    if (has_cards) {
        j["cards"] = Json::object();
        for (const auto& [id, n] : cards) j["cards"][id] = n;
    }
    return j;
}

std::optional<RewardBundle> RewardBundle::parse(const Json& value, const model::CardIndex* catalog, std::string& error)
{
    if (!value.is_object()) {
        error = "a reward bundle is a JSON object";
        return std::nullopt;
    }
    RewardBundle b;
    for (const auto& [key, v] : value.items()) {
        if (key == "coins" || key == "tickets" || key == "echo_tickets") {
            auto n = whole_number(v, 0, kMax);
            if (!n) {
                error = key + " must be a whole number from 0 to 1000000000";
                return std::nullopt;
            }
            (key == "coins" ? b.coins : key == "tickets" ? b.tickets : b.echo_tickets) = *n;
        } else if (key == "cards") {
            if (!v.is_object()) {
                error = "cards must be an object of card id to quantity";
                return std::nullopt;
            }
            b.has_cards = true;
            for (const auto& [id, q] : v.items()) {
                // Starts at 1, unlike the amounts above: a card listed with 0 is refused, while 0
                // coins pass and are dropped by to_json.
                auto n = whole_number(q, 1, kMax);
                if (!n) {
                    error = "the quantity of card " + id + " must be a whole number from 1 to 1000000000";
                    return std::nullopt;
                }
                // Without a catalog any card id passes, and pay has to find the missing ones.
                if (catalog && !catalog->contains(id)) {
                    error = "no card " + id + " in the current content";
                    return std::nullopt;
                }
                b.cards[id] = *n;
            }
        } else {
            error = "unknown reward " + key + " (coins, tickets, echo_tickets, cards)";
            return std::nullopt;
        }
    }
    return b;
}

bool RewardBundle::pay(Json& state, const model::CardIndex& catalog) const
{
    // A loop of its own ahead of the first write: checking while paying could leave a state with
    // half the bundle.
    for (const auto& [id, n] : cards)
        if (!catalog.contains(id)) return false;
    state["coins"] = held(state, "coins") + coins;
    if (tickets > 0) state["station"]["packs"] = held(state["station"], "packs") + tickets;
    // A state without the member gets it only when the bundle brings echo tickets. With 3 held and
    // 2 brought it becomes 5.
    if (echo_tickets > 0 || state.contains("echo_tickets")) state["echo_tickets"] = held(state, "echo_tickets") + echo_tickets;
    Json& inventory = state["inventory"];
    for (const auto& [id, n] : cards) inventory[id] = held(inventory, id) + n;
    return true;
}

}  // namespace vaq::server
