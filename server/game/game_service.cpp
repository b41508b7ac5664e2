/*
 * Reads players' states, prints the record sent back to them, and turns a request into the plan
 * and rule that ChangePipeline runs. The pipeline calls back into load_shared before the rule and
 * record_pieces after it. The current content, the record members and the action guards are shared
 * between calls under one mutex. Members and guards are replaced as whole copies, so a reader can
 * keep its snapshot after letting go of the lock.
 */
#include "server/game/game_service.h"

#include "model/daily_clock.h"
#include "model/player_state.h"
#include "model/station_rules.h"
#include "server/game/game_actions.h"
#include "server/game/game_store.h"

namespace vaq::server {

GameService::GameService(Database& db, const Clock& clock, ContentService& content)
    : db_(db), clock_(clock), content_source_(content)
{
    // Jobs in borrowed workshop slots come with the workshop family; until then there are none.
    members_ = std::make_shared<const std::vector<Member>>(
        std::vector<Member>{{"friend_workshop", {}, R"({"incoming":[],"outgoing":[]})"}});
    // Starts as an empty map rather than null, because plan and action_rule dereference it
    // unchecked.
    guards_ = std::make_shared<const std::map<std::string, ActionGuard>>();
}

std::shared_ptr<const GameContent> GameService::current_content()
{
    auto current = content_source_.current();
    if (!current) return nullptr;
    std::lock_guard lock(mutex_);
    // Compared by pointer: the content is rebuilt only when the source hands out another release
    // object.
    if (!content_ || content_->source != current) content_ = GameContent::build(current);
    // Checked on each call, not just after a build, so a cached release that failed keeps throwing
    // until another becomes current.
    if (!content_->record_error.empty())
        throw StoreError("current release fails the record checks: " + content_->record_error);
    return content_;
}

void GameService::set_record_member(const std::string& name, RecordMember member)
{
    std::lock_guard lock(mutex_);
    // Copied, never changed in place: record_pieces may be walking the old vector without the
    // lock.
    auto next = std::make_shared<std::vector<Member>>(*members_);
    bool known = false;
    for (Member& m : *next)
        if (m.name == name) {
            // A known name keeps its place in the record and its fallback; only the reader is
            // replaced.
            m.read = member;
            known = true;
        }
    if (!known) next->push_back({name, std::move(member), "null"});
    members_ = std::move(next);
}

void GameService::set_action_guard(const std::string& action, ActionGuard guard)
{
    std::lock_guard lock(mutex_);
    // A later guard for the same action replaces the earlier one.
    auto next = std::make_shared<std::map<std::string, ActionGuard>>(*guards_);
    (*next)[action] = std::move(guard);
    guards_ = std::move(next);
}

// Parses the row into a state the caller owns, bypassing the cache of load_shared; the pipeline's
// replay uses it. Without a row the state is a fresh one and exists is left unset.
GameService::Stored GameService::load(Connection& c, const std::string& user_id, const GameContent& content,
                                      std::int64_t now)
{
    std::int64_t today = model::daily_clock::day(now);
    Stored s;
    if (auto row = GameStore::load(c, user_id)) {
        s.exists = true;
        s.revision = row->revision;
        if (auto parsed = model::parse_json(row->state))
            if (auto read = model::read_player_state(std::move(*parsed), content.cards, today)) {
                s.state = std::move(*read);
                return s;
            }
        // A stored record our own reading rules refuse is a fault of ours: never overwrite it silently.
        throw StoreError("stored player state of " + user_id + " fails the reading rules");
    }
    s.state = model::make_fresh_state(content.cards, content.economy, today);
    return s;
}

// Like load, but the parsed state and its printed text are shared and const, so the rule must work
// on a copy.
GameService::SharedStored GameService::load_shared(Connection& c, const std::string& user_id,
                                                   const GameContent& content, std::int64_t now)
{
    std::int64_t today = model::daily_clock::day(now);
    SharedStored s;
    auto row = GameStore::load(c, user_id);
    if (!row) {
        // A fresh state is printed too, since the pipeline stores that text as the player's first
        // row. It is not cached, having no row to be matched with.
        Json fresh = model::make_fresh_state(content.cards, content.economy, today);
        std::string text = model::dump_json(fresh);
        s.read = std::make_shared<const ReadState>(ReadState{std::move(fresh), std::move(text)});
        return s;
    }
    s.exists = true;
    s.revision = row->revision;
    // The release and the day go into the lookup beside the row, because the reading rules take
    // both: an unchanged row may read differently tomorrow.
    s.read = reads_.find(user_id, row->revision, row->state, content.source, today);
    if (s.read) return s;
    if (auto parsed = model::parse_json(row->state))
        if (auto read = model::read_player_state(std::move(*parsed), content.cards, today)) {
            std::string text = model::dump_json(*read);
            s.read = std::make_shared<const ReadState>(ReadState{std::move(*read), std::move(text)});
            // The row's text can be moved only now, after the lookup and the parse have used it.
            reads_.put(user_id, row->revision, std::move(row->state), content.source, today, s.read);
            return s;
        }
    throw StoreError("stored player state of " + user_id + " fails the reading rules");
}

namespace {
// Small printed parts gathered in one text of their own, between the large shared ones.
class PieceWriter {
public:
    std::string& small() { return own_; }
    // The owner must not be null: finish tells shared parts from small ones by it, and it keeps
    // the viewed text alive.
    void shared(std::string_view piece, std::shared_ptr<const void> owner, const DeflateMemo* memo = nullptr)
    {
        // Closes the small text gathered so far, so that it stays ahead of the shared piece.
        cut();
        parts_.push_back({0, 0, piece, std::move(owner), memo});
    }
    BodyPieces finish()
    {
        cut();
        // Views into the small text are made only once it has stopped growing, as an append could
        // move its buffer; until then parts hold offsets. The text is moved out, so finish is
        // called once.
        auto own = std::make_shared<const std::string>(std::move(own_));
        BodyPieces out;
        for (Part& p : parts_) {
            if (p.owner) out.add(p.view, std::move(p.owner), p.memo);
            else out.add(std::string_view(*own).substr(p.offset, p.length), own);
        }
        return out;
    }

private:
    struct Part {
        std::size_t offset, length;  // in own_, when not shared
        std::string_view view;
        std::shared_ptr<const void> owner;
        const DeflateMemo* memo = nullptr;
    };
    void cut()
    {
        // With {"state": gathered, the first cut records offset 0, length 9, and the next part
        // starts at 9. Two shared pieces in a row add no empty part between them.
        if (own_.size() > done_) parts_.push_back({done_, own_.size() - done_, {}, nullptr, nullptr});
        done_ = own_.size();
    }
    std::string own_;
    std::size_t done_ = 0;
    std::vector<Part> parts_;
};
}  // namespace

std::string GameService::record_text(const GameContent& content, const Json& state, std::int64_t revision,
                                     const std::string& user_id, Connection* c)
{
    auto printed = std::make_shared<const std::string>(model::dump_json(state));
    return record_pieces(content, state, printed, revision, user_id, c).joined();
}

BodyPieces GameService::record_pieces(const GameContent& content, const Json& state,
                                      const std::shared_ptr<const std::string>& state_text, std::int64_t revision,
                                      const std::string& user_id, Connection* c, const DeflateMemo* state_memo)
{
    std::int64_t now = clock_.unix_seconds();
    auto rules = content.rules();
    std::int64_t price = model::station_rules::pack_price(rules, state, now);
    // The large, fixed parts are printed once per release and sent from there; the state as
    // printed when it was read.
    const std::shared_ptr<const CurrentContent>& src = content.source;
    PieceWriter w;
    // One reference serves the whole record, since cut only marks positions and leaves the string
    // in place.
    std::string& out = w.small();
    out += "{\"state\":";
    w.shared(*state_text, state_text, state_memo);
    out += ",\"revision\":";
    out += std::to_string(revision);
    out += ",\"content_version\":";
    // Printed through Json so that the version is quoted and escaped.
    out += Json(content.version()).dump();
    out += ",\"catalog\":";
    // The release itself is the owner, so a reply still being sent keeps its texts alive after a
    // newer release takes over.
    w.shared(src->catalog_text, src, &src->catalog_deflated);
    out += ",\"economy\":";
    w.shared(src->economy_text, src, &src->economy_deflated);
    out += ",\"station_config\":";
    w.shared(src->station_text, src, &src->station_deflated);
    out += ",\"pack_price\":";
    out += std::to_string(price);
    out += ",\"server_time\":";
    out += std::to_string(now);
    std::shared_ptr<const std::vector<Member>> members;
    {
        std::lock_guard lock(mutex_);
        // Only the pointer is taken under the lock; the readers run after it is released and do
        // not hold up other calls.
        members = members_;
    }
    // Declared outside the loop because c points into it until the last member is read.
    std::optional<Lease> lease;
    for (const Member& m : *members) {
        // Borrowed at most once, and only when some member has a reader: from then on c is set.
        if (m.read && !c) {
            lease.emplace(db_.acquire());
            c = &**lease;
        }
        out += ",\"";
        // The name is not escaped, so it must be plain text that can stand between JSON quotes.
        out += m.name;
        out += "\":";
        if (m.read) out += m.read(*c, user_id).dump();
        else out += m.fallback;
    }
    out += "}";
    return w.finish();
}

ChangePlan GameService::plan(const GameRequest& request) const
{
    ChangePlan plan;
    plan.routine = "vaq_game";
    plan.reply = ReplyForm::record;
    // A sync carries no request id, revision or content version, so it is never answered as a
    // repeat nor refused as stale.
    if (request.action == "sync") return plan;
    plan.request_id = request.request_id;
    // No expectation is no licence to write blind: -1 never matches a revision.
    plan.expected = request.expected;
    plan.content_version = request.content_version;
    std::lock_guard lock(mutex_);
    // A guarded action runs inside the write transaction, so what its guard writes on that
    // connection is rolled back if the action is then refused.
    if (guards_->count(request.action)) plan.placement = RulePlacement::in_transaction;
    return plan;
}

Rule GameService::action_rule(const GameRequest& request) const
{
    // The empty rule sends the pipeline down its read path.
    if (request.action == "sync") return {};
    ActionGuard guard;
    {
        std::lock_guard lock(mutex_);
        auto found = guards_->find(request.action);
        if (found != guards_->end()) guard = found->second;
    }
    // Request and guard are held by value, as the pipeline may call the rule again after a
    // conflict.
    return [request, guard = std::move(guard)](Change& ch) -> std::optional<Refusal> {
        // The guard goes first: it can refuse before the action runs, and the action sees whatever
        // the guard did to the state.
        if (guard)
            if (auto refusal = guard(ch, request)) return refusal;
        const std::string& action = request.action;
        const Json& args = request.args;
        ActionOutcome outcome = run_game_action(ch.rules, ch.state, action, args, ch.now, ch.rng);
        if (outcome.refusal) return outcome.refusal;
        ch.state = std::move(outcome.state);
        return std::nullopt;
    };
}

// Runs a plain read under the given routine name. It can still store the player, when the record
// is new or a first-craft bonus falls due.
RoutineReply current_record(ChangePipeline& pipeline, const std::string& user_id, const std::string& routine)
{
    ChangePlan plan;
    plan.routine = routine;
    plan.reply = ReplyForm::record;
    return pipeline.run(user_id, plan, {});
}

}  // namespace vaq::server
