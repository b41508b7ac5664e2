/*
 * Turns one SDL event at a time into at most one engine input event. translate sorts events into
 * mouse, touch and the rest, and each handler appends to the same output vector. Between calls it
 * keeps the mask of held mouse buttons and a map from SDL finger ids to small indexes with their
 * last positions, so events must be fed in the order they arrived, a finger's press before its
 * motion. Mouse events that SDL makes from touches are dropped, so a touch isn't reported twice.
 */
#include "engine/window/sdl_input.h"

#include <string>

namespace vaq::engine {

namespace {

// Buttons without a case of their own count as Left, so each press and release has a bit in the
// mask kept by mouse().
MouseButton button_from_sdl(std::uint8_t b) {
    switch (b) {
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        case SDL_BUTTON_X1: return MouseButton::X1;
        case SDL_BUTTON_X2: return MouseButton::X2;
        default: return MouseButton::Left;
    }
}

// Counts UTF-8 characters in the first `bytes` of a text (SDL reports IME positions in chars).
int utf8_length(const char* text) {
    int n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so the six bytes of 记忆 count as
    // 2.
    for (const char* p = text; *p; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// Letters, digits and F1 to F12 are mapped by offset, which relies on both SDL's codes and the Key
// enumerators running without gaps: SDLK_c is SDLK_a + 2 and so gives Key::A + 2. Left and right
// variants of a modifier share one Key, and keys without a case give Unknown.
Key key_from_sdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_RETURN: case SDLK_RETURN2: return Key::Enter;
        case SDLK_KP_ENTER: return Key::KeypadEnter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_TAB: return Key::Tab;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_INSERT: return Key::Insert;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return Key::Shift;
        case SDLK_LCTRL: case SDLK_RCTRL: return Key::Ctrl;
        case SDLK_LALT: case SDLK_RALT: return Key::Alt;
        case SDLK_LGUI: case SDLK_RGUI: return Key::Meta;
        case SDLK_AC_BACK: return Key::Back;
        default: return Key::Unknown;
    }
}

Modifiers modifiers_from_sdl(std::uint16_t mod) {
    Modifiers m;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    m.alt = (mod & KMOD_ALT) != 0;
    m.meta = (mod & KMOD_GUI) != 0;
    return m;
}

// Looks up the engine index of an SDL finger. With create false an unknown finger gives -1, which
// touch() uses to drop motion and releases without a matching press. With create true it gets a
// new index, while a repeated press of a known id keeps the one it has.
int SdlInput::finger_index(SDL_FingerID id, bool create) {
    auto it = m_fingers.find(id);
    if (it != m_fingers.end()) return it->second;
    if (!create) return -1;
    // The lowest free index, so a second finger is 1 while the first stays down.
    int index = 0;
    // Tries 0, 1, 2 and so on until no finger holds the number. With 0 and 2 in use, 0 is taken
    // and 1 is free, and the break leaves index at 1 before the loop's increment runs.
    for (bool taken = true; taken; ++index) {
        taken = false;
        for (const auto& [fid, i] : m_fingers)
            if (i == index) taken = true;
        if (!taken) break;
    }
    m_fingers[id] = index;
    return index;
}

std::vector<InputEvent> SdlInput::translate(const SDL_Event& e, Vec2 window_size) {
    std::vector<InputEvent> out;
    switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            mouse(e, out);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            touch(e, window_size, out);
            break;
        default:
            keys_and_text(e, out);
            break;
    }
    return out;
}

void SdlInput::mouse(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touch arrives as touch
            MouseMotionEvent m;
            m.position = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            m.relative = {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
            m.button_mask = m_buttons;
            m_mouse = m.position;
            out.emplace_back(m);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            MouseButtonEvent b;
            b.position = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            b.button = button_from_sdl(e.button.button);
            b.pressed = e.type == SDL_MOUSEBUTTONDOWN;
            // SDL counts on through a quick series, so a third press is marked as a double click
            // too.
            b.double_click = b.pressed && e.button.clicks >= 2;
            b.modifiers = modifiers_from_sdl(static_cast<std::uint16_t>(SDL_GetModState()));
            // Left has the value 1 and takes bit 0. A press sets the button's bit and a release
            // clears just that one, so other held buttons stay in the mask.
            const std::uint32_t bit = 1u << (static_cast<int>(b.button) - 1);
            m_buttons = b.pressed ? (m_buttons | bit) : (m_buttons & ~bit);
            m_mouse = b.position;
            out.emplace_back(b);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            MouseWheelEvent w;
            w.position = {static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)};
            float dx = e.wheel.preciseX, dy = e.wheel.preciseY;
            // A flipped (natural) scroll arrives with its signs reversed; undoing this makes the
            // same wheel turn give the same delta on both settings.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                dx = -dx;
                dy = -dy;
            }
            w.delta = {dx, dy};
            w.modifiers = modifiers_from_sdl(static_cast<std::uint16_t>(SDL_GetModState()));
            out.emplace_back(w);
            break;
        }
        default:
            break;
    }
}

