#pragma once
// A reward bundle: memory fragments, station tickets, echo-name draw tickets and cards, as a
// mail attachment and a gift code carry it. Paid into the player record inside the change that
// claims it: coins into `coins`, tickets into `station.packs`, echo tickets into `echo_tickets`
// (the echo names read them there), cards into `inventory`.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "model/card_index.h"
#include "server/core/json.h"

namespace vaq::server {

struct RewardBundle {
    std::int64_t coins = 0;
    std::int64_t tickets = 0;
    std::int64_t echo_tickets = 0;
    std::map<std::string, std::int64_t> cards;
    bool has_cards = false;  // a `cards` record was given, even an empty one

    bool empty() const { return coins == 0 && tickets == 0 && echo_tickets == 0 && !has_cards; }
    // Only the members that give something, and `cards` when given: {} for a notice.
    Json to_json() const;

    // A bundle from operator input or the store; the error text otherwise. With `catalog`, every
    // card must be one of it.
    static std::optional<RewardBundle> parse(const Json& value, const model::CardIndex* catalog, std::string& error);
    // Adds the bundle to a player state. False (and `state` unchanged) when a card is not in the
    // catalog any more.
    bool pay(Json& state, const model::CardIndex& catalog) const;
};

}  // namespace vaq::server
