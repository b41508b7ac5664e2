#pragma once
// SQL of the live tie-in: the room, binding codes, bindings, per-stream progress and rewards.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace vaq::server {

struct LiveRoom {
    bool enabled = false, gift_enabled = false, healthy = false;
    std::string live_state = "unknown";  // "live", "offline" or anything else: being confirmed
    std::int64_t stream = 0;
    std::optional<std::int64_t> offline_since;
};

struct LiveCode {
    std::string code;
    std::int64_t expires_at = 0;
    std::string candidate_account, candidate_name;  // empty until an account sent the code
};

struct LiveBinding {
    std::string user_id, account, nickname;
};

struct LiveProgress {
    std::int64_t stream = 0, stage = 0, gift_total = 0;
    std::optional<std::int64_t> next_at;
};

struct LiveReward {
    std::string id, source;
    std::int64_t quantity = 0, created_at = 0;
    std::optional<std::int64_t> claimed_at;
};

class LiveStore {
public:
    // `lock`: FOR UPDATE inside a write transaction (the room row is made on first use there).
    static LiveRoom room(Connection& c, bool lock = false);
    static void put_room(Connection& c, const LiveRoom& room, std::int64_t now);

    static std::optional<LiveCode> code_of(Connection& c, const std::string& user_id);
    // The player whose pending code this is, locked.
    static std::optional<std::string> user_of_code(Connection& c, const std::string& code);
    static bool put_code(Connection& c, const std::string& user_id, const LiveCode& code);
    static void drop_code(Connection& c, const std::string& user_id);

    static std::optional<LiveBinding> binding_of_user(Connection& c, const std::string& user_id);
    static std::optional<LiveBinding> binding_of_account(Connection& c, const std::string& account);
    static void put_binding(Connection& c, const LiveBinding& b, std::int64_t now);
    static void drop_binding(Connection& c, const std::string& user_id);

    static LiveProgress progress(Connection& c, const std::string& user_id, bool lock = false);
    static void put_progress(Connection& c, const std::string& user_id, const LiveProgress& p);

    static void add_reward(Connection& c, const std::string& user_id, const std::string& source,
                           std::int64_t quantity, std::int64_t now);
    static std::int64_t pending(Connection& c, const std::string& user_id);
    // Marks every unclaimed reward claimed; the quantity they held.
    static std::int64_t claim_all(Connection& c, const std::string& user_id, std::int64_t now);
    static std::vector<LiveReward> history(Connection& c, const std::string& user_id, std::int64_t limit);
};

}  // namespace vaq::server
