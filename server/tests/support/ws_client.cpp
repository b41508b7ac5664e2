/*
 * Wraps a Beast websocket stream so that tests can connect, send and wait for messages in plain
 * sequential code. Writes are synchronous, while read() starts an asynchronous read and runs the
 * io_context until it ends, because the stream's time limit acts on asynchronous operations. Once
 * a read fails or times out, closed_ is set and later reads return nothing at once. phoenix_join
 * builds the message that subscribes to a table's changes.
 */
#include <utility>  // Boost 1.74's asio needs std::exchange declared before its headers under C++20

#include "server/tests/support/ws_client.h"

#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace vaq::server::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

struct WsClient::Impl {
    // ws is built on ioc, so ioc must be declared first.
    asio::io_context ioc;
    websocket::stream<beast::tcp_stream> ws{ioc};
    beast::flat_buffer buffer;
};

WsClient::WsClient() : impl_(std::make_unique<Impl>()) {}
WsClient::~WsClient()
{
    beast::error_code ec;
    beast::get_lowest_layer(impl_->ws).socket().close(ec);
}

bool WsClient::connect(unsigned short port, const std::string& target, const std::string& from)
{
    beast::error_code ec;
    auto& lowest = beast::get_lowest_layer(impl_->ws);
    if (!from.empty()) {
        const auto address = asio::ip::make_address(from, ec);
        if (ec) return false;
        // The socket is opened and bound before connecting, because the source address can't be
        // chosen afterwards; port 0 lets the system choose the port.
        auto& socket = lowest.socket();
        socket.open(tcp::v4(), ec);
        if (!ec) socket.bind(tcp::endpoint(address, 0), ec);
        if (ec) return false;
    }
    lowest.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return false;
    lowest.socket().set_option(tcp::no_delay(true), ec);  // as the game client: no wait for acks
    impl_->ws.handshake("127.0.0.1:" + std::to_string(port), target, ec);
    return !ec;
}

void WsClient::send(const Json& message) { send_text(message.dump()); }

void WsClient::send_text(const std::string& text)
{
    beast::error_code ec;
    impl_->ws.text(true);
    impl_->ws.write(asio::buffer(text), ec);
}

std::optional<Json> WsClient::read(int timeout_ms)
{
    if (closed_) return std::nullopt;
    std::optional<Json> out;
    beast::get_lowest_layer(impl_->ws).expires_after(std::chrono::milliseconds(timeout_ms));
    impl_->ws.async_read(impl_->buffer, [&](beast::error_code ec, std::size_t) {
        if (ec) {
            if (ec != beast::error::timeout) closed_ = true;
            return;
        }
        // Malformed text gives a discarded value instead of an exception; read_event skips it as
        // no object.
        out = Json::parse(beast::buffers_to_string(impl_->buffer.data()), nullptr, false);
        // Without this the next message would be appended to the present one.
        impl_->buffer.consume(impl_->buffer.size());
    });
    // run() leaves the context stopped once its work is done, so a further read needs the restart.
    impl_->ioc.restart();
    impl_->ioc.run();
    if (!out && !closed_) closed_ = true;  // a timed-out read leaves the stream unusable
    return out;
}

std::optional<Json> WsClient::read_event(const std::string& event, int timeout_ms)
{
    // The limit counts anew for each message, so skipped events can stretch the whole wait beyond
    // timeout_ms.
    while (auto m = read(timeout_ms)) {
        if (m->is_object() && m->value("event", "") == event) return m;
    }
    return std::nullopt;
}

Json phoenix_join(const std::string& topic, const std::string& table, const std::string& filter,
                  const std::string& token, int ref)
{
    Json change = {{"event", "*"}, {"schema", "public"}, {"table", table}};
    if (!filter.empty()) change["filter"] = filter;
    return {{"topic", topic},
            {"event", "phx_join"},
            {"payload",
             {{"config",
               {{"broadcast", {{"ack", false}, {"self", false}}},
                {"presence", {{"enabled", false}}},
                {"postgres_changes", Json::array({change})},
                {"private", false}}},
              {"access_token", token}}},
            {"ref", std::to_string(ref)}};
}

}  // namespace vaq::server::testing
