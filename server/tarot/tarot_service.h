#pragma once
// The rules of the daily tarot: the overview of a player's readings, the day's draw and the
// request to interpret a reading. No SQL here (tarot_store.cpp) and no HTTP (tarot_routes.cpp).
#include <cstdint>
#include <string>

#include "server/core/clock.h"
#include "server/game/game_service.h"
#include "server/rpc/gateway.h"
#include "server/store/database.h"
#include "server/tarot/tarot_queue.h"
#include "server/tarot/tarot_settings.h"
#include "server/tarot/tarot_store.h"

namespace vaq::server::tarot {

inline constexpr std::size_t QUESTION_MAX_CHARACTERS = 300;
inline constexpr int HISTORY_SIZE = 7;

class TarotService {
public:
    TarotService(Database& db, const Clock& clock, GameService& game, const TarotSettings& settings, TarotQueue& queue);

    // {day, today, history, settings {max_attempts}, server_time}.
    RoutineReply overview(const std::string& user_id);
    // The day's reading for the question (white space at both ends removed); a request id seen
    // before answers the overview again, with the reading it drew.
    RoutineReply draw(const std::string& user_id, const std::string& question, const std::string& request_id);
    // Queues an attempt at the reading's interpretation and answers at once.
    RoutineReply interpret(const std::string& user_id, const std::string& reading_id);

    // A stored reading as the client reads it.
    static Json reading_record(const ReadingRow& row);
    // The calendar date of a UTC+8 day number, "2026-01-01".
    static std::string day_text(std::int64_t day);

private:
    Json overview_record(Connection& c, const std::string& user_id, std::int64_t now) const;

    Database& db_;
    const Clock& clock_;
    GameService& game_;
    const TarotSettings& settings_;
    TarotQueue& queue_;
};

}  // namespace vaq::server::tarot
