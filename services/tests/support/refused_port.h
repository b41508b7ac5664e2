#pragma once
// A loopback port that refuses every connection for as long as the program runs: a socket bound
// without listening holds it, so no other test's server can take it (a port merely closed again
// can be taken by one, which then answers).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

namespace vaq::services::testing {

// A socket bound to a free loopback port the kernel picks; `port` takes its number.
inline int bound_loopback_socket(int& port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  port = static_cast<int>(ntohs(address.sin_port));
  return socket;
}

inline int refused_port() {
  static const int port = [] {
    int bound = 0;
    bound_loopback_socket(bound);  // the socket stays open to the end
    return bound;
  }();
  return port;
}

inline std::string refused_address() { return "http://127.0.0.1:" + std::to_string(refused_port()); }

}  // namespace vaq::services::testing
