#include "server/game/change_pipeline.h"

#include "model/daily_clock.h"
#include "model/game_rules.h"
#include "model/player_state.h"
#include "server/core/crypto.h"
#include "server/game/game_actions.h"
#include "server/game/game_service.h"
#include "server/game/game_store.h"
#include "server/game/recipe_rewards.h"
#include "server/store/request_ids.h"

namespace vaq::server {

model::Rng fresh_rng()
{
    std::string seed = crypto::random_bytes(16);
    model::Rng rng;
    rng.seed_bytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size()));
    return rng;
}

// One pass through the pipeline: the player as read and what the rule made of it.
struct ChangePipeline::Attempt {
    std::int64_t now = 0;
    GameService::SharedStored stored;
    Json state;
    // Set when the state answered and stored is the one read, unchanged: then `state` is unused.
    std::shared_ptr<const ReadState> unchanged;
    Json reply = Json::object();
    std::vector<RowChange> rows;
    bool write = false;                 // the player row is stored
    std::int64_t revision = 0;          // the revision answered
    std::optional<std::string> replay;  // the stored reply of a request id seen before
};

namespace {
// The trial's own text for a result its reading rules refuse (a count past its cap, …).
const char* kResultRefused = "存档校验失败，资源未改变。";

// `stored` brought up to the clock; nothing when the clock changes nothing, or when that result
// fails the reading rules: a settled record the client would refuse is never shown nor stored.
std::optional<Json> settled(const Json& stored, const GameContent& content, std::int64_t now)
{
    model::RuleResult r = model::game_rules::refresh(stored, now);
    if (!r.write || !model::read_player_state(r.state, content.cards, model::daily_clock::day(now)))
        return std::nullopt;
    return std::move(r.state);
}

// {…reply, "game": record}, the record spliced in as printed.
std::string with_game(const Json& reply, const std::string& record)
{
    std::string body = reply.is_object() ? reply.dump() : std::string("{}");
    body.pop_back();
    body += body.size() > 1 ? ",\"game\":" : "\"game\":";
    body += record;
    body += "}";
    return body;
}
}  // namespace

ChangePipeline::ChangePipeline(Database& db, const Clock& clock, ChangeBus& bus, GameService& game,
                               std::int64_t request_id_keep_seconds)
    : db_(db), clock_(clock), bus_(bus), game_(game), keep_seconds_(request_id_keep_seconds)
{
}

// Stored reply → read → expected revision → rule → validate. A reply when the pipeline ends here.
std::optional<RoutineReply> ChangePipeline::decide(Connection& c, const std::string& user_id, const ChangePlan& plan,
                                                   const Rule& rule, const GameContent& content, Attempt& a)
{
    a = Attempt{};
    a.now = clock_.unix_seconds();
    if (!plan.request_id.empty()) {
        a.replay = RequestIds::stored_reply(c, user_id, plan.routine, plan.request_id);
        if (a.replay) return std::nullopt;
    }
    a.stored = game_.load_shared(c, user_id, content, a.now);
    const Json& stored = a.stored.read->state;
    if ((plan.expected && (!a.stored.exists || *plan.expected != a.stored.revision)) ||
        (plan.content_version && *plan.content_version != content.version())) {
        // Outside a transaction each read is its own: the same request may have committed
        // between the two, and then this is its repeat, not a stale change.
        if (!plan.request_id.empty()) a.replay = RequestIds::stored_reply(c, user_id, plan.routine, plan.request_id);
        if (a.replay) return std::nullopt;
        return RoutineReply::refuse(Refusal::stale());
    }

    auto rules = content.rules();
    // Most reads find nothing the clock changed: then the stored state is the one shown, uncopied.
    std::optional<Json> moved = settled(stored, content, a.now);
    const Json& before = moved ? *moved : stored;
    bool changed = false, rule_changed = false;
    if (rule) {
        model::Rng rng = fresh_rng();
        Change ch{content, rules, c, user_id, a.now, rng, stored, before, Json::object(), {}};
        if (auto refusal = rule(ch)) return RoutineReply::refuse(*refusal);
        rule_changed = changed = ch.state != before;
        // A craft that finished by the clock earns its first-craft bonus with the change that first shows it.
        if (grant_first_craft_bonus(rules, stored, ch.state, rng) > 0) changed = true;
        a.state = std::move(ch.state);
        a.reply = std::move(ch.reply);
        a.rows = std::move(ch.rows);
    } else if (moved && has_new_discovery(stored, *moved)) {
        a.state = *moved;
        model::Rng rng = fresh_rng();
        changed = grant_first_craft_bonus(rules, stored, a.state, rng) > 0;
    } else if (moved) {
        a.state = std::move(*moved);
    } else {
        a.unchanged = a.stored.read;
    }
    if (changed) {
        model::record_acquisitions(stored, a.state);
        // The client refuses a record its reading rules reject, which would lock the player out.
        // Read in place: on a refusal the state is replaced below or never used.
        auto checked = model::read_player_state(std::move(a.state), content.cards, model::daily_clock::day(a.now));
        if (checked) {
            a.state = std::move(*checked);
        } else if (rule_changed) {
            return RoutineReply::refuse(Refusal::rule(kResultRefused));  // nothing changes
        } else {
            // A read never refuses (a refused sync would lock the player out): the bonus waits.
            a.state = before;
            changed = false;
        }
    }
    // A first read stores the fresh record, so every later change has a revision to expect.
    a.write = changed || !a.stored.exists;
    a.revision = !a.write ? a.stored.revision : a.stored.exists ? a.stored.revision + 1 : changed ? 1 : 0;
    return std::nullopt;
}

