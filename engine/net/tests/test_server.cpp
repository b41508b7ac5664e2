#include "engine/net/tests/test_server.h"

#include "engine/net/beast.h"

#include <boost/beast/http.hpp>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace vaq::engine::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

std::string query_value(const std::string& target, const std::string& key) {
  auto q = target.find('?');
  if (q == std::string::npos) return {};
  std::string rest = target.substr(q + 1);
  std::size_t at = 0;
  while (at <= rest.size()) {
    auto amp = rest.find('&', at);
    std::string pair = rest.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
    auto eq = pair.find('=');
    if (pair.substr(0, eq) == key) return eq == std::string::npos ? "" : pair.substr(eq + 1);
    if (amp == std::string::npos) break;
    at = amp + 1;
  }
  return {};
}

long long number(const std::string& text, long long fallback) {
  try {
    return text.empty() ? fallback : std::stoll(text);
  } catch (...) {
    return fallback;
  }
}

}  // namespace

class TestServer::Impl {
 public:
  Impl() : m_acceptor(m_io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    m_port = m_acceptor.local_endpoint().port();
    m_accept_thread = std::thread([this] { accept_loop(); });
  }

  ~Impl() {
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
      for (int fd : m_fds) ::shutdown(fd, SHUT_RDWR);
    }
    m_wake.notify_all();
    // Wake the blocked accept with one last connection.
    beast::error_code ignored;
    tcp::socket poke(m_io);
    poke.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(m_port)), ignored);
    m_accept_thread.join();
    for (auto& t : m_workers) t.join();
  }

  int m_port = 0;
  std::atomic<int> m_connections{0};

 private:
  void accept_loop() {
    for (;;) {
      tcp::socket socket(m_io);
      beast::error_code ec;
      m_acceptor.accept(socket, ec);
      std::lock_guard lock(m_mutex);
      if (m_stopping) return;
      if (ec) continue;
      ++m_connections;
      m_fds.insert(socket.native_handle());
      m_workers.emplace_back([this, s = std::move(socket)]() mutable { serve(std::move(s)); });
    }
  }

  void forget(int fd) {
    std::lock_guard lock(m_mutex);
    m_fds.erase(fd);
  }

  void serve(tcp::socket socket) {
    int fd = socket.native_handle();
    beast::flat_buffer buffer;
    beast::error_code ec;
    for (;;) {
      http::request<http::string_body> req;
      http::read(socket, buffer, req, ec);
      if (ec) break;
      if (websocket::is_upgrade(req)) {
        serve_websocket(std::move(socket), std::move(req));
        forget(fd);
        return;
      }
      if (!answer(socket, req)) break;
      if (!req.keep_alive()) break;
    }
    socket.shutdown(tcp::socket::shutdown_both, ec);
    forget(fd);
  }

  // Returns false when the connection must end.
  bool answer(tcp::socket& socket, const http::request<http::string_body>& req) {
    std::string target(req.target());
    std::string path = target.substr(0, target.find('?'));
    beast::error_code ec;
    if (path == "/stall") {
      std::unique_lock lock(m_mutex);
      m_wake.wait_for(lock, std::chrono::seconds(60), [this] { return m_stopping; });
      return false;
    }
    if (path == "/drop") return false;
    if (path == "/garbage") {
      asio::write(socket, asio::buffer(std::string("this is not http at all\r\n\r\n")), ec);
      return false;
    }
    if (path == "/slow") std::this_thread::sleep_for(std::chrono::milliseconds(number(query_value(target, "ms"), 100)));
    http::response<http::string_body> res{http::status::ok, req.version()};
    res.set(http::field::content_type, "text/plain");
    res.keep_alive(req.keep_alive());
    if (path == "/hello" || path == "/slow") {
      res.body() = path == "/hello" ? "hello" : "slow";
    } else if (path == "/bytes" || path == "/chunked") {
      res.body() = std::string(static_cast<std::size_t>(number(query_value(target, "n"), 10)), 'x');
      if (path == "/chunked") res.chunked(true);
    } else if (path == "/redirect") {
      res.result(http::status::found);
      res.set(http::field::location, "/hello");
      res.body() = "moved";
    } else if (path == "/status") {
      int code = static_cast<int>(number(query_value(target, "code"), 500));
      res.result(static_cast<unsigned>(code));
      res.body() = "status " + std::to_string(code);
    } else if (path == "/echo") {
      res.set("X-Reply", "yes");
      res.body() = std::string(req.method_string()) + "\n" + std::string(req["X-Test"]) + "\n" + req.body();
    } else {
      res.result(http::status::not_found);
      res.body() = "not found";
    }
    if (!res.chunked()) res.prepare_payload();
    http::write(socket, res, ec);
    return !ec;
  }

  void serve_websocket(tcp::socket socket, http::request<http::string_body> req) {
    websocket::stream<tcp::socket> ws(std::move(socket));
    beast::error_code ec;
    ws.read_message_max(64 * 1024 * 1024);
    ws.accept(req, ec);
    if (ec) return;
    for (;;) {
      beast::flat_buffer buffer;
      ws.read(buffer, ec);
      if (ec) return;
      std::string text = beast::buffers_to_string(buffer.data());
      ws.text(true);
      if (text.rfind("big:", 0) == 0) {
        ws.write(asio::buffer(std::string(static_cast<std::size_t>(number(text.substr(4), 10)), 'y')), ec);
      } else if (text.rfind("burst:", 0) == 0) {
        long long n = number(text.substr(6), 1);
        for (long long i = 0; i < n && !ec; ++i) ws.write(asio::buffer("m" + std::to_string(i)), ec);
      } else if (text.rfind("close:", 0) == 0) {
        ws.close(websocket::close_reason(static_cast<std::uint16_t>(number(text.substr(6), 1000))), ec);
        // Drain until the client's close answer arrives.
        for (;;) {
          beast::flat_buffer drain;
          ws.read(drain, ec);
          if (ec) return;
        }
      } else if (text == "broken") {
        // A frame with a reserved opcode: a protocol violation the client must survive.
        asio::write(ws.next_layer(), asio::buffer(std::string("\x83\x03" "abc", 5)), ec);
      } else {
        ws.write(asio::buffer(text), ec);
      }
      if (ec) return;
    }
  }

  asio::io_context m_io;
  tcp::acceptor m_acceptor;
  std::thread m_accept_thread;
  std::vector<std::thread> m_workers;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::set<int> m_fds;
  bool m_stopping = false;
};

TestServer::TestServer() : m_impl(std::make_unique<Impl>()) {}
TestServer::~TestServer() = default;

int TestServer::port() const { return m_impl->m_port; }

std::string TestServer::http_url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port()) + path;
}

std::string TestServer::ws_url(const std::string& path) const {
  return "ws://127.0.0.1:" + std::to_string(port()) + path;
}

int TestServer::connections() const { return m_impl->m_connections; }

}  // namespace vaq::engine::testing
