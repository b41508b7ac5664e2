#pragma once
// What the shell is given by the program that makes it: clocks, the HTTP client, the update
// service, the diagnostics log, the platform's sign-in store, the audio mixer, the folders and
// the view kit's dialogs and footers.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/clock.h"
#include "engine/net/http_client.h"
#include "engine/platform/browser.h"
#include "engine/platform/plugins.h"
#include "model/clock.h"
#include "model/file_store.h"
#include "model/seed_source.h"
#include "services/client_updates.h"
#include "services/connection_file.h"
#include "services/login_diagnostics.h"
#include "shell/shell_ui.h"

namespace vaq::engine {
class AudioMixer;
}

namespace vaq::shell {

// The model's clock read from the engine's, so the model and the frame loop agree on time.
class engine_model_clock final : public vaq::model::Clock {
 public:
  explicit engine_model_clock(const vaq::engine::Clock& clock) : m_clock(clock) {}
  double unix_time() const override { return static_cast<double>(m_clock.unix_seconds()); }
  std::int64_t monotonic_ms() const override { return m_clock.monotonic_ms(); }

 private:
  const vaq::engine::Clock& m_clock;
};

struct shell_deps {
  const vaq::engine::Clock* clock = nullptr;
  const vaq::model::Clock* model_clock = nullptr;
  vaq::engine::HttpClient* http = nullptr;
  vaq::services::client_updates* updates = nullptr;
  vaq::services::login_diagnostics* diagnostics = nullptr;
  vaq::engine::VaqSessionStore* session_store = nullptr;  // null: no stored sign-in facility
  vaq::engine::AudioMixer* mixer = nullptr;               // null: no sound output
  vaq::engine::Browser* browser = nullptr;                // null: no system browser
  vaq::model::FileStore* files = nullptr;
  vaq::model::SeedSource* seeds = nullptr;
  std::string data_dir;
  std::string resource_root;
  // The desktop window's mode (absent headless).
  std::function<bool()> is_fullscreen;
  std::function<void(bool)> set_fullscreen;
  // The view kit's part (its dialogs, notices, theme and footers).
  shell_ui ui;
  // Instead of the connection files (tests that know their service).
  std::optional<vaq::services::connection_settings> connection;
};

}  // namespace vaq::shell
