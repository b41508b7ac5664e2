#pragma once
// SQL of the mailbox; nothing else.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace vaq::server {

struct MailRow {
    std::int64_t id = 0;
    std::string user_id, title, body, rewards;  // rewards: a reward bundle's JSON
    std::int64_t created_at = 0;
    std::optional<std::int64_t> read_at, claimed_at;
};

struct MailCounts {
    std::int64_t unread = 0;
    std::int64_t pending = 0;  // attachments not claimed yet
};

class MailStore {
public:
    // Newest first: `limit` rows from `offset`.
    static std::vector<MailRow> page(Connection& c, const std::string& user_id, std::int64_t offset, int limit);
    static MailCounts counts(Connection& c, const std::string& user_id);
    // The player's own letter; `lock`: FOR UPDATE, inside a write transaction.
    static std::optional<MailRow> load(Connection& c, const std::string& user_id, std::int64_t id, bool lock);
    static void mark_read(Connection& c, std::int64_t id, std::int64_t now);
    static bool mark_claimed(Connection& c, std::int64_t id, std::int64_t now);
    static void remove(Connection& c, std::int64_t id);
    static void insert(Connection& c, const std::string& user_id, const std::string& title, const std::string& body,
                       const std::string& rewards, std::int64_t now);
    // One letter for every account there is; the number written.
    static std::int64_t insert_for_all(Connection& c, const std::string& title, const std::string& body,
                                       const std::string& rewards, std::int64_t now);
};

}  // namespace vaq::server
