#include "server/game/game_service.h"

#include "model/daily_clock.h"
#include "model/player_state.h"
#include "model/station_rules.h"
#include "server/core/crypto.h"
#include "server/game/game_actions.h"
#include "server/game/recipe_rewards.h"

namespace vaq::server {

namespace {
const char* kRoutine = "vaq_game";

model::Rng fresh_rng()
{
    std::string seed = crypto::random_bytes(16);
    model::Rng rng;
    rng.seed_bytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size()));
    return rng;
}
}  // namespace

GameService::GameService(Database& db, const Clock& clock, ContentService& content, const Settings& settings)
    : db_(db), clock_(clock), content_source_(content), settings_(settings)
{
}

std::shared_ptr<const GameContent> GameService::content()
{
    auto current = content_source_.current();
    if (!current) return nullptr;
    std::lock_guard lock(mutex_);
    if (!content_ || content_->source != current) content_ = GameContent::build(current);
    return content_;
}

std::pair<Json, std::int64_t> GameService::load_state(Connection& c, const std::string& user_id,
                                                      const GameContent& content, bool& exists)
{
    std::int64_t today = model::daily_clock::day(clock_.unix_seconds());
    auto row = GameStore::load(c, user_id);
    exists = row.has_value();
    if (row) {
        auto parsed = model::parse_json(row->state);
        if (parsed) {
            if (auto read = model::read_player_state(*parsed, content.cards, today)) return {std::move(*read), row->revision};
        }
        // A stored record our own reading rules refuse is a fault of ours: never overwrite it silently.
        throw StoreError("stored player state of " + user_id + " fails the reading rules");
    }
    Json fresh = model::make_fresh_state(content.cards, content.economy, today);
    return {std::move(fresh), 0};
}

std::string GameService::record_text(const GameContent& content, const Json& state, std::int64_t revision)
{
    std::int64_t now = clock_.unix_seconds();
    auto rules = content.rules();
    std::int64_t price = model::station_rules::pack_price(rules, state, now);
    // The large, fixed parts are printed once per release and spliced in.
    std::string out;
    const CurrentContent& src = *content.source;
    out.reserve(src.catalog_text.size() + 4096);
    out += "{\"state\":";
    out += model::dump_json(state);
    out += ",\"revision\":" + std::to_string(revision);
    out += ",\"content_version\":" + Json(content.version()).dump();
    out += ",\"catalog\":" + src.catalog_text;
    out += ",\"economy\":" + src.economy_text;
    out += ",\"station_config\":" + src.station_text;
    out += ",\"pack_price\":" + std::to_string(price);
    out += ",\"server_time\":" + std::to_string(now);
    out += ",\"friend_workshop\":{\"incoming\":[],\"outgoing\":[]}}";
    return out;
}

RoutineReply GameService::handle(const std::string& user_id, const GameRequest& request)
{
    auto c = content();
    if (!c) return RoutineReply::refuse(Refusal::rule("卡牌数据尚未发布，请稍后重试。"));
    if (!c->record_error.empty()) throw StoreError("current release fails the record checks: " + c->record_error);
    if (request.action == "sync") return sync(user_id, *c);
    return change(user_id, *c, request);
}

RoutineReply GameService::record_for(const std::string& user_id)
{
    auto c = content();
    if (!c) return RoutineReply::refuse(Refusal::rule("卡牌数据尚未发布，请稍后重试。"));
    if (!c->record_error.empty()) throw StoreError("current release fails the record checks: " + c->record_error);
    return sync(user_id, *c);
}

RoutineReply GameService::sync(const std::string& user_id, const GameContent& content)
{
    std::int64_t now = clock_.unix_seconds();
    auto rules = content.rules();
    {
        auto lease = db_.acquire();
        bool exists = false;
        auto [state, revision] = load_state(*lease, user_id, content, exists);
        Json shown = bring_up_to_date(rules, state, now);
        if (exists && !has_new_discovery(state, shown)) return {std::nullopt, record_text(content, shown, revision)};
    }
    // A first sync stores the fresh record; a craft finished since the last write earns its
    // first-craft bonus now, so the record shown is the record stored.
    WriteTransaction tx(db_);
    bool exists = false;
    auto [state, revision] = load_state(tx.conn(), user_id, content, exists);
    Json shown = bring_up_to_date(rules, state, now);
    if (!exists) {
        GameStore::save(tx.conn(), user_id, {revision, model::dump_json(state)}, now);
    } else if (has_new_discovery(state, shown)) {
        model::Rng rng = fresh_rng();
        grant_first_craft_bonus(rules, state, shown, rng);
        auto checked = model::read_player_state(shown, content.cards, model::daily_clock::day(now));
        if (!checked) throw StoreError("settled state fails the reading rules");
        shown = std::move(*checked);
        GameStore::save(tx.conn(), user_id, {++revision, model::dump_json(shown)}, now);
    }
    tx.commit();
    return {std::nullopt, record_text(content, shown, revision)};
}

