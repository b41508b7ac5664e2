#pragma once
#include <string>
#include <string_view>

namespace vaq::server::testing {

// A plain TCP client for the tests that need what no well-behaved client does: connections that
// stay idle, a chosen source address, a websocket that never reads.
class RawSocket {
public:
    RawSocket() = default;
    ~RawSocket();
    RawSocket(RawSocket&& other) noexcept;
    RawSocket& operator=(RawSocket&& other) noexcept;

    // Connects from `source` (any 127.x.y.z address is this machine) to 127.0.0.1:port.
    bool connect(unsigned short port, const std::string& source = "127.0.0.1");
    bool is_open() const { return fd_ >= 0; }
    void close();
    // Sends everything within the time; false on an error (the peer closed) or a time-out.
    bool send_all(std::string_view data, int timeout_ms);
    // The peer reset or closed the connection, seen without reading what it sent.
    bool broken();
    // Whatever arrives within the time, up to the peer's end of the stream.
    std::string read_until_closed(int timeout_ms);
    // The peer closed or reset the connection within the time (what it sent is dropped).
    bool closed_by_peer(int timeout_ms);
    // An HTTP upgrade to a websocket; true on "101".
    bool upgrade(const std::string& target, int timeout_ms = 5000);
    // One masked text frame, as a client sends it. A frame not sent in full within the time is
    // finished first by the next call (which then sends no frame of its own); false then.
    bool send_text_frame(std::string_view payload, int timeout_ms);

private:
    bool send_some(std::string_view data, std::size_t& sent, int timeout_ms);
    int fd_ = -1;
    bool broken_ = false;
    std::string unsent_;  // the rest of a frame
    std::size_t unsent_from_ = 0;
};

}  // namespace vaq::server::testing
