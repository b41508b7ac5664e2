#pragma once
// The HTTP client: libcurl's multi interface, pumped from the frame loop (poll() never blocks),
// any number of exchanges at once. Redirects are never followed; reply bodies are limited while
// they arrive; a body may stream into a file. A Task awaits an exchange with fetch()/wait().
#include <functional>
#include <memory>

#include "engine/core/task.h"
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
  // Moves every exchange on as far as it can without waiting; call once per frame.
  void poll();
  std::size_t active() const;
  void cancel_all();

  // Awaitable: polls each frame until the exchange completes, or until wait_seconds of the
  // scheduler's clock passed, or abandon() turns true (checked each frame, also in the frame the
  // reply arrives); in the last two cases the exchange is cancelled and the outcome is
  // no_completion. A task dropped while waiting cancels the exchange.
  Task<HttpResponse> wait(HttpExchange exchange, double wait_seconds, std::function<bool()> abandon = {});
  // start() then wait() with the exchange's time-out plus two seconds.
  Task<HttpResponse> fetch(HttpRequest request);

  struct Impl;

 private:
  std::shared_ptr<Impl> m_impl;
};

}  // namespace vaq::engine
