/*
 * Moves coins, names and notices between the two parties of a trade. The caller's record is edited
 * in memory as ch.state, whereas the other party's is locked, loaded, checked and written here at
 * once. The coin helpers work on either record and leave limits to the code that calls them.
 */
#include "server/echo/echo_players.h"

#include <algorithm>

#include "model/daily_clock.h"
#include "model/player_state.h"
#include "server/core/crypto.h"
#include "server/echo/echo_rules.h"
#include "server/game/game_store.h"

namespace vaq::server::echo {

std::int64_t coins(const Json& state) { return model::get_int(state, "coins", 0); }

// Neither the cap nor a negative balance is checked here; callers test first or cut the result
// afterwards.
void add_coins(Json& state, std::int64_t delta) { state["coins"] = coins(state) + delta; }

// Subtracting from the cap avoids an overflow in the sum. With a cap of 1000 and 900 coins, 100
// more fits (900 > 900 is false) and 101 does not (900 > 899). Spending never counts as over.
bool over_cap(const Json& state, std::int64_t delta) { return delta > 0 && coins(state) > BALANCE_MAX - delta; }

std::string player_name(const Json& state)
{
    return model::get_text(state, "player_name", std::string(model::DEFAULT_PLAYER_NAME));
}

bool room_for(Connection& c, const std::string& user_id, std::int64_t incoming)
{
    // A leading bid takes a place because the seller may accept it at any moment.
    return EchoStore::count_of(c, user_id) + EchoStore::leading(c, user_id) + incoming <= OWNED_LIMIT;
}

void unwear(Connection& c, Json& owner_state, const EchoName& name)
{
    // Wearing is recorded twice, as a flag on the row and as text in the record; the name is left
    // alone only if neither shows it.
    if (!name.worn && model::get_text(owner_state, "echo_name", "") != name.name) return;
    if (name.worn) EchoStore::wear(c, name.owner_id, "");
    // The record names the worn name by its text; another copy of the text still worn keeps it.
    for (const EchoName& other : EchoStore::names_of(c, name.owner_id))
        if (other.worn && other.id != name.id) return;
    owner_state["echo_name"] = "";
}

std::optional<Refusal> change_other(Change& ch, GameService& game, const std::string& user_id, const Edit& edit)
{
    // Locking comes before loading, so the state read below is not already out of date when it is
    // written.
    EchoStore::lock_players(ch.conn, {ch.user_id, user_id});
    GameService::Stored other = game.load(ch.conn, user_id, ch.content, ch.now);
    if (!other.exists) throw StoreError("echo: the other party of a trade has no player record");
    // The edit works on a copy, and a refusal returns before anything is written.
    Json next = model::deep_copy(other.state);
    if (auto refusal = edit(next)) return refusal;
    auto checked = model::read_player_state(next, ch.content.cards, model::daily_clock::day(ch.now));
    if (!checked) return Refusal::rule("对方的存档无法接收这笔交易，请稍后再试。");
    // What is stored is the checked state, not the raw edit. The write names the revision that was
    // loaded, and a mismatch throws instead of overwriting newer data.
    if (!GameStore::write(ch.conn, user_id, other.revision, {other.revision + 1, model::dump_json(*checked)}, ch.now))
        throw StoreConflict("echo: the other party moved during the trade");
    return std::nullopt;
}

namespace {
Json event_json(const std::string& id, const std::string& user_id, const std::string& kind, const std::string& name,
                std::int64_t at)
{
    return {{"id", id}, {"user_id", user_id}, {"kind", kind}, {"name", name}, {"created_at", at}};
}
}  // namespace

void notify(Change& ch, const std::string& user_id, const std::string& kind, const std::string& name)
{
    // The stored row and the published event share this id, and event_json gives both the same
    // shape, so read_event returns what notify sent.
    const std::string id = crypto::uuid_v4();
    EchoStore::add_event(ch.conn, id, user_id, kind, name, ch.now);
    ch.publish(EVENTS_TABLE, event_json(id, user_id, kind, name, ch.now));
}

std::optional<Json> read_event(Connection& c, const Json& id)
{
    if (!id.is_string()) return std::nullopt;
    auto row = EchoStore::event(c, id.get<std::string>());
    if (!row) return std::nullopt;
    return event_json((*row)[0], (*row)[1], (*row)[2], (*row)[3], std::stoll((*row)[4]));
}

}  // namespace vaq::server::echo
