#pragma once
#include <memory>
#include <string>

#include "server/http/http_message.h"

namespace vaq::server {

// One open websocket as the layers above see it. Thread-safe; sends are queued.
class WsConnection {
public:
    virtual ~WsConnection() = default;
    // Queues one text message; false (and the socket is closed) when the queue is full.
    virtual bool send(std::string text) = 0;
    virtual void close() = 0;
};

// The protocol side of one socket; called on the socket's own strand.
class WsHandler {
public:
    virtual ~WsHandler() = default;
    virtual void on_message(const std::string& text) = 0;
    virtual void on_close() = 0;
};

// Decides whether an upgrade request is accepted; returns the handler or nothing (refused: 401).
class WsEndpoint {
public:
    virtual ~WsEndpoint() = default;
    virtual bool accepts(const HttpRequest& request) const = 0;
    virtual std::unique_ptr<WsHandler> open(const HttpRequest& request, std::shared_ptr<WsConnection> conn) = 0;
};

}  // namespace vaq::server
