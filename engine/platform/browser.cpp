/*
 * Both browsers run an address through is_web_address before acting, so refused text is neither
 * opened nor recorded.
 */
#include "engine/platform/browser.h"

#include <SDL2/SDL.h>

namespace vaq::engine {

bool Browser::is_web_address(const std::string& url) {
  bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!scheme || url.size() > 8192) return false;
  // Unsigned, because where char is signed the bytes of UTF-8 text would be negative and count as
  // control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

std::string SdlBrowser::open_url(const std::string& url) {
  if (!is_web_address(url)) return "not a web address";
  if (SDL_OpenURL(url.c_str()) != 0) return std::string("cannot open the browser: ") + SDL_GetError();
  return {};
}

std::string RecordingBrowser::open_url(const std::string& url) {
  if (!is_web_address(url)) return "not a web address";
  m_opened.push_back(url);
  return {};
}

}  // namespace vaq::engine
