#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "server/http/router.h"
#include "server/http/websocket.h"

namespace vaq::server {

struct HttpServerOptions {
    std::string address = "127.0.0.1";
    unsigned short port = 54321;  // 0: an ephemeral port
    int threads = 4;
    std::size_t max_body_bytes = 4 * 1024 * 1024;
    int request_timeout_ms = 30000;  // the whole request, header and body (slow clients are cut off)
    std::size_t ws_queue_limit = 256;            // messages waiting on one socket
    std::size_t ws_queue_bytes = 1024 * 1024;    // and their bytes
    int ws_write_timeout_ms = 10000;             // one message, or the closing handshake
    std::size_t ws_message_bytes = 64 * 1024;
    std::size_t max_connections = 4096;          // lowered to fit the descriptor limit
    std::size_t max_connections_per_address = 256;
    std::vector<std::string> unlimited_addresses;  // peers only the total counts (a load balancer)
};

// HTTP/1.1 and websocket on a small thread pool: a listener, HTTP sessions and websocket
// sessions (server/http/*_session.cpp); Beast stays behind the transport's private header.
class HttpServer {
public:
    HttpServer(HttpServerOptions options, const Router& router, WsEndpoint* websocket);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::string start();  // empty on success
    unsigned short port() const;
    // Connections open now (HTTP and websocket).
    std::size_t open_connections() const;
    // Stops accepting, closes websockets, lets running requests finish, joins the threads.
    void stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Splits "host:port"; false when the form is wrong.
bool split_listen_address(const std::string& text, std::string& host, unsigned short& port);

}  // namespace vaq::server
