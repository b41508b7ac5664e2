// WebSocketClient: one session object per connection attempt, run by the client's own
// io_context, which poll() drives. Sections: session base, the session template (plain and TLS
// streams), the client.
#include "engine/net/websocket_client.h"

#include "engine/net/beast.h"

#include <deque>

#include "engine/net/web_address.h"

namespace vaq::engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using State = WebSocketClient::State;

namespace {

// What every connection offers the client, whatever its stream type.
class Session {
 public:
  virtual ~Session() = default;
  virtual void start() = 0;
  virtual bool send(std::string text) = 0;
  virtual void close(int code, const std::string& reason) = 0;
  virtual void abort() = 0;

  // The client reads these four fields directly. They change in calls on the client and in
  // handlers run by poll().
  State state = State::connecting;
  std::deque<std::string> inbox;
  int close_code = 0;
  std::string error;
};

// Chains resolve, connect, TLS handshake if any, websocket handshake and then an endless read,
// each step starting the next from its handler. Every handler holds a shared_ptr to the session,
// so it stays alive until its last pending operation is done, even after the client has dropped
// it.
template <class Stream>
class SessionOf : public Session, public std::enable_shared_from_this<SessionOf<Stream>> {
 public:
  template <class... Args>
  SessionOf(asio::io_context& io, WebAddress address, const WebSocketOptions& options, Args&&... args)
      : m_resolver(io), m_ws(std::forward<Args>(args)...), m_address(std::move(address)), m_options(options) {}

  void start() override {
    auto self = this->shared_from_this();
    m_resolver.async_resolve(m_address.host, m_address.port,
                             [self](beast::error_code ec, tcp::resolver::results_type results) {
                               self->on_resolve(ec, std::move(results));
                             });
  }

  // True means queued, not delivered. The message being written stays in m_outbox until its write
  // ends, so it counts towards max_queued_sends.
  bool send(std::string text) override {
    if (state != State::open || m_outbox.size() >= m_options.max_queued_sends) return false;
    m_outbox.push_back(std::move(text));
    // Beast allows one write at a time on a stream; if one is running, its handler picks this
    // message up.
    if (!m_writing) write_next();
    return true;
  }

  // Messages already queued still go out first: with a write running, only m_close_wanted is set,
  // and write_next() starts the close once the outbox is empty.
  void close(int code, const std::string& reason) override {
    if (state == State::closed || state == State::closing) return;
    // No websocket exists yet to close politely, so the attempt is dropped and the state is closed
    // at once.
    if (state == State::connecting) return abort();
    state = State::closing;
    m_close_reason.code = static_cast<std::uint16_t>(code);
    m_close_reason.reason = reason.substr(0, 123);  // the frame holds 123 bytes of reason
    m_close_wanted = true;
    if (!m_writing) start_close();
  }

  void abort() override {
    if (state == State::closed) return;
    // Marks the session closed before cancelling, so the handlers that then complete with an error
    // see the closed state and return without changing anything.
    finish({}, "closed by the client");
    m_resolver.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(m_ws).socket().close(ignored);
  }

 private:
  // The single way into the closed state. The first error text wins, so a later, more general one
  // cannot hide the cause.
  void finish(beast::error_code ec, const std::string& why) {
    if (state == State::closed) return;
    state = State::closed;
    if (ec && error.empty()) error = ec.message();
    else if (error.empty()) error = why;
  }

  // Lets each handler record an error and leave with one test. The peer's close code is read only
  // when the connection ended by a close frame; after other failures close_code keeps its value.
  bool failed(beast::error_code ec) {
    if (!ec) return false;
    if (ec == websocket::error::closed) close_code = m_ws.reason().code;
    finish(ec, {});
    return true;
  }

  void on_resolve(beast::error_code ec, tcp::resolver::results_type results) {
    if (state == State::closed || failed(ec)) return;
    auto self = this->shared_from_this();
    // This limit covers the TCP connect and the TLS handshake together; 2.5 seconds becomes 2500
    // ms. Name resolution has run before it starts.
    beast::get_lowest_layer(m_ws).expires_after(std::chrono::milliseconds(
        static_cast<long long>(m_options.connect_timeout_seconds * 1000.0)));
    beast::get_lowest_layer(m_ws).async_connect(
        results, [self](beast::error_code e, const tcp::endpoint&) { self->on_connect(e); });
  }

