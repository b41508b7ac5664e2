/*
 * Creates deliveries and applies them to the recipient's state on a claim. create writes three
 * linked rows in the caller's transaction: the delivery, the chat message that carries it and a
 * notice for the recipient. claim loads the delivery under a lock, checks that it is addressed to
 * this player and still open, edits ch.state, marks the row claimed and queues a notice for the
 * sender.
 */
#include "server/social/deliveries.h"

#include "model/json.h"
#include "server/core/crypto.h"
#include "server/social/chat_events.h"
#include "server/social/chat_store.h"
#include "server/social/delivery_store.h"
#include "server/social/friend_directory.h"

namespace vaq::server {

namespace {
const Json* catalog_recipe(const Json& catalog, const std::string& id)
{
    const Json* recipes = model::get_array(catalog, "recipes");
    if (!recipes) return nullptr;
    for (const Json& r : *recipes)
        if (r.is_object() && model::get_text(r, "id", "") == id) return &r;
    return nullptr;
}

// The cards of a stored delivery, or nothing when they do not all exist in the current catalog.
std::optional<Json> claimable_cards(const Change& ch, const Json& items)
{
    if (!items.is_object()) return std::nullopt;
    // All or nothing: one unknown card, or one quantity that is not an integer of at least 1,
    // refuses the delivery, which then stays unclaimed.
    for (const auto& [id, quantity] : items.items())
        if (!ch.content.cards.contains(id) || !quantity.is_number_integer() || quantity.get<std::int64_t>() < 1)
            return std::nullopt;
    return items;
}
}  // namespace

std::string Deliveries::create(Connection& tx, std::int64_t now, const DeliveryDraft& draft, std::vector<RowChange>& rows)
{
    DeliveryRow d;
    d.id = crypto::uuid_v4();
    d.sender = draft.sender;
    d.recipient = draft.recipient;
    d.kind = draft.kind;
    d.items = draft.items.dump();
    d.label = draft.label;
    d.quantity = draft.quantity;
    d.created_at = now;
    DeliveryStore::insert(tx, d);
    // The message needs the delivery's id and the notice needs both ids, which fixes the order of
    // these writes.
    std::int64_t message = ChatStore::insert_message(tx, draft.sender, draft.recipient, draft.message, d.id, now);
    ChatEvents::add(tx, rows, draft.recipient, "delivery", FriendDirectory::ensure_code(tx, draft.sender), message, d.id,
                    now);
    return d.id;
}

std::string Deliveries::create(Change& ch, const DeliveryDraft& draft)
{
    return create(ch.conn, ch.now, draft, ch.rows);
}

std::optional<Refusal> Deliveries::claim(Change& ch, const std::string& id)
{
    // With the row locked, a second claim of the same id waits here and then finds claimed_at set.
    auto d = id.empty() ? std::nullopt : DeliveryStore::load(ch.conn, id, true);
    if (!d || d->recipient != ch.user_id) return Refusal::rule("找不到这份赠送。");
    if (d->claimed_at) return Refusal::rule("这份赠送已经领取过了，不会重复领取。");
    // Parsing without exceptions gives a discarded value for malformed text; for cards it then
    // fails the object test in claimable_cards.
    Json items = Json::parse(d->items, nullptr, false);
    if (d->kind == "recipes") {
        Json& workshop = ch.state["workshop"];
        if (!workshop.contains("discovered") || !workshop["discovered"].is_object()) workshop["discovered"] = Json::object();
        Json& discovered = workshop["discovered"];
        if (items.is_array())
            for (const Json& recipe_id : items) {
                if (!recipe_id.is_string()) continue;
                const std::string rid = recipe_id.get<std::string>();
                // The delivery holds only recipe ids, so the book receives the catalog's entry as
                // it stands at the claim, not at the send.
                const Json* recipe = catalog_recipe(ch.rules.catalog, rid);
                // A recipe the book holds already keeps its own record.
                if (recipe && !discovered.contains(rid)) discovered[rid] = *recipe;
            }
    } else {
        auto cards = claimable_cards(ch, items);
        if (!cards) return Refusal::rule("赠送的卡牌暂时无法领取，请稍后再试。");
        Json& inventory = ch.state["inventory"];
        for (const auto& [card, quantity] : cards->items())
        {
            const Json* held = model::find(inventory, card);
            // A missing or non-numeric count starts from 0; holding 3 and claiming 2 gives 5.
            std::int64_t before = held && held->is_number() ? held->get<std::int64_t>() : 0;
            inventory[card] = before + quantity.get<std::int64_t>();
        }
    }
    // ch.state has already been edited here, so a caller that gets this refusal must not keep that
    // state.
    if (!DeliveryStore::mark_claimed(ch.conn, d->id, ch.now)) return Refusal::rule("这份赠送已经领取过了，不会重复领取。");
    ChatEvents::add(ch.conn, ch.rows, d->sender, "claim", FriendDirectory::ensure_code(ch.conn, ch.user_id), 0, d->id,
                    ch.now);
    return std::nullopt;
}

}  // namespace vaq::server
