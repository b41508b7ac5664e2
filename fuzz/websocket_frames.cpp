// The bytes a client sends on the realtime socket after the upgrade, as the service reads them:
// Beast's websocket frames with the session's message limit, each message handed to the socket's
// Phoenix handler on the whole service over a real SQLite store.
#include <utility>  // Boost 1.74's asio needs std::exchange declared before its headers under C++20

#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/service_app.h"
#include "server/realtime/phoenix_socket.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {

using namespace vaq::server;

class Sink : public WsConnection {
public:
    bool send(std::string) override { return ++sent < 4096; }
    void close() override { closed = true; }
    int sent = 0;
    bool closed = false;
};

http::request<http::string_body> upgrade()
{
    http::request<http::string_body> req{http::verb::get, "/realtime/v1/websocket?vsn=1.0.0", 11};
    req.set(http::field::host, "127.0.0.1:54321");
    req.set(http::field::upgrade, "websocket");
    req.set(http::field::connection, "Upgrade");
    req.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
    req.set(http::field::sec_websocket_version, "13");
    return req;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vaq::fuzz::ServiceApp service;
    boost::asio::io_context ioc;
    beast::test::stream client(ioc), server(ioc);
    client.connect(server);
    client.write_some(boost::asio::buffer(data, size));
    client.close();  // the server meets the end once the bytes are read

    websocket::stream<beast::test::stream&> ws(server);
    ws.read_message_max(service.app->settings().ws_message_bytes);
    beast::error_code ec;
    ws.accept(upgrade(), ec);
    if (ec) return 0;
    auto sink = std::make_shared<Sink>();
    {
        const Settings& s = service.app->settings();
        PhoenixSocket socket(sink, service.app->hub(), service.app->auth(),
                             ChannelLimits{s.ws_topics_per_socket, s.ws_topic_bytes});
        beast::flat_buffer buffer;
        while (!sink->closed) {
            ws.read(buffer, ec);
            if (ec) break;
            socket.on_message(beast::buffers_to_string(buffer.data()));
            buffer.consume(buffer.size());
        }
        socket.on_close();
    }
    return 0;
}
