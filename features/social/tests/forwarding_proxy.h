#pragma once
// A loopback stand-in for a network in front of the real backend: every request goes on to the
// backend and its reply comes back, except that, when armed, the reply to the next request
// matching a test of the caller's is lost (the client gets a 502 after the backend has acted),
// or held until the test lets it go (the backend has not seen the request yet).
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "services/tests/support/gated_proxy.h"
#include "services/tests/support/scripted_server.h"

namespace vaq::features::testing {

class forwarding_proxy {
 public:
  using scripted = vaq::services::testing::scripted_server;
  using matcher = std::function<bool(const scripted::received&)>;

  explicit forwarding_proxy(std::string backend) : m_backend(std::move(backend)) {
    m_server.on_request([this](const scripted::received& request) { return forward(request); });
  }
  ~forwarding_proxy() { release(); }
  std::string url() const { return m_server.url(); }
  // The reply to the next request that `match` accepts is lost.
  void lose_next(matcher match) {
    std::lock_guard lock(m_mutex);
    m_lose = std::move(match);
  }
  // The next request that `match` accepts waits here, before the backend sees it, until release().
  void hold_next(matcher match) {
    std::lock_guard lock(m_mutex);
    m_hold = std::move(match);
    m_released = false;
  }
  void release() {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
  }
  int lost() const {
    std::lock_guard lock(m_mutex);
    return m_lost;
  }
  int held() const {
    std::lock_guard lock(m_mutex);
    return m_held;
  }

 private:
  scripted::reply forward(const scripted::received& request) {
    {
      std::unique_lock lock(m_mutex);
      if (m_hold && m_hold(request)) {
        m_hold = nullptr;
        ++m_held;
        m_changed.wait(lock, [this] { return m_released; });
      }
    }
    scripted::reply reply = vaq::services::testing::forward_to(m_backend, request);
    std::lock_guard lock(m_mutex);
    if (m_lose && m_lose(request)) {
      m_lose = nullptr;
      ++m_lost;
      return scripted::reply(502, "{\"message\":\"bad gateway\"}");
    }
    return reply;
  }

  std::string m_backend;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  matcher m_lose, m_hold;
  bool m_released = true;
  int m_lost = 0, m_held = 0;
  scripted m_server;  // last: stopped first, while the members its handler uses still live
};

}  // namespace vaq::features::testing
