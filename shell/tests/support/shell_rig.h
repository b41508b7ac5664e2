#pragma once
// The real shell in a headless driver on a fake clock, against the real backend service (shared
// per test program) or a given address, with a temporary data folder. The shell is wired as the
// client wires it: the program's own registry of feature families, so a page test opens exactly
// the pages the program can open. Tests of the shell controller itself may ask for stand-in views
// instead (see rig_pages).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/http_client.h"
#include "engine/platform/browser.h"
#include "engine/testing/driver.h"
#include "model/disk_store.h"
#include "model/os_seed_source.h"
#include "services/client_updates.h"
#include "services/login_diagnostics.h"
#include "services/tests/support/temp_folder.h"
#include "shell/main.h"

namespace vaq::services::testing {
class backend_process;
}

namespace vaq::shell::testing {

enum class rig_pages {
  program,            // the program's registry (page tests)
  unbuilt_stand_ins,  // ... with a stand-in view for each page whose view is not written yet
  stand_ins,          // the program's modules with a stand-in view for every page (controller tests)
  none,               // no module at all: the legacy column stays the only screen
};

struct rig_options {
  std::string url;  // empty: the shared backend
  std::string key;
  std::string resource_root;  // empty: the build's packaged resources
  vaq::engine::Vec2 window{1280, 720};
  rig_pages pages = rig_pages::program;
  vaq::engine::VaqSessionStore* session_store = nullptr;
  vaq::engine::AudioMixer* mixer = nullptr;  // null: no sound output

  // Stand-in views for every page (tests of the shell controller itself).
  static rig_options stand_ins();
  // A shell on `backend` in a window of `window`.
  static rig_options on(const vaq::services::testing::backend_process& backend, vaq::engine::Vec2 window);
};

class shell_rig {
 public:
  explicit shell_rig(rig_options options = {});
  ~shell_rig();

  main& shell() { return *m_shell; }
  vaq::engine::Driver& driver() { return m_driver; }
  // One frame (16 ms of the fake clock) plus a millisecond of real time for loopback replies.
  void step(int frames = 1);
  // Frames until ready() holds; false after real_seconds.
  bool step_until(const std::function<bool()>& ready, double real_seconds = 20.0);
  // Moves the fake clock on by `seconds` in one jump, then runs a frame.
  void jump(double seconds);
  // Runs a task on the shell and steps until it ends.
  bool run(vaq::engine::Task<void> task, double real_seconds = 20.0);
  bool run_text(vaq::engine::Task<std::string> task, std::string& out, double real_seconds = 20.0);
  // Waits for the start-up content step to end (the gate gone or its retry button shown).
  bool wait_for_gate();
  // Signs up a fresh account and signs in through the handlers; the e-mail used.
  std::string sign_in_fresh();
  // The usual start of a page test: the content step passed, a fresh player signed in on the
  // rig's backend, and the shell idle.
  ::testing::AssertionResult start_signed_in();

  // No request of the shell, the backend client, the mailbox badge or the chat poll runs.
  bool idle();
  // Two frames, then frames until idle (a background sync may fall due at any frame, so callers
  // that need the shell idle wait for it right before they act).
  bool settle(double real_seconds = 20.0);
  // Opens the program's page `title` in a window of `window` and waits until the shell is idle;
  // the page's view, null when the page cannot be opened.
  vaq::engine::Control* open(const std::string& title, vaq::engine::Vec2 window);

  vaq::services::testing::temp_folder folder;
  vaq::services::client_updates updates;
  vaq::engine::RecordingBrowser browser;

 private:
  void use_stand_ins(rig_pages pages);

  vaq::engine::Driver m_driver;
  vaq::engine::HttpClient m_http;
  std::unique_ptr<vaq::services::login_diagnostics> m_diagnostics;
  vaq::model::DiskStore m_files;
  vaq::model::OsSeedSource m_seeds;
  std::unique_ptr<engine_model_clock> m_model_clock;
  main* m_shell = nullptr;
};

// The backend's address for the shell tests, started once per program; empty when the backend
// is not part of this build.
std::string backend_url();
std::string backend_key();
inline constexpr const char* PASSWORD = "river-stone-42";

}  // namespace vaq::shell::testing
