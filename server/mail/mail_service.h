#pragma once
// The rules of the mailbox (vaq_mailbox): list, read, claim and delete, each answered with the
// page after it. A claim pays the letter's reward bundle into the player record once; a letter
// is deleted only with nothing left to claim. No SQL here.
#include <cstdint>
#include <string>

#include "model/card_index.h"
#include "server/core/clock.h"
#include "server/game/change_pipeline.h"
#include "server/rpc/gateway.h"
#include "server/store/database.h"

namespace vaq::server {

struct MailRequest {
    std::string action = "list";
    std::int64_t id = 0;  // 0: none
    std::int64_t page = 0;
};

class MailService {
public:
    static constexpr int PAGE = 20;

    MailService(Database& db, const Clock& clock, ChangePipeline& pipeline)
        : db_(db), clock_(clock), pipeline_(pipeline) {}

    RoutineReply mailbox(const std::string& user_id, const MailRequest& request);

    // Operator commands: a letter to one player or to every account there is; the error text or
    // "". With `catalog`, every card of the rewards must be one of it.
    static std::string send(Database& db, const std::string& user_id, const std::string& title, const std::string& body,
                            const Json& rewards, const model::CardIndex* catalog, std::int64_t now);
    static std::string send_to_all(Database& db, const std::string& title, const std::string& body, const Json& rewards,
                                   const model::CardIndex* catalog, std::int64_t now, std::int64_t& sent);

private:
    Database& db_;
    const Clock& clock_;
    ChangePipeline& pipeline_;
};

// {rows, unread, pending, has_more} of one page.
Json mailbox_page(Connection& c, const std::string& user_id, std::int64_t page);

}  // namespace vaq::server