RoutineReply GameService::change(const std::string& user_id, const GameContent& content, const GameRequest& request)
{
    std::int64_t now = clock_.unix_seconds();
    auto rules = content.rules();
    auto replay = [&]() -> RoutineReply {
        // Applied before: the reply lost in flight is the current record.
        auto lease = db_.acquire();
        bool exists = false;
        auto [stored, revision] = load_state(*lease, user_id, content, exists);
        return {std::nullopt, record_text(content, bring_up_to_date(rules, stored, now), revision)};
    };

    // The rule runs on a read snapshot, outside the write lock; the write below only stores the
    // result if the revision it was computed from is still the stored one.
    Json next;
    std::int64_t revision = 0;
    {
        auto lease = db_.acquire();
        if (!request.request_id.empty() && GameStore::stored_reply(*lease, user_id, kRoutine, request.request_id))
            return replay();
        bool exists = false;
        auto [stored, stored_revision] = load_state(*lease, user_id, content, exists);
        revision = stored_revision;
        if (!exists || request.expected != revision || request.content_version != content.version())
            return RoutineReply::refuse(Refusal::stale());
        Json current = bring_up_to_date(rules, stored, now);
        model::Rng rng = fresh_rng();
        ActionOutcome outcome = run_game_action(rules, current, request.action, request.args, now, rng);
        if (outcome.refusal) return RoutineReply::refuse(*outcome.refusal);
        next = std::move(outcome.state);
        grant_first_craft_bonus(rules, stored, next, rng);
        model::record_acquisitions(stored, next);
    }
    auto checked = model::read_player_state(next, content.cards, model::daily_clock::day(now));
    // The client refuses a record its reading rules reject, which would lock the player out.
    if (!checked) throw StoreError("rule result of " + request.action + " fails the reading rules");
    std::string text = model::dump_json(*checked);

    {
        WriteTransaction tx(db_);
        prune_request_ids(tx.conn());
        if (!request.request_id.empty() && GameStore::stored_reply(tx.conn(), user_id, kRoutine, request.request_id)) {
            tx.commit();
            return replay();
        }
        if (GameStore::revision(tx.conn(), user_id) != revision) return RoutineReply::refuse(Refusal::stale());
        GameStore::save(tx.conn(), user_id, {revision + 1, text}, now);
        if (!request.request_id.empty()) GameStore::remember(tx.conn(), user_id, kRoutine, request.request_id, "", now);
        tx.commit();
    }
    return {std::nullopt, record_text(content, *checked, revision + 1)};
}

GameService::PlayerRecord GameService::read_player(Connection& c, const std::string& user_id,
                                                   const GameContent& content)
{
    PlayerRecord r;
    auto [state, revision] = load_state(c, user_id, content, r.exists);
    r.state = bring_up_to_date(content.rules(), state, clock_.unix_seconds());
    r.revision = revision;
    return r;
}

std::int64_t GameService::write_player(Connection& c, const std::string& user_id, const GameContent& content,
                                       const PlayerRecord& read, Json state)
{
    std::int64_t now = clock_.unix_seconds();
    model::record_acquisitions(read.state, state);
    auto checked = model::read_player_state(state, content.cards, model::daily_clock::day(now));
    if (!checked) throw StoreError("changed state of " + user_id + " fails the reading rules");
    GameStore::save(c, user_id, {read.revision + 1, model::dump_json(*checked)}, now);
    return read.revision + 1;
}

void GameService::prune_request_ids(Connection& c)
{
    std::int64_t now = clock_.unix_seconds();
    if (now - last_prune_ < 3600) return;
    last_prune_ = now;
    GameStore::forget_before(c, now - settings_.request_id_keep_seconds);
}

}  // namespace vaq::server
