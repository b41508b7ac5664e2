/*
 * Holds requests on a condition variable inside the scripted server's handler, then sends them on
 * with a client of their own. The test's thread changes the gate's state under m_mutex and wakes
 * the handler, which checks that state again. The server runs one handler at a time, so one
 * request stands at the gate while later ones queue behind it, uncounted by waiting().
 */
#include "services/tests/support/gated_proxy.h"

#include <cctype>
#include <thread>

#include "engine/net/http_client.h"

namespace vaq::services::testing {

gated_proxy::gated_proxy(std::string backend_url) : m_backend(std::move(backend_url)) {
  m_server.on_request([this](const scripted_server::received& request) {
    {
      std::unique_lock lock(m_mutex);
      ++m_waiting;
      m_changed.notify_all();
      m_changed.wait(lock, [this] { return m_open || m_passes > 0 || m_stopping; });
      --m_waiting;
      // A pass is spent only while the gate is shut; after shut() and pass(2), two requests go on
      // and a third waits.
      if (!m_open && m_passes > 0) --m_passes;
      if (m_stopping) return scripted_server::reply(503, "{}");
    }
    // The lock is released by now, so the test can work the gate during the forwarding.
    return forward_to(m_backend, request);
  });
}

gated_proxy::~gated_proxy() {
  // Held requests end before the server joins their threads.
  std::lock_guard lock(m_mutex);
  // m_server is declared last and so destroyed first, joining its threads while the mutex and the
  // condition variable still exist.
  m_stopping = true;
  m_changed.notify_all();
}

void gated_proxy::open() {
  std::lock_guard lock(m_mutex);
  m_open = true;
  m_changed.notify_all();
}

void gated_proxy::shut() {
  std::lock_guard lock(m_mutex);
  m_open = false;
  // Drops unused passes, so pass() has to come after shut() to count.
  m_passes = 0;
}

void gated_proxy::pass(int count) {
  std::lock_guard lock(m_mutex);
  m_passes += count;
  m_changed.notify_all();
}

int gated_proxy::waiting() const {
  std::lock_guard lock(m_mutex);
  return m_waiting;
}

scripted_server::reply forward_to(const std::string& backend_url, const scripted_server::received& request) {
  vaq::engine::HttpRequest out;
  out.method = request.method;
  out.url = backend_url + request.target;
  out.body = request.body;
  out.allow_plain_http = true;
  for (const auto& [name, value] : request.headers) {
    // The length and the connection are the forwarding client's own.
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "host" || lower == "content-length" || lower == "connection" || lower == "expect") continue;
    out.headers.push_back(name + ": " + value);
  }
  vaq::engine::HttpClient client;
  vaq::engine::HttpExchange exchange = client.start(out);
  while (exchange.valid() && !exchange.done()) {
    client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!exchange.valid() || !exchange.response().ok()) return scripted_server::reply(502, "{}");
  const vaq::engine::HttpResponse& response = exchange.response();
  // Only the status and the body go back; the backend's headers are not copied.
  return scripted_server::reply(response.status, response.body);
}

}  // namespace vaq::services::testing
