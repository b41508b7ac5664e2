#include <utility>  // Boost 1.74's asio needs std::exchange declared before its headers under C++20

#include "server/http/http_server.h"

#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace vaq::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

const char* kInternalError = R"({"code":"500","message":"internal server error"})";

HttpRequest to_request(const http::request<http::string_body>& req, const std::string& remote)
{
    HttpRequest r;
    r.method = std::string(req.method_string());
    r.target = std::string(req.target());
    std::size_t q = r.target.find('?');
    r.path = r.target.substr(0, q);
    if (q != std::string::npos) r.query = r.target.substr(q + 1);
    for (const auto& field : req) {
        std::string name(field.name_string());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        r.headers[name] = std::string(field.value());
    }
    r.body = req.body();
    r.remote_address = remote;
    return r;
}

}  // namespace

class Session;
class WsSession;

struct HttpServer::Impl : std::enable_shared_from_this<HttpServer::Impl> {
    HttpServerOptions options;
    const Router& router;
    WsEndpoint* ws_endpoint;
    asio::io_context ioc;
    tcp::acceptor acceptor;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    std::atomic<bool> stopping{false};
    std::atomic<bool> stopped{false};
    unsigned short bound_port = 0;

    std::mutex sessions_mutex;
    std::set<std::weak_ptr<Session>, std::owner_less<std::weak_ptr<Session>>> sessions;
    std::set<std::weak_ptr<WsSession>, std::owner_less<std::weak_ptr<WsSession>>> ws_sessions;

    Impl(HttpServerOptions o, const Router& r, WsEndpoint* w)
        : options(std::move(o)), router(r), ws_endpoint(w), ioc(options.threads), acceptor(asio::make_strand(ioc))
    {
    }

    void do_accept();
    void shutdown_sessions();
};

class WsSession : public WsConnection, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(std::shared_ptr<HttpServer::Impl> server, tcp::socket&& socket)
        : server_(std::move(server)), ws_(std::move(socket))
    {
    }

    void run(http::request<http::string_body> req, const HttpRequest& plain)
    {
        auto self = shared_from_this();
        websocket::stream_base::timeout t = websocket::stream_base::timeout::suggested(beast::role_type::server);
        t.idle_timeout = std::chrono::seconds(120);
        ws_.set_option(t);
        ws_.read_message_max(server_->options.ws_message_bytes);
        ws_.async_accept(req, [self, plain](beast::error_code ec) {
            if (ec) return;
            self->handler_ = self->server_->ws_endpoint->open(plain, self);
            if (!self->handler_) {
                self->do_close();
                return;
            }
            self->do_read();
        });
    }

    bool send(std::string text) override
    {
        auto self = shared_from_this();
        std::lock_guard lock(queue_mutex_);
        if (closing_) return false;
        if (queue_.size() >= server_->options.ws_queue_limit) {
            // A client that doesn't drain its socket is closed rather than buffered without bound.
            closing_ = true;
            asio::post(ws_.get_executor(), [self] { self->do_close(); });
            return false;
        }
        queue_.push_back(std::move(text));
        if (!writing_) {
            writing_ = true;
            asio::post(ws_.get_executor(), [self] { self->do_write(); });
        }
        return true;
    }

    void close() override
    {
        auto self = shared_from_this();
        {
            std::lock_guard lock(queue_mutex_);
            closing_ = true;
        }
        asio::post(ws_.get_executor(), [self] { self->do_close(); });
    }

