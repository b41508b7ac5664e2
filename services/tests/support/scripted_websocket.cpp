/*
 * Runs a websocket server on a single thread, which accepts a client, answers its upgrade request
 * and reads its frames until it closes or the server stops. Text payloads go into received_ under
 * mutex_ for the test to read. The test's own thread writes through send(), which finds the
 * current socket in the atomic client_; -1 there means no connection.
 */
#include "services/tests/support/scripted_websocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/sha.h>

#include "engine/io/base64.h"

namespace vaq::services::testing {

namespace {

bool readable(int socket, const std::atomic<bool>& stopping) {
  while (!stopping) {
    pollfd p{socket, POLLIN, 0};
    const int n = ::poll(&p, 1, 50);
    if (n > 0) return true;
    if (n < 0) return false;
  }
  return false;
}

// Fills all `count` bytes or returns false on a stop, an error or a closed connection; the buffer
// may then be partly written.
bool read_exact(int socket, unsigned char* into, std::size_t count, const std::atomic<bool>& stopping) {
  for (std::size_t done = 0; done < count;) {
    if (!readable(socket, stopping)) return false;
    const ssize_t n = ::recv(socket, into + done, count - done, 0);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void write_all(int socket, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::send(socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string accept_key(const std::string& key) {
  // The websocket protocol fixes this text. The client works out the same hash from its key and
  // refuses the connection if the answer differs.
  const std::string joined = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
  // The digest is raw bytes that may include zeros, so its length is given explicitly.
  return vaq::engine::Base64::encode(std::string(reinterpret_cast<char*>(digest), sizeof digest));
}

}  // namespace

scripted_websocket::scripted_websocket() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 8);
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

scripted_websocket::~scripted_websocket() {
  stopping_ = true;
  // The listener is closed only after the join, so the thread never polls a closed descriptor.
  if (acceptor_.joinable()) acceptor_.join();
  ::close(listener_);
}

std::vector<std::string> scripted_websocket::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

bool scripted_websocket::send(const std::string& text) {
  const int socket = client_;
  if (socket < 0) return false;
  // 0x81 marks a final frame holding text. Frames from a server carry no mask, so the length and
  // the text follow directly.
  std::string frame(1, static_cast<char>(0x81));
  if (text.size() < 126) {
    frame += static_cast<char>(text.size());
  } else if (text.size() < 65536) {
    // Lengths from 126 to 65535 take two more bytes, high byte first: 300 goes out as 126, 1, 44.
    // Longer texts use 127 and eight bytes.
    frame += static_cast<char>(126);
    frame += static_cast<char>((text.size() >> 8) & 0xff);
    frame += static_cast<char>(text.size() & 0xff);
  } else {
    frame += static_cast<char>(127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((text.size() >> shift) & 0xff);
  }
  write_all(socket, frame + text);
  // True means a connection was open, not that the client got the text.
  return true;
}

void scripted_websocket::accept_loop() {
  while (!stopping_) {
    if (!readable(listener_, stopping_)) continue;
    const int socket = ::accept(listener_, nullptr, nullptr);
    if (socket < 0) continue;
    // Serves on this same thread, so a second client waits in the listen queue until the first is
    // done.
    serve(socket);
    ::close(socket);
  }
}

bool scripted_websocket::handshake(int socket) {
  std::string request;
  char buffer[2048];
  while (request.find("\r\n\r\n") == std::string::npos) {
    if (!readable(socket, stopping_)) return false;
    const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  const std::string name = "Sec-WebSocket-Key: ";
  const auto at = request.find(name);
  if (at == std::string::npos) return false;
  // Takes the text between the header name and its line break. With the name at 100 and the break
  // at 143, that is 143 - 100 - 19 = 24 characters.
  const std::string key = request.substr(at + name.size(), request.find("\r\n", at) - at - name.size());
  write_all(socket, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Accept: " + accept_key(key) + "\r\n\r\n");
  return true;
}

void scripted_websocket::serve(int socket) {
  if (!handshake(socket)) return;
  {
    std::lock_guard lock(mutex_);
    // Emptied before the count goes up, so a test that sees a new connection never reads messages
    // of the previous one.
    received_.clear();
  }
  ++connections_;
  client_ = socket;
  for (;;) {
    unsigned char head[2];
    if (!read_exact(socket, head, 2, stopping_)) break;
    std::uint64_t length = head[1] & 0x7f;
    if (length >= 126) {
      unsigned char extended[8];
      const std::size_t bytes = length == 126 ? 2 : 8;
      if (!read_exact(socket, extended, bytes, stopping_)) break;
      length = 0;
      // The length arrives high byte first: 1 and 44 give 1 * 256 + 44 = 300.
      for (std::size_t i = 0; i < bytes; ++i) length = (length << 8) | extended[i];
    }
    // An all-zero mask leaves the payload as it is, so unmasked frames take the same path.
    unsigned char mask[4] = {0, 0, 0, 0};
    if ((head[1] & 0x80) && !read_exact(socket, mask, 4, stopping_)) break;
    std::string payload(length, '\0');
    if (length && !read_exact(socket, reinterpret_cast<unsigned char*>(payload.data()), length, stopping_)) break;
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);
    const int opcode = head[0] & 0x0f;
    if (opcode == 8) break;  // close
    // Frames of other kinds are read in full but not recorded, which keeps the next header in
    // step.
    if (opcode == 1) {
      std::lock_guard lock(mutex_);
      received_.push_back(payload);
    }
  }
  // Reset before accept_loop closes the socket, so a later send() returns false instead of using a
  // closed descriptor.
  client_ = -1;
}

}  // namespace vaq::services::testing
