#pragma once
// The HTTP client: libcurl's multi interface on a network thread of its own, any number of
// exchanges at once. The frame thread takes what ended in poll() (never blocking), and an
// exchange can wake a sleeping frame loop when it ends. Redirects are never followed; reply
// bodies are limited while they arrive; a body may stream into a file. A Task awaits an exchange
// with fetch()/wait().
#include <functional>
#include <memory>

#include "engine/core/task.h"
#include "engine/core/wake_signal.h"
#include "engine/net/http_types.h"

namespace vaq::engine {

// One exchange in flight or finished; copies share it.
class HttpExchange {
 public:
  HttpExchange() = default;
  bool valid() const { return static_cast<bool>(m_state); }
  bool done() const;
  // The outcome once done (code no_completion before).
  const HttpResponse& response() const;
  // Stops the exchange; its outcome becomes cancelled and a body file is removed.
  void cancel();
  // Wakes `wake` when the exchange ends on the network thread (at once when it has already).
  void wake_when_done(WakeSignalRef wake);
  // Whether it still waits in its lane, not yet gone out to the network.
  bool waiting_in_lane() const;

  struct State;
  explicit HttpExchange(std::shared_ptr<State> s) : m_state(std::move(s)) {}

 private:
  std::shared_ptr<State> m_state;
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts an exchange. One that cannot start is returned already done (invalid_request, …).
  HttpExchange start(HttpRequest request);
  // Takes the outcome of every exchange that ended; call once per frame (waits do it).
  void poll();
  std::size_t active() const;
  void cancel_all();

  // Awaitable: resumes in the frame the exchange's ending wakes, or once wait_seconds of the
  // scheduler's clock passed (for an exchange that waited in its lane, counted again once it has
  // gone out), or once abandon() turns true (looked at on every frame that runs,
  // also the one in which the reply arrives); in the last two cases the exchange is cancelled and
  // the outcome is no_completion. A task dropped while waiting cancels the exchange.
  Task<HttpResponse> wait(HttpExchange exchange, double wait_seconds, std::function<bool()> abandon = {});
  // start() then wait() with the exchange's time-out plus two seconds.
  Task<HttpResponse> fetch(HttpRequest request);

  struct Impl;

 private:
  std::shared_ptr<Impl> m_impl;
};

}  // namespace vaq::engine
