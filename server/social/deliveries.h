#pragma once
// Deliveries: what one player sends another through the chat (cards given from the bag, a
// recipe book shared from the workshop). The sender's side leaves at the send, inside the
// sender's change; the delivery holds it until the recipient claims it, once. Other families
// create theirs with create() inside their own transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/access/refusal.h"
#include "server/core/json.h"
#include "server/game/change_pipeline.h"

namespace vaq::server {

struct DeliveryDraft {
    std::string sender, recipient;  // user ids
    std::string kind;               // "cards" or "recipes"
    Json items;                     // cards: {card id: quantity}; recipes: [recipe id, …]
    std::string label;              // the gift history's name of it: the card's, the recipe set's
    std::int64_t quantity = 0;      // cards given, recipes shared
    std::string message;            // the text of the chat message that carries it
};

class Deliveries {
public:
    // Inside a change that runs in its transaction (RulePlacement::in_transaction): stores the
    // delivery and its chat message, and a vaq_chat_events row for the recipient that the
    // pipeline publishes after the commit. The sender's cards must already have left ch.state.
    // Returns the delivery id.
    static std::string create(Change& ch, const DeliveryDraft& draft);
    // The same for a caller outside the pipeline: announce `rows` on the ChangeBus inside the
    // transaction and hand them over once it committed.
    static std::string create(Connection& tx, std::int64_t now, const DeliveryDraft& draft,
                              std::vector<RowChange>& rows);
    // The recipient's claim (in_transaction): the cards join the inventory, recipes not known
    // yet join the recipe book (known ones stay as they are); the sender gets a claim row.
    static std::optional<Refusal> claim(Change& ch, const std::string& id);
};

}  // namespace vaq::server
