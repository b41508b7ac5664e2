#pragma once
#include <memory>
#include <optional>
#include <string>

#include "server/core/json.h"

namespace vaq::server::testing {

// A blocking websocket client for the realtime tests.
class WsClient {
public:
    WsClient();
    ~WsClient();
    // False when the upgrade is refused or the connection fails; from `from` (a loopback address)
    // when given.
    bool connect(unsigned short port, const std::string& target, const std::string& from = {});
    void send(const Json& message);
    void send_text(const std::string& text);
    // The next message within the time limit; nothing on time-out or close.
    std::optional<Json> read(int timeout_ms = 3000);
    // The next message of that event (others are skipped).
    std::optional<Json> read_event(const std::string& event, int timeout_ms = 3000);
    bool closed() const { return closed_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool closed_ = false;
};

// A phx_join as the game client sends it: one postgres_changes entry, the filter only when given.
Json phoenix_join(const std::string& topic, const std::string& table, const std::string& filter,
                  const std::string& token, int ref = 1);

}  // namespace vaq::server::testing
