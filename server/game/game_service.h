#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/content/content_service.h"
#include "server/core/clock.h"
#include "server/game/change_pipeline.h"
#include "server/game/game_content.h"
#include "server/game/read_cache.h"
#include "server/rpc/gateway.h"

namespace vaq::server {

struct GameRequest {
    std::string action = "sync";
    Json args = Json::object();
    std::string request_id;
    std::int64_t expected = -1;
    std::string content_version;
};

// A member of the game record that a family provides (the workshop's `friend_workshop`, …):
// its JSON for one player, read with `c`.
using RecordMember = std::function<Json(Connection& c, const std::string& user_id)>;

// A family's check of one vaq_game action before the model's rule runs (the workshop refuses a
// craft into a slot a friend has borrowed): a refusal, or nothing to let the rule run.
using ActionGuard = std::function<std::optional<Refusal>(Change& change, const GameRequest& request)>;

// The game family's rules: the player record read with the model's reading rules, the game
// record as sent, and vaq_game's actions (the model's own rule code). No SQL here.
class GameService {
public:
    GameService(Database& db, const Clock& clock, ContentService& content);

    // The rules' view of the current release; nothing before the first publish.
    std::shared_ptr<const GameContent> current_content();

    struct Stored {
        Json state;
        std::int64_t revision = 0;
        bool exists = false;
    };
    // The stored state read with the model's reading rules, or a fresh one for a new player.
    Stored load(Connection& c, const std::string& user_id, const GameContent& content, std::int64_t now);

    struct SharedStored {
        std::shared_ptr<const ReadState> read;  // never null
        std::int64_t revision = 0;
        bool exists = false;
    };
    // The same, shared with this process's last read of the player: for the pipeline, which
    // copies the state only to change it.
    SharedStored load_shared(Connection& c, const std::string& user_id, const GameContent& content,
                             std::int64_t now);

    // The player's game record as sent to the client. `c` reads the families' members; none
    // given, one is borrowed when a family needs it.
    std::string record_text(const GameContent& content, const Json& state, std::int64_t revision,
                            const std::string& user_id, Connection* c = nullptr);
    // The same record in pieces, the large ones shared with the release and `state_text`
    // (`state` as printed).
    BodyPieces record_pieces(const GameContent& content, const Json& state,
                             const std::shared_ptr<const std::string>& state_text, std::int64_t revision,
                             const std::string& user_id, Connection* c = nullptr,
                             const DeflateMemo* state_memo = nullptr);
    // Replaces the default of a record member (e.g. "friend_workshop" → {incoming: [], outgoing: []}).
    void set_record_member(const std::string& name, RecordMember member);

    // Runs `guard` before the model's rule of `action`. A guarded action reads rows other
    // players write, so it runs in the write transaction.
    void set_action_guard(const std::string& action, ActionGuard guard);

    // vaq_game's rule for one request: the model's action on the state brought up to date.
    Rule action_rule(const GameRequest& request) const;
    // The plan vaq_game's requests run with.
    ChangePlan plan(const GameRequest& request) const;

private:
    struct Member {
        std::string name;
        RecordMember read;   // empty: `fallback` as it stands
        std::string fallback;
    };

    Database& db_;
    const Clock& clock_;
    ContentService& content_source_;
    mutable std::mutex mutex_;
    std::shared_ptr<const GameContent> content_;
    std::shared_ptr<const std::vector<Member>> members_;  // replaced whole, read without copying
    std::shared_ptr<const std::map<std::string, ActionGuard>> guards_;  // the same
    ReadCache reads_;
};

// A record for routines that carry `game` without changing the player (a browse, a view).
RoutineReply current_record(ChangePipeline& pipeline, const std::string& user_id, const std::string& routine);

}  // namespace vaq::server
