#pragma once
// vaq_dream ("梦境对战"): the duel's rooms and saved decks on the model's duel rules
// (model/dream_*.h). Every room change is one transaction on the room's row, run on the change
// pipeline (request ids, one write transaction, realtime rows published after the commit); a
// win pays into the winner's game record in that same transaction. The rounds' time-outs are a
// sweep any process may run. No SQL here (dream_store.cpp).
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/dream_room.h"
#include "server/core/clock.h"
#include "server/game/change_pipeline.h"
#include "server/game/game_service.h"
#include "server/realtime/change_bus.h"
#include "server/rpc/gateway.h"
#include "server/store/database.h"

namespace vaq::server {

struct DreamRequest {
    std::string action = "lobby";
    Json args = Json::object();
    std::string room_id;     // p_room
    std::string request_id;  // p_request, for every change
};

class DreamService {
public:
    static constexpr const char* ROUTINE = "vaq_dream";
    static constexpr const char* EVENTS = "vaq_dream_events";
    static constexpr std::int64_t LOBBY_PAGE_SIZE = 10;
    static constexpr std::int64_t RECENT_LIMIT = 20;
    static constexpr std::int64_t DECK_SLOTS = 12;
    static constexpr std::int64_t EVENT_KEEP_SECONDS = 3600;
    static constexpr const char* DECK_STALE = "云端套牌已更新，请重新载入后编辑。";
    static constexpr const char* DECK_SLOT_INVALID = "套牌位置需要是 1～12。";

    DreamService(Database& db, const Clock& clock, GameService& game, ChangePipeline& pipeline, ChangeBus& bus);

    RoutineReply handle(const std::string& user, const DreamRequest& request);
    // The timed work of every room that is due; the number of rooms changed. Any process may run
    // it at any time: a room another transaction holds is passed over, and a room with nothing
    // due is left alone.
    int sweep();
    // May `user` watch the duel rows of `column` = `value`? The lobby (no filter) is open to every
    // signed-in player, a room's rows only to its two players.
    bool may_watch(const std::string& user, const std::string& column, const std::string& value);
    // The realtime row of an event id, read back for a notice from another process.
    std::optional<Json> event_row(Connection& c, const Json& id);

private:
    struct Context;
    std::optional<Refusal> change(Change& ch, const DreamRequest& request);
    std::optional<Refusal> room_change(Context& x, const DreamRequest& request);
    std::optional<Refusal> deck_change(Context& x, const DreamRequest& request);
    // The caller's unfinished room, after its due work; a refusal when one remains.
    std::optional<Refusal> ensure_free(Context& x, const std::string& except_room);
    // Stores `after` (new when `before` is null), keeps seats and unfinished rooms in step, writes
    // the event row and pays the winner.
    void store_room(Context& x, const Json* before, const model::dream_rules::DreamResult& result);
    // The due work of one room in a transaction of its own; true when it changed the room.
    bool settle_room(const std::string& id, bool skip_locked);
    RoutineReply answer(const std::string& user, const std::string& room_id, std::int64_t page);

    Database& db_;
    const Clock& clock_;
    GameService& game_;
    ChangePipeline& pipeline_;
    ChangeBus& bus_;
    std::atomic<std::int64_t> last_prune_{0};
};

}  // namespace vaq::server
