#pragma once
// Private to the transport (listener.cpp, http_session.cpp, websocket_session.cpp, http_server.cpp):
// Beast and asio stay behind this header, and nothing outside server/http/ includes it.
#include <utility>  // Boost 1.74's asio needs std::exchange declared before its headers under C++20

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "server/http/connection_registry.h"
#include "server/http/http_server.h"

namespace vaq::server::transport {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// What the listener and every session of one server share.
struct Shared {
    Shared(HttpServerOptions o, const Router& r, WsEndpoint* w, ConnectionCaps caps)
        : options(std::move(o)), router(r), ws_endpoint(w), connections(std::move(caps))
    {
        for (int i = 0; i < std::max(1, options.threads); ++i) contexts.push_back(std::make_unique<asio::io_context>(1));
    }

    // The context of the next connection, in turn. A connection stays on its context's thread:
    // handing each of its steps to whichever thread of one shared context was free cost a
    // wake-up of another thread per step, which made one client slower on seven threads than
    // on one.
    asio::io_context& next_context()
    {
        return *contexts[next.fetch_add(1, std::memory_order_relaxed) % contexts.size()];
    }

    HttpServerOptions options;
    const Router& router;
    WsEndpoint* ws_endpoint;
    // One per thread; the listener runs on the first.
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::atomic<std::size_t> next{0};
    ConnectionRegistry connections;
    std::atomic<bool> stopping{false};
    std::atomic<int> refusals_in_flight{0};
};

// Accepts connections within the caps and hands each to an HTTP session.
class Listener : public std::enable_shared_from_this<Listener> {
public:
    explicit Listener(std::shared_ptr<Shared> shared);
    std::string open(const tcp::endpoint& endpoint);  // empty on success
    void run();
    void close();
    unsigned short port() const { return port_; }

private:
    void accept();
    void on_accept(beast::error_code ec, tcp::socket socket);
    void retry_later();

    std::shared_ptr<Shared> shared_;
    tcp::acceptor acceptor_;
    asio::steady_timer retry_;
    int backoff_ms_ = 0;
    unsigned short port_ = 0;
};

// Serves HTTP/1.1 on one admitted connection; an upgrade continues as a websocket session.
void start_http_session(std::shared_ptr<Shared> shared, tcp::socket socket, ConnectionRegistry::Slot slot,
                        std::string remote_address);

// Continues an accepted upgrade request as a websocket session.
void start_websocket_session(std::shared_ptr<Shared> shared, tcp::socket socket, ConnectionRegistry::Slot slot,
                             http::request<http::string_body> upgrade, HttpRequest request);

// A connection over a cap: answered with a 503 and closed at once.
void refuse_connection(const std::shared_ptr<Shared>& shared, tcp::socket socket);

}  // namespace vaq::server::transport
