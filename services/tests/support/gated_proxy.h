#pragma once
// A loopback address in front of the real backend that holds each request at a gate until the
// test lets it through, for tests that need a reply to be still on its way (a loopback reply may
// otherwise arrive before the next line of the test). Passed requests go to the backend as they
// came and its reply comes back unchanged.
#include <condition_variable>
#include <mutex>
#include <string>

#include "services/tests/support/scripted_server.h"

namespace vaq::services::testing {

// Sends a request a scripted server received on to the backend at `backend_url` and gives back its
// reply (a scripted server that answers some routines itself and forwards the rest).
scripted_server::reply forward_to(const std::string& backend_url, const scripted_server::received& request);

class gated_proxy {
 public:
  explicit gated_proxy(std::string backend_url);
  ~gated_proxy();

  std::string url() const { return m_server.url(); }
  // From now on every request passes.
  void open();
  // From now on requests wait at the gate.
  void shut();
  // The next `count` requests pass (those waiting first).
  void pass(int count = 1);
  // Requests waiting at the gate now.
  int waiting() const;

 private:
  std::string m_backend;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_open = true;
  bool m_stopping = false;
  int m_passes = 0;
  int m_waiting = 0;
  scripted_server m_server;
};

}  // namespace vaq::services::testing
