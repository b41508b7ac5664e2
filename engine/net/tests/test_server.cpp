/*
 * Runs a real server on a loopback port so client code can be tested over actual sockets. An
 * accept thread hands each connection to a worker, which reads requests in a loop and either
 * answers over HTTP or gives the stream to a websocket loop until the connection ends. The same
 * templates serve plain and TLS streams. A mutex guards the stop flag and the set of live
 * descriptors, which the destructor uses to unblock the threads before it joins them. The
 * self-signed certificate for the TLS mode is also made here, and must be on disk before a server
 * is constructed with it.
 */
#include "engine/net/tests/test_server.h"

#include "engine/net/beast.h"

#include <boost/beast/http.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <zlib.h>

#include <cstdio>
#include <optional>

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

// Compresses in one call: deflateBound() gives the worst-case size, so a single deflate() with
// Z_FINISH has room for the whole stream and no loop is needed.
std::string gzip_of(const std::string& text) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
  // format, which is what Content-Encoding: gzip promises.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // avail_out is what deflate() left unused, so the difference is the compressed length.
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

// Returns the first value for key, without percent-decoding. For "/bytes?n=5&m=2" and "m", rest is
// "n=5&m=2"; the first pair "n=5" does not match, at moves to 4, and "m=2" yields "2". A missing
// key and a key without a value both give an empty string, which number() turns into its fallback.
std::string query_value(const std::string& target, const std::string& key) {
  auto q = target.find('?');
  if (q == std::string::npos) return {};
  std::string rest = target.substr(q + 1);
  std::size_t at = 0;
  // The bound includes rest.size() because a trailing '&' leaves at exactly there, where substr()
  // still returns an empty string instead of throwing.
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

// Text that does not start with a number, or one too large for long long, makes stoll() throw and
// gives the fallback. Trailing characters are ignored, so "12a" is 12.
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
  // Port 0 lets the system pick a free port, so several servers can run at once. A null tls means
  // plain HTTP.
  explicit Impl(const TestCertificate* tls)
      : m_acceptor(m_io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    if (tls) {
      m_tls.emplace(asio::ssl::context::tls_server);
      m_tls->use_certificate_chain_file(tls->cert_file);
      m_tls->use_private_key_file(tls->key_file, asio::ssl::context::pem);
    }
    // The port and TLS context must be ready before the thread starts, since workers read m_tls
    // without the lock.
    m_port = m_acceptor.local_endpoint().port();
    m_accept_thread = std::thread([this] { accept_loop(); });
  }

  // Shutdown order matters: set the flag, break every blocked socket call, wake the stalled
  // handlers, then join. The accept thread is joined first because it is the one that appends to
  // m_workers; after that the vector can be walked without the lock.
  ~Impl() {
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
      // shutdown() makes a worker's blocked read return while the worker still owns the descriptor
      // and closes it itself.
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
  // Atomic because the test thread reads it without taking m_mutex.
  std::atomic<int> m_connections{0};
  bool secure() const { return m_tls.has_value(); }

 private:
  void accept_loop() {
    for (;;) {
      tcp::socket socket(m_io);
      beast::error_code ec;
      m_acceptor.accept(socket, ec);
      // Held until the worker is recorded, so a stop comes either before the check, and the loop
      // ends, or after the descriptor is in m_fds, and the destructor shuts it down. The
      // destructor's own last connection stops at the check and is not counted.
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
    // Read before the socket is moved into the TLS stream, because a moved-from socket no longer
    // has the descriptor.
    int fd = socket.native_handle();
    beast::error_code ec;
    if (m_tls) {
      asio::ssl::stream<tcp::socket> stream(std::move(socket), *m_tls);
      stream.handshake(asio::ssl::stream_base::server, ec);
      if (!ec) serve_stream(stream);
      stream.next_layer().shutdown(tcp::socket::shutdown_both, ec);
    } else {
      serve_stream(socket);
      socket.shutdown(tcp::socket::shutdown_both, ec);
    }
    forget(fd);
  }

  template <class Stream>
  void serve_stream(Stream& stream) {
    // Lives across requests: a read may take in bytes of the next request, and a new buffer each
    // time would lose them.
    beast::flat_buffer buffer;
    beast::error_code ec;
    for (;;) {
      http::request<http::string_body> req;
      http::read(stream, buffer, req, ec);
      if (ec) return;
      // An upgraded connection does not come back to HTTP, so the loop ends with it.
      if (websocket::is_upgrade(req)) return serve_websocket(stream, std::move(req));
      if (!answer(stream, req)) return;
      if (!req.keep_alive()) return;
    }
  }

  // Returns false when the connection must end.
  template <class Stream>
  bool answer(Stream& socket, const http::request<http::string_body>& req) {
    std::string target(req.target());
    std::string path = target.substr(0, target.find('?'));
    beast::error_code ec;
    if (path == "/stall") {
      std::unique_lock lock(m_mutex);
      // The wait releases m_mutex, so other connections can still come and go. It ends when the
      // server stops, or after 60 seconds.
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
    } else if (path == "/gzip") {
      res.body() = std::string(static_cast<std::size_t>(number(query_value(target, "n"), 10)), 'x');
      // A client that does not offer gzip gets the same body uncompressed and without the header.
      if (std::string(req[http::field::accept_encoding]).find("gzip") != std::string::npos) {
        res.body() = gzip_of(res.body());
        res.set(http::field::content_encoding, "gzip");
      }
    } else if (path == "/redirect") {
      res.result(http::status::found);
      res.set(http::field::location, "/hello");
      res.body() = "moved";
    } else if (path == "/status") {
      int code = static_cast<int>(number(query_value(target, "code"), 500));
      res.result(static_cast<unsigned>(code));
      res.body() = "status " + std::to_string(code);
    } else if (path == "/badutf8") {
      res.body() = "{\"name\":\"\xff\xfe\"}";
    } else if (path == "/echo") {
      res.set("X-Reply", "yes");
      // Three parts split by newlines: a POST with X-Test "a" and body "b" comes back as
      // "POST\na\nb". A missing X-Test leaves an empty second line.
      res.body() = std::string(req.method_string()) + "\n" + std::string(req["X-Test"]) + "\n" + req.body();
    } else {
      res.result(http::status::not_found);
      res.body() = "not found";
    }
    // prepare_payload() would set a Content-Length and switch chunking off again, so chunked
    // responses skip it.
    if (!res.chunked()) res.prepare_payload();
    http::write(socket, res, ec);
    return !ec;
  }

  template <class Stream>
  void serve_websocket(Stream& stream, http::request<http::string_body> req) {
    // Borrows the stream by reference; serve() still owns it and shuts it down afterwards.
    websocket::stream<Stream&> ws(stream);
    beast::error_code ec;
    ws.read_message_max(64 * 1024 * 1024);
    // The upgrade request was already read by the HTTP loop, so it is passed in instead of being
    // read from the socket again.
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
        // "burst:3" sends "m0", "m1" and "m2", numbered so that a client can check the order.
        for (long long i = 0; i < n && !ec; ++i) ws.write(asio::buffer("m" + std::to_string(i)), ec);
      } else if (text.rfind("close:", 0) == 0) {
        ws.close(websocket::close_reason(static_cast<std::uint16_t>(number(text.substr(6), 1000))), ec);
        // Drain until the client's close answer arrives.
        for (;;) {
          beast::flat_buffer drain;
          ws.read(drain, ec);
          if (ec) return;
        }
      } else if (text == "badutf8") {
        // Writes to the layer below the websocket, so the handmade frame goes out as it is. In the
        // "broken" branch the literal is split before "abc" because a hex escape swallows every
        // hex digit after it, and a, b and c are hex digits.
        asio::write(ws.next_layer(), asio::buffer(std::string("\x81\x02\xff\xfe", 4)), ec);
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
  // Descriptors of connections being served, guarded by m_mutex like m_stopping.
  std::set<int> m_fds;
  bool m_stopping = false;
  std::optional<asio::ssl::context> m_tls;
};

TestServer::TestServer() : m_impl(std::make_unique<Impl>(nullptr)) {}
// The certificate is needed during construction alone: Impl loads both files and keeps no pointer
// to it.
TestServer::TestServer(const TestCertificate& tls) : m_impl(std::make_unique<Impl>(&tls)) {}
TestServer::~TestServer() = default;

int TestServer::port() const { return m_impl->m_port; }

std::string TestServer::http_url(const std::string& path) const {
  return std::string(m_impl->secure() ? "https" : "http") + "://127.0.0.1:" + std::to_string(port()) + path;
}

std::string TestServer::ws_url(const std::string& path) const {
  return std::string(m_impl->secure() ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port()) + path;
}

// Subject and issuer are the same name and the key signs its own certificate, so a client can
// trust the server by loading this one file as its CA.
TestCertificate TestCertificate::write_to(const std::string& folder) {
  TestCertificate out{folder + "/test-cert.pem", folder + "/test-key.pem"};
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  bool ok = key && cert;
  if (ok) {
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starts an hour in the past, so a small clock difference does not make it "not yet valid"; it
    // ends 24 hours from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    X509_EXTENSION* ca = X509V3_EXT_conf_nid(nullptr, &ctx, NID_basic_constraints, "critical,CA:TRUE");
    // Signing comes last because the signature covers the extensions. X509_add_ext() stores
    // copies, so both originals are freed below.
    ok = san && ca && X509_add_ext(cert, san, -1) && X509_add_ext(cert, ca, -1) && X509_sign(cert, key, EVP_sha256());
    X509_EXTENSION_free(san);
    X509_EXTENSION_free(ca);
  }
  if (ok) {
    std::FILE* c = std::fopen(out.cert_file.c_str(), "wb");
    std::FILE* k = std::fopen(out.key_file.c_str(), "wb");
    ok = c && k && PEM_write_X509(c, cert) && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    // Closing flushes the files, so a server built right after this call can load them.
    if (c) std::fclose(c);
    if (k) std::fclose(k);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  // Callers detect failure by an empty cert_file.
  if (!ok) out = {};
  return out;
}

int TestServer::connections() const { return m_impl->m_connections; }

}  // namespace vaq::engine::testing
