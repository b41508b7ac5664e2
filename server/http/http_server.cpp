#include "server/http/http_server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "server/http/beast_transport.h"

namespace vaq::server {

using namespace transport;

struct HttpServer::Impl {
    std::shared_ptr<Shared> shared;
    std::shared_ptr<Listener> listener;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    bool stopped = false;
};

namespace {
ConnectionCaps caps_of(const HttpServerOptions& o)
{
    ConnectionCaps caps;
    caps.total = connections_within_descriptor_limit(o.max_connections);
    caps.per_address = o.max_connections_per_address;
    caps.unlimited_addresses = o.unlimited_addresses;
    if (caps.total < o.max_connections)
        std::fprintf(stderr, "vaq-server: connections capped at %zu by the descriptor limit\n", caps.total);
    return caps;
}
}  // namespace

HttpServer::HttpServer(HttpServerOptions options, const Router& router, WsEndpoint* websocket) : impl_(new Impl)
{
    ConnectionCaps caps = caps_of(options);
    impl_->shared = std::make_shared<Shared>(std::move(options), router, websocket, std::move(caps));
    impl_->listener = std::make_shared<Listener>(impl_->shared);
}

HttpServer::~HttpServer() { stop(); }

std::string HttpServer::start()
{
    const HttpServerOptions& o = impl_->shared->options;
    beast::error_code ec;
    auto address = asio::ip::make_address(o.address, ec);
    if (ec) return "invalid listen address " + o.address;
    if (auto e = impl_->listener->open(tcp::endpoint(address, o.port)); !e.empty())
        return "cannot listen on " + o.address + ":" + std::to_string(o.port) + ": " + e;
    for (auto& context : impl_->shared->contexts) impl_->work.push_back(asio::make_work_guard(*context));
    impl_->listener->run();
    for (auto& context : impl_->shared->contexts)
        impl_->threads.emplace_back([shared = impl_->shared, ioc = context.get()] { ioc->run(); });
    return {};
}

unsigned short HttpServer::port() const { return impl_->listener->port(); }

std::size_t HttpServer::open_connections() const { return impl_->shared->connections.open(); }

void HttpServer::stop()
{
    if (impl_->stopped) return;
    impl_->stopped = true;
    Shared& shared = *impl_->shared;
    shared.stopping = true;
    if (impl_->threads.empty()) return;  // never started: nothing runs, nothing to wait for
    impl_->listener->close();
    for (auto& session : shared.connections.sessions()) session->stop_gracefully();
    impl_->work.clear();
    // Running requests finish; anything still open after the grace period is dropped.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto all_stopped = [&] {
        return std::all_of(shared.contexts.begin(), shared.contexts.end(), [](const auto& c) { return c->stopped(); });
    };
    while (!all_stopped() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (auto& context : shared.contexts) context->stop();
    for (auto& t : impl_->threads)
        if (t.joinable()) t.join();
    impl_->threads.clear();
}

bool split_listen_address(const std::string& text, std::string& host, unsigned short& port)
{
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    std::string p = text.substr(colon + 1);
    if (p.size() > 5) return false;
    unsigned value = 0;
    for (char c : p) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    port = static_cast<unsigned short>(value);
    return true;
}

}  // namespace vaq::server
