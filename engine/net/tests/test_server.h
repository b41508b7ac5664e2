#pragma once
// A small HTTP/1.1 and websocket server on 127.0.0.1 for the network tests and the benchmark.
// One thread per connection, keep-alive, routes that misbehave on purpose:
//   /hello             200 "hello"
//   /bytes?n=N         N bytes with a Content-Length
//   /chunked?n=N       N bytes, chunked (no length known in advance)
//   /gzip?n=N          N bytes, in gzip when the request takes it
//   /redirect          302 to /hello
//   /status?code=N     that status
//   /slow?ms=N         answers after N ms
//   /stall             never answers
//   /drop              closes without answering
//   /garbage           answers with bytes that are not HTTP
//   /echo              method, X-Test header and body back; header "X-Reply: yes"
//   /ws                websocket: echoes text; "big:N" sends N bytes; "burst:N" sends N messages;
//                      "close:C" closes with code C; "broken" sends an invalid frame;
//                      "badutf8" sends a text frame that is not UTF-8
//   /badutf8           a JSON-looking body with invalid UTF-8
// With a certificate it speaks TLS (https://, wss://) instead.
#include <memory>
#include <string>

namespace vaq::engine::testing {

struct TestCertificate {
  std::string cert_file;  // PEM, valid for 127.0.0.1 and localhost
  std::string key_file;
  // Writes a fresh self-signed certificate and key into folder; empty files on failure.
  static TestCertificate write_to(const std::string& folder);
};

class TestServer {
 public:
  TestServer();
  explicit TestServer(const TestCertificate& tls);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const;
  // http:// and ws:// addresses, or https:// and wss:// with TLS.
  std::string http_url(const std::string& path) const;
  std::string ws_url(const std::string& path) const;
  int connections() const;  // connections accepted so far

  class Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace vaq::engine::testing
