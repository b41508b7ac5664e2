// Sections: helpers · the record member and the visit · vaq_friend_workshop · vaq_share_recipes.
#include "server/workshop/workshop_service.h"

#include <algorithm>
#include <set>

#include "model/daily_clock.h"
#include "model/json.h"
#include "model/player_state.h"
#include "model/workshop_rules.h"
#include "server/core/crypto.h"
#include "server/game/game_actions.h"
#include "server/game/game_store.h"
#include "server/social/deliveries.h"
#include "server/social/friend_directory.h"
#include "server/social/friend_store.h"
#include "server/workshop/workshop_store.h"

namespace vaq::server {

namespace fw = friend_workshop;

namespace {

// ------------------------------------------------------------------------------------ helpers

const char* kNotFriend = "只能拜访已确认好友的余忆台。";
const char* kOwnWorkshop = "这是你自己的余忆台。";
const char* kSlotClosed = "好友的这个栏位尚未开放。";
const char* kRentalSlot = "好友的租借栏位由主人使用，不能借用。";
const char* kSlotBusy = "这个栏位正在使用，请选择空闲栏位。";
const char* kTooMany = "最多同时借用两个好友栏位，请先领取已完成的结果。";
const char* kJobGone = "任务不存在或已经处理。";
const char* kNotReady = "任务尚未完成。";
const char* kAssistOnly = "只能为好友自己正在合成的任务助力。";
const char* kAssisted = "你已经为这次合成助力过了。";
// Ceiling for the balance after an assist's reward; a larger sum is cut to it.
constexpr std::int64_t kCoinsMax = 1'000'000'000;

// The accepted friend a code names, or the refusal.
std::optional<Refusal> friend_by_code(Connection& c, const std::string& user_id, const std::string& code,
                                      std::string& friend_id)
{
    // The own code is tested first so that it gets its own message. An unknown code and a player
    // who is no friend share one refusal, so the reply does not tell whether the code exists.
    // friend_id is written on success alone.
    auto found = FriendDirectory::user_by_code(c, code);
    if (found && *found == user_id) return Refusal::rule(kOwnWorkshop);
    if (!found || !FriendDirectory::are_friends(c, user_id, *found)) return Refusal::rule(kNotFriend);
    friend_id = *found;
    return std::nullopt;
}

// The workshop settings inside the rules, or a shared empty object when there are none. The
// reference is good no longer than the rules are.
const Json& workshop_settings(const model::RuleContent& rules)
{
    static const Json none = Json::object();
    const Json* cfg = model::get_object(rules.economy, "workshop");
    return cfg ? *cfg : none;
}

// The state's workshop, repaired in place: a value that is no object becomes a fresh workshop, and
// jobs that are no array become an empty one. Callers can then walk jobs unchecked, but even a
// read through this may alter the state passed in.
Json& workshop_of(Json& state)
{
    Json& w = state["workshop"];
    if (!w.is_object()) w = model::workshop::fresh();
    if (!w.contains("jobs") || !w["jobs"].is_array()) w["jobs"] = Json::array();
    return w;
}

// The last job of a list with that id (the model's own rule for repeated ids), or null.
Json* job_by_id(Json& jobs, const std::string& id)
{
    // The loop runs to the end so that a later match replaces an earlier one. The pointer leads
    // into the array and must not be used after the array grows.
    Json* found = nullptr;
    for (Json& job : jobs)
        if (job.is_object() && model::get_text(job, "id", "") == id) found = &job;
    return found;
}

// A borrowed job as the pages read it: the stored job, its status by the clock.
Json borrowed_job(const BorrowRow& row, std::int64_t now)
{
    Json job = model::parse_json(row.job).value_or(Json::object());
    job["id"] = row.id;
    job["slot"] = row.slot;
    // The end second itself counts as ready: an end of 500 is running at 499 and ready at 500. The
    // stored status is overwritten, so rows need no update as time passes.
    job["status"] = model::get_number(job, "end", 0.0) <= static_cast<double>(now) ? "ready" : "running";
    job["borrowed"] = true;
    return job;
}

std::string name_of(Connection& c, const std::string& user_id)
{
    std::string name = FriendStore::name_of(c, user_id).name;
    return name.empty() ? std::string("好友") : name;
}

// A player's count of a card, plus `delta`.
void add_card(Json& state, const std::string& id, std::int64_t delta)
{
    Json& inventory = state["inventory"];
    inventory[id] = model::get_int(inventory, id, 0) + delta;
}

}  // namespace

// ------------------------------------------------------------ the record member and the visit

Json WorkshopService::record_member(Connection& c, const std::string& user_id) const
{
    // One clock reading serves both lists. Incoming jobs sit in this player's slots, outgoing ones
    // in friends' slots; helped is false in both because an assist applies to an owner's own
    // craft.
    const std::int64_t now = clock_.unix_seconds();
    Json incoming = Json::array(), outgoing = Json::array();
    for (const BorrowRow& row : WorkshopStore::borrows_of_owner(c, user_id)) {
        Json job = borrowed_job(row, now);
        job["mine"] = false;
        job["helped"] = false;
        job["borrower_name"] = name_of(c, row.borrower_id);
        incoming.push_back(std::move(job));
    }
    for (const BorrowRow& row : WorkshopStore::borrows_of_borrower(c, user_id)) {
        Json job = borrowed_job(row, now);
        job["mine"] = true;
        job["helped"] = false;
        job["host_name"] = name_of(c, row.owner_id);
        job["host_code"] = FriendStore::code_of(c, row.owner_id).value_or("");
        outgoing.push_back(std::move(job));
    }
    return {{"incoming", std::move(incoming)}, {"outgoing", std::move(outgoing)}};
}

// Builds the workshop page of a friend: the owner's own jobs first, then the borrowed ones, which
// live in rows outside the owner's record. The state brought up to date here is read and not
// written back.
Json WorkshopService::visit(Change& ch, const std::string& owner)
{
    GameService::Stored host = game_.load(ch.conn, owner, ch.content, ch.now);
    Json state = brought_up_to_date(host.state, ch.now);
    Json& w = workshop_of(state);
    const std::vector<std::string> helped = WorkshopStore::assisted(ch.conn, owner, ch.user_id);
    Json jobs = Json::array();
    for (Json job : w["jobs"]) {
        const std::string id = model::get_text(job, "id", "");
        job["borrowed"] = false;
        job["mine"] = false;
        job["helped"] = std::find(helped.begin(), helped.end(), id) != helped.end();
        jobs.push_back(std::move(job));
    }
    for (const BorrowRow& row : WorkshopStore::borrows_of_owner(ch.conn, owner)) {
        Json job = borrowed_job(row, ch.now);
        // If A visits B while C also borrows there, A's job is marked mine and C's is not.
        job["mine"] = row.borrower_id == ch.user_id;
        job["helped"] = false;
        job["borrower_name"] = name_of(ch.conn, row.borrower_id);
        jobs.push_back(std::move(job));
    }
    return {{"name", model::get_text(state, "player_name", "好友")},
            {"workshop",
             {{"level", model::get_int(w, "level", 1)},
              {"invested", model::get_int(w, "invested", 0)},
              {"rental_until", model::get_int(w, "rental_until", 0)},
              {"jobs", std::move(jobs)}}}};
}

// ---------------------------------------------------------------------- vaq_friend_workshop

RoutineReply WorkshopService::friend_workshop(const std::string& user_id, const FriendWorkshopRequest& r)
{
    ChangePlan plan;
    plan.routine = fw::ROUTINE;
    // A view needs no request id, expected revision or content version, so its plan carries just
    // the routine.
    if (r.action == "view") {
        return pipeline_.run(user_id, plan, [&](Change& ch) -> std::optional<Refusal> {
            std::string owner;
            if (auto refusal = friend_by_code(ch.conn, user_id, r.code, owner)) return refusal;
            return view(ch, owner);
        });
    }
    // Refused before the pipeline runs, which lets the code below treat whatever is neither claim
    // nor borrow as an assist.
    if (r.action != "borrow" && r.action != "claim" && r.action != "assist")
        return RoutineReply::refuse(Refusal::rule("未知余忆台操作。"));
    plan.placement = RulePlacement::in_transaction;
    plan.request_id = r.request_id;
    // As vaq_game: a change names the record it was made on; none given never matches.
    plan.expected = r.expected.value_or(-1);
    plan.content_version = r.content_version;
    return pipeline_.run(user_id, plan, [&](Change& ch) -> std::optional<Refusal> {
        if (r.action == "claim") {
            // The claim comes before the friend's code is resolved because the job is found by its
            // id. A borrower who is no longer a friend of the host can still collect; the refusal
            // from the code is dropped and the reply merely lacks a visit.
            if (auto refusal = claim(ch, r.args)) return refusal;
            // The page of the friend opened last gets that friend's workshop back.
            std::string owner;
            if (!friend_by_code(ch.conn, user_id, r.code, owner)) ch.reply["visit"] = visit(ch, owner);
            return std::nullopt;
        }
        std::string owner;
        if (auto refusal = friend_by_code(ch.conn, user_id, r.code, owner)) return refusal;
        auto refusal = r.action == "borrow" ? borrow(ch, owner, r.args) : assist(ch, owner, r.args);
        if (refusal) return refusal;
        ch.reply["visit"] = visit(ch, owner);
        return std::nullopt;
    });
}

std::optional<Refusal> WorkshopService::view(Change& ch, const std::string& owner)
{
    ch.reply["visit"] = visit(ch, owner);
    return std::nullopt;
}

// Places the visitor's craft in a friend's slot. The slot is judged on the owner's workshop, the
// craft on the visitor's state, and the job goes into a borrow row instead of either player's
// record.
std::optional<Refusal> WorkshopService::borrow(Change& ch, const std::string& owner, const Json& args)
{
    // Locked before the owner is loaded, so that what the slot and limit checks see still holds
    // when the row is inserted.
    WorkshopStore::lock_players(ch.conn, {ch.user_id, owner});
    GameService::Stored host = game_.load(ch.conn, owner, ch.content, ch.now);
    Json host_state = brought_up_to_date(host.state, ch.now);
    Json& host_workshop = workshop_of(host_state);
    const Json& cfg = workshop_settings(ch.rules);
    const std::int64_t slot = model::get_int(args, "slot", 0);
    if (slot == model::workshop::rental_slot(cfg)) return Refusal::rule(kRentalSlot);
    if (slot < 1 || slot > model::workshop::slots(model::get_int(host_workshop, "level", 1), cfg))
        return Refusal::rule(kSlotClosed);
    // A slot can be taken by a job in the owner's record or by a borrow row, so both are checked.
    // Status is not looked at: a finished job keeps its slot until it is collected.
    for (const Json& job : host_workshop["jobs"])
        if (model::get_number(job, "slot", 0.0) == static_cast<double>(slot)) return Refusal::rule(kSlotBusy);
    if (WorkshopStore::slot_borrowed(ch.conn, owner, slot)) return Refusal::rule(kSlotBusy);
    if (WorkshopStore::borrow_count(ch.conn, ch.user_id) >= fw::BORROW_LIMIT) return Refusal::rule(kTooMany);

    // The model's own craft decides materials, recipe, output and time, on the visitor's holdings
    // and level, in a workshop of the visitor's with every slot free.
    Json scratch = model::deep_copy(ch.state);
    Json& scratch_workshop = workshop_of(scratch);
    scratch_workshop["jobs"] = Json::array();
    Json craft = {{"materials", args.contains("materials") ? args["materials"] : Json::object()}, {"slot", 1}};
    model::RuleResult made = model::workshop::apply(ch.rules, scratch, "craft", craft, ch.now, ch.rng);
    if (!made.ok()) return Refusal::rule(made.error);
    const Json* jobs = model::get_object(made.state, "workshop") ? model::get_array(made.state["workshop"], "jobs") : nullptr;
    // The scratch workshop began empty, so a successful craft must leave exactly the new job.
    // Throwing here comes before ch.state is replaced.
    if (!jobs || jobs->size() != 1) throw StoreError("friend workshop: the craft made no single job");
    Json job = (*jobs)[0];
    // The result holds the scratch workshop with its emptied job list. Putting the visitor's own
    // workshop back keeps the jobs running there; the rest of the result, such as the inventory,
    // is taken over.
    made.state["workshop"] = ch.state["workshop"];
    ch.state = std::move(made.state);

    BorrowRow row;
    row.id = crypto::uuid_v4();
    row.owner_id = owner;
    row.borrower_id = ch.user_id;
    row.slot = slot;
    // The craft ran as slot 1 of the scratch workshop; a job meant for the friend's slot 3 gets
    // that number and the row's id before it is stored.
    job["id"] = row.id;
    job["slot"] = slot;
    row.job = model::dump_json(job);
    row.created_at = ch.now;
    WorkshopStore::insert_borrow(ch.conn, row);
    WorkshopStore::touch_player(ch.conn, owner, ch.now);
    return std::nullopt;
}

// Pays out a borrowed job once. The cards go to whichever of its two players claims it, while the
// recipe records are updated when that player is the borrower.
std::optional<Refusal> WorkshopService::claim(Change& ch, const Json& args)
{
    const std::string id = model::get_text(args, "id", "");
    auto row = id.empty() ? std::nullopt : WorkshopStore::borrow(ch.conn, id, true);
    // A claim names the job alone: only its two players may take it.
    if (!row || (row->owner_id != ch.user_id && row->borrower_id != ch.user_id)) return Refusal::rule(kJobGone);
    Json job = borrowed_job(*row, ch.now);
    if (model::get_text(job, "status", "") != "ready") return Refusal::rule(kNotReady);
    // Deleting the row settles who collects: if it is already gone, this claim is refused before a
    // card is added.
    if (!WorkshopStore::delete_borrow(ch.conn, row->id)) return Refusal::rule(kJobGone);

    // A failed job returns its materials in full: 3 of a card put in, 3 given back.
    if (model::get_bool(job, "failed", false)) {
        if (const Json* materials = model::get_object(job, "materials"))
            for (const auto& [card, quantity] : materials->items()) add_card(ch.state, card, model::get_int(*materials, card, 0));
    } else {
        const std::string output = model::get_text(job, "output", "");
        if (!ch.content.cards.contains(output)) return Refusal::rule("这张卡牌已不在当前卡池中，暂时无法领取。");
        add_card(ch.state, output, 1);
        ch.state["last_obtained"] = Json::array({output});
    }
    // The borrower's own experiment: its recipe, or its failure, joins the borrower's records
    // the way the model files a finished job (the history stays the owner's slots' business).
    if (row->borrower_id == ch.user_id) {
        // filed is a copy of the borrower's workshop with this job as its sole entry, so settle
        // cannot touch the jobs in the borrower's own slots. The two recipe records are copied
        // back and its other changes dropped.
        Json& w = workshop_of(ch.state);
        Json filed = model::deep_copy(w);
        filed["jobs"] = Json::array({job});
        model::workshop::settle(filed, static_cast<double>(ch.now));
        for (const char* key : {"discovered", "failed_recipes"})
            if (filed.contains(key)) w[key] = std::move(filed[key]);
    }
    return std::nullopt;
}

// Shortens a friend's running craft and pays the caller coins. The job is looked up twice: in the
// state brought up to date, to see whether it still runs, and in the stored state, which is the
// one edited and written.
std::optional<Refusal> WorkshopService::assist(Change& ch, const std::string& owner, const Json& args)
{
    const std::string id = model::get_text(args, "id", "");
    WorkshopStore::lock_players(ch.conn, {ch.user_id, owner});
    GameService::Stored host = game_.load(ch.conn, owner, ch.content, ch.now);
    Json settled = brought_up_to_date(host.state, ch.now);
    Json* running = job_by_id(workshop_of(settled)["jobs"], id);
    // The end is tested beside the status because a job whose time has come has nothing left to
    // shorten. Borrowed jobs are not in the owner's record, so their ids meet the same refusal.
    if (id.empty() || !running || model::get_text(*running, "status", "") != "running" ||
        model::get_number(*running, "end", 0.0) <= static_cast<double>(ch.now))
        return Refusal::rule(kAssistOnly);

    // Only the job's end moves in the owner's stored record; the owner's next read settles it,
    // so a craft it finishes earns its first-craft bonus there as any other.
    Json next = model::deep_copy(host.state);
    Json* job = job_by_id(workshop_of(next)["jobs"], id);
    if (!job || model::get_text(*job, "status", "") != "running") return Refusal::rule(kAssistOnly);
    // Recorded per owner, job and helper; a false result means this helper has already assisted
    // the job, and its end stays as it is.
    if (!WorkshopStore::add_assist(ch.conn, owner, id, ch.user_id, ch.now)) return Refusal::rule(kAssisted);
    // The end moves back by ASSIST_SECONDS but not past the present: at 1000, a job ending at 1010
    // ends at 1000 if ASSIST_SECONDS is 10 or more, and is marked ready below.
    const std::int64_t end = std::max(ch.now, model::get_int(*job, "end", 0) - fw::ASSIST_SECONDS);
    (*job)["end"] = end;
    if (end <= ch.now) (*job)["status"] = "ready";
    // The edited record passes through the model's reader, and the checked form is what gets
    // stored. A rejected one ends the assist before the write.
    auto checked = model::read_player_state(next, ch.content.cards, model::daily_clock::day(ch.now));
    if (!checked) return Refusal::rule("好友的余忆台暂时无法助力，请稍后再试。");
    // The write names the revision that was loaded: loaded at 7, it is stored as 8. The throw
    // keeps the assist from counting when the owner's record has changed in between.
    if (!GameStore::write(ch.conn, owner, host.revision, {host.revision + 1, model::dump_json(*checked)}, ch.now))
        throw StoreConflict("friend workshop: the owner moved during the assist");
    ch.state["coins"] = std::min(model::get_int(ch.state, "coins", 0) + fw::ASSIST_COINS, kCoinsMax);
    return std::nullopt;
}

// Refuses a craft into a slot of the player's own that a friend has borrowed. The borrowed job is
// in no player's record, so the borrow rows have to be asked.
std::optional<Refusal> WorkshopService::craft_guard(Change& ch, const GameRequest& request)
{
    const Json* slot = model::find(request.args, "slot");
    // A missing or null slot counts as slot 1. A value that is no whole number leaves number empty
    // and is not judged here.
    auto number = slot && !slot->is_null() ? model::whole_of(*slot) : std::optional<std::int64_t>(1);
    if (number && WorkshopStore::slot_borrowed(ch.conn, ch.user_id, *number))
        return Refusal::rule("该栏位尚有合成或待领取结果。");
    return std::nullopt;
}

// ------------------------------------------------------------------------ vaq_share_recipes

RoutineReply WorkshopService::share_recipes(const std::string& user_id, const std::string& code, const std::string& set_id)
{
    ChangePlan plan;
    plan.routine = fw::SHARE_ROUTINE;
    plan.placement = RulePlacement::in_transaction;
    return pipeline_.run(user_id, plan, [&](Change& ch) -> std::optional<Refusal> {
        auto peer = FriendDirectory::user_by_code(ch.conn, code);
        if (peer && *peer == user_id) return Refusal::rule("这是你自己的好友编号。");
        if (!peer || !FriendDirectory::are_friends(ch.conn, user_id, *peer))
            return Refusal::rule("只能分享给已确认的好友。");
        const Json* set = nullptr;
        // The set found here serves for the delivery's label; the recipes are chosen by set_id
        // below.
        if (const Json* sets = model::get_array(ch.rules.catalog, "sets"))
            for (const Json& s : *sets)
                if (s.is_object() && model::get_text(s, "id", "") == set_id) set = &s;
        // A set the catalog does not list by name still gathers its cards by their set id.
        if (set_id.empty() || set_id == "all") return Refusal::rule("请先选择具体套卡。");

        // What the friend's claim can add: recipes of the current catalog, once each.
        std::set<std::string> in_catalog;
        if (const Json* recipes = model::get_array(ch.rules.catalog, "recipes"))
            for (const Json& r : *recipes)
                if (r.is_object()) in_catalog.insert(model::get_text(r, "id", ""));
        Json ids = Json::array();
        const Json* w = model::get_object(ch.state, "workshop");
        const Json* discovered = w ? model::get_object(*w, "discovered") : nullptr;
        if (discovered)
            for (const auto& [id, recipe] : discovered->items()) {
                // rfind from position 0 matches at the start alone, so "shine:x" is skipped and
                // "x-shine:" is not.
                if (id.rfind("shine:", 0) == 0 || !in_catalog.count(id) || !recipe.is_object()) continue;
                // The set is read from the card a recipe makes, not from the recipe. A recipe
                // whose output is missing from the cards is left out.
                const Json* output = ch.content.cards.find(model::get_text(recipe, "output", ""));
                if (output && model::get_text(*output, "set_id", "") == set_id) ids.push_back(id);
            }
        // Stops before a delivery is created, so the friend is not sent an empty one.
        if (ids.empty()) return Refusal::rule("这套卡还没有已解锁的配方。");

        DeliveryDraft draft;
        draft.sender = user_id;
        draft.recipient = *peer;
        draft.kind = "recipes";
        draft.label = set ? model::get_text(*set, "name", set_id) : set_id;
        draft.quantity = static_cast<std::int64_t>(ids.size());
        draft.items = ids;
        draft.message = "分享给你「" + draft.label + "」的 " + std::to_string(draft.quantity) + " 条配方，领取后加入配方册。";
        Deliveries::create(ch, draft);
        // Counts the recipes sent; the friend's record is not consulted, so some may already be
        // known there.
        ch.reply["added"] = draft.quantity;
        return std::nullopt;
    });
}

}  // namespace vaq::server
