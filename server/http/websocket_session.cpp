#include <cstdio>
#include <deque>
#include <mutex>

#include "server/http/beast_transport.h"

namespace vaq::server::transport {

namespace {

// One websocket. Everything but send() and close() runs on the socket's strand. Memory is
// bounded: the outgoing queue by messages and bytes, every write and the closing handshake by
// a deadline; a peer that does not drain is cut off and its buffers freed.
class WebsocketSession : public WsConnection,
                         public StoppableSession,
                         public std::enable_shared_from_this<WebsocketSession> {
public:
    WebsocketSession(std::shared_ptr<Shared> shared, tcp::socket socket, ConnectionRegistry::Slot slot)
        : shared_(std::move(shared)), ws_(std::move(socket)), slot_(std::move(slot)), deadline_(ws_.get_executor())
    {
    }

    void run(http::request<http::string_body> upgrade, HttpRequest request)
    {
        slot_.attach(weak_from_this());
        websocket::stream_base::timeout t = websocket::stream_base::timeout::suggested(beast::role_type::server);
        t.idle_timeout = std::chrono::seconds(120);
        ws_.set_option(t);
        ws_.read_message_max(shared_->options.ws_message_bytes);
        ws_.async_accept(upgrade, [self = shared_from_this(), request = std::move(request)](beast::error_code ec) {
            if (ec) return self->finish();
            self->handler_ = self->shared_->ws_endpoint->open(request, self);
            if (!self->handler_) return self->do_close();
            self->do_read();
        });
    }

    bool send(std::string text) override
    {
        std::lock_guard lock(queue_mutex_);
        if (closing_) return false;
        const HttpServerOptions& o = shared_->options;
        if (queue_.size() >= o.ws_queue_limit || queued_bytes_ + text.size() > o.ws_queue_bytes) {
            closing_ = true;
            asio::post(ws_.get_executor(), [self = shared_from_this()] { self->abort(); });
            return false;
        }
        queued_bytes_ += text.size();
        queue_.push_back(std::move(text));
        if (!writing_) {
            writing_ = true;
            asio::post(ws_.get_executor(), [self = shared_from_this()] { self->do_write(); });
        }
        return true;
    }

    void close() override
    {
        {
            std::lock_guard lock(queue_mutex_);
            closing_ = true;
        }
        asio::post(ws_.get_executor(), [self = shared_from_this()] { self->do_close(); });
    }

    void stop_gracefully() override { close(); }

private:
    void do_read()
    {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                self->buffer_.clear();
                self->buffer_.shrink_to_fit();
                return self->finish();
            }
            std::string text = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            try {
                if (self->handler_) self->handler_->on_message(text);
            } catch (const std::exception& e) {
                // Whatever a peer sends ends at most its own socket.
                std::fprintf(stderr, "vaq-server: websocket message failed: %s\n", e.what());
                return self->abort();
            } catch (...) {
                return self->abort();
            }
            if (!self->finished_) self->do_read();
        });
    }

    void do_write()
    {
        if (close_pending_) return do_close();
        {
            std::lock_guard lock(queue_mutex_);
            if (queue_.empty() || finished_) {
                writing_ = false;
                return;
            }
            current_ = std::move(queue_.front());
            queue_.pop_front();
        }
        ws_.text(true);
        write_in_flight_ = true;
        arm_deadline();
        ws_.async_write(asio::buffer(current_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->write_in_flight_ = false;
            ++self->deadline_generation_;
            {
                std::lock_guard lock(self->queue_mutex_);
                self->queued_bytes_ -= std::min(self->queued_bytes_, self->current_.size());
            }
            std::string().swap(self->current_);
            if (ec) return self->finish();
            self->do_write();
        });
    }

    // Beast allows one write at a time and a close frame is a write: a close asked for while a
    // message is on its way waits for it (and so for at most the write's deadline).
    void do_close()
    {
        if (close_sent_ || finished_) return;
        if (write_in_flight_) {
            close_pending_ = true;
            return;
        }
        close_sent_ = true;
        if (!ws_.is_open()) return abort();
        arm_deadline();
        ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) { self->abort(); });
    }

    // The write or closing handshake now on its way must end by the deadline, or the socket goes.
    void arm_deadline()
    {
        std::uint64_t generation = ++deadline_generation_;
        deadline_.expires_after(std::chrono::milliseconds(shared_->options.ws_write_timeout_ms));
        deadline_.async_wait([self = shared_from_this(), generation](beast::error_code ec) {
            if (ec || generation != self->deadline_generation_) return;
            self->abort();
        });
    }

    // The socket closes now: pending operations end with an error and let go of the session.
    void abort()
    {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        finish();
    }

    void finish()
    {
        if (finished_) return;
        finished_ = true;
        std::deque<std::string> dropped;
        {
            std::lock_guard lock(queue_mutex_);
            closing_ = true;
            dropped.swap(queue_);
            queued_bytes_ = current_.size();
        }
        if (handler_) handler_->on_close();
        handler_.reset();
        deadline_.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        slot_ = ConnectionRegistry::Slot();
    }

    std::shared_ptr<Shared> shared_;
    websocket::stream<beast::tcp_stream> ws_;
    ConnectionRegistry::Slot slot_;
    asio::steady_timer deadline_;
    std::uint64_t deadline_generation_ = 0;
    beast::flat_buffer buffer_;
    std::unique_ptr<WsHandler> handler_;

    std::mutex queue_mutex_;  // guards the members up to current_
    std::deque<std::string> queue_;
    std::size_t queued_bytes_ = 0;  // queued and in flight
    bool writing_ = false;
    bool closing_ = false;

    std::string current_;  // the message on its way
    bool write_in_flight_ = false;
    bool close_pending_ = false;
    bool close_sent_ = false;
    bool finished_ = false;
};

}  // namespace

void start_websocket_session(std::shared_ptr<Shared> shared, tcp::socket socket, ConnectionRegistry::Slot slot,
                             http::request<http::string_body> upgrade, HttpRequest request)
{
    std::make_shared<WebsocketSession>(std::move(shared), std::move(socket), std::move(slot))
        ->run(std::move(upgrade), std::move(request));
}

}  // namespace vaq::server::transport