// Write → remember → announce → commit. False when the player moved on since the read.
bool ChangePipeline::store(WriteTransaction& tx, const std::string& user_id, const ChangePlan& plan, const Attempt& a)
{
    Connection& c = tx.conn();
    if (a.write) {
        std::optional<std::int64_t> read = a.stored.exists ? std::optional(a.stored.revision) : std::nullopt;
        std::string text = a.unchanged ? a.unchanged->text : model::dump_json(a.state);
        if (!GameStore::write(c, user_id, read, {a.revision, std::move(text)}, a.now)) return false;
    }
    if (!plan.request_id.empty()) RequestIds::remember(c, user_id, plan.routine, plan.request_id, a.reply.dump(), a.now);
    for (const RowChange& row : a.rows) bus_.announce(c, row);
    prune_request_ids(c, a.now);
    tx.commit();
    return true;
}

RoutineReply ChangePipeline::run(const std::string& user_id, const ChangePlan& plan, const Rule& rule)
{
    auto content = game_.current_content();
    if (!content) return RoutineReply::refuse(Refusal::rule("卡牌数据尚未发布，请稍后重试。"));
    Attempt a;

    if (plan.placement == RulePlacement::in_transaction) {
        std::optional<RoutineReply> ended;
        run_write(db_, [&](WriteTransaction& tx) {
            ended = decide(tx.conn(), user_id, plan, rule, *content, a);
            if (ended || a.replay) return;  // rolled back: the rule's own writes go too
            // Under row locks nothing moves between this transaction's read and write.
            if (!store(tx, user_id, plan, a)) throw StoreConflict(plan.routine + ": the player moved during the change");
        });
        if (ended) return *ended;
        if (a.replay) return replay(user_id, plan, *content, *a.replay);
        bus_.committed(a.rows);
        return answer(user_id, plan, *content, a);
    }

    for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
        {
            auto lease = db_.acquire();
            if (auto ended = decide(*lease, user_id, plan, rule, *content, a)) return *ended;
            // A read that stores nothing answers on the connection it read with.
            if (!a.replay && !a.write && plan.request_id.empty() && a.rows.empty())
                return answer(user_id, plan, *content, a, &*lease);
        }
        if (a.replay) return replay(user_id, plan, *content, *a.replay);
        bool stored = run_write(db_, [&](WriteTransaction& tx) {
            // The same request may have been applied by another process since the read.
            if (!plan.request_id.empty()) {
                a.replay = RequestIds::stored_reply(tx.conn(), user_id, plan.routine, plan.request_id);
                if (a.replay) return true;
            }
            return store(tx, user_id, plan, a);
        });
        if (a.replay) return replay(user_id, plan, *content, *a.replay);
        if (stored) {
            bus_.committed(a.rows);
            return answer(user_id, plan, *content, a);
        }
        // The player changed since the read: a client that named its revision is told so; a
        // routine without one runs its rule again on the new state.
        if (plan.expected) return RoutineReply::refuse(Refusal::stale());
        conflict_pause(attempt + 1);
    }
    throw StoreConflict(plan.routine + ": the player kept changing");
}

RoutineReply ChangePipeline::answer(const std::string& user_id, const ChangePlan& plan, const GameContent& content,
                                    const Attempt& a, Connection* c)
{
    const Json& reply = a.reply;
    if (plan.reply == ReplyForm::reply) return {std::nullopt, reply.is_object() ? reply.dump() : std::string("{}")};
    const Json& state = a.unchanged ? a.unchanged->state : a.state;
    // A state read before was printed then; a changed one is printed once, here.
    std::shared_ptr<const std::string> printed =
        a.unchanged ? std::shared_ptr<const std::string>(a.unchanged, &a.unchanged->text)
                    : std::make_shared<const std::string>(model::dump_json(a.state));
    BodyPieces record = game_.record_pieces(content, state, printed, a.revision, user_id, c,
                                            a.unchanged ? &a.unchanged->text_deflated : nullptr);
    if (plan.reply == ReplyForm::record) return {std::nullopt, {}, std::move(record)};
    return {std::nullopt, with_game(reply, record.joined())};
}

// Applied before: the reply lost in flight, with the current record.
RoutineReply ChangePipeline::replay(const std::string& user_id, const ChangePlan& plan, const GameContent& content,
                                    const std::string& stored_reply)
{
    if (plan.reply == ReplyForm::reply) return {std::nullopt, stored_reply.empty() ? std::string("{}") : stored_reply};
    std::int64_t now = clock_.unix_seconds();
    auto lease = db_.acquire();
    GameService::Stored s = game_.load(*lease, user_id, content, now);
    Json reply = stored_reply.empty() ? Json::object() : Json::parse(stored_reply, nullptr, false);
    if (!reply.is_object()) reply = Json::object();
    std::optional<Json> moved = settled(s.state, content, now);
    std::string record = game_.record_text(content, moved ? *moved : s.state, s.revision, user_id, &*lease);
    if (plan.reply == ReplyForm::record) return {std::nullopt, std::move(record)};
    return {std::nullopt, with_game(reply, record)};
}

void ChangePipeline::prune_request_ids(Connection& c, std::int64_t now)
{
    std::int64_t last = last_prune_.load();
    if (now - last < 3600 || !last_prune_.compare_exchange_strong(last, now)) return;
    RequestIds::forget_before(c, now - keep_seconds_);
}

}  // namespace vaq::server
