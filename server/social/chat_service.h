#pragma once
// The rules of the one-to-one chat (vaq_chat): view, read, send and inbox. A chat belongs to two
// accepted friends; a send is stored once per request id and announced to the recipient's
// socket after the commit. No SQL here.
#include <cstdint>
#include <string>

#include "server/core/clock.h"
#include "server/core/json.h"
#include "server/realtime/change_bus.h"
#include "server/rpc/gateway.h"
#include "server/store/database.h"

namespace vaq::server {

struct ChatRequest {
    std::string action = "view";
    std::string code;
    std::int64_t before = 0;
    std::int64_t seen = 0;
    std::string body;
    std::string request_id;
};

class ChatService {
public:
    static constexpr int PAGE = 100;
    static constexpr std::size_t BODY_MAX = 500;

    ChatService(Database& db, const Clock& clock, ChangeBus& bus) : db_(db), clock_(clock), bus_(bus) {}

    RoutineReply chat(const std::string& user_id, const ChatRequest& request);

    // A message body as stored, or the refusal for one that may not be sent.
    static std::optional<Refusal> checked_body(const std::string& typed, std::string& body);

private:
    Json reply(Connection& c, const std::string& user_id, const std::string& peer, const std::string& code,
               std::int64_t before);
    RoutineReply send(const std::string& user_id, const std::string& peer, const ChatRequest& request);

    Database& db_;
    const Clock& clock_;
    ChangeBus& bus_;
};

}  // namespace vaq::server
