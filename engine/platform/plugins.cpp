/*
 * Imitates a slow session store in memory: beginLoad() arms a countdown, and pollLoad() returns
 * empty text until it runs out, then one JSON answer.
 */
#include "engine/platform/plugins.h"

#include <nlohmann/json.hpp>

namespace vaq::engine {

std::string TestSessionStore::saveSession(const std::string& json_text) {
  // Counts failed attempts too.
  ++saves;
  if (!save_error.empty()) return save_error;
  stored = json_text;
  return {};
}

void TestSessionStore::beginLoad() {
  m_loading = true;
  m_polls_left = load_polls;
}

std::string TestSessionStore::pollLoad() {
  if (!m_loading) return {};
  // With load_polls at 2, two polls return empty text and the third answers.
  if (m_polls_left > 0) {
    --m_polls_left;
    return {};
  }
  m_loading = false;
  nlohmann::ordered_json answer = {{"data", nlohmann::ordered_json::object()}, {"error", load_error}};
  if (load_error.empty() && !stored.empty()) {
    // Parsing without exceptions: malformed text comes back as discarded, and data stays an empty
    // object.
    auto parsed = nlohmann::ordered_json::parse(stored, nullptr, false);
    if (!parsed.is_discarded()) answer["data"] = parsed;
  }
  return answer.dump();
}

void TestSessionStore::clearSession() {
  ++clears;
  stored.clear();
}

std::string TestSessionStore::diagnostics() {
  return stored.empty() ? "test store: empty" : "test store: session saved";
}

}  // namespace vaq::engine
