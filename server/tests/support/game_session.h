#pragma once
#include <optional>
#include <string>

#include "server/tests/support/test_server.h"

namespace vaq::server::testing {

// One signed-in player speaking vaq_game: keeps the last record and its revision.
class GameSession {
public:
    explicit GameSession(TestServer& server);

    HttpResult sync();
    // A new access token, e.g. after the fake clock moved past the old one's expiry.
    void sign_in_again(TestServer& server);
    // A change with a fresh request id and the last record's revision and content.
    HttpResult act(const std::string& action, const Json& args = Json::object());
    HttpResult act_raw(const std::string& action, const Json& args, const std::string& request_id,
                       std::optional<std::int64_t> expected, const std::string& content) const;
    // A P0001 refusal; with a non-empty message, exactly that one.
    void expect_refusal(const HttpResult& r, const std::string& message) const;
    std::string content_version() const { return record.value("content_version", ""); }

    TestServer::Account account;
    HttpClient http;
    Json record;

private:
    void take(const HttpResult& r);
};

}  // namespace vaq::server::testing
