/*
 * Accepts loopback connections on one thread and gives each its own thread, which reads one
 * request, records it, asks the handler for a reply, writes that and closes. mutex_ guards the
 * handler, the record and the thread list, while handling_ keeps handlers from overlapping. Waits
 * on a socket are cut into short polls that watch stopping_, which is how the destructor gets
 * blocked threads to finish.
 */
#include "services/tests/support/scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace vaq::services::testing {

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool wait_readable(int socket, const std::atomic<bool>& stopping) {
  while (!stopping) {
    pollfd fd{socket, POLLIN, 0};
    // Waits at most 20 ms at a time, so a stop is noticed soon even when no bytes come.
    const int ready = ::poll(&fd, 1, 20);
    if (ready > 0) return true;
    if (ready < 0) return false;
  }
  return false;
}

void send_all(int socket, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a client that has hung up into an error return; without it
    // SIGPIPE could end the whole test program. A send may also take only part of the bytes, hence
    // the loop.
    const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

std::string reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 426: return "Upgrade Required";
    case 429: return "Too Many Requests";
    // Any other status gets this filler, so 503 goes out as "503 Status".
    default: return "Status";
  }
}

}  // namespace

std::string scripted_server::received::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    // Header names compare without regard to case and the first match wins. A missing header and
    // an empty one both give an empty string.
    if (lower(key) == lower(name)) return value;
  }
  return {};
}

scripted_server::scripted_server() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free one, which getsockname then reads back for url().
  address.sin_port = 0;
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 16);
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Started last, because the thread uses listener_ at once.
  acceptor_ = std::thread([this] { accept_loop(); });
}

scripted_server::~scripted_server() {
  stopping_ = true;
  // With the acceptor gone, no thread can be added to the list while it is emptied below.
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    // Moved out under the lock but joined outside it: a connection still in answer() needs mutex_,
    // and joining with it held would deadlock. A handler that waits must be let go before this, or
    // the join never ends.
    connections.swap(connections_);
  }
  for (auto& connection : connections) connection.join();
  ::close(listener_);
}

void scripted_server::on_request(handler h) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(h);
}

void scripted_server::always(reply r) {
  on_request([r](const received&) { return r; });
}

std::vector<scripted_server::received> scripted_server::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void scripted_server::accept_loop() {
  while (wait_readable(listener_, stopping_)) {
    const int socket = ::accept(listener_, nullptr, nullptr);
    if (socket < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, socket] { serve(socket); });
  }
}

scripted_server::reply scripted_server::answer(const received& request) {
  handler h;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    // Works on a copy, so on_request() may replace the handler while this one is still running.
    h = handler_;
  }
  // Handlers run one at a time, outside the lock that guards the record, so a handler that waits
  // for the test never keeps the test from reading what arrived.
  std::lock_guard serial(handling_);
  return h ? h(request) : reply{};
}

void scripted_server::serve(int socket) {
  std::string buffer;
  char chunk[4096];
  std::size_t header_end = std::string::npos;
  while (header_end == std::string::npos && wait_readable(socket, stopping_)) {
    const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    buffer.append(chunk, static_cast<std::size_t>(n));
    // The head may come in several pieces, so the whole buffer is searched after each one. Bytes
    // past the blank line already belong to the body.
    header_end = buffer.find("\r\n\r\n");
  }
  if (header_end == std::string::npos) {
    ::close(socket);
    return;
  }
  received request;
  const std::string head = buffer.substr(0, header_end);
  std::size_t line_end = head.find("\r\n");
  const std::string request_line = head.substr(0, line_end);
  const std::size_t first_space = request_line.find(' ');
  const std::size_t second_space = request_line.find(' ', first_space + 1);
  request.method = request_line.substr(0, first_space);
  // For "GET /x HTTP/1.1" the spaces are at 3 and 6, so the target starts at 4 and is 6 - 3 - 1 =
  // 2 characters long.
  request.target = request_line.substr(first_space + 1, second_space - first_space - 1);
  std::size_t content_length = 0;
  while (line_end != std::string::npos && line_end < head.size()) {
    const std::size_t next = head.find("\r\n", line_end + 2);
    // line_end stands on the line break before the header, so the text starts two characters on.
    // The last header has no break after it and runs to the end of the head.
    const std::string line = head.substr(line_end + 2, next == std::string::npos ? std::string::npos : next - line_end - 2);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      request.headers.emplace_back(line.substr(0, colon), value);
      if (lower(line.substr(0, colon)) == "content-length") content_length = std::stoul(value);
    }
    line_end = next;
  }
  request.body = buffer.substr(header_end + 4);
  // Reads only what is still owed: with a Content-Length of 10 and 4 bytes already in the buffer,
  // 6 more are awaited. Without that header the body is what came along with the head.
  while (request.body.size() < content_length && wait_readable(socket, stopping_)) {
    const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    request.body.append(chunk, static_cast<std::size_t>(n));
  }

  // The request is on record from here on, so a test can see it while the reply is held, stalled
  // or delayed.
  const reply r = answer(request);
  while (holding_ && !stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (r.stall) {
    while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::close(socket);
    return;
  }
  // This sleep is not cut short by a stop, so the destructor may wait for all of it.
  if (r.delay.count() > 0) std::this_thread::sleep_for(r.delay);
  std::string response = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
  response += "Content-Type: application/json\r\n";
  response += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
  response += "Connection: close\r\n";
  for (const auto& header : r.headers) response += header + "\r\n";
  response += "\r\n";
  response += r.body;
  send_all(socket, response);
  ::shutdown(socket, SHUT_WR);
  ::close(socket);
}

}  // namespace vaq::services::testing