private:
    void do_read()
    {
        auto self = shared_from_this();
        ws_.async_read(buffer_, [self](beast::error_code ec, std::size_t) {
            if (ec) {
                self->finish();
                return;
            }
            std::string text = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            try {
                if (self->handler_) self->handler_->on_message(text);
            } catch (const std::exception& e) {
                // Whatever a peer sends ends at most its own socket.
                std::fprintf(stderr, "vaq-server: websocket message failed: %s\n", e.what());
                return self->finish();
            } catch (...) {
                return self->finish();
            }
            self->do_read();
        });
    }

    void do_write()
    {
        if (close_pending_) return do_close();
        std::string next;
        {
            std::lock_guard lock(queue_mutex_);
            if (queue_.empty()) {
                writing_ = false;
                return;
            }
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        current_ = std::move(next);
        auto self = shared_from_this();
        ws_.text(true);
        write_in_flight_ = true;
        ws_.async_write(asio::buffer(current_), [self](beast::error_code ec, std::size_t) {
            self->write_in_flight_ = false;
            if (ec) {
                self->finish();
                return;
            }
            self->do_write();
        });
    }

    // Beast allows one write at a time and a close frame is a write: a close asked for while a
    // message is on its way waits for it.
    void do_close()
    {
        if (close_sent_) return;
        if (write_in_flight_) {
            close_pending_ = true;
            return;
        }
        close_sent_ = true;
        auto self = shared_from_this();
        if (!ws_.is_open()) {
            finish();
            return;
        }
        ws_.async_close(websocket::close_code::normal, [self](beast::error_code) {
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().close(ignored);
        });
    }

    void finish()
    {
        if (finished_) return;
        finished_ = true;
        {
            std::lock_guard lock(queue_mutex_);
            closing_ = true;
            queue_.clear();
        }
        if (handler_) handler_->on_close();
        handler_.reset();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    std::shared_ptr<HttpServer::Impl> server_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::unique_ptr<WsHandler> handler_;
    std::mutex queue_mutex_;
    std::deque<std::string> queue_;
    std::string current_;
    bool writing_ = false;
    bool closing_ = false;
    bool close_sent_ = false;
    bool close_pending_ = false;
    bool write_in_flight_ = false;
    bool finished_ = false;
};

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(std::shared_ptr<HttpServer::Impl> server, tcp::socket&& socket)
        : server_(std::move(server)), stream_(std::move(socket))
    {
        beast::error_code ec;
        auto ep = stream_.socket().remote_endpoint(ec);
        if (!ec) remote_ = ep.address().to_string();
        // Beast reads at most the buffer's free capacity at a time: a small buffer would take a
        // large body in thousands of tiny reads, each a trip through the thread pool.
        buffer_.reserve(32 * 1024);
    }

    void run()
    {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->do_read(); });
    }

    // Called on stop: an idle connection is closed now, a busy one after its reply.
    void stop_when_idle()
    {
        asio::post(stream_.get_executor(), [self = shared_from_this()] {
            if (!self->busy_) self->stream_.socket().close();
        });
    }

private:
    void do_read()
    {
        if (server_->stopping) return do_close();
        parser_.emplace();
        parser_->header_limit(16 * 1024);
        parser_->body_limit(server_->options.max_body_bytes);
        stream_.expires_after(std::chrono::milliseconds(server_->options.request_timeout_ms));
        busy_ = false;
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_header(ec); });
    }

    void on_header(beast::error_code ec)
    {
        if (ec) return on_read(ec);
        auto& req = parser_->get();
        if (websocket::is_upgrade(req)) return on_read(ec);
        if (beast::iequals(req[http::field::expect], "100-continue")) {
            // Answered at once, or clients wait a second before sending a large body.
            static const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
            asio::async_write(stream_, asio::buffer(interim), [self = shared_from_this()](beast::error_code e, std::size_t) {
                if (e) return self->do_close();
                self->read_body();
            });
            return;
        }
        read_body();
    }

    void read_body()
    {
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_read(ec); });
    }

    void on_read(beast::error_code ec)
    {
        busy_ = true;
        if (ec == http::error::body_limit) {
            return reply(HttpResponse::json(413, R"({"code":"413","message":"request body too large"})"), false);
        }
        if (ec == http::error::header_limit)
            return reply(HttpResponse::json(431, R"({"code":"431","message":"request header too large"})"), false);
        // A peer that went away or stalled gets no answer; one that spoke something else than
        // HTTP is told so before the connection closes.
        if (ec && ec.category() == beast::error_code(http::error::end_of_stream).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            return reply(HttpResponse::json(400, R"({"code":"400","message":"malformed request"})"), false);
        if (ec) return do_close();
        auto req = parser_->release();
        HttpRequest plain = to_request(req, remote_);
        if (websocket::is_upgrade(req)) {
            if (!server_->ws_endpoint || !server_->ws_endpoint->accepts(plain))
                return reply(HttpResponse::json(401, R"({"code":"401","message":"websocket refused"})"), false);
            stream_.expires_never();
            auto ws = std::make_shared<WsSession>(server_, stream_.release_socket());
            {
                std::lock_guard lock(server_->sessions_mutex);
                server_->ws_sessions.insert(ws);
            }
            ws->run(std::move(req), plain);
            return;
        }
        HttpResponse res;
        try {
            res = server_->router.handle(plain);
        } catch (...) {
            res = HttpResponse::json(500, kInternalError);
        }
        if (plain.method == "HEAD") res.body.clear();  // size kept below
        reply(std::move(res), req.keep_alive() && !server_->stopping, plain.method == "HEAD");
    }

    void reply(HttpResponse res, bool keep_alive, bool head = false)
    {
        auto msg = std::make_shared<http::response<http::string_body>>();
        msg->version(11);
        msg->result(static_cast<unsigned>(res.status));
        msg->set(http::field::server, "vaq-server");
        if (!res.content_type.empty()) msg->set(http::field::content_type, res.content_type);
        for (auto& [k, v] : res.headers) msg->set(k, v);
        msg->keep_alive(keep_alive);
        msg->body() = std::move(res.body);
        if (!head) msg->prepare_payload();
        stream_.expires_after(std::chrono::milliseconds(server_->options.request_timeout_ms));
        http::async_write(stream_, *msg, [self = shared_from_this(), msg, keep_alive](beast::error_code ec, std::size_t) {
            if (ec || !keep_alive) return self->do_close();
            self->do_read();
        });
    }

    void do_close()
    {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.socket().close(ec);
    }

    std::shared_ptr<HttpServer::Impl> server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string remote_;
    bool busy_ = false;
};

