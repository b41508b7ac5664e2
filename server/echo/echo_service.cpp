// Sections: helpers · draws and tickets · one name · fusion and recycling · name market · routine.
#include "server/echo/echo_service.h"

#include <algorithm>
#include <set>

#include "model/daily_clock.h"
#include "server/core/crypto.h"
#include "server/echo/echo_players.h"
#include "server/echo/echo_rules.h"
#include "server/game/game_store.h"
#include "server/realtime/realtime_hub.h"
#include "server/social/friend_directory.h"

namespace vaq::server {

using namespace echo;

namespace {

// -------------------------------------------------------------------------------------- helpers

std::int64_t tickets(const Json& state) { return model::get_int(state, "echo_tickets", 0); }
std::int64_t today(std::int64_t now) { return model::daily_clock::day(now); }
// The default of -1 stands for a player who has never claimed.
bool claimed_today(const Json& state, std::int64_t now) { return model::get_int(state, "echo_claim_day", -1) == today(now); }
// The stored count only holds for the day stored beside it. On a later day it reads as 0, so no
// reset has to be written at midnight.
std::int64_t shuffles_today(const Json& state, std::int64_t now)
{
    return model::get_int(state, "echo_shuffle_day", -1) == today(now) ? model::get_int(state, "echo_shuffle_count", 0) : 0;
}

Json name_json(const EchoName& n)
{
    return {{"id", n.id}, {"name", n.name}, {"status", n.status}, {"starred", n.starred}};
}

Json positions_json(const std::string& text)
{
    // With exceptions turned off, unreadable text gives a value that is not an array. It then
    // becomes seven blanks, which set no condition on any position.
    Json p = Json::parse(text, nullptr, false);
    return p.is_array() ? p : Json::array({"", "", "", "", "", "", ""});
}

// The viewer only decides the "mine" flag; the rest of the row is the same for everyone.
Json order_json(const NameOrder& o, const std::string& viewer)
{
    Json row = {{"id", o.id},           {"kind", o.kind},     {"name", o.name},
                {"characters", o.characters}, {"positions", positions_json(o.positions)},
                {"price", o.price},     {"status", o.status}, {"owner_id", o.owner_id},
                {"owner_name", o.owner_name}, {"mine", o.owner_id == viewer},
                {"created_at", iso_time(o.created_at)}};
    // Publish leaves the name blank on a buy order, so the field is dropped and not sent empty.
    if (o.kind == "buy") row.erase("name");
    return row;
}

// A name held by the caller, locked; or the refusal.
std::optional<Refusal> own_name(Change& ch, const std::string& id, EchoName& out)
{
    auto n = id.empty() ? std::nullopt : EchoStore::name(ch.conn, id);
    // Another player's name gets the same answer as a missing one, so the reply doesn't reveal
    // that the id exists.
    if (!n || n->owner_id != ch.user_id) return Refusal::rule("找不到这个回响名，请刷新后再试。");
    out = *n;
    return std::nullopt;
}

// Adds to own_name the rule that the name must not be held by an order or other custody. Actions
// that change, move or destroy a name go through here first.
std::optional<Refusal> free_name(Change& ch, const std::string& id, EchoName& out)
{
    if (auto refusal = own_name(ch, id, out)) return refusal;
    if (out.status != "owned") return Refusal::rule("此回响名正在托管，撤回后可进行操作。");
    return std::nullopt;
}

// The text in the player's state counts as well as the row's own flag. A second name with the same
// text as the worn one is therefore treated as worn too.
bool is_worn(const Json& state, const EchoName& n) { return n.worn || model::get_text(state, "echo_name", "") == n.name; }

// Only builds the record with a fresh id for the caller; nothing is stored until the action passes
// it to add_name.
EchoName new_name(const Change& ch, std::string text)
{
    EchoName n;
    n.id = crypto::uuid_v4();
    n.owner_id = ch.user_id;
    n.name = std::move(text);
    n.created_at = ch.now;
    return n;
}

Json receipt_name(const EchoName& n) { return {{"id", n.id}, {"name", n.name}}; }

// ----------------------------------------------------------------------------- draws and tickets

std::optional<Refusal> claim(Change& ch)
{
    if (claimed_today(ch.state, ch.now)) return Refusal::rule("今日赠券已经领取过了。");
    // Unused tickets carry over: 4 left plus 10 gives 14, up to the balance cap.
    ch.state["echo_tickets"] = std::min(BALANCE_MAX, tickets(ch.state) + DAILY_TICKETS);
    ch.state["echo_claim_day"] = today(ch.now);
    EchoStore::add_history(ch.conn, ch.user_id, "claim", "", ch.now);
    ch.reply["receipt"] = {{"action", "claim"}};
    return std::nullopt;
}

// Tickets and room are checked for the whole batch before anything is written, so a draw of ten
// gives ten names or is refused outright.
std::optional<Refusal> draw(Change& ch, std::int64_t n)
{
    if (tickets(ch.state) < n) return Refusal::rule("回响名抽取券不足。");
    if (!room_for(ch.conn, ch.user_id, n)) return Refusal::rule("持有的回响名已达上限，请先回收或交易一些。");
    // The pool is built once for the batch and is never empty, which draw_name relies on when it
    // picks an index.
    const std::vector<std::string> characters = pool(ch.content.economy);
    ch.state["echo_tickets"] = tickets(ch.state) - n;
    Json names = Json::array();
    for (std::int64_t i = 0; i < n; ++i) {
        EchoName drawn = new_name(ch, draw_name(ch.rng, characters));
        EchoStore::add_name(ch.conn, drawn);
        names.push_back(receipt_name(drawn));
    }
    const std::string action = n == 1 ? "draw" : "draw_ten";
    // A single draw records its name in the history, while a draw of ten records one row with a
    // blank name.
    EchoStore::add_history(ch.conn, ch.user_id, action, n == 1 ? names[0]["name"].get<std::string>() : "", ch.now);
    // The receipt has two shapes: one draw puts id and name at the top level, ten draws put a list
    // under "names".
    Json receipt = n == 1 ? names[0] : Json{{"names", names}};
    receipt["action"] = action;
    ch.reply["receipt"] = receipt;
    return std::nullopt;
}

// ------------------------------------------------------------------------------------ one name

std::optional<Refusal> equip(Change& ch, const EchoArgs& args)
{
    EchoName n;
    if (auto refusal = own_name(ch, args.id, n)) return refusal;
    // Uses own_name and its own test instead of free_name, so only a name on the market is refused
    // here; other statuses may be worn.
    if (n.status == "market") return Refusal::rule("此回响名正在托管，撤回后可进行操作。");
    EchoStore::wear(ch.conn, ch.user_id, n.id);
    // The worn name lives in two places, the row chosen by id and the text in the player's state.
    // Both must change together, because is_worn reads both.
    ch.state["echo_name"] = n.name;
    ch.reply["receipt"] = {{"action", "equip"}, {"id", n.id}, {"name", n.name}};
    return std::nullopt;
}

// Clears both records of the worn name. It doesn't check whether one is worn, so calling it twice
// does no harm and gives the same receipt.
std::optional<Refusal> unequip(Change& ch)
{
    EchoStore::wear(ch.conn, ch.user_id, "");
    ch.state["echo_name"] = "";
    ch.reply["receipt"] = {{"action", "unequip"}};
    return std::nullopt;
}

std::optional<Refusal> star(Change& ch, const EchoArgs& args)
{
    EchoName n;
    if (auto refusal = own_name(ch, args.id, n)) return refusal;
    // Sets the value the request asks for and doesn't toggle, so sending the same request again
    // leaves the same result. A starred name is later refused by sell.
    EchoStore::set_starred(ch.conn, n.id, args.starred);
    EchoStore::add_history(ch.conn, ch.user_id, "star", n.name, ch.now);
    ch.reply["receipt"] = {{"action", "star"}, {"id", n.id}, {"name", n.name}};
    return std::nullopt;
}

std::optional<Refusal> shuffle(Change& ch, const EchoArgs& args)
{
    EchoName n;
    // The auction and the market show the name they hold: it keeps its order meanwhile.
    if (auto refusal = free_name(ch, args.id, n)) return refusal;
    const std::int64_t done = shuffles_today(ch.state, ch.now);
    const std::int64_t cost = shuffle_cost(done);
    // The client sends back the price and day it was shown, as text. If another shuffle or
    // midnight has changed either one, the player is asked again and not charged a price they
    // never saw. With one shuffle done today, the only accepted cost is "200".
    if (args.shuffle_cost != std::to_string(cost) || args.shuffle_day != std::to_string(today(ch.now)))
        return Refusal::rule("打乱价格已更新，请确认新的价格后再试。");
    // The new order is made before any coins move, so a name such as seven equal characters is
    // refused free of charge.
    std::string next = shuffled(ch.rng, n.name);
    if (next.empty()) return Refusal::rule("这个回响名无法生成不同的新排列，未扣费。");
    if (coins(ch.state) < cost) return Refusal::rule("记忆碎片不足。");
    add_coins(ch.state, -cost);
    // Day and count are written as a pair, since the count means nothing without its day. After
    // midnight done is 0, so the first shuffle stores 1.
    ch.state["echo_shuffle_day"] = today(ch.now);
    ch.state["echo_shuffle_count"] = done + 1;
    // The state keeps a copy of the worn text, so it has to follow the change; otherwise the
    // player would go on showing the old order.
    if (is_worn(ch.state, n) && model::get_text(ch.state, "echo_name", "") == n.name) ch.state["echo_name"] = next;
    // The row keeps its id, so only the text changes and the receipt can refer to the same name.
    EchoStore::set_text(ch.conn, n.id, next);
    EchoStore::add_history(ch.conn, ch.user_id, "shuffle", next, ch.now);
    ch.reply["receipt"] = {{"action", "shuffle"}, {"id", n.id}, {"name", next}, {"cost", cost}};
    return std::nullopt;
}

std::optional<Refusal> gift(Change& ch, const EchoArgs& args)
{
    EchoName n;
    if (auto refusal = free_name(ch, args.id, n)) return refusal;
    // A worn name would leave its text in the giver's state after the row had moved to the friend.
    if (is_worn(ch.state, n)) return Refusal::rule("请先卸下回响名再赠送。");
    auto friend_id = FriendDirectory::user_by_code(ch.conn, args.code);
    // An unknown code, the player's own code and a stranger's code all get one answer.
    if (!friend_id || *friend_id == ch.user_id || !FriendDirectory::are_friends(ch.conn, ch.user_id, *friend_id))
        return Refusal::rule("只能赠送给好友。");
    // The limit is checked for the receiver, since the giver only loses a name.
    if (!room_for(ch.conn, *friend_id, 1)) return Refusal::rule("好友持有的回响名已达上限。");
    EchoStore::give(ch.conn, n.id, *friend_id);
    EchoStore::add_history(ch.conn, ch.user_id, "gift", n.name, ch.now);
    notify(ch, *friend_id, "gift", n.name);
    ch.reply["receipt"] = {{"action", "gift"}, {"id", n.id}, {"name", n.name}};
    return std::nullopt;
}

// ------------------------------------------------------------------------- fusion and recycling

std::optional<Refusal> fuse(Change& ch, const EchoArgs& args)
{
    // The set drops repeated ids, so a size that differs from the list means one name was offered
    // twice.
    std::set<std::string> distinct(args.ids.begin(), args.ids.end());
    if (static_cast<std::int64_t>(args.ids.size()) != FUSION_COUNT || distinct.size() != args.ids.size())
        return Refusal::rule("合成需要选择 " + std::to_string(FUSION_COUNT) + " 个不同的回响名。");
    std::vector<EchoName> materials;
    // All materials are read and checked before the first write, so a refusal on the third leaves
    // the first two untouched.
    for (const std::string& id : args.ids) {
        EchoName n;
        if (auto refusal = free_name(ch, id, n)) return refusal;
        materials.push_back(n);
    }
    std::vector<std::vector<std::string>> chars;
    // Materials may differ in length, and the result is as long as the longest one.
    std::size_t longest = 0;
    for (const EchoName& m : materials) {
        chars.push_back(characters(m.name));
        longest = std::max(longest, chars.back().size());
    }
    if (args.locks.size() > static_cast<std::size_t>(NAME_LENGTH)) return Refusal::rule("锁定的位置无效。");
    std::int64_t locked = 0;
    // Entry i locks position i and an empty entry leaves it open. A locked character must stand at
    // that same position in at least one material; having it elsewhere in a name is not enough. A
    // lock past the end of every material is refused for the same reason.
    for (std::size_t i = 0; i < args.locks.size(); ++i) {
        if (args.locks[i].empty()) continue;
        bool offered = false;
        for (const auto& c : chars) offered = offered || (i < c.size() && c[i] == args.locks[i]);
        if (!offered) return Refusal::rule("锁定的字必须来自材料在该位置上的字。");
        ++locked;
    }
    // Only filled entries count, so locks of "", "A", "" cost 50 + 200 = 250.
    const std::int64_t fee = fusion_fee(locked);
    if (coins(ch.state) < fee) return Refusal::rule("记忆碎片不足，无法支付合成费用。");
    std::vector<std::string> result;
    for (std::size_t i = 0; i < longest; ++i) {
        if (i < args.locks.size() && !args.locks[i].empty()) {
            result.push_back(args.locks[i]);
            continue;
        }
        // Holds the characters the materials have at this position. Since i is below the longest
        // length, at least one material adds an entry and the draw below never works on an empty
        // list. A character shared by two materials is entered twice and so has two chances.
        std::vector<std::string> offered;
        for (const auto& c : chars)
            if (i < c.size()) offered.push_back(c[i]);
        result.push_back(offered[ch.rng.range(offered.size())]);
    }
    // Nothing above this line writes anything, so every refusal in this method comes before the
    // fee is taken.
    add_coins(ch.state, -fee);
    for (const EchoName& m : materials) {
        // Unlike sell, fusion accepts worn materials, so each one is taken off before its row is
        // removed.
        unwear(ch.conn, ch.state, m);
        EchoStore::remove_name(ch.conn, m.id);
    }
    // Three names go and one comes, so the number held falls by two and no room check is needed.
    EchoName made = new_name(ch, joined(result));
    EchoStore::add_name(ch.conn, made);
    EchoStore::add_history(ch.conn, ch.user_id, "fuse", made.name, ch.now);
    Json receipt = receipt_name(made);
    receipt["action"] = "fuse";
    receipt["fee"] = fee;
    ch.reply["receipt"] = receipt;
    return std::nullopt;
}

std::optional<Refusal> sell(Change& ch, const EchoArgs& args)
{
    std::set<std::string> distinct(args.ids.begin(), args.ids.end());
    // A repeated id would be paid twice for one name, so the list must be free of duplicates as
    // well as filled.
    if (args.ids.empty() || distinct.size() != args.ids.size()) return Refusal::rule("请选择要回收的回响名。");
    const std::int64_t income = SELL_PRICE * static_cast<std::int64_t>(args.ids.size());
    // The whole income is tested at once: three names bring 60, and if that doesn't fit none of
    // them is sold.
    if (over_cap(ch.state, income)) return Refusal::rule("出售后余额超过上限，请减少选择。");
    std::vector<EchoName> names;
    // This pass only checks and collects; the removals wait for the next loop, so one bad name
    // stops the sale before any row is gone.
    for (const std::string& id : args.ids) {
        EchoName n;
        if (auto refusal = free_name(ch, id, n)) return refusal;
        if (is_worn(ch.state, n)) return Refusal::rule("佩戴中的回响名不能回收，请先卸下。");
        if (n.starred) return Refusal::rule("星标收藏的回响名不能回收，请先取消收藏。");
        names.push_back(n);
    }
    for (const EchoName& n : names) {
        EchoStore::remove_name(ch.conn, n.id);
        EchoStore::add_history(ch.conn, ch.user_id, "sell", n.name, ch.now);
    }
    add_coins(ch.state, income);
    ch.reply["receipt"] = {{"action", "sell"}, {"count", names.size()}, {"income", income}};
    return std::nullopt;
}

// ---------------------------------------------------------------------------------- name market

bool valid_price(std::int64_t price) { return price >= 1 && price <= BALANCE_MAX; }

std::optional<Refusal> publish(Change& ch, const EchoArgs& args)
{
    if (!valid_price(args.price)) return Refusal::rule("价格需要在 1～1000000000 记忆碎片之间。");
    // Sale and buy orders are both published through here and share this one limit.
    if (EchoStore::open_orders(ch.conn, ch.user_id) >= OPEN_ORDERS)
        return Refusal::rule("最多同时挂出 30 个订单，请先撤回或等待成交。");
    NameOrder order;
    order.kind = args.kind;
    order.owner_id = ch.user_id;
    order.owner_name = player_name(ch.state);
    order.price = args.price;
    order.created_at = ch.now;
    // A sale order carries seven blanks too, so the stored text is a readable array for both
    // kinds.
    order.positions = Json::array({"", "", "", "", "", "", ""}).dump();
    if (args.kind == "sale") {
        EchoName n;
        if (auto refusal = free_name(ch, args.id, n)) return refusal;
        if (is_worn(ch.state, n)) return Refusal::rule("佩戴中的回响名不能上架，请先卸下。");
        // This status is what makes free_name refuse the name while the order is open; cancel sets
        // it back to "owned".
        EchoStore::set_status(ch.conn, n.id, "market");
        order.name_id = n.id;
        order.name = n.name;
    } else if (args.kind == "buy") {
        if (characters(args.characters).size() > static_cast<std::size_t>(NAME_LENGTH))
            return Refusal::rule("必须包含的字最多七个。");
        if (args.positions.size() > static_cast<std::size_t>(NAME_LENGTH)) return Refusal::rule("逐位条件最多七位。");
        Json positions = Json::array();
        for (std::size_t i = 0; i < static_cast<std::size_t>(NAME_LENGTH); ++i) {
            // A short list is padded with blanks, so the stored conditions are seven entries long
            // and a blank means any character will do.
            const std::string p = i < args.positions.size() ? args.positions[i] : "";
            if (characters(p).size() > 1) return Refusal::rule("逐位条件每位只能填一个字。");
            positions.push_back(p);
        }
        if (coins(ch.state) < args.price) return Refusal::rule("记忆碎片不足，无法托管求购金额。");
        // The buyer pays at publishing time. The order then stands for those coins: fulfill hands
        // them to the deliverer and cancel returns them.
        add_coins(ch.state, -args.price);
        order.characters = args.characters;
        order.positions = positions.dump();
    } else {
        // An unknown kind is turned away before the order is stored.
        return Refusal::rule("未知的订单类型。");
    }
    EchoStore::add_order(ch.conn, order);
    EchoStore::add_history(ch.conn, ch.user_id, "publish", order.name, ch.now);
    ch.reply["receipt"] = {{"action", "publish"}, {"kind", order.kind}};
    return std::nullopt;
}

std::optional<Refusal> open_order(Change& ch, std::int64_t id, NameOrder& out)
{
    auto o = EchoStore::order(ch.conn, id);
    // A missing order and a closed one get the same answer. Cancel, purchase and fulfill all start
    // here, so an order can't be settled again once its status has left "open".
    if (!o || o->status != "open") return Refusal::rule("订单已成交或已撤回，请刷新集市。");
    out = *o;
    return std::nullopt;
}

std::optional<Refusal> cancel(Change& ch, const EchoArgs& args)
{
    NameOrder o;
    if (auto refusal = open_order(ch, args.order_id, o)) return refusal;
    if (o.owner_id != ch.user_id) return Refusal::rule("只能撤回自己的订单。");
    // Undoes what publish put into custody: the name for a sale, the coins for a buy order.
    if (o.kind == "sale") {
        EchoStore::set_status(ch.conn, o.name_id, "owned");
    } else {
        // If the refund doesn't fit under the cap, the order stays open and keeps the coins until
        // the player has room for them.
        if (over_cap(ch.state, o.price)) return Refusal::rule("记忆碎片已达上限，暂时无法退回求购金额。");
        add_coins(ch.state, o.price);
    }
    EchoStore::close_order(ch.conn, o.id, "cancelled", ch.now);
    EchoStore::add_history(ch.conn, ch.user_id, "cancel", o.name, ch.now);
    ch.reply["receipt"] = {{"action", "cancel"}, {"order_id", o.id}};
    return std::nullopt;
}

// Settles a sale order between the caller, who pays, and the owner, whose state is changed through
// change_other. The caller's coins and room are checked first, so the seller's side is only
// touched when the buyer can complete the deal.
std::optional<Refusal> purchase(Change& ch, GameService& game, const EchoArgs& args)
{
    NameOrder o;
    if (auto refusal = open_order(ch, args.order_id, o)) return refusal;
    if (o.kind != "sale") return Refusal::rule("这是一张求购单，请选择交付回响名。");
    if (o.owner_id == ch.user_id) return Refusal::rule("不能购买自己上架的回响名。");
    if (coins(ch.state) < o.price) return Refusal::rule("记忆碎片不足。");
    if (!room_for(ch.conn, ch.user_id, 1)) return Refusal::rule("持有的回响名已达上限，请先回收或交易一些。");
    // The seller can still refuse through the balance cap, so this runs before the buyer is
    // charged or the name moves.
    auto refused = change_other(ch, game, o.owner_id, [&](Json& seller) -> std::optional<Refusal> {
        if (over_cap(seller, o.price)) return Refusal::rule("卖家的记忆碎片已达上限，暂时无法成交。");
        add_coins(seller, o.price);
        return std::nullopt;
    });
    if (refused) return refused;
    add_coins(ch.state, -o.price);
    EchoStore::give(ch.conn, o.name_id, ch.user_id);
    EchoStore::close_order(ch.conn, o.id, "filled", ch.now);
    EchoStore::add_history(ch.conn, ch.user_id, "purchase", o.name, ch.now);
    // Both sides get a history row for the same trade, under the same action.
    EchoStore::add_history(ch.conn, o.owner_id, "purchase", o.name, ch.now);
    notify(ch, o.owner_id, "sold", o.name);
    ch.reply["receipt"] = {{"action", "purchase"}, {"id", o.name_id}, {"name", o.name}};
    return std::nullopt;
}

// Settles a buy order by delivering one of the caller's names. The coins were taken from the buyer
// when the order was published, so the buyer's state is not changed here and, unlike purchase, no
// change_other is needed.
std::optional<Refusal> fulfill(Change& ch, const EchoArgs& args)
{
    NameOrder o;
    if (auto refusal = open_order(ch, args.order_id, o)) return refusal;
    if (o.kind != "buy") return Refusal::rule("这是一件出售的回响名，请选择购买。");
    if (o.owner_id == ch.user_id) return Refusal::rule("不能向自己的求购单交付。");
    EchoName n;
    if (auto refusal = free_name(ch, args.id, n)) return refusal;
    if (is_worn(ch.state, n)) return Refusal::rule("佩戴中的回响名不能交付，请先卸下。");
    std::vector<std::string> positions;
    // An entry that isn't text counts as blank and sets no condition.
    for (const Json& p : positions_json(o.positions)) positions.push_back(p.is_string() ? p.get<std::string>() : "");
    const auto chars = characters(n.name);
    // Both tests must hold: the fixed positions, and the required characters with their repeats.
    // An order asking for "AA" is not met by a name with a single A.
    if (!positions_match(chars, positions) || !contains_all(chars, characters(o.characters)))
        return Refusal::rule("这个回响名不符合求购条件。");
    if (over_cap(ch.state, o.price)) return Refusal::rule("记忆碎片已达上限，暂时无法交付。");
    // The name goes to the order's owner, so that player's limit counts and not the caller's.
    if (!room_for(ch.conn, o.owner_id, 1)) return Refusal::rule("求购者持有的回响名已达上限，暂时无法交付。");
    add_coins(ch.state, o.price);
    EchoStore::give(ch.conn, n.id, o.owner_id);
    EchoStore::close_order(ch.conn, o.id, "filled", ch.now);
    EchoStore::add_history(ch.conn, ch.user_id, "fulfill", n.name, ch.now);
    EchoStore::add_history(ch.conn, o.owner_id, "fulfill", n.name, ch.now);
    notify(ch, o.owner_id, "fulfilled", n.name);
    ch.reply["receipt"] = {{"action", "fulfill"}, {"id", n.id}, {"name", n.name}};
    return std::nullopt;
}

// Other players' open orders of the query's kind that meet it, newest first.
std::pair<Json, bool> market_rows(Connection& c, const std::string& user_id, const EchoArgs& q)
{
    // Anything other than "buy", including an empty kind, lists sale orders.
    const std::string kind = q.kind == "buy" ? "buy" : "sale";
    const auto wanted = characters(q.characters);
    // Pages count from 0, so page 2 skips the first 60 matching orders.
    const std::int64_t skip = q.page * PAGE;
    std::int64_t seen = 0;
    Json rows = Json::array();
    for (const NameOrder& o : EchoStore::open_of_kind(c, kind)) {
        if (o.owner_id == user_id) continue;
        if (q.min_price && o.price < *q.min_price) continue;
        if (q.max_price && o.price > *q.max_price) continue;
        if (kind == "sale") {
            const auto chars = characters(o.name);
            // A sale is matched by the name itself, with the same two tests that fulfill applies
            // to a delivery.
            if (!positions_match(chars, q.positions) || !contains_all(chars, wanted)) continue;
        } else {
            // A buy order shows when its own conditions ask for what was typed.
            std::vector<std::string> asked;
            for (const Json& p : positions_json(o.positions)) asked.push_back(p.is_string() ? p.get<std::string>() : "");
            // The order's own character list must contain what was typed. Searching for "A" finds
            // an order that requires "AB", but not one whose list is blank.
            bool ok = contains_all(characters(o.characters), wanted);
            // A typed position must equal the order's condition there; an order that leaves that
            // position open doesn't match.
            for (std::size_t i = 0; ok && i < q.positions.size() && i < asked.size(); ++i)
                ok = q.positions[i].empty() || asked[i] == q.positions[i];
            if (!ok) continue;
        }
        // Only orders that passed every filter are counted, so pages stay full however many rows
        // were filtered out between them.
        if (seen++ < skip) continue;
        rows.push_back(order_json(o, user_id));
        // Row 31 ends the scan and is the sign that more follow; it stays in the returned rows.
        if (static_cast<std::int64_t>(rows.size()) > PAGE) break;
    }
    return {rows, static_cast<std::int64_t>(rows.size()) > PAGE};
}

}  // namespace

// -------------------------------------------------------------------------------------- routine

bool EchoService::is_action(const std::string& action)
{
    // This list is the gate in front of rule, which sends any action it doesn't recognise to
    // fulfill. A new action needs an entry both here and there.
    for (const char* known : {"overview", "browse", "claim", "draw", "draw_ten", "equip", "unequip", "star", "shuffle",
                              "gift", "fuse", "sell", "publish", "cancel", "purchase", "fulfill"})
        if (action == known) return true;
    return false;
}

// Only references are kept, so the four objects must outlive the service.
EchoService::EchoService(Database& db, const Clock& clock, ChangePipeline& pipeline, GameService& game)
    : db_(db), clock_(clock), pipeline_(pipeline), game_(game)
{
}

Rule EchoService::rule(const EchoRequest& request)
{
    // Action and arguments are copied into the rule, so it doesn't depend on how long the request
    // lives. The game service is held by reference and must still exist when the rule runs.
    const std::string action = request.action;
    const EchoArgs args = request.args;
    GameService& game = game_;
    return [action, args, &game](Change& ch) -> std::optional<Refusal> {
        if (action == "claim") return claim(ch);
        if (action == "draw") return draw(ch, 1);
        if (action == "draw_ten") return draw(ch, 10);
        if (action == "equip") return equip(ch, args);
        if (action == "unequip") return unequip(ch);
        if (action == "star") return star(ch, args);
        if (action == "shuffle") return shuffle(ch, args);
        if (action == "gift") return gift(ch, args);
        if (action == "fuse") return fuse(ch, args);
        if (action == "sell") return sell(ch, args);
        if (action == "publish") return publish(ch, args);
        if (action == "cancel") return cancel(ch, args);
        if (action == "purchase") return purchase(ch, game, args);
        return fulfill(ch, args);
    };
}

// Gathers the caller's whole view from the open connection and the given state, and changes
// nothing. The request only matters for its market filters and page; the other parts are the same
// for each action.
Json EchoService::hub(Connection& c, const std::string& user_id, const Json& state, std::int64_t now,
                      const EchoRequest& request)
{
    Json out = Json::object();
    Json owned = Json::array();
    for (const EchoName& n : EchoStore::names_of(c, user_id)) owned.push_back(name_json(n));
    Json history = Json::array();
    for (const EchoHistoryRow& h : EchoStore::history(c, user_id, HISTORY))
        history.push_back({{"action", h.action}, {"name", h.name}, {"created_at", iso_time(h.created_at)}});
    out["owned"] = std::move(owned);
    out["history"] = std::move(history);
    out["rules"] = {{"owned_limit", OWNED_LIMIT},
                    {"fusion_count", FUSION_COUNT},
                    {"daily_demo_tickets", DAILY_TICKETS},
                    {"sell_price", SELL_PRICE}};
    out["rules_version"] = HUB_RULES_VERSION;
    out["claimed_today"] = claimed_today(state, now);
    out["tickets"] = tickets(state);
    out["reserved_slots"] = EchoStore::leading(c, user_id);
    // Cost and day are the quote the client must send back to shuffle. Both come from the same
    // moment, so they agree with each other.
    const std::int64_t done = shuffles_today(state, now);
    out["shuffle_cost"] = shuffle_cost(done);
    out["shuffle_count"] = done;
    out["shuffle_day"] = today(now);
    Json friends = Json::array();
    for (const Friend& f : FriendDirectory::friends_of(c, user_id)) friends.push_back({{"code", f.code}, {"name", f.name}});
    out["friends"] = std::move(friends);
    auto [market, more] = market_rows(c, user_id, request.args);
    out["market"] = std::move(market);
    out["has_more"] = more;
    Json orders = Json::array();
    for (const NameOrder& o : EchoStore::orders_of(c, user_id, OWN_ORDERS)) orders.push_back(order_json(o, user_id));
    out["orders"] = std::move(orders);
    return out;
}

// Checks the action, runs it through the pipeline and answers with the hub followed by the
// pipeline's own reply. Reads take the same path with an empty rule, so both kinds of request get
// the same form of answer.
RoutineReply EchoService::run(const std::string& user_id, const EchoRequest& request)
{
    if (!is_action(request.action)) return RoutineReply::refuse(Refusal::rule("未知的回响名操作。"));
    const bool change = request.action != "overview" && request.action != "browse";
    // Only changes need matching rules; a client with older figures can still read the hub and
    // learn the current version from it.
    if (change && request.rules_version != HUB_RULES_VERSION) return RoutineReply::refuse(Refusal::stale());
    ChangePlan plan;
    plan.routine = HUB_ROUTINE;
    plan.reply = ReplyForm::with_game;
    if (change) {
        plan.request_id = request.request_id;
        // No expectation is no licence to change blind: -1 never matches a revision.
        plan.expected = request.expected;
        plan.placement = RulePlacement::in_transaction;
    }
    RoutineReply reply = pipeline_.run(user_id, plan, change ? rule(request) : Rule());
    // A refused change returns as it is, without the cost of building the hub.
    if (reply.refusal) return reply;
    // Read after the commit: the change is in it, and a repeated request id gets today's hub.
    auto lease = db_.acquire();
    auto row = GameStore::load(*lease, user_id);
    // A player with no stored row is read as an empty object, so the hub shows the defaults, such
    // as 0 tickets.
    const Json state = row ? Json::parse(row->state, nullptr, false) : Json::object();
    Json members = hub(*lease, user_id, state, clock_.unix_seconds(), request);
    std::string body = members.dump();
    // Joins two JSON objects as text. The hub loses its closing brace and the reply is added
    // without its opening one: {"a":1} and {"b":2} become {"a":1,"b":2}. A reply of {} has two
    // characters and gets no comma, since one before the final brace would be invalid.
    body.pop_back();
    if (reply.body.size() > 2) body += ",";
    body.append(reply.body, 1, std::string::npos);
    return {std::nullopt, std::move(body), {}};
}

}  // namespace vaq::server
