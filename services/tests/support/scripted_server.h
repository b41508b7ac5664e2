#pragma once
// A tiny scripted HTTP/1.1 server on 127.0.0.1 for the replies the real backend never sends
// (a stall, a redirect, an oversized body, a 5xx from the account service …). Each connection
// gets one reply from the script, then is closed.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vaq::services::testing {

class scripted_server {
 public:
  struct received {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
    std::string body;
    std::string header(const std::string& name) const;
  };
  struct reply {
    int status = 200;
    std::string body = "{}";
    std::vector<std::string> headers;  // extra "Name: value" lines
    bool stall = false;                // never answer (until the server stops)
    std::chrono::milliseconds delay{0};

    reply() = default;
    reply(int status_, std::string body_ = "{}", std::vector<std::string> headers_ = {})
        : status(status_), body(std::move(body_)), headers(std::move(headers_)) {}
    static reply stalled() {
      reply r;
      r.stall = true;
      return r;
    }
    static reply after(std::chrono::milliseconds wait, int status_, std::string body_) {
      reply r(status_, std::move(body_));
      r.delay = wait;
      return r;
    }
  };
  using handler = std::function<reply(const received&)>;

  scripted_server();
  ~scripted_server();
  scripted_server(const scripted_server&) = delete;
  scripted_server& operator=(const scripted_server&) = delete;

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Every request gets what the handler returns.
  void on_request(handler h);
  // Shortcut: every request gets this reply.
  void always(reply r);
  std::vector<received> requests() const;
  // Replies wait, once their request is recorded, until release_replies (or the server stops):
  // for a test that acts while a reply is on its way, whatever the machine's speed.
  void hold_replies() { holding_ = true; }
  void release_replies() { holding_ = false; }

 private:
  void accept_loop();
  void serve(int socket);
  reply answer(const received& request);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> holding_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::mutex handling_;
  handler handler_;
  std::vector<received> requests_;
  std::vector<std::thread> connections_;
};

}  // namespace vaq::services::testing
