#pragma once
// A stand-in for the platform's protected sign-in store, which lies outside the client: it keeps
// the record in memory and can be told to refuse, stay silent or answer garbage.
#include <string>

#include "engine/io/json.h"
#include "services/session_store_plugin.h"

namespace vaq::services::testing {

class test_session_store : public session_store_plugin {
 public:
  std::string stored;          // JSON text of the kept record, empty when none
  std::string save_refusal;    // answer of saveSession when not empty
  std::string load_error;      // `error` of the load answer
  std::string raw_answer;      // replaces the whole load answer when not empty
  int silent_polls = 0;        // polls answered with "" before the real answer
  bool never_answers = false;
  int saves = 0;
  int clears = 0;
  int polls = 0;

  std::string saveSession(const std::string& record_json) override {
    ++saves;
    if (!save_refusal.empty()) return save_refusal;
    stored = record_json;
    return "";
  }
  void beginLoad() override { pending_ = silent_polls; }
  std::string pollLoad() override {
    ++polls;
    if (never_answers || pending_-- > 0) return "";
    if (!raw_answer.empty()) return raw_answer;
    vaq::engine::Json data = vaq::engine::Json::object();
    if (!stored.empty()) {
      if (auto parsed = vaq::engine::parse_json(stored)) data = *parsed;
    }
    return vaq::engine::to_json_text(vaq::engine::Json{{"data", data}, {"error", load_error}});
  }
  void clearSession() override {
    ++clears;
    stored.clear();
  }
  vaq::engine::Json diagnostics() override { return vaq::engine::Json{{"kept", !stored.empty()}}; }

  vaq::engine::Json record() const {
    auto parsed = vaq::engine::parse_json(stored);
    return parsed ? *parsed : vaq::engine::Json();
  }

 private:
  int pending_ = 0;
};

}  // namespace vaq::services::testing
