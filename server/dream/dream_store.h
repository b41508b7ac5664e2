#pragma once
// SQL of the duel: rooms, seats, each player's one unfinished room, room events and saved decks.
// Nothing else; the rules live in dream_service.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/core/json.h"
#include "server/store/database.h"

namespace vaq::server {

struct DeckRow {
    std::int64_t slot = 0;
    std::string name;
    Json cards = Json::array();
    std::int64_t revision = 0;
    bool deleted = false;
};

class DreamStore {
public:
    // The room record; `lock`: the row is held until the transaction ends (PostgreSQL), and
    // `skip_locked` passes over a row another transaction holds (the sweep).
    enum class Lock { none, hold, skip_locked };
    static std::optional<Json> room(Connection& c, const std::string& id, Lock lock = Lock::none);
    static std::optional<std::string> room_id_by_code(Connection& c, const std::string& code);
    static void insert_room(Connection& c, const Json& room, std::optional<std::int64_t> due_at);
    static void update_room(Connection& c, const Json& room, std::optional<std::int64_t> due_at);

    // Unfinished rooms, newest first: `limit` rows from `offset`, and how many there are.
    static std::vector<Json> open_rooms(Connection& c, std::int64_t offset, std::int64_t limit);
    static std::int64_t open_room_count(Connection& c);
    // Ids of rooms whose timed work has come, oldest first.
    static std::vector<std::string> due_rooms(Connection& c, std::int64_t now, std::int64_t limit);

    static void add_seat(Connection& c, const std::string& room_id, const std::string& user, const std::string& seat,
                         std::int64_t now);
    static void remove_seat(Connection& c, const std::string& room_id, const std::string& user);
    static bool seated(Connection& c, const std::string& room_id, const std::string& user);
    // The rooms `user` sits in, latest joined first.
    static std::vector<Json> seated_rooms(Connection& c, const std::string& user, std::int64_t limit);

    static std::optional<std::string> active_room(Connection& c, const std::string& user);
    // StoreDuplicate when the player already has one.
    static void set_active(Connection& c, const std::string& user, const std::string& room_id);
    static void clear_active(Connection& c, const std::string& user, const std::string& room_id);

    static void add_event(Connection& c, const std::string& id, const std::string& room_id, std::int64_t now);
    static std::optional<Json> event(Connection& c, const std::string& id);
    static void forget_events_before(Connection& c, std::int64_t before);

    static std::vector<DeckRow> decks(Connection& c, const std::string& user);
    static std::optional<DeckRow> deck(Connection& c, const std::string& user, std::int64_t slot);
    static void put_deck(Connection& c, const std::string& user, const DeckRow& deck, std::int64_t now);
};

}  // namespace vaq::server
