#pragma once
// SQL of the tarot readings and their interpretation queue; nothing else.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace vaq::server::tarot {

struct ReadingRow {
    std::string id;
    std::string user_id;
    std::int64_t day = 0;
    std::string question;
    std::string spread;  // JSON text
    std::string status;  // pending | reading | ready | failed
    std::int64_t attempts = 0;
    std::int64_t retry_after = 0;
    std::string error_code;
    std::optional<std::string> interpretation;  // JSON text once ready
    std::int64_t created_at = 0;
};

// A reading a worker claimed: what its provider is given, and the claim its outcome must match.
struct ClaimedJob {
    std::string id;
    std::string question;
    std::string spread;
    std::string claim_token;
};

class TarotStore {
public:
    static std::optional<ReadingRow> of_day(Connection& c, const std::string& user_id, std::int64_t day);
    // The player's latest readings before `day`, newest first.
    static std::vector<ReadingRow> before_day(Connection& c, const std::string& user_id, std::int64_t day, int limit);
    static std::optional<ReadingRow> find(Connection& c, const std::string& id);
    // False when the player already has a reading of that day.
    static bool insert(Connection& c, const ReadingRow& row);

    // Queues an attempt when the reading may take one now: pending or failed, attempts left,
    // `retry_after` passed. False otherwise (nothing changed).
    static bool take_attempt(Connection& c, const std::string& id, const std::string& user_id, int max_attempts,
                             std::int64_t now);
    // Readings queued or being written.
    static std::int64_t waiting(Connection& c);

    // Up to `limit` queued readings nobody has claimed, oldest first, each claimed with a token of
    // its own and a lease until `lease_until`. Rows another process is claiming are skipped.
    static std::vector<ClaimedJob> claim(Connection& c, int limit, std::int64_t lease_until, std::int64_t now);
    static void renew(Connection& c, const std::string& claim_token, std::int64_t lease_until);
    // The claimed reading gets its outcome; false when the claim no longer holds.
    static bool finish_ready(Connection& c, const std::string& id, const std::string& claim_token,
                             const std::string& interpretation, std::int64_t now);
    static bool finish_failed(Connection& c, const std::string& id, const std::string& claim_token,
                              const std::string& error_code, std::int64_t retry_after, std::int64_t now);
    // An attempt that could not finish: "interrupted", its attempt given back, retryable at once.
    static bool interrupt(Connection& c, const std::string& id, const std::string& claim_token, std::int64_t now);
    // Back to the queue, unstarted.
    static void release(Connection& c, const std::string& id, const std::string& claim_token);
    // Claims whose lease ran out (their process stopped renewing) become "interrupted"; so do
    // queued readings when no process can write them. The number of readings changed.
    static std::int64_t interrupt_expired(Connection& c, std::int64_t now);
    static std::int64_t interrupt_queued(Connection& c, std::int64_t now);
};

}  // namespace vaq::server::tarot
