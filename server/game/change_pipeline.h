#pragma once
// The one pipeline of every routine that changes a player:
//   stored reply for the request id → read → expected revision → rule → validate with the model's
//   reading rules → write → remember the reply → commit → publish after commit.
// A routine supplies only its rule (see server/README.md, "Adding a routine").
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/rng.h"
#include "model/rule_content.h"
#include "server/core/clock.h"
#include "server/game/game_content.h"
#include "server/realtime/change_bus.h"
#include "server/rpc/gateway.h"
#include "server/store/database.h"

namespace vaq::server {

class GameService;

// Where the rule runs. on_snapshot: on a read of the player, outside any write lock, and the
// write stores its result only if the player's revision is still the one read (vaq_game: the
// rule touches nothing but the player). in_transaction: inside the write transaction, for rules
// that read and change shared rows too (escrow, listings, a friend's record); their own writes
// go through their store with the transaction's connection, and the whole routine runs again
// after a conflict.
enum class RulePlacement { on_snapshot, in_transaction };

// What a routine answers. record: the game record itself (vaq_game), in the reply's shared
// pieces rather than its body text. with_game: the rule's `reply` members and `game`, the record
// after the change. reply: the rule's `reply` alone, for routines whose answer is not the game
// record (the duel's rooms).
enum class ReplyForm { record, with_game, reply };

struct ChangePlan {
    std::string routine;                         // names the request ids
    std::string request_id;                      // empty: the routine's requests carry none
    std::optional<std::int64_t> expected;        // the game revision the client saw, when it sends one
    std::optional<std::string> content_version;  // the content version the client saw, when it sends one
    RulePlacement placement = RulePlacement::on_snapshot;
    ReplyForm reply = ReplyForm::with_game;
};

// What a rule reads and changes.
struct Change {
    const GameContent& content;
    const model::RuleContent& rules;
    Connection& conn;  // on_snapshot: a read; in_transaction: the write transaction
    const std::string& user_id;
    std::int64_t now;
    model::Rng& rng;
    const Json& stored;  // the player state as stored (a fresh one for a new player)
    Json state;          // brought up to the server clock; the rule changes it
    Json reply = Json::object();
    std::vector<RowChange> rows;

    // A realtime row, delivered to every process's sockets once the change committed.
    void publish(std::string table, Json row, std::string type = "INSERT")
    {
        rows.push_back({std::move(table), std::move(row), std::move(type)});
    }
};

// A refusal, or nothing when the change stands. An empty rule is a read (a sync, a view): the
// player is only brought up to date, and stored when that earned something (a first-craft bonus)
// or the player is new.
using Rule = std::function<std::optional<Refusal>(Change& change)>;

class ChangePipeline {
public:
    ChangePipeline(Database& db, const Clock& clock, ChangeBus& bus, GameService& game,
                   std::int64_t request_id_keep_seconds);

    RoutineReply run(const std::string& user_id, const ChangePlan& plan, const Rule& rule);

private:
    struct Attempt;
    std::optional<RoutineReply> decide(Connection& c, const std::string& user_id, const ChangePlan& plan,
                                       const Rule& rule, const GameContent& content, Attempt& a);
    bool store(WriteTransaction& tx, const std::string& user_id, const ChangePlan& plan, const Attempt& a);
    // `c`: a connection to read the record's members with; none, one is borrowed when needed.
    RoutineReply answer(const std::string& user_id, const ChangePlan& plan, const GameContent& content,
                        const Attempt& a, Connection* c = nullptr);
    RoutineReply replay(const std::string& user_id, const ChangePlan& plan, const GameContent& content,
                        const std::string& stored_reply);
    void prune_request_ids(Connection& c, std::int64_t now);

    Database& db_;
    const Clock& clock_;
    ChangeBus& bus_;
    GameService& game_;
    std::int64_t keep_seconds_;
    std::atomic<std::int64_t> last_prune_{0};
};

// 16 bytes of OS randomness for the model's generator.
model::Rng fresh_rng();

}  // namespace vaq::server
