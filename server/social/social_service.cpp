/*
 * Decides what players may do with friends, notes and card gifts, and leaves the SQL to the
 * stores. Each public call first makes sure the player has a friend code, then works inside one
 * change or write transaction: resolve the peer, read the relation, apply the rules, write, and
 * build the reply with overview() on the same connection so it shows the new state. A refusal
 * returns before the writes of that action. Relations carry their own revision, separate from the
 * game state's.
 */
#include "server/social/social_service.h"

#include "model/json.h"
#include "model/text.h"
#include "server/realtime/realtime_hub.h"
#include "server/social/deliveries.h"
#include "server/social/delivery_store.h"
#include "server/social/friend_directory.h"

namespace vaq::server {

namespace {

const char* kNoSuchCode = "没有找到这个好友编号。";
const char* kTradeLocked = "双方造梦师等级达到 7 级后才能赠送和收取卡牌。";

// "outgoing" compares the requester with the reader, so the same row is outgoing for one player
// and incoming for the other.
Json relation_json(const RelationView& r, const std::string& user_id)
{
    return {{"code", r.code},   {"name", r.name},   {"status", r.status}, {"outgoing", r.requester == user_id},
            {"note", r.note},   {"revision", r.revision}};
}

// One delivery serves both players' histories; "sent" tells which side the reader is on.
Json gift_json(const GiftRow& g, const std::string& user_id)
{
    const DeliveryRow& d = g.delivery;
    return {{"sent", d.sender == user_id},    {"peer_name", g.peer_name},
            {"card_name", d.label},           {"kind", d.kind},
            {"quantity", d.quantity},         {"claimed", d.claimed_at.has_value()},
            {"delivery_id", d.id},            {"created_at", iso_time(d.created_at)}};
}

// The other player of an action, or the refusal for a code that names nobody else.
std::optional<Refusal> peer_of(Connection& c, const std::string& user_id, const std::string& code, std::string& peer)
{
    auto found = FriendDirectory::user_by_code(c, code);
    if (!found) return Refusal::rule(kNoSuchCode);
    if (*found == user_id) return Refusal::rule("这是你自己的好友编号。");
    peer = *found;
    return std::nullopt;
}

// A state without a workshop or a level counts as level 1, the same default FriendStore::name_of
// uses for the peer.
std::int64_t workshop_level(const Json& state)
{
    const Json* w = model::get_object(state, "workshop");
    return w ? static_cast<std::int64_t>(model::get_number(*w, "level", 1)) : 1;
}

// A relation action's next row, or its refusal. `row` is the stored one (status "none" when absent).
std::optional<Refusal> next_relation(const std::string& action, const std::string& user_id, RelationRow& row)
{
    // Tells the two sides of a pending row apart: the requester may cancel it, the other player
    // may accept or decline it.
    const bool mine = row.requester == user_id;
    if (action == "request") {
        if (row.status == "accepted") return Refusal::rule("你们已经是好友了。");
        if (row.status == "pending" && mine) return Refusal::rule("好友申请已发送，请等待对方处理。");
        // Both asked: the second request is the answer to the first.
        row.status = row.status == "pending" ? "accepted" : "pending";
        // The requester changes only when a new request opens. A asks B: pending, requester A,
        // revision 1. B then asks A: accepted, requester still A, revision 2.
        if (row.status == "pending") row.requester = user_id;
    } else if (action == "accept" || action == "decline") {
        if (row.status != "pending" || mine) return Refusal::rule("没有待处理的好友申请。");
        row.status = action == "accept" ? "accepted" : "closed";
    } else if (action == "cancel") {
        if (row.status != "pending" || !mine) return Refusal::rule("没有可以撤回的好友申请。");
        row.status = "closed";
    } else if (action == "remove") {
        if (row.status != "accepted") return Refusal::rule("你们还不是好友。");
        row.status = "closed";
    } else {
        return Refusal::rule("未知操作。");
    }
    // Reached only by an allowed action, so each stored change raises the revision by exactly one
    // and a page holding the old number is refused.
    row.revision += 1;
    return std::nullopt;
}

}  // namespace

// Closed relations are left out, and gifts are capped at GIFT_HISTORY. Pass the connection of the
// running transaction, or the reply would miss its uncommitted changes.
Json SocialService::overview(Connection& c, const std::string& user_id)
{
    Json relations = Json::array();
    for (const RelationView& r : FriendStore::relations(c, user_id, false)) relations.push_back(relation_json(r, user_id));
    Json gifts = Json::array();
    for (const GiftRow& g : DeliveryStore::history(c, user_id, GIFT_HISTORY)) gifts.push_back(gift_json(g, user_id));
    return {{"my_code", FriendStore::code_of(c, user_id).value_or("")},
            {"relations", std::move(relations)},
            {"gifts", std::move(gifts)}};
}

RoutineReply SocialService::social(const std::string& user_id, const SocialRequest& r)
{
    // Done before the pipeline starts because it uses a transaction of its own; overview() then
    // finds a code to report as my_code.
    FriendDirectory::ensure_code(db_, user_id);
    ChangePlan plan;
    plan.routine = "vaq_social";
    const std::string& action = r.action;

    if (action == "overview" || action == "lookup") {
        return pipeline_.run(user_id, plan, [&](Change& ch) -> std::optional<Refusal> {
            Json reply = overview(ch.conn, user_id);
            if (action == "lookup") {
                std::string peer;
                if (auto refusal = peer_of(ch.conn, user_id, r.code, peer)) return refusal;
                // Read without a lock, as a lookup changes nothing. The revision it returns is
                // what the page can send back as `expected`.
                RelationRow row = FriendStore::relation(ch.conn, PlayerPair::of(user_id, peer), false);
                reply["lookup"] = {{"code", FriendDirectory::normalized(r.code)},
                                   {"name", FriendStore::name_of(ch.conn, peer).name},
                                   {"status", row.status},
                                   {"revision", row.revision}};
            }
            ch.reply = std::move(reply);
            return std::nullopt;
        });
    }

    plan.placement = RulePlacement::in_transaction;
    if (action == "gift") {
        plan.request_id = r.request_id;
        // A negative revision means none was sent, so the plan's expectation is left unset.
        if (r.game_revision >= 0) plan.expected = r.game_revision;
        if (!r.content_version.empty()) plan.content_version = r.content_version;
        return pipeline_.run(user_id, plan, [&](Change& ch) -> std::optional<Refusal> {
            std::string peer;
            if (auto refusal = peer_of(ch.conn, user_id, r.code, peer)) return refusal;
            // The lock keeps the friendship from being removed by another transaction between this
            // check and the delivery.
            if (FriendStore::relation(ch.conn, PlayerPair::of(user_id, peer), true).status != "accepted")
                return Refusal::rule("只能赠送给已确认的好友。");
            const auto min_level = static_cast<std::int64_t>(model::get_number(ch.content.economy, "trade_min_level", 7));
            // The sender's level comes from the game state being changed, the peer's from the
            // stored player name row. With a minimum of 7, a peer without such a row counts as
            // level 1 and is refused.
            if (workshop_level(ch.state) < min_level || FriendStore::name_of(ch.conn, peer).level < min_level)
                return Refusal::rule(kTradeLocked);
            // Must come before the stock check: a negative quantity would pass `count < quantity`
            // and add cards to the sender.
            if (r.quantity < 1 || r.quantity > GIFT_QUANTITY_MAX) return Refusal::rule("赠送数量需要在 1～99 张之间。");
            const Json* card = ch.content.cards.find(r.card_id);
            if (!card) return Refusal::rule("这张卡牌不存在。");
            Json& inventory = ch.state["inventory"];
            const Json* held = model::find(inventory, r.card_id);
            // Copied out as a number before the inventory is written; a missing or non-numeric
            // entry counts as 0 and so cannot cover any gift.
            std::int64_t count = held && held->is_number() ? held->get<std::int64_t>() : 0;
            if (count < r.quantity) return Refusal::rule("持有的卡牌数量不足。");
            // Holding 5 and sending 3 leaves 2; sending all 5 leaves the entry at 0, not removed.
            inventory[r.card_id] = count - r.quantity;

            DeliveryDraft draft;
            draft.sender = user_id;
            draft.recipient = peer;
            draft.kind = "cards";
            draft.items = {{r.card_id, r.quantity}};
            draft.label = model::get_text(*card, "name", r.card_id);
            draft.quantity = r.quantity;
            draft.message = "送你 " + std::to_string(r.quantity) + " 张「" + draft.label + "」，记得领取哦。";
            // The cards leave the inventory and the delivery is created within the same change, so
            // neither is meant to exist without the other.
            Deliveries::create(ch, draft);
            ch.reply = overview(ch.conn, user_id);
            return std::nullopt;
        });
    }

    return pipeline_.run(user_id, plan, [&](Change& ch) -> std::optional<Refusal> {
        std::string peer;
        if (auto refusal = peer_of(ch.conn, user_id, r.code, peer)) return refusal;
        PlayerPair pair = PlayerPair::of(user_id, peer);
        RelationRow row = FriendStore::relation(ch.conn, pair, true);
        // The relation's revision, not the game record's, tells a stale page.
        if (r.expected >= 0 && r.expected != row.revision) return Refusal::stale();
        // next_relation overwrites the row in place, so the old status is kept for the limit and
        // the note cleanup below.
        const std::string before = row.status;
        if (auto refusal = next_relation(action, user_id, row)) return refusal;
        // Only a step from none or closed to pending takes a new place, and it takes one from both
        // players. Accepting needs no check because the pending row was already counted. At 200
        // open relations the next request is refused.
        if (before != "accepted" && before != "pending" && row.status == "pending") {
            if (FriendStore::open_relations(ch.conn, user_id) >= OPEN_RELATIONS_MAX)
                return Refusal::rule("好友和申请已达上限。");
            if (FriendStore::open_relations(ch.conn, peer) >= OPEN_RELATIONS_MAX)
                return Refusal::rule("对方的好友和申请已达上限。");
        }
        FriendStore::put_relation(ch.conn, pair, row, ch.now);
        // Ending a friendship drops the notes of both sides, so an old note does not return if
        // they become friends again.
        if (before == "accepted" && row.status == "closed") {
            FriendStore::delete_note(ch.conn, user_id, peer);
            FriendStore::delete_note(ch.conn, peer, user_id);
        }
        ch.reply = overview(ch.conn, user_id);
        return std::nullopt;
    });
}

RoutineReply SocialService::note(const std::string& user_id, const std::string& code, const std::string& typed)
{
    // Trimmed first, so blanks at the ends do not count toward the limit and a note of blanks
    // alone becomes empty, which deletes it below.
    const std::string note = model::text::trim(typed);
    if (model::text::length(note) > NOTE_MAX) return RoutineReply::refuse(Refusal::rule("备注最多 24 个字。"));
    // Checks decoded characters, not bytes; a line break (0x0a) or a tab (0x09) inside the note is
    // refused.
    for (char32_t ch : model::text::decode(note))
        if (ch < 0x20 || ch == 0x7f) return RoutineReply::refuse(Refusal::rule("备注只能写一行文字。"));
    FriendDirectory::ensure_code(db_, user_id);
    // The body may run again after a conflict, so it changes nothing outside the transaction. A
    // refusal returns without a commit and the transaction rolls back.
    return run_write(db_, [&](WriteTransaction& tx) -> RoutineReply {
        Connection& c = tx.conn();
        auto peer = FriendDirectory::user_by_code(c, code);
        if (!peer || !FriendDirectory::are_friends(c, user_id, *peer))
            return RoutineReply::refuse(Refusal::rule("只能给好友写备注。"));
        if (note.empty()) FriendStore::delete_note(c, user_id, *peer);
        else FriendStore::put_note(c, user_id, *peer, note);
        // Read before the commit on the same connection, so the reply already holds the new note.
        Json reply = overview(c, user_id);
        tx.commit();
        return RoutineReply::ok(reply);
    });
}

RoutineReply SocialService::claim(const std::string& user_id, const std::string& delivery_id)
{
    FriendDirectory::ensure_code(db_, user_id);
    ChangePlan plan;
    plan.routine = "vaq_claim_delivery";
    plan.placement = RulePlacement::in_transaction;
    return pipeline_.run(user_id, plan, [&](Change& ch) -> std::optional<Refusal> {
        if (auto refusal = Deliveries::claim(ch, delivery_id)) return refusal;
        // Added beside whatever the reply already holds, and after the claim, so the gift list
        // shows the delivery as claimed.
        ch.reply["social"] = overview(ch.conn, user_id);
        return std::nullopt;
    });
}

}  // namespace vaq::server
