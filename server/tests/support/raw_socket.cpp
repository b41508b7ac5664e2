#include "server/tests/support/raw_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <utility>

namespace vaq::server::testing {

namespace {
int remaining_ms(std::chrono::steady_clock::time_point end)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}
}  // namespace

RawSocket::~RawSocket() { close(); }

RawSocket::RawSocket(RawSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

RawSocket& RawSocket::operator=(RawSocket&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void RawSocket::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool RawSocket::connect(unsigned short port, const std::string& source)
{
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close();
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    return true;
}

bool RawSocket::send_all(std::string_view data, int timeout_ms)
{
    std::size_t sent = 0;
    return send_some(data, sent, timeout_ms);
}

bool RawSocket::send_some(std::string_view data, std::size_t& sent, int timeout_ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (sent < data.size()) {
        if (fd_ < 0) return false;
        ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            broken_ = true;
            return false;
        }
        pollfd p{fd_, POLLOUT, 0};
        int left = remaining_ms(end);
        if (left == 0 || ::poll(&p, 1, left) < 0) return false;
        if (p.revents & (POLLERR | POLLHUP)) {
            broken_ = true;
            return false;
        }
    }
    return true;
}

bool RawSocket::broken()
{
    if (fd_ < 0 || broken_) return true;
    pollfd p{fd_, POLLOUT | POLLRDHUP, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLRDHUP))) broken_ = true;
    return broken_;
}

std::string RawSocket::read_until_closed(int timeout_ms)
{
    std::string out;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    char buf[4096];
    while (fd_ >= 0) {
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
        pollfd p{fd_, POLLIN, 0};
        int left = remaining_ms(end);
        if (left == 0 || ::poll(&p, 1, left) <= 0) break;
    }
    return out;
}

bool RawSocket::closed_by_peer(int timeout_ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    char buf[65536];
    while (fd_ >= 0) {
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n == 0) return true;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return true;
        if (n > 0) continue;
        pollfd p{fd_, POLLIN, 0};
        int left = remaining_ms(end);
        if (left == 0 || ::poll(&p, 1, left) < 0) return false;
    }
    return false;
}

bool RawSocket::upgrade(const std::string& target, int timeout_ms)
{
    std::string request = "GET " + target +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (!send_all(request, timeout_ms)) return false;
    // Byte by byte up to the blank line, so no frame after the reply is swallowed.
    std::string head;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0) {
        char c;
        ssize_t n = ::recv(fd_, &c, 1, 0);
        if (n == 1) {
            head.push_back(c);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
        pollfd p{fd_, POLLIN, 0};
        int left = remaining_ms(end);
        if (left == 0 || ::poll(&p, 1, left) <= 0) return false;
    }
    return head.rfind("HTTP/1.1 101", 0) == 0;
}

bool RawSocket::send_text_frame(std::string_view payload, int timeout_ms)
{
    if (!unsent_.empty()) {
        bool done = send_some(unsent_, unsent_from_, timeout_ms);
        if (done) unsent_.clear(), unsent_from_ = 0;
        return false;
    }
    std::string frame;
    frame.push_back(static_cast<char>(0x81));  // the whole message, as text
    std::uint64_t size = payload.size();
    if (size < 126) {
        frame.push_back(static_cast<char>(0x80 | size));
    } else if (size <= 0xFFFF) {
        frame.push_back(static_cast<char>(0x80 | 126));
        frame.push_back(static_cast<char>(size >> 8));
        frame.push_back(static_cast<char>(size & 0xFF));
    } else {
        frame.push_back(static_cast<char>(0x80 | 127));
        for (int shift = 56; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((size >> shift) & 0xFF));
    }
    const unsigned char mask[4] = {0x12, 0x34, 0x56, 0x78};
    frame.append(reinterpret_cast<const char*>(mask), 4);
    for (std::size_t i = 0; i < payload.size(); ++i) frame.push_back(static_cast<char>(payload[i] ^ mask[i % 4]));
    std::size_t sent = 0;
    if (send_some(frame, sent, timeout_ms)) return true;
    unsent_ = std::move(frame);
    unsent_from_ = sent;
    return false;
}

}  // namespace vaq::server::testing