  void on_connect(beast::error_code ec) {
    if (state == State::closed || failed(ec)) return;
    // Only the TLS stream type has a handshake and a native handle, so this branch must not be
    // compiled for plain streams.
    if constexpr (std::is_same_v<Stream, websocket::stream<beast::ssl_stream<beast::tcp_stream>>>) {
      auto& tls = m_ws.next_layer();
      // Sends the host name in the handshake, so a server with several names can choose the
      // matching certificate.
      if (!SSL_set_tlsext_host_name(tls.native_handle(), m_address.host.c_str())) {
        finish({}, "cannot set TLS server name");
        return;
      }
      // Checking the chain alone would accept any certificate from a known authority; this also
      // requires that it names the host we dialled.
      tls.set_verify_callback(asio::ssl::host_name_verification(m_address.host));
      auto self = this->shared_from_this();
      tls.async_handshake(asio::ssl::stream_base::client, [self](beast::error_code e) { self->on_transport(e); });
    } else {
      on_transport({});
    }
  }

  void on_transport(beast::error_code ec) {
    if (state == State::closed || failed(ec)) return;
    // The websocket layer has its own timeouts from here on. If the TCP stream's deadline stayed
    // armed, it would cut off an open connection.
    beast::get_lowest_layer(m_ws).expires_never();
    websocket::stream_base::timeout t{};
    t.handshake_timeout = std::chrono::milliseconds(static_cast<long long>(m_options.connect_timeout_seconds * 1000.0));
    // A quiet connection is not an error, so an open socket may stay idle without limit and sends
    // no pings by itself.
    t.idle_timeout = websocket::stream_base::none();
    t.keep_alive_pings = false;
    m_ws.set_option(t);
    m_ws.read_message_max(m_options.max_message_bytes);
    m_ws.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& req) { req.set(beast::http::field::user_agent, "vaqcard"); }));
    auto self = this->shared_from_this();
    m_ws.async_handshake(m_address.host_header(), m_address.target,
                         [self](beast::error_code e) { self->on_handshake(e); });
  }

  void on_handshake(beast::error_code ec) {
    if (state == State::closed || failed(ec)) return;
    state = State::open;
    // One read is pending from here on; it is also what notices a close by the peer.
    read_next();
  }

  void read_next() {
    auto self = this->shared_from_this();
    m_ws.async_read(m_buffer, [self](beast::error_code ec, std::size_t) { self->on_read(ec); });
  }

  void on_read(beast::error_code ec) {
    if (state == State::closed || failed(ec)) return;
    // Packets that arrive while closing are still delivered.
    inbox.push_back(beast::buffers_to_string(m_buffer.data()));
    // async_read() appends to the buffer, so without this the next packet would begin with this
    // one's bytes.
    m_buffer.consume(m_buffer.size());
    if (inbox.size() > m_options.max_queued_packets) {
      // Set before closing, so that the error from the finished close does not replace it.
      error = "receive queue full";
      close(1008, "receive queue full");
    }
    // Reading goes on after close() too, because the pending read is what receives the peer's
    // answer.
    read_next();
  }

  // Sends the outbox one message at a time, each write's handler starting the next. m_writing
  // stays true for the whole run, which keeps send() and close() from starting a second operation
  // in between.
  void write_next() {
    if (m_outbox.empty()) {
      m_writing = false;
      if (m_close_wanted) start_close();
      return;
    }
    m_writing = true;
    m_ws.text(true);
    auto self = this->shared_from_this();
    // The buffer points into the front string, which must stay in place until the handler runs.
    // Adding to the back of a deque does not move it, so send() may queue more meanwhile.
    m_ws.async_write(asio::buffer(m_outbox.front()), [self](beast::error_code ec, std::size_t) {
      if (self->state == State::closed || self->failed(ec)) return;
      self->m_outbox.pop_front();
      self->write_next();
    });
  }

  // Called only when no write is running.
  void start_close() {
    m_close_wanted = false;
    m_outbox.clear();
    auto self = this->shared_from_this();
    m_ws.async_close(m_close_reason, [self](beast::error_code ec) {
      // The pending read ends with "closed" once the peer answers; a failure ends it now.
      if (ec) self->failed(ec);
    });
  }

  tcp::resolver m_resolver;
  Stream m_ws;
  WebAddress m_address;
  // A copy, so the session does not depend on the client's options while its handlers are pending.
  WebSocketOptions m_options;
  beast::flat_buffer m_buffer;
  std::deque<std::string> m_outbox;
  bool m_writing = false;
  bool m_close_wanted = false;
  websocket::close_reason m_close_reason;
};

