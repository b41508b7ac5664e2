#include "server/http/beast_transport.h"

#include <array>

#include "server/http/body_encoding.h"

namespace vaq::server::transport {

namespace {

const char* kInternalError = R"({"code":"500","message":"internal server error"})";

// A body of pieces written in one gather, straight from where they are kept.
struct PiecesBody {
    using value_type = BodyPieces;

    static std::uint64_t size(const value_type& v) { return v.size(); }

    class writer {
    public:
        using const_buffers_type = std::vector<asio::const_buffer>;

        template <bool isRequest, class Fields>
        writer(const http::header<isRequest, Fields>&, const value_type& body) : body_(body)
        {
        }
        void init(beast::error_code& ec) { ec = {}; }
        boost::optional<std::pair<const_buffers_type, bool>> get(beast::error_code& ec)
        {
            ec = {};
            if (done_) return boost::none;
            done_ = true;
            const_buffers_type buffers;
            buffers.reserve(body_.pieces.size());
            for (std::string_view p : body_.pieces)
                if (!p.empty()) buffers.emplace_back(p.data(), p.size());
            return std::make_pair(std::move(buffers), false);
        }

    private:
        const value_type& body_;
        bool done_ = false;
    };
};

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

class HttpSession : public StoppableSession, public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(std::shared_ptr<Shared> shared, tcp::socket socket, ConnectionRegistry::Slot slot, std::string remote)
        : shared_(std::move(shared)), stream_(std::move(socket)), slot_(std::move(slot)), remote_(std::move(remote))
    {
    }

    void run()
    {
        slot_.attach(weak_from_this());
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->do_read(); });
    }

    void stop_gracefully() override
    {
        asio::post(stream_.get_executor(), [self = shared_from_this()] {
            if (!self->busy_) self->do_close();
        });
    }

private:
    void do_read()
    {
        if (shared_->stopping) return do_close();
        parser_.emplace();
        parser_->header_limit(16 * 1024);
        parser_->body_limit(shared_->options.max_body_bytes);
        stream_.expires_after(std::chrono::milliseconds(shared_->options.request_timeout_ms));
        busy_ = false;
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_header(ec); });
    }

    void on_header(beast::error_code ec)
    {
        if (ec) return on_read(ec);
        auto& req = parser_->get();
        if (websocket::is_upgrade(req)) return on_read(ec);
        // Beast reads at most the buffer's free capacity at a time: a large body would come in
        // thousands of tiny reads, each a trip through the thread pool. Idle connections keep
        // the small buffer.
        if (auto length = parser_->content_length(); length && *length > 4096) buffer_.reserve(32 * 1024);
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
            if (!shared_->ws_endpoint || !shared_->ws_endpoint->accepts(plain))
                return reply(HttpResponse::json(401, R"({"code":"401","message":"websocket refused"})"), false);
            stream_.expires_never();
            start_websocket_session(shared_, stream_.release_socket(), std::move(slot_), std::move(req), plain);
            return;
        }
        HttpResponse res;
        try {
            res = shared_->router.handle(plain);
        } catch (...) {
            res = HttpResponse::json(500, kInternalError);
        }
        if (!res.pieces.empty()) encode(plain, res);
        if (plain.method == "HEAD") {  // size kept below
            res.body.clear();
            res.pieces = {};
        }
        reply(std::move(res), req.keep_alive() && !shared_->stopping, plain.method == "HEAD");
    }

    // A large record goes in gzip to a peer that takes it: a tenth of the bytes to move.
    static void encode(const HttpRequest& req, HttpResponse& res)
    {
        res.headers.emplace_back("Vary", "Accept-Encoding");
        const std::string* accept = req.header("accept-encoding");
        if (req.method == "HEAD" || !accept || !accepts_gzip(*accept)) return;
        try {
            res.pieces = gzip_pieces(res.pieces);
            res.headers.emplace_back("Content-Encoding", "gzip");
        } catch (const std::exception&) {
            // Without a deflate stream the plain body still answers.
        }
    }

    void reply(HttpResponse res, bool keep_alive, bool head = false)
    {
        if (!res.pieces.empty()) {
            auto msg = std::make_shared<http::response<PiecesBody>>();
            msg->body() = std::move(res.pieces);
            return send(std::move(msg), res, keep_alive, head);
        }
        auto msg = std::make_shared<http::response<http::string_body>>();
        msg->body() = std::move(res.body);
        send(std::move(msg), res, keep_alive, head);
    }

    template <class Message>
    void send(std::shared_ptr<Message> msg, const HttpResponse& res, bool keep_alive, bool head)
    {
        msg->version(11);
        msg->result(static_cast<unsigned>(res.status));
        msg->set(http::field::server, "vaq-server");
        if (!res.content_type.empty()) msg->set(http::field::content_type, res.content_type);
        for (auto& [k, v] : res.headers) msg->set(k, v);
        msg->keep_alive(keep_alive);
        if (!head) msg->prepare_payload();
        stream_.expires_after(std::chrono::milliseconds(shared_->options.request_timeout_ms));
        http::async_write(stream_, *msg, [self = shared_from_this(), msg, keep_alive](beast::error_code ec, std::size_t) {
            if (ec) return self->do_close();
            if (!keep_alive) return self->linger_close();
            self->do_read();
        });
    }

    // A peer still sending (a body past the limit) would be answered by a reset that can take
    // the answer with it: stop sending, drain what comes for a moment, then close.
    void linger_close()
    {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        if (ec) return do_close();
        stream_.expires_after(std::chrono::seconds(2));
        drain();
    }

    void drain()
    {
        stream_.async_read_some(asio::buffer(discard_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->drained_ += n;
            if (ec || self->drained_ > kDrainBytes) return self->do_close();
            self->drain();
        });
    }

    void do_close()
    {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.socket().close(ec);
    }

    std::shared_ptr<Shared> shared_;
    beast::tcp_stream stream_;
    ConnectionRegistry::Slot slot_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string remote_;
    bool busy_ = false;
    static constexpr std::size_t kDrainBytes = 1024 * 1024;
    std::array<char, 8192> discard_{};
    std::size_t drained_ = 0;
};

}  // namespace

void start_http_session(std::shared_ptr<Shared> shared, tcp::socket socket, ConnectionRegistry::Slot slot,
                        std::string remote_address)
{
    std::make_shared<HttpSession>(std::move(shared), std::move(socket), std::move(slot), std::move(remote_address))
        ->run();
}

}  // namespace vaq::server::transport
