#pragma once
// Placeholder for the realtime channel client until the online services provide it: remembers
// what it was configured with and raises `changed` when told to. The shell only configures,
// stops and listens.
#include <string>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace vaq::shell {

class realtime_listener : public vaq::engine::Node {
 public:
  explicit realtime_listener(std::string name) { set_name(std::move(name)); }
  std::string_view type_name() const override { return "realtime_client"; }

  // Starts over only when the address, the token or the filter value changed.
  void configure(const std::string& url, const std::string& key, const std::string& token,
                 const std::string& table, const std::string& filter_key, const std::string& filter_value) {
    const std::string next = url + "\n" + token + "\n" + table + "\n" + filter_key + "=" + filter_value;
    (void)key;
    if (next != m_config) ++starts;
    m_config = next;
  }
  void stop() { m_config.clear(); }
  bool configured() const { return !m_config.empty(); }
  const std::string& configuration() const { return m_config; }

  vaq::engine::Signal<> changed;
  int starts = 0;

 private:
  std::string m_config;
};

}  // namespace vaq::shell
