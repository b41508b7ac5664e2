#pragma once
// The bridge to the platform's protected store for the saved sign-in (an Android plug-in; absent
// on desktop, where every operation reports the store as unavailable).
#include <string>

#include "engine/core/clock.h"
#include "engine/core/task.h"
#include "engine/io/json.h"
#include "engine/platform/plugins.h"

namespace vaq::services {

class login_diagnostics;

class android_session_store {
 public:
  static constexpr std::int64_t LOAD_WAIT_MS = 5'000;

  // `plugin` may be null: no protected store on this platform.
  android_session_store(vaq::engine::VaqSessionStore* plugin, login_diagnostics& diagnostics,
                        const vaq::engine::Clock& clock);

  bool supported() const { return plugin_ != nullptr; }
  std::string save_session(const vaq::engine::Json& record);
  // The saved session, or the empty map (with `last_error` telling why when something failed).
  vaq::engine::Task<vaq::engine::Json> load_session_async();
  void clear();
  // The store's own description of its state, for the sign-in report.
  std::string diagnostics() const;

  std::string last_error;

 private:
  vaq::engine::VaqSessionStore* plugin_;
  login_diagnostics& diagnostics_;
  const vaq::engine::Clock& clock_;
};

}  // namespace vaq::services
