#pragma once
// The operating system's services as the client uses them, in one object that main() builds and
// hands down: OS name and mobile flag, clipboard, browser, file dialog program, display metrics
// and the Android plug-ins (absent on the desktop). Tests build one with stand-ins.
#include <memory>
#include <string>

#include "engine/platform/browser.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/display.h"
#include "engine/platform/plugins.h"

namespace vaq::engine {

class Platform {
 public:
  // The running desktop system with SDL's clipboard and browser.
  static std::unique_ptr<Platform> desktop();
  // A desktop-like platform with in-memory clipboard and a recording browser.
  static std::unique_ptr<Platform> for_tests();

  const std::string& os_name() const { return m_os_name; }
  bool is_mobile() const { return m_mobile; }
  Clipboard& clipboard() { return *m_clipboard; }
  Browser& browser() { return *m_browser; }
  const std::string& file_dialog_program() const { return m_dialog_program; }
  const DisplayMetrics& display() const { return m_display; }
  // Null where the platform does not provide them (every desktop).
  VaqSessionStore* session_store() { return m_session_store.get(); }
  VaqAppUpdater* app_updater() { return m_app_updater.get(); }

  // Injection points (tests of the mobile paths, the headless driver).
  void set_os(std::string name, bool mobile);
  void set_display(DisplayMetrics metrics) { m_display = metrics; }
  void set_clipboard(std::unique_ptr<Clipboard> c) { m_clipboard = std::move(c); }
  void set_browser(std::unique_ptr<Browser> b) { m_browser = std::move(b); }
  void set_file_dialog_program(std::string program) { m_dialog_program = std::move(program); }
  void set_session_store(std::unique_ptr<VaqSessionStore> s) { m_session_store = std::move(s); }
  void set_app_updater(std::unique_ptr<VaqAppUpdater> u) { m_app_updater = std::move(u); }

  static std::string system_name();

 private:
  std::string m_os_name;
  bool m_mobile = false;
  std::unique_ptr<Clipboard> m_clipboard;
  std::unique_ptr<Browser> m_browser;
  std::string m_dialog_program = "zenity";
  DisplayMetrics m_display;
  std::unique_ptr<VaqSessionStore> m_session_store;
  std::unique_ptr<VaqAppUpdater> m_app_updater;
};

}  // namespace vaq::engine
