#pragma once
// A tiny scripted websocket server on 127.0.0.1 for messages the backend never sends (a close
// for another topic, oversized or malformed packets). One connection at a time; text frames only.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vaq::services::testing {

class scripted_websocket {
 public:
  scripted_websocket();
  ~scripted_websocket();
  scripted_websocket(const scripted_websocket&) = delete;
  scripted_websocket& operator=(const scripted_websocket&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Text messages received on the current connection, in order.
  std::vector<std::string> received() const;
  int connections() const { return connections_; }
  // Sends a text frame on the current connection; false when none is open.
  bool send(const std::string& text);

 private:
  void accept_loop();
  void serve(int socket);
  bool handshake(int socket);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> client_{-1};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::string> received_;
};

}  // namespace vaq::services::testing