void HttpServer::Impl::do_accept()
{
    acceptor.async_accept(asio::make_strand(ioc), [self = shared_from_this()](beast::error_code ec, tcp::socket s) {
        if (ec) {
            if (!self->acceptor.is_open() || self->stopping) return;
        } else {
            auto session = std::make_shared<Session>(self, std::move(s));
            {
                std::lock_guard lock(self->sessions_mutex);
                for (auto it = self->sessions.begin(); it != self->sessions.end();)
                    it = it->expired() ? self->sessions.erase(it) : std::next(it);
                self->sessions.insert(session);
            }
            session->run();
        }
        self->do_accept();
    });
}

void HttpServer::Impl::shutdown_sessions()
{
    std::lock_guard lock(sessions_mutex);
    for (auto& w : sessions)
        if (auto s = w.lock()) s->stop_when_idle();
    for (auto& w : ws_sessions)
        if (auto s = w.lock()) s->close();
}

HttpServer::HttpServer(HttpServerOptions options, const Router& router, WsEndpoint* websocket)
    : impl_(std::make_shared<Impl>(std::move(options), router, websocket))
{
}

HttpServer::~HttpServer() { stop(); }

std::string HttpServer::start()
{
    beast::error_code ec;
    auto address = asio::ip::make_address(impl_->options.address, ec);
    if (ec) return "invalid listen address " + impl_->options.address;
    tcp::endpoint ep(address, impl_->options.port);
    auto& a = impl_->acceptor;
    a.open(ep.protocol(), ec);
    if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(ep, ec);
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return "cannot listen on " + impl_->options.address + ":" + std::to_string(impl_->options.port) + ": " +
                  ec.message();
    impl_->bound_port = a.local_endpoint().port();
    impl_->work.emplace(impl_->ioc.get_executor());
    impl_->do_accept();
    for (int i = 0; i < impl_->options.threads; ++i) impl_->threads.emplace_back([impl = impl_] { impl->ioc.run(); });
    return {};
}

unsigned short HttpServer::port() const { return impl_->bound_port; }

void HttpServer::stop()
{
    if (impl_->stopped.exchange(true)) return;
    impl_->stopping = true;
    if (impl_->threads.empty()) return;  // never started: nothing runs, nothing to wait for
    asio::post(impl_->acceptor.get_executor(), [impl = impl_] {
        beast::error_code ec;
        impl->acceptor.close(ec);
    });
    impl_->shutdown_sessions();
    impl_->work.reset();
    // Running requests finish; anything still open after the grace period is dropped.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!impl_->ioc.stopped() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    impl_->ioc.stop();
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
