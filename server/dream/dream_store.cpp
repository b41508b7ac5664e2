/*
 * Reads and writes the duel's tables, one statement per function, on the connection it is handed,
 * so the caller's transaction decides what is committed together. A room is stored as JSON text,
 * with status, times and code copied into columns for the queries to search and sort by. Seat rows
 * tie players to rooms, and active rows mark the one room a player has not finished. Reading a
 * single room throws on a damaged record, while the list queries skip it.
 */
#include "server/dream/dream_store.h"

namespace vaq::server {

namespace {

// Parses without exceptions; text that is not JSON gives nullopt, and each caller decides how
// serious that is.
std::optional<Json> parsed(const std::string& text)
{
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// No due time is stored as NULL, which due_rooms never matches.
void bind_due(Statement& st, int index, std::optional<std::int64_t> due_at)
{
    if (due_at) st.bind(index, *due_at);
    else st.bind_null(index);
}

// Reads by position, so the SELECT lists in decks and deck must both keep the order slot, name,
// cards, revision, deleted.
DeckRow deck_row(Statement& st)
{
    DeckRow d;
    d.slot = st.int64(0);
    d.name = st.text(1);
    auto cards = parsed(st.text(2));
    // Damaged cards become an empty list, so the slot still loads with its revision and can be
    // saved over.
    d.cards = cards && cards->is_array() ? *cards : Json::array();
    d.revision = st.int64(3);
    d.deleted = st.int64(4) != 0;
    return d;
}

}  // namespace

std::optional<Json> DreamStore::room(Connection& c, const std::string& id, Lock lock)
{
    // Indexed by the Lock value: none is 0, hold 1, skip_locked 2. Reordering the enum means
    // reordering this list.
    static const char* sql[] = {"SELECT record FROM vaq_dream_rooms WHERE id = ?",
                                "SELECT record FROM vaq_dream_rooms WHERE id = ? FOR UPDATE",
                                "SELECT record FROM vaq_dream_rooms WHERE id = ? FOR UPDATE SKIP LOCKED"};
    auto st = c.prepare(sql[static_cast<int>(lock)]);
    st.bind(1, id);
    // No row means an unknown id or, with SKIP LOCKED, a room held by another transaction; the
    // caller cannot tell the two apart.
    if (!st.step()) return std::nullopt;
    std::string text = st.text(0);
    st.reset();
    auto room = parsed(text);
    // An unreadable record is an error and not a missing room, or a join or view would report the
    // room as not found.
    if (!room || !room->is_object()) throw StoreError("duel room " + id + " is not a record");
    return room;
}

std::optional<std::string> DreamStore::room_id_by_code(Connection& c, const std::string& code)
{
    // Matches a room in any status and takes no lock, so the caller has to read the room again
    // before relying on it.
    auto st = c.prepare("SELECT id FROM vaq_dream_rooms WHERE code = ?");
    st.bind(1, code);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

void DreamStore::insert_room(Connection& c, const Json& room, std::optional<std::int64_t> due_at)
{
    auto st = c.prepare(
        "INSERT INTO vaq_dream_rooms (id, code, status, created_at, updated_at, due_at, record) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    // A key missing from the record is stored as an empty string or 0.
    st.bind(1, room.value("id", ""))
        .bind(2, room.value("code", ""))
        .bind(3, room.value("status", ""))
        .bind(4, room.value("created_at", std::int64_t{0}))
        .bind(5, room.value("updated_at", std::int64_t{0}));
    bind_due(st, 6, due_at);
    st.bind(7, room.dump()).run();
}

void DreamStore::update_room(Connection& c, const Json& room, std::optional<std::int64_t> due_at)
{
    // Code and created_at keep their values from the insert; only status, update time, due time
    // and the record follow the change.
    auto st = c.prepare("UPDATE vaq_dream_rooms SET status = ?, updated_at = ?, due_at = ?, record = ? WHERE id = ?");
    st.bind(1, room.value("status", "")).bind(2, room.value("updated_at", std::int64_t{0}));
    bind_due(st, 3, due_at);
    st.bind(4, room.dump()).bind(5, room.value("id", "")).run();
    // No matching row means there was nothing to update. Throwing keeps the caller from committing
    // seats and events for a room that is not there.
    if (c.changes() != 1) throw StoreError("duel room " + room.value("id", "") + " vanished during a change");
}

std::vector<Json> DreamStore::open_rooms(Connection& c, std::int64_t offset, std::int64_t limit)
{
    // The id breaks ties between rooms created in the same second; without it, such rooms could
    // swap places between two pages.
    auto st = c.prepare(
        "SELECT record FROM vaq_dream_rooms WHERE status IN ('waiting', 'playing') "
        "ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?");
    st.bind(1, limit).bind(2, offset);
    std::vector<Json> rooms;
    // A damaged record is left out, so that one bad room does not take the whole lobby down.
    while (st.step())
        if (auto room = parsed(st.text(0)); room && room->is_object()) rooms.push_back(std::move(*room));
    return rooms;
}

std::int64_t DreamStore::open_room_count(Connection& c)
{
    // The status filter has to match the one in open_rooms, because answer works out the last page
    // from this count.
    auto st = c.prepare("SELECT COUNT(*) FROM vaq_dream_rooms WHERE status IN ('waiting', 'playing')");
    return st.step() ? st.int64(0) : 0;
}

std::vector<std::string> DreamStore::due_rooms(Connection& c, std::int64_t now, std::int64_t limit)
{
    auto st = c.prepare("SELECT id FROM vaq_dream_rooms WHERE due_at <= ? ORDER BY due_at, id LIMIT ?");
    st.bind(1, now).bind(2, limit);
    std::vector<std::string> ids;
    while (st.step()) ids.push_back(st.text(0));
    return ids;
}

void DreamStore::add_seat(Connection& c, const std::string& room_id, const std::string& user, const std::string& seat,
                          std::int64_t now)
{
    c.prepare("INSERT INTO vaq_dream_seats (room_id, user_id, seat, joined_at) VALUES (?, ?, ?, ?)")
        .bind(1, room_id)
        .bind(2, user)
        .bind(3, seat)
        .bind(4, now)
        .run();
}

void DreamStore::remove_seat(Connection& c, const std::string& room_id, const std::string& user)
{
    c.prepare("DELETE FROM vaq_dream_seats WHERE room_id = ? AND user_id = ?").bind(1, room_id).bind(2, user).run();
}

bool DreamStore::seated(Connection& c, const std::string& room_id, const std::string& user)
{
    auto st = c.prepare("SELECT 1 FROM vaq_dream_seats WHERE room_id = ? AND user_id = ?");
    st.bind(1, room_id).bind(2, user);
    bool found = st.step();
    st.reset();
    return found;
}

std::vector<Json> DreamStore::seated_rooms(Connection& c, const std::string& user, std::int64_t limit)
{
    // Finished rooms are included, since their seat rows remain; rooms the player left are not.
    auto st = c.prepare(
        "SELECT r.record FROM vaq_dream_seats s JOIN vaq_dream_rooms r ON r.id = s.room_id "
        "WHERE s.user_id = ? ORDER BY s.joined_at DESC, r.id DESC LIMIT ?");
    st.bind(1, user).bind(2, limit);
    std::vector<Json> rooms;
    while (st.step())
        if (auto room = parsed(st.text(0)); room && room->is_object()) rooms.push_back(std::move(*room));
    return rooms;
}

std::optional<std::string> DreamStore::active_room(Connection& c, const std::string& user)
{
    auto st = c.prepare("SELECT room_id FROM vaq_dream_active WHERE user_id = ?");
    st.bind(1, user);
    if (!st.step()) return std::nullopt;
    std::string id = st.text(0);
    st.reset();
    return id;
}

void DreamStore::set_active(Connection& c, const std::string& user, const std::string& room_id)
{
    c.prepare("INSERT INTO vaq_dream_active (user_id, room_id) VALUES (?, ?)").bind(1, user).bind(2, room_id).run();
}

void DreamStore::clear_active(Connection& c, const std::string& user, const std::string& room_id)
{
    // Matching the room as well means that clearing an old room cannot remove the row of a newer
    // one.
    c.prepare("DELETE FROM vaq_dream_active WHERE user_id = ? AND room_id = ?").bind(1, user).bind(2, room_id).run();
}

void DreamStore::add_event(Connection& c, const std::string& id, const std::string& room_id, std::int64_t now)
{
    c.prepare("INSERT INTO vaq_dream_events (id, room_id, created_at) VALUES (?, ?, ?)")
        .bind(1, id)
        .bind(2, room_id)
        .bind(3, now)
        .run();
}

std::optional<Json> DreamStore::event(Connection& c, const std::string& id)
{
    auto st = c.prepare("SELECT id, room_id FROM vaq_dream_events WHERE id = ?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return Json{{"id", st.text(0)}, {"room_id", st.text(1)}};
}

void DreamStore::forget_events_before(Connection& c, std::int64_t before)
{
    // Strictly earlier: an event created exactly at the limit is kept.
    c.prepare("DELETE FROM vaq_dream_events WHERE created_at < ?").bind(1, before).run();
}

std::vector<DeckRow> DreamStore::decks(Connection& c, const std::string& user)
{
    // Deleted slots are returned too, and the caller filters them.
    auto st = c.prepare(
        "SELECT slot, name, cards, revision, deleted FROM vaq_dream_decks WHERE user_id = ? ORDER BY slot");
    st.bind(1, user);
    std::vector<DeckRow> rows;
    while (st.step()) rows.push_back(deck_row(st));
    return rows;
}

std::optional<DeckRow> DreamStore::deck(Connection& c, const std::string& user, std::int64_t slot)
{
    // Locks the slot's row, so the revision deck_change compares cannot move before its own write.
    // A deleted row is returned as well, because its revision is still needed.
    auto st = c.prepare(
        "SELECT slot, name, cards, revision, deleted FROM vaq_dream_decks WHERE user_id = ? AND slot = ? FOR UPDATE");
    st.bind(1, user).bind(2, slot);
    if (!st.step()) return std::nullopt;
    DeckRow d = deck_row(st);
    st.reset();
    return d;
}

void DreamStore::put_deck(Connection& c, const std::string& user, const DeckRow& deck, std::int64_t now)
{
    // One statement serves both a first save and an overwrite, and it relies on a unique key over
    // user_id and slot. It does not compare revisions; deck_change must have done so beforehand. A
    // deletion also comes through here, as an update that sets the flag.
    c.prepare(
         "INSERT INTO vaq_dream_decks (user_id, slot, name, cards, revision, deleted, updated_at) "
         "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (user_id, slot) DO UPDATE SET name = excluded.name, "
         "cards = excluded.cards, revision = excluded.revision, deleted = excluded.deleted, "
         "updated_at = excluded.updated_at")
        .bind(1, user)
        .bind(2, deck.slot)
        .bind(3, deck.name)
        .bind(4, deck.cards.dump())
        .bind(5, deck.revision)
        .bind(6, std::int64_t{deck.deleted ? 1 : 0})
        .bind(7, now)
        .run();
}

}  // namespace vaq::server
