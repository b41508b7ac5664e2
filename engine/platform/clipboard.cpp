/*
 * Copies text between SDL's clipboard and std::string, turning a null result into empty text.
 */
#include "engine/platform/clipboard.h"

#include <SDL2/SDL.h>

namespace vaq::engine {

std::string SdlClipboard::text() const {
  char* raw = SDL_GetClipboardText();
  if (!raw) return {};
  std::string out(raw);
  // SDL allocated the buffer, so SDL_free releases it, after the copy is made.
  SDL_free(raw);
  return out;
}

void SdlClipboard::set_text(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

}  // namespace vaq::engine
