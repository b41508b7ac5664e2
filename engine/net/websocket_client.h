#pragma once
// A websocket client (ws:// and wss://) driven from the frame loop: poll() runs whatever network
// work is ready and never blocks. Received text messages wait in a queue for the caller. Each
// client has its own connection, so several run side by side.
#include <cstddef>
#include <memory>
#include <string>

namespace vaq::engine {

struct WebSocketOptions {
  // Larger messages close the connection; keep it above the caller's own packet limit so the
  // caller can drop an oversized packet itself and keep the connection.
  std::size_t max_message_bytes = 1024 * 1024;
  std::size_t max_queued_packets = 1024;  // received and not taken: beyond this the connection closes
  std::size_t max_queued_sends = 1024;    // waiting to go out: send_text refuses beyond this
  bool allow_plain = false;               // ws:// is refused unless the caller allows it
  double connect_timeout_seconds = 15.0;
  std::string ca_file;  // extra trust root (tests); the system's certificates otherwise
};

class WebSocketClient {
 public:
  enum class State { connecting, open, closing, closed };

  explicit WebSocketClient(WebSocketOptions options = {});
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Closes any current connection and starts a new one; returns the error for an address that
  // cannot be used (then the state is closed).
  std::string connect(const std::string& url);
  void poll();
  State state() const;
  // Queued for sending while open; false otherwise (also when the send queue is full).
  bool send_text(std::string text);
  std::size_t packet_count() const;
  // The oldest received packet, removed from the queue (empty when none).
  std::string next_packet();
  // Starts the closing handshake; the state becomes closed once it completes.
  void close(int code = 1000, const std::string& reason = {});
  // Why the last connection ended (for logs): close code from the peer or 0, and the error text.
  int close_code() const;
  std::string last_error() const;

  class Impl;

 private:
  WebSocketOptions m_options;
  std::shared_ptr<Impl> m_impl;
};

}  // namespace vaq::engine
