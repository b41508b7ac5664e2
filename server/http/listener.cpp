#include <cstdio>

#include "server/http/beast_transport.h"

namespace vaq::server::transport {

namespace {

// Kept low: refusing must cost next to nothing, or the refusals become the flood.
constexpr int kRefusalsInFlight = 32;

const std::string kOverCapacity = [] {
    std::string body = R"({"code":"503","message":"too many connections"})";
    return "HTTP/1.1 503 Service Unavailable\r\nServer: vaq-server\r\nContent-Type: application/json\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\nRetry-After: 1\r\nConnection: close\r\n\r\n" + body;
}();

// The 503 goes out at once with the end of the stream behind it; what the peer sent meanwhile is
// read and dropped for a moment, so the reply is not lost to a reset.
class Refusal : public std::enable_shared_from_this<Refusal> {
public:
    Refusal(std::shared_ptr<Shared> shared, tcp::socket socket) : shared_(std::move(shared)), stream_(std::move(socket))
    {
        ++shared_->refusals_in_flight;
    }
    ~Refusal() { --shared_->refusals_in_flight; }

    void run()
    {
        stream_.expires_after(std::chrono::seconds(1));
        asio::async_write(stream_, asio::buffer(kOverCapacity),
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec) return self->close();
                              self->stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
                              self->drain();
                          });
    }

private:
    void drain()
    {
        stream_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->close();
            self->drain();
        });
    }
    void close()
    {
        beast::error_code ignored;
        stream_.socket().close(ignored);
    }

    std::shared_ptr<Shared> shared_;
    beast::tcp_stream stream_;
    char scratch_[1024];
};

bool out_of_descriptors(const beast::error_code& ec)
{
    return ec == asio::error::no_descriptors || ec == beast::errc::too_many_files_open_in_system ||
           ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
}

}  // namespace

void refuse_connection(const std::shared_ptr<Shared>& shared, tcp::socket socket)
{
    if (shared->refusals_in_flight.load() >= kRefusalsInFlight) {
        beast::error_code ignored;
        socket.close(ignored);
        return;
    }
    std::make_shared<Refusal>(shared, std::move(socket))->run();
}

Listener::Listener(std::shared_ptr<Shared> shared)
    : shared_(std::move(shared)), acceptor_(asio::make_strand(*shared_->contexts.front())), retry_(acceptor_.get_executor())
{
}

std::string Listener::open(const tcp::endpoint& endpoint)
{
    beast::error_code ec;
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return ec.message();
    port_ = acceptor_.local_endpoint().port();
    return {};
}

void Listener::run()
{
    asio::dispatch(acceptor_.get_executor(), [self = shared_from_this()] { self->accept(); });
}

void Listener::close()
{
    asio::post(acceptor_.get_executor(), [self = shared_from_this()] {
        beast::error_code ignored;
        self->acceptor_.close(ignored);
        self->retry_.cancel();
    });
}

void Listener::accept()
{
    acceptor_.async_accept(asio::make_strand(shared_->next_context()),
                           [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
                               self->on_accept(ec, std::move(socket));
                           });
}

void Listener::on_accept(beast::error_code ec, tcp::socket socket)
{
    if (!acceptor_.is_open() || shared_->stopping) return;
    if (ec) {
        // With no descriptor left the pending connection stays queued and the next accept fails
        // at once: wait for sessions to end instead of spinning.
        if (out_of_descriptors(ec)) return retry_later();
        return accept();
    }
    backoff_ms_ = 0;
    beast::error_code peer_error;
    auto peer = socket.remote_endpoint(peer_error);
    if (peer_error) {
        socket.close(peer_error);
        return accept();
    }
    std::string address = peer.address().to_string();
    ConnectionRegistry::Slot slot = shared_->connections.admit(address);
    if (slot)
        start_http_session(shared_, std::move(socket), std::move(slot), std::move(address));
    else
        refuse_connection(shared_, std::move(socket));
    accept();
}

void Listener::retry_later()
{
    if (backoff_ms_ == 0) std::fprintf(stderr, "vaq-server: out of descriptors; accepting again shortly\n");
    backoff_ms_ = backoff_ms_ == 0 ? 20 : std::min(backoff_ms_ * 2, 1000);
    retry_.expires_after(std::chrono::milliseconds(backoff_ms_));
    retry_.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->accept();
    });
}

}  // namespace vaq::server::transport
