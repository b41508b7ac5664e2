#pragma once
#include <memory>
#include <map>
#include <string>

#include "server/auth/auth_service.h"
#include "server/http/websocket.h"
#include "server/realtime/realtime_hub.h"

namespace vaq::server {

// What one socket may hold.
struct ChannelLimits {
    std::size_t topics = 16;        // joined at once
    std::size_t topic_bytes = 256;  // a topic's length
};

// The Phoenix channel protocol (JSON v1) of one socket: joins, heartbeats, leaves.
class PhoenixSocket : public WsHandler {
public:
    PhoenixSocket(std::shared_ptr<WsConnection> conn, RealtimeHub& hub, AuthService& auth, ChannelLimits limits = {});
    ~PhoenixSocket() override;
    void on_message(const std::string& text) override;
    void on_close() override;

private:
    void handle(const std::string& text);
    void join(const std::string& topic, const Json& payload, const Json& ref);
    void leave(const std::string& topic, const Json& ref);
    void refuse(const std::string& topic, const Json& ref, const std::string& reason);
    void send(const std::string& topic, const std::string& event, Json payload, const Json& ref);

    std::shared_ptr<WsConnection> conn_;
    RealtimeHub& hub_;
    AuthService& auth_;
    ChannelLimits limits_;
    void close_expired();

    std::map<std::string, std::int64_t> joined_;  // topic → expiry of the token it joined with
};

// Accepts /realtime/v1/websocket upgrades that carry the publishable key.
class RealtimeEndpoint : public WsEndpoint {
public:
    RealtimeEndpoint(RealtimeHub& hub, AuthService& auth, const Settings& settings)
        : hub_(hub), auth_(auth), settings_(settings)
    {
    }
    bool accepts(const HttpRequest& request) const override;
    std::unique_ptr<WsHandler> open(const HttpRequest& request, std::shared_ptr<WsConnection> conn) override;

private:
    RealtimeHub& hub_;
    AuthService& auth_;
    const Settings& settings_;
};

}  // namespace vaq::server
