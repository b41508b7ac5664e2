#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "server/http/router.h"
#include "server/http/websocket.h"

namespace vaq::server {

struct HttpServerOptions {
    std::string address = "127.0.0.1";
    unsigned short port = 54321;  // 0: an ephemeral port
    int threads = 4;
    std::size_t max_body_bytes = 4 * 1024 * 1024;
    int request_timeout_ms = 30000;  // the whole request, header and body (slow clients are cut off)
    std::size_t ws_queue_limit = 256;
    std::size_t ws_message_bytes = 64 * 1024;
};

// HTTP/1.1 and websocket listener on a small thread pool. Beast stays inside the source file.
class HttpServer {
public:
    HttpServer(HttpServerOptions options, const Router& router, WsEndpoint* websocket);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::string start();  // empty on success
    unsigned short port() const;
    // Stops accepting, closes websockets, lets running requests finish, joins the threads.
    void stop();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

// Splits "host:port"; false when the form is wrong.
bool split_listen_address(const std::string& text, std::string& host, unsigned short& port);

}  // namespace vaq::server
