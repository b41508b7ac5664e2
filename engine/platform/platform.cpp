/*
 * Builds Platform objects for the desktop and for tests, which differ only in clipboard and
 * browser. Both leave the session store and updater null.
 */
#include "engine/platform/platform.h"

#include <SDL2/SDL.h>

namespace vaq::engine {

std::unique_ptr<Platform> Platform::desktop() {
  auto p = std::make_unique<Platform>();
  p->m_os_name = system_name();
  p->m_mobile = false;
  // clipboard() and browser() dereference their pointers unchecked, so a factory has to fill both.
  p->m_clipboard = std::make_unique<SdlClipboard>();
  p->m_browser = std::make_unique<SdlBrowser>();
  return p;
}

std::unique_ptr<Platform> Platform::for_tests() {
  auto p = std::make_unique<Platform>();
  p->m_os_name = system_name();
  p->m_mobile = false;
  p->m_clipboard = std::make_unique<MemoryClipboard>();
  p->m_browser = std::make_unique<RecordingBrowser>();
  return p;
}

// Changes only what is reported; the services in place stay.
void Platform::set_os(std::string name, bool mobile) {
  m_os_name = std::move(name);
  m_mobile = mobile;
}

std::string Platform::system_name() {
  const char* name = SDL_GetPlatform();  // "Linux", "Windows", "Android", "iOS", …
  return name ? std::string(name) : std::string("Unknown");
}

}  // namespace vaq::engine