using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

}  // namespace

// Owns the io_context and the current session. Nothing runs on a thread of its own: handlers
// execute inside poll(), on the caller's thread, so the session needs no locks.
class WebSocketClient::Impl {
 public:
  explicit Impl(const WebSocketOptions& options) : m_tls(asio::ssl::context::tls_client) {
    m_tls.set_default_verify_paths();
    // The caller's file adds to the system roots; it does not replace them.
    if (!options.ca_file.empty()) {
      beast::error_code ignored;
      m_tls.load_verify_file(options.ca_file, ignored);
    }
    m_tls.set_verify_mode(asio::ssl::verify_peer);
  }
  ~Impl() {
    if (m_session) m_session->abort();
    m_session.reset();
    m_io.stop();
  }

  // Returns an error text for an address it refuses, otherwise an empty string; network failures
  // appear later through poll(). The old session goes first, so after a refusal there is none, and
  // the client reads as closed.
  std::string connect(const std::string& url, const WebSocketOptions& options) {
    if (m_session) m_session->abort();
    m_session.reset();
    auto address = WebAddress::parse(url);
    if (!address || url.rfind("ws", 0) != 0) return "not a websocket address";
    if (!address->secure && !options.allow_plain) return "plain ws:// not allowed";
    if (address->secure) {
      // The second m_io and m_tls are forwarded to the stream's constructor; the first m_io is for
      // the resolver.
      m_session = std::make_shared<SessionOf<TlsStream>>(m_io, *address, options, m_io, m_tls);
    } else {
      m_session = std::make_shared<SessionOf<PlainStream>>(m_io, *address, options, m_io);
    }
    m_session->start();
    return {};
  }

  // A bounded amount of work per frame, so a peer that floods us cannot stall a frame.
  void poll() {
    constexpr int kMaxHandlersPerPoll = 512;
    // An io_context stops itself when it runs out of work, and would then run no handlers for a
    // later connection.
    if (m_io.stopped()) m_io.restart();
    try {
      // poll_one() does not wait and returns 0 when nothing is ready. With 600 handlers ready, 512
      // run now and the rest wait for the next call.
      for (int i = 0; i < kMaxHandlersPerPoll && m_io.poll_one() > 0; ++i) {
      }
    } catch (const std::exception& e) {
      // Nothing escapes into the frame loop: the connection ends instead.
      if (m_session) {
        // Set first, because abort() keeps an error text that is already there.
        m_session->error = e.what();
        m_session->abort();
      }
    }
  }

  // The TLS context outlives the io_context, whose teardown may free the last sessions.
  asio::ssl::context m_tls;
  asio::io_context m_io;
  std::shared_ptr<Session> m_session;
};

WebSocketClient::WebSocketClient(WebSocketOptions options)
    : m_options(std::move(options)), m_impl(std::make_shared<Impl>(m_options)) {}

WebSocketClient::~WebSocketClient() = default;

std::string WebSocketClient::connect(const std::string& url) { return m_impl->connect(url, m_options); }

void WebSocketClient::poll() { m_impl->poll(); }

State WebSocketClient::state() const { return m_impl->m_session ? m_impl->m_session->state : State::closed; }

bool WebSocketClient::send_text(std::string text) {
  auto& s = m_impl->m_session;
  if (!s || s->state != State::open) return false;
  return s->send(std::move(text));
}

std::size_t WebSocketClient::packet_count() const {
  return m_impl->m_session ? m_impl->m_session->inbox.size() : 0;
}

// An empty string can mean no packet or an empty message; packet_count() tells them apart. Packets
// left after a close can still be taken until the next connect() drops the session.
std::string WebSocketClient::next_packet() {
  auto& s = m_impl->m_session;
  if (!s || s->inbox.empty()) return {};
  std::string p = std::move(s->inbox.front());
  s->inbox.pop_front();
  return p;
}

void WebSocketClient::close(int code, const std::string& reason) {
  if (m_impl->m_session) m_impl->m_session->close(code, reason);
}

// Stays 0 until a close frame from the peer has ended the connection.
int WebSocketClient::close_code() const { return m_impl->m_session ? m_impl->m_session->close_code : 0; }

std::string WebSocketClient::last_error() const { return m_impl->m_session ? m_impl->m_session->error : std::string(); }

}  // namespace vaq::engine