void SdlInput::touch(const SDL_Event& e, Vec2 window_size, std::vector<InputEvent>& out) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            const bool down = e.type == SDL_FINGERDOWN;
            const int index = finger_index(e.tfinger.fingerId, down);
            if (index < 0) break;
            TouchEvent t;
            t.index = index;
            // SDL gives touch positions as fractions of the window, so x 0.25 in an 800-wide
            // window is 200.
            t.position = {e.tfinger.x * window_size.x, e.tfinger.y * window_size.y};
            t.pressed = down;
            if (down) {
                m_finger_positions[index] = t.position;
            } else {
                // The index is already in the event, so both entries can go now and the next new
                // finger may take the number.
                m_fingers.erase(e.tfinger.fingerId);
                m_finger_positions.erase(index);
            }
            out.emplace_back(t);
            break;
        }
        case SDL_FINGERMOTION: {
            const int index = finger_index(e.tfinger.fingerId, false);
            if (index < 0) break;
            TouchDragEvent d;
            d.index = index;
            d.position = {e.tfinger.x * window_size.x, e.tfinger.y * window_size.y};
            // Movement is measured in window units from the last stored position, which the press
            // put there. Storing the new one afterwards makes successive drags add up to the whole
            // path.
            d.relative = d.position - m_finger_positions[index];
            m_finger_positions[index] = d.position;
            out.emplace_back(d);
            break;
        }
        default:
            break;
    }
}

void SdlInput::keys_and_text(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyEvent k;
            k.key = key_from_sdl(e.key.keysym.sym);
            k.pressed = e.type == SDL_KEYDOWN;
            k.repeat = e.key.repeat != 0;
            k.modifiers = modifiers_from_sdl(e.key.keysym.mod);
            out.emplace_back(k);
            break;
        }
        case SDL_TEXTINPUT: {
            out.emplace_back(TextInputEvent{std::string(e.text.text)});
            break;
        }
        case SDL_TEXTEDITING: {
            ImeCompositionEvent c;
            c.text = e.edit.text;
            c.cursor = e.edit.start;
            c.selection_length = e.edit.length;
            // SDL's start counts characters, so the limit is the character count, not the byte
            // count.
            if (c.cursor > utf8_length(e.edit.text)) c.cursor = utf8_length(e.edit.text);
            out.emplace_back(c);
            break;
        }
        case SDL_TEXTEDITING_EXT: {
            ImeCompositionEvent c;
            // The extended event carries a pointer rather than a fixed array; null becomes an
            // empty text.
            c.text = e.editExt.text ? e.editExt.text : "";
            c.cursor = e.editExt.start;
            c.selection_length = e.editExt.length;
            out.emplace_back(c);
            break;
        }
        case SDL_WINDOWEVENT: {
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                out.emplace_back(WindowFocusEvent{true});
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                out.emplace_back(WindowFocusEvent{false});
            break;
        }
        default:
            break;
    }
}

}  // namespace vaq::engine
