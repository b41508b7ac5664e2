/*
 * Applies what the room reports to the store, one write transaction for each report. The room
 * reports and the operator's switches lock the single room row, change their own part and write
 * the whole row back. A chat message or a gift reads that row, finds the player bound to the
 * sending account, brings the player's progress up to the current stream and adds a reward row if
 * one is due. The early returns all come before the first write, so a report that counts for
 * nothing changes nothing.
 */
#include "server/live/live_feed.h"

#include <cctype>

#include "server/live/live_store.h"

namespace vaq::server {

namespace {

// Stored codes are upper case, so " ab2cde " typed in the chat still matches "AB2CDE". The casts
// to unsigned char matter: isspace and toupper are undefined for negative values, which bytes of
// Chinese text can be when char is signed.
std::string trimmed_upper(const std::string& text)
{
    std::size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    std::string out = text.substr(a, b - a);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool rewarding(const LiveRoom& room) { return room.enabled && room.healthy && room.live_state == "live"; }

// The player's progress in the room's current stream; an older stream's counts for nothing.
LiveProgress current(Connection& c, const std::string& user_id, const LiveRoom& room)
{
    LiveProgress p = LiveStore::progress(c, user_id, true);
    // The reset is in memory until put_progress stores it. The cooldown goes with the old stream,
    // so a new stream's first message can earn at once.
    if (p.stream != room.stream) p = LiveProgress{room.stream, 0, 0, std::nullopt};
    return p;
}

}  // namespace

void StoreLiveFeed::link(bool healthy)
{
    run_write(db_, [&](WriteTransaction& tx) {
        // Read under the lock because put_room writes all columns; a stale copy would undo a
        // switch or state change made meanwhile.
        LiveRoom room = LiveStore::room(tx.conn(), true);
        room.healthy = healthy;
        LiveStore::put_room(tx.conn(), room, clock_.unix_seconds());
        tx.commit();
    });
}

void StoreLiveFeed::room_state(const std::string& state)
{
    run_write(db_, [&](WriteTransaction& tx) {
        const std::int64_t now = clock_.unix_seconds();
        LiveRoom room = LiveStore::room(tx.conn(), true);
        const bool was_live = room.live_state == "live", live = state == "live";
        if (live && !was_live) {
            // Back within the resume window: the same stream, its tiers and cooldowns kept.
            const bool resumed = room.stream > 0 && room.offline_since && now - *room.offline_since <= live::RESUME_SECONDS;
            // The first stream becomes 1, since stream 0 can't resume. After going offline at
            // 1000, a return at 1900 keeps the number and one at 1901 raises it.
            if (!resumed) ++room.stream;
            room.offline_since.reset();
        } else if (!live && was_live) {
            // Set only on leaving "live", so a later "offline" after a state being confirmed
            // doesn't restart the window.
            room.offline_since = now;
        }
        room.live_state = state;
        LiveStore::put_room(tx.conn(), room, now);
        tx.commit();
    });
}

void StoreLiveFeed::chat(const std::string& account, const std::string& nickname, const std::string& text)
{
    if (account.empty()) return;
    run_write(db_, [&](WriteTransaction& tx) {
        Connection& c = tx.conn();
        const std::int64_t now = clock_.unix_seconds();
        // A binding code is never a tier message, live or not.
        if (auto owner = LiveStore::user_of_code(c, trimmed_upper(text))) {
            // user_of_code has just found and locked this row, so the optional holds a value.
            LiveCode code = *LiveStore::code_of(c, *owner);
            if (code.expires_at > now) {
                code.candidate_account = account;
                code.candidate_name = nickname;
                LiveStore::put_code(c, *owner, code);
                tx.commit();
            }
            return;
        }
        const LiveRoom room = LiveStore::room(c);
        if (!rewarding(room)) return;
        auto binding = LiveStore::binding_of_account(c, account);
        if (!binding) return;
        LiveProgress p = current(c, binding->user_id, room);
        // A message at exactly next_at counts, as only earlier ones are turned away.
        if (p.stage >= live::TIER_COUNT || (p.next_at && now < *p.next_at)) return;
        ++p.stage;
        p.next_at = now + live::COOLDOWN_SECONDS;
        // The stage was raised first, hence the - 1: the first message pays TIERS[0], which is 1,
        // and the seventh pays 10.
        LiveStore::add_reward(c, binding->user_id, "弹幕第 " + std::to_string(p.stage) + " 档", live::TIERS[p.stage - 1], now);
        LiveStore::put_progress(c, binding->user_id, p);
        tx.commit();
    });
}

void StoreLiveFeed::gift(const std::string& account, const std::string&, std::int64_t tickets)
{
    if (account.empty() || tickets <= 0 || tickets > 1'000'000'000) return;
    run_write(db_, [&](WriteTransaction& tx) {
        Connection& c = tx.conn();
        const std::int64_t now = clock_.unix_seconds();
        const LiveRoom room = LiveStore::room(c);
        if (!rewarding(room) || !room.gift_enabled) return;
        auto binding = LiveStore::binding_of_account(c, account);
        if (!binding) return;
        LiveProgress p = current(c, binding->user_id, room);
        const std::int64_t before = p.gift_total / live::TICKETS_PER_REWARD;
        p.gift_total += tickets;
        // Counts the tens newly reached: a total of 7 plus 16 tickets is 23, so 2 - 0 = 2 are
        // earned and 3 stay towards the next.
        const std::int64_t earned = p.gift_total / live::TICKETS_PER_REWARD - before;
        if (earned > 0) LiveStore::add_reward(c, binding->user_id, "人气票 × " + std::to_string(earned * live::TICKETS_PER_REWARD), earned, now);
        // Saved even when nothing was earned, or small gifts would never add up.
        LiveStore::put_progress(c, binding->user_id, p);
        tx.commit();
    });
}

void StoreLiveFeed::open(bool enabled)
{
    run_write(db_, [&](WriteTransaction& tx) {
        LiveRoom room = LiveStore::room(tx.conn(), true);
        room.enabled = enabled;
        LiveStore::put_room(tx.conn(), room, clock_.unix_seconds());
        tx.commit();
    });
}

void StoreLiveFeed::gifts(bool enabled)
{
    run_write(db_, [&](WriteTransaction& tx) {
        LiveRoom room = LiveStore::room(tx.conn(), true);
        // Gifts sent while this is off aren't added to gift_total, so switching it on pays nothing
        // for them.
        room.gift_enabled = enabled;
        LiveStore::put_room(tx.conn(), room, clock_.unix_seconds());
        tx.commit();
    });
}

}  // namespace vaq::server
