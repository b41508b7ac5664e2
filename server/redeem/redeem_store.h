#pragma once
// SQL of gift codes and their redemptions; nothing else.
#include <cstdint>
#include <optional>
#include <string>

#include "server/store/database.h"

namespace vaq::server {

struct GiftCodeRow {
    std::string code, rewards;
    std::int64_t uses = 0, used = 0;
    std::optional<std::int64_t> expires_at;
};

class RedeemStore {
public:
    // `lock`: FOR UPDATE, inside a write transaction.
    static std::optional<GiftCodeRow> load(Connection& c, const std::string& code, bool lock);
    // False when the code exists already.
    static bool insert(Connection& c, const GiftCodeRow& row, std::int64_t now);
    static bool redeemed(Connection& c, const std::string& code, const std::string& user_id);
    static void redeem(Connection& c, const std::string& code, const std::string& user_id, std::int64_t now);
};

}  // namespace vaq::server
