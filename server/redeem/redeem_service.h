#pragma once
// The rules of gift codes (vaq_redeem): every answer is 200 {error, rewards, already} with the
// game record; a refusal is the `error` text. A code pays once per account; redeemed again by
// the same account it answers `already` with its rewards and pays nothing. No SQL here.
#include <cstdint>
#include <optional>
#include <string>

#include "model/card_index.h"
#include "server/game/change_pipeline.h"
#include "server/rpc/gateway.h"

namespace vaq::server {

class RedeemService {
public:
    explicit RedeemService(ChangePipeline& pipeline) : pipeline_(pipeline) {}

    RoutineReply redeem(const std::string& user_id, const std::string& typed_code);

    // A typed code as stored (trimmed, ASCII upper case); empty when it cannot be one.
    static std::string normalized(const std::string& typed);
    // The operator's command: a new code. Empty on success, else the reason.
    static std::string create(Database& db, const std::string& code, const Json& rewards, std::int64_t uses,
                              std::optional<std::int64_t> expires_at, const model::CardIndex* catalog,
                              std::int64_t now);

private:
    ChangePipeline& pipeline_;
};

}  // namespace vaq::server
