#pragma once
// Translation of SDL events into the engine's input events. Window-internal (it sees SDL); the
// tests feed it hand-made SDL events.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/input_event.h"

namespace vaq::engine {

Key key_from_sdl(SDL_Keycode key);
Modifiers modifiers_from_sdl(std::uint16_t mod);

class SdlInput {
public:
    // window_size turns the normalised touch positions into window units.
    std::vector<InputEvent> translate(const SDL_Event& event, Vec2 window_size);

    // Fingers down now, by engine index.
    std::size_t fingers_down() const { return m_fingers.size(); }

private:
    int finger_index(SDL_FingerID id, bool create);
    void mouse(const SDL_Event& e, std::vector<InputEvent>& out);
    void touch(const SDL_Event& e, Vec2 window_size, std::vector<InputEvent>& out);
    void keys_and_text(const SDL_Event& e, std::vector<InputEvent>& out);

    std::map<SDL_FingerID, int> m_fingers;
    std::map<int, Vec2> m_finger_positions;
    std::uint32_t m_buttons = 0;
    Vec2 m_mouse;
};

}  // namespace vaq::engine
