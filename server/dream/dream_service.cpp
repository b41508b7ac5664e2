// Sections: the room changes, saved decks, paying the winner, the sweep, the reply.
#include "server/dream/dream_service.h"

#include <algorithm>
#include <cstdio>

#include "model/daily_clock.h"
#include "model/dream_eligibility.h"
#include "model/dream_view.h"
#include "model/duel_deck.h"
#include "model/player_state.h"
#include "model/text.h"
#include "server/core/crypto.h"
#include "server/dream/dream_store.h"
#include "server/game/game_store.h"
#include "server/rpc/params.h"

namespace vaq::server {

namespace rules = model::dream_rules;
using rules::DreamResult;

namespace {

const char* kNoContent = "卡牌数据尚未发布，请稍后重试。";
// Ceiling for every payout in store_room; a sum above it is cut to it.
constexpr std::int64_t kCoinsMax = static_cast<std::int64_t>(model::NATURAL_MAX);

// The actions handle passes on to room_change. A new one needs its own branch there too, because
// the last branch takes whatever is left as resign.
bool is_room_action(const std::string& action)
{
    return action == "create" || action == "join" || action == "ready" || action == "unready" ||
           action == "leave" || action == "pick" || action == "resign";
}

// Both names are taken from the caller's game state at the moment of create or join.
rules::Player player_of(const Json& state, const std::string& user)
{
    return {user, model::get_text(state, "player_name", ""), model::get_text(state, "echo_name", ""), ""};
}

// The users seated in a room record, by seat letter.
std::vector<std::pair<std::string, std::string>> seated_users(const Json* room)
{
    std::vector<std::pair<std::string, std::string>> users;
    // A null room has no seats, so store_room sees every player of a new room as newly seated.
    if (!room) return users;
    const Json* seats = model::get_object(*room, "seats");
    if (!seats) return users;
    for (const char* letter : {"a", "b"})
        if (const Json* seat = model::get_object(*seats, letter))
            if (auto user = model::get_text(*seat, "user")) users.emplace_back(letter, *user);
    return users;
}

// A missing or non-string code comes back empty, which join answers with ROOM_NOT_FOUND. Only
// ASCII a to z are raised: "ab3k" becomes "AB3K", and other bytes stay as they are.
std::string code_of(const Json& args)
{
    const Json* code = model::find(args, "code");
    if (!code || !code->is_string()) return {};
    std::string text = model::text::trim(code->get<std::string>());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    return text;
}

}  // namespace

// What one change works with: the transaction, the caller and, inside the pipeline, the change.
struct DreamService::Context {
    Connection& c;
    std::string user;
    std::int64_t now;
    const GameContent& content;
    Change* change = nullptr;  // null in the sweep
    // The change's own rows inside the pipeline, settle_room's local list in the sweep.
    std::vector<RowChange>* rows;
    std::string shown_room;  // the room the reply shows
};

DreamService::DreamService(Database& db, const Clock& clock, GameService& game, ChangePipeline& pipeline,
                           ChangeBus& bus)
    : db_(db), clock_(clock), game_(game), pipeline_(pipeline), bus_(bus)
{
}

// Lobby and view are answered without a request id. Everything else runs through the pipeline
// first, and the reply is then built by a fresh read in answer.
RoutineReply DreamService::handle(const std::string& user, const DreamRequest& request)
{
    std::int64_t page = 0;
    if (const Json* p = model::find(request.args, "page"); p && !p->is_null()) {
        // A missing or null page means 0. The upper bound keeps the row offset in answer at
        // 10,000,000 or less.
        auto whole = whole_number(*p, 0, 1'000'000);
        if (!whole) return RoutineReply::refuse(Refusal::bad_param("p_args"));
        page = *whole;
    }
    if (request.action == "lobby") return answer(user, "", page);
    if (request.action == "view") {
        if (request.room_id.empty()) return RoutineReply::refuse(Refusal::rule(std::string(rules::ROOM_NOT_FOUND)));
        {
            auto lease = db_.acquire();
            auto room = DreamStore::room(*lease, request.room_id);
            if (!room) return RoutineReply::refuse(Refusal::rule(std::string(rules::ROOM_NOT_FOUND)));
            if (rules::seat_of(*room, user).empty())
                return RoutineReply::refuse(Refusal::rule(std::string(rules::NOT_IN_ROOM)));
            // A room is due from the very second of its due time: with due 100 and now 100 it is
            // settled before it is shown, so a viewer need not wait for the sweep.
            auto due = rules::due_at(*room);
            if (!due || *due > clock_.unix_seconds()) return answer(user, request.room_id, page);
        }
        // Without skip_locked this waits for a transaction that holds the room. The result can be
        // ignored, since answer reads the room again either way.
        settle_room(request.room_id, false);
        return answer(user, request.room_id, page);
    }
    bool deck = request.action == "save_deck" || request.action == "delete_deck";
    if (!deck && !is_room_action(request.action)) return RoutineReply::refuse(Refusal::rule("未知的梦境操作。"));
    if (!crypto::is_uuid(request.request_id)) return RoutineReply::refuse(Refusal::bad_param("p_request"));

    ChangePlan plan;
    plan.routine = ROUTINE;
    plan.request_id = request.request_id;
    plan.placement = RulePlacement::in_transaction;
    plan.reply = ReplyForm::reply;
    RoutineReply changed = pipeline_.run(user, plan, [&](Change& ch) { return change(ch, request); });
    if (changed.refusal) return changed;
    // The reply shows the room as it stands now, also for a repeat of an earlier request.
    Json stored = Json::parse(changed.body, nullptr, false);
    // Only the room id is used from the stored reply. Leave and the deck actions store an empty
    // one, which gives a reply without a room.
    std::string room = stored.is_object() ? stored.value("room", std::string()) : std::string();
    return answer(user, room, page);
}

std::optional<Refusal> DreamService::change(Change& ch, const DreamRequest& request)
{
    Context x{ch.conn, ch.user_id, ch.now, ch.content, &ch, &ch.rows, {}};
    std::optional<Refusal> refused = request.action == "save_deck" || request.action == "delete_deck"
                                         ? deck_change(x, request)
                                         : room_change(x, request);
    // The id has to be in the stored reply, because a repeated request finds its room through it.
    if (!refused) ch.reply["room"] = x.shown_room;
    return refused;
}

// ======================= The room changes =======================

std::optional<Refusal> DreamService::room_change(Context& x, const DreamRequest& request)
{
    const std::string& action = request.action;
    Change& ch = *x.change;
    // Create has no row to lock yet. The other actions find the room, lock it, do its due work and
    // only then apply their own rule.
    if (action == "create") {
        // The empty exception matches no room id, so any unfinished room the caller has stands in
        // the way.
        if (auto busy = ensure_free(x, "")) return busy;
        std::string id = crypto::uuid_v4();
        // A code already taken fails the unique key; the whole change runs again with a new one.
        std::string code = rules::room_code(ch.rng);
        std::string mode = model::get_text(request.args, "mode", rules::MODE_COLLECTION);
        DreamResult made = rules::create(id, code, player_of(ch.state, x.user), mode, x.now);
        if (!made.ok()) return Refusal::rule(made.error);
        store_room(x, nullptr, made);
        x.shown_room = id;
        return std::nullopt;
    }

    std::string room_id = request.room_id;
    // Join goes by the code alone and overwrites any p_room that was sent.
    if (action == "join") {
        std::string code = code_of(request.args);
        auto found = code.empty() ? std::nullopt : DreamStore::room_id_by_code(x.c, code);
        if (!found) return Refusal::rule(std::string(rules::ROOM_NOT_FOUND));
        room_id = *found;
    }
    if (room_id.empty()) return Refusal::rule(std::string(rules::ROOM_NOT_FOUND));
    // The code lookup takes no lock, so the record is read again here under one. Other
    // transactions that want to change this room now wait until this one ends, and the rules work
    // on a record that cannot move.
    auto stored = DreamStore::room(x.c, room_id, DreamStore::Lock::hold);
    if (!stored) return Refusal::rule(std::string(rules::ROOM_NOT_FOUND));
    std::string seat = rules::seat_of(*stored, x.user);
    // Join is the one action open to a caller without a seat.
    if (action != "join" && seat.empty()) return Refusal::rule(std::string(rules::NOT_IN_ROOM));

    // Timed work first, so the action meets the room as the clock has left it.
    Json room = *stored;
    DreamResult due = rules::settle_due(room, x.now);
    if (!due.ok()) return Refusal::rule(due.error);
    // Due work is stored as a step of its own with its own event. The settled record then replaces
    // room, so that the second store_room compares seats with what is already in the tables and
    // not with the older copy.
    if (due.write) {
        store_room(x, &room, due);
        room = due.room;
    }

    DreamResult result;
    if (action == "join") {
        // Someone already seated here skips the check for another room; rules::join decides what a
        // second join means.
        if (seat.empty())
            if (auto busy = ensure_free(x, room_id)) return busy;
        result = rules::join(room, player_of(ch.state, x.user), x.now);
    } else if (action == "ready") {
        // Missing cards reach the rules as a JSON null, and the rules give the refusal.
        Json cards = model::find(request.args, "cards") ? request.args["cards"] : Json();
        // Eligibility is worked out from the caller's stored state, not from anything the request
        // claims.
        Json eligible = rules::eligible_cards(ch.rules, ch.state);
        result = rules::ready(room, x.user, cards, eligible, ch.rules, ch.rng, x.now);
    } else if (action == "unready") {
        result = rules::unready(room, x.user, x.now);
    } else if (action == "leave") {
        result = rules::leave(room, x.user, x.now);
    } else if (action == "pick") {
        // A request that names no round passes 0. The range reaches one past ROUNDS, and whether
        // the round fits the room is left to rules::pick.
        std::int64_t round = 0;
        if (const Json* r = model::find(request.args, "round"); r && !r->is_null()) {
            auto whole = whole_number(*r, 0, rules::ROUNDS + 1);
            if (!whole) return Refusal::bad_param("p_args");
            round = *whole;
        }
        Json cards = model::find(request.args, "cards") ? request.args["cards"] : Json();
        result = rules::pick(room, x.user, round, cards, x.now);
    } else {
        result = rules::resign(room, x.user, x.now);
    }
    if (!result.ok()) return Refusal::rule(result.error);
    // A result without write leaves the row alone and sends no event.
    if (result.write) store_room(x, &room, result);
    // Whoever leaves a room goes back to the lobby.
    x.shown_room = action == "leave" ? std::string() : room_id;
    return std::nullopt;
}

std::optional<Refusal> DreamService::ensure_free(Context& x, const std::string& except_room)
{
    auto active = DreamStore::active_room(x.c, x.user);
    // Joining the room the player is already active in is no conflict.
    if (!active || *active == except_room) return std::nullopt;
    auto room = DreamStore::room(x.c, *active, DreamStore::Lock::hold);
    if (room) {
        // A room whose time ran out may be over already; its due work decides.
        DreamResult due = rules::settle_due(*room, x.now);
        if (due.ok() && due.write) store_room(x, &*room, due);
        // Judged on the settled record if there was due work, otherwise on the stored one. When
        // settling ended the room, store_room has already removed the player's active row, so the
        // caller can go on to take a new seat.
        if (rules::is_unfinished(due.write ? due.room : *room)) return Refusal::rule(std::string(rules::ACTIVE_ROOM));
    } else {
        // The row points to a room that no longer exists. Left in place, it would make the next
        // set_active for this player fail.
        DreamStore::clear_active(x.c, x.user, *active);
    }
    return std::nullopt;
}

void DreamService::store_room(Context& x, const Json* before, const DreamResult& result)
{
    const Json& after = result.room;
    std::string id = after.value("id", "");
    // The due time is derived from the record at every store, so the column the sweep searches
    // cannot drift from the record.
    if (before) DreamStore::update_room(x.c, after, rules::due_at(after));
    else DreamStore::insert_room(x.c, after, rules::due_at(after));

    auto was = seated_users(before);
    auto now_seated = seated_users(&after);
    auto contains = [](const auto& list, const std::string& user) {
        return std::any_of(list.begin(), list.end(), [&](const auto& s) { return s.second == user; });
    };
    // Seats are compared by user. If a and b held U1 and U2 and only U1 remains, U2 loses the seat
    // row and the active row while U1's rows are untouched.
    for (const auto& [letter, user] : was)
        if (!contains(now_seated, user)) {
            DreamStore::remove_seat(x.c, id, user);
            DreamStore::clear_active(x.c, user, id);
        }
    for (const auto& [letter, user] : now_seated)
        if (!contains(was, user)) {
            DreamStore::add_seat(x.c, id, user, letter, x.now);
            // This is a plain insert, so a player who still has another active room makes the
            // whole change fail here.
            DreamStore::set_active(x.c, user, id);
        }
    // A finished room frees its players for a new one, but their seat rows stay: recent rooms and
    // may_watch depend on them. This comes after the inserts above so that it also clears a row
    // just added.
    if (!rules::is_unfinished(after))
        for (const auto& [letter, user] : now_seated) DreamStore::clear_active(x.c, user, id);

    std::string event = crypto::uuid_v4();
    DreamStore::add_event(x.c, event, id, x.now);
    // The row names the room and carries none of its contents; a watcher has to ask for the room
    // to see it.
    RowChange row{EVENTS, Json{{"id", event}, {"room_id", id}}};
    if (!x.change) bus_.announce(x.c, row);  // the pipeline announces its own rows
    x.rows->push_back(std::move(row));

    if (!result.payout) return;
    const rules::Payout& payout = *result.payout;
    // The caller's winnings go into the state this change already carries. Writing that record
    // separately would make two writers of one record within a single change.
    if (x.change && payout.user == x.user) {
        Json& state = x.change->state;
        // A balance 5 below the cap with a payout of 20 ends exactly at the cap.
        state["coins"] = std::min(model::get_int(state, "coins", 0) + payout.coins, kCoinsMax);
        return;
    }
    // The other player's record, raised a revision in this same transaction.
    GameService::Stored other = game_.load(x.c, payout.user, x.content, x.now);
    other.state["coins"] =
        std::min(model::get_int(other.state, "coins", 0) + payout.coins, kCoinsMax);
    // The new state must pass the same reading the game uses before it is written. A failure
    // throws, so the room change is not committed without its payout.
    auto checked = model::read_player_state(other.state, x.content.cards, model::daily_clock::day(x.now));
    if (!checked) throw StoreError("duel reward would leave " + payout.user + "'s record unreadable");
    // The write is tied to the revision just read: 7 read means 8 written. A player with no record
    // yet passes no revision and starts at 1.
    std::optional<std::int64_t> read = other.exists ? std::optional(other.revision) : std::nullopt;
    PlayerRow record{other.exists ? other.revision + 1 : 1, model::dump_json(*checked)};
    // False means the record changed after the load. Throwing gives up the room change as well,
    // instead of paying onto an outdated balance.
    if (!GameStore::write(x.c, payout.user, read, record, x.now))
        throw StoreConflict("duel reward: the winner's record moved during the change");
}

// ======================= Saved decks =======================

std::optional<Refusal> DreamService::deck_change(Context& x, const DreamRequest& request)
{
    const Json& args = request.args;
    // A missing slot and one outside 1 to 12 get the same refusal.
    auto slot = model::find(args, "slot") ? whole_number(args["slot"], 1, DECK_SLOTS) : std::nullopt;
    if (!slot) return Refusal::rule(DECK_SLOT_INVALID);
    std::int64_t expected = 0;
    if (const Json* r = model::find(args, "revision"); r && !r->is_null()) {
        auto whole = whole_number(*r, 0);
        if (!whole) return Refusal::bad_param("p_args");
        expected = *whole;
    }
    auto row = DreamStore::deck(x.c, x.user, *slot);
    // An empty or deleted slot counts as revision 0 for the client, while the row keeps its real
    // number. A live deck at 3 must be sent as 3 and becomes 4; deleted at 4, it must be sent as 0
    // and comes back as 5.
    std::int64_t current = row && !row->deleted ? row->revision : 0;
    if (expected != current) return Refusal::rule(DECK_STALE);

    DeckRow next;
    next.slot = *slot;
    // A slot's revision only grows, across deletes too, so an old editor never matches again.
    next.revision = (row ? row->revision : 0) + 1;
    if (request.action == "delete_deck") {
        // An empty slot passes the revision check with 0, so deleting nothing needs a refusal of
        // its own.
        if (!row || row->deleted) return Refusal::rule(DECK_STALE);
        next.name = row->name;
        // The row stays as a marker that carries the revision onwards; its cards fall back to the
        // empty list.
        next.deleted = true;
    } else {
        const Json* name = model::find(args, "name");
        auto trimmed = name && name->is_string() ? rules::deck_name(name->get<std::string>()) : std::nullopt;
        if (!trimmed) return Refusal::rule(std::string(rules::DECK_NAME_INVALID));
        Json cards = model::find(args, "cards") ? args["cards"] : Json();
        // x.change is set here, because deck_change is reached only through change and never from
        // the sweep.
        Json eligible = rules::eligible_cards(x.change->rules, x.change->state);
        if (auto problem = rules::deck_problem(cards, eligible, x.content.foils); !problem.empty())
            return Refusal::rule(problem);
        next.name = *trimmed;
        next.cards = cards;
    }
    DreamStore::put_deck(x.c, x.user, next, x.now);
    return std::nullopt;
}

// ======================= The sweep =======================

bool DreamService::settle_room(const std::string& id, bool skip_locked)
{
    auto content = game_.current_content();
    // Paying a winner needs the card content, so without it the room stays due for a later try.
    if (!content) return false;
    std::vector<RowChange> rows;
    bool changed = run_write(db_, [&](WriteTransaction& tx) {
        // If the write is run again, rows from the earlier attempt must not be announced along
        // with the new ones.
        rows.clear();
        std::int64_t now = clock_.unix_seconds();
        auto room = DreamStore::room(tx.conn(), id, skip_locked ? DreamStore::Lock::skip_locked : DreamStore::Lock::hold);
        // The room is gone or, with skip_locked, in another transaction's hands.
        if (!room) return false;
        DreamResult due = rules::settle_due(*room, now);
        if (!due.ok()) {
            // A record the rules refuse is a fault of ours: logged, and kept out of the sweep.
            std::fprintf(stderr, "vaq-server: duel room %s: %s\n", id.c_str(), rules::room_fault(*room).c_str());
            // A null due time never satisfies the sweep's due_at comparison, so the room is not
            // picked up again.
            DreamStore::update_room(tx.conn(), *room, std::nullopt);
            tx.commit();
            return false;
        }
        // The list of due rooms is read without locks, so another process may have settled this
        // one first. Nothing has been written, and no commit is needed.
        if (!due.write) return false;
        // With no caller and no change, store_room announces the event on the bus itself and pays
        // any winner through the stored record.
        Context x{tx.conn(), "", now, *content, nullptr, &rows, {}};
        store_room(x, &*room, due);
        tx.commit();
        return true;
    });
    // Only after the commit, so that whoever reacts to the notice reads the settled room.
    if (changed) bus_.committed(rows);
    return changed;
}

int DreamService::sweep()
{
    std::int64_t now = clock_.unix_seconds();
    std::vector<std::string> due;
    {
        auto lease = db_.acquire();
        // At most 64 rooms in one pass; the rest stay due for the next. The lease ends with this
        // block, before the settling transactions start.
        due = DreamStore::due_rooms(*lease, now, 64);
    }
    int changed = 0;
    for (const std::string& id : due) changed += settle_room(id, true) ? 1 : 0;
    std::int64_t last = last_prune_.load();
    // Old events are pruned at most once in 600 seconds by this service: after a prune at 1000, a
    // sweep at 1500 skips it and one at 1600 does it. The exchange lets just one of several
    // concurrent sweeps through. The start value 0 makes the first sweep prune.
    if (now - last >= 600 && last_prune_.compare_exchange_strong(last, now)) {
        run_write(db_, [&](WriteTransaction& tx) {
            // At 10000 this removes events created before 6400.
            DreamStore::forget_events_before(tx.conn(), now - EVENT_KEEP_SECONDS);
            tx.commit();
        });
    }
    return changed;
}

bool DreamService::may_watch(const std::string& user, const std::string& column, const std::string& value)
{
    if (user.empty()) return false;
    if (column.empty()) return true;
    // Room id is the only filter allowed; any other column is refused.
    if (column != "room_id" || value.empty()) return false;
    auto lease = db_.acquire();
    // Decided by the seat row, which outlasts the end of a room but not leaving it.
    return DreamStore::seated(*lease, value, user);
}

std::optional<Json> DreamService::event_row(Connection& c, const Json& id)
{
    // An id that is not a string and an event already pruned both give no row.
    if (!id.is_string()) return std::nullopt;
    return DreamStore::event(c, id.get<std::string>());
}

// ======================= The reply =======================

RoutineReply DreamService::answer(const std::string& user, const std::string& room_id, std::int64_t page)
{
    auto content = game_.current_content();
    if (!content) return RoutineReply::refuse(Refusal::rule(kNoContent));
    std::int64_t now = clock_.unix_seconds();
    auto lease = db_.acquire();
    Connection& c = *lease;
    model::RuleContent rule_content = content->rules();
    Json state = game_.load(c, user, *content, now).state;
    Json eligible = rules::eligible_cards(rule_content, state);

    Json reply = Json::object();
    // One row more than a page is asked for, only to learn whether another page follows: 11 rows
    // set room_has_more and the last is dropped, 10 do not.
    std::vector<Json> rooms = DreamStore::open_rooms(c, page * LOBBY_PAGE_SIZE, LOBBY_PAGE_SIZE + 1);
    if (rooms.empty() && page > 0) {
        // Past the end: the last page there is.
        page = std::max<std::int64_t>(0, (DreamStore::open_room_count(c) - 1) / LOBBY_PAGE_SIZE);
        rooms = DreamStore::open_rooms(c, page * LOBBY_PAGE_SIZE, LOBBY_PAGE_SIZE + 1);
    }
    bool more = static_cast<std::int64_t>(rooms.size()) > LOBBY_PAGE_SIZE;
    if (more) rooms.pop_back();
    reply["rooms"] = Json::array();
    for (const Json& room : rooms) reply["rooms"].push_back(rules::lobby_row(room));
    reply["room_has_more"] = more;
    reply["room_page"] = page;

    reply["room"] = nullptr;
    if (!room_id.empty())
        if (auto room = DreamStore::room(c, room_id))
            reply["room"] = rules::view_for(*room, user, eligible, content->cards);
    auto active = DreamStore::active_room(c, user);
    reply["active_id"] = active ? Json(*active) : Json();
    reply["recent"] = Json::array();
    for (const Json& room : DreamStore::seated_rooms(c, user, RECENT_LIMIT)) reply["recent"].push_back(rules::recent_row(room));

    // Starts with the eligible cards and gains those of each saved deck, so a deck holding a card
    // that is no longer eligible can still be displayed.
    Json catalog_ids = eligible;
    reply["decks"] = Json::array();
    reply["deck_slots"] = Json::object();
    for (const DeckRow& deck : DreamStore::decks(c, user)) {
        // A deleted slot is left out altogether, which matches the revision 0 that deck_change
        // expects for it.
        if (deck.deleted) continue;
        // Checked afresh for each reply, since a deck that was valid when saved can stop being so
        // when the player's eligible cards change.
        bool valid = rules::deck_problem(deck.cards, eligible, content->foils).empty();
        reply["decks"].push_back(Json{{"slot", deck.slot},
                                      {"name", deck.name},
                                      {"cards", deck.cards},
                                      {"valid", valid},
                                      {"revision", deck.revision}});
        reply["deck_slots"][std::to_string(deck.slot)] = deck.revision;
        for (const Json& id : deck.cards) catalog_ids.push_back(id);
    }
    // The editor's cards only outside rooms; a room carries its own.
    bool in_room = reply["room"].is_object();
    reply["deck_eligible"] = Json::array();
    if (!in_room)
        for (const Json& id : eligible) reply["deck_eligible"].push_back(Json{{"id", id}});
    reply["deck_catalog"] = in_room ? Json::object() : rules::card_records(content->cards, catalog_ids);
    reply["settings"] = Json{{"season", "梦境试演"}};
    reply["server_time"] = now;
    return RoutineReply::ok(reply);
}

}  // namespace vaq::server
