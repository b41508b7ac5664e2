#pragma once
// A small HTTP/1.1 and websocket server on 127.0.0.1 for the network tests and the benchmark.
// One thread per connection, keep-alive, routes that misbehave on purpose:
//   /hello             200 "hello"
//   /bytes?n=N         N bytes with a Content-Length
//   /chunked?n=N       N bytes, chunked (no length known in advance)
//   /redirect          302 to /hello
//   /status?code=N     that status
//   /slow?ms=N         answers after N ms
//   /stall             never answers
//   /drop              closes without answering
//   /garbage           answers with bytes that are not HTTP
//   /echo              method, X-Test header and body back; header "X-Reply: yes"
//   /ws                websocket: echoes text; "big:N" sends N bytes; "burst:N" sends N messages;
//                      "close:C" closes with code C; "broken" sends an invalid frame
#include <memory>
#include <string>

namespace vaq::engine::testing {

class TestServer {
 public:
  TestServer();
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const;
  std::string http_url(const std::string& path) const;
  std::string ws_url(const std::string& path) const;
  int connections() const;  // connections accepted so far

  class Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace vaq::engine::testing
