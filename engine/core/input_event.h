#pragma once
// Input events as the engine sees them. The window layer translates platform events into these;
// the testing driver builds them directly. Positions are in window pixels.

#include <cstdint>
#include <string>
#include <variant>

#include "engine/core/types.h"

namespace vaq::engine {

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    constexpr bool any() const { return shift || ctrl || alt || meta; }
    constexpr bool operator==(const Modifiers&) const = default;
};

enum class MouseButton : std::uint8_t { Left = 1, Right = 2, Middle = 3, X1 = 4, X2 = 5 };

struct MouseButtonEvent {
    Vec2 position;
    MouseButton button = MouseButton::Left;
    bool pressed = true;
    bool double_click = false;
    Modifiers modifiers;
};

struct MouseMotionEvent {
    Vec2 position;
    Vec2 relative;
    std::uint32_t button_mask = 0;  // bit (button - 1) set while held
};

// Wheel steps: positive y scrolls up (content moves down), positive x scrolls right.
struct MouseWheelEvent {
    Vec2 position;
    Vec2 delta;
    Modifiers modifiers;
};

struct TouchEvent {
    int index = 0;  // finger index, stable while the finger is down
    Vec2 position;
    bool pressed = true;
};

struct TouchDragEvent {
    int index = 0;
    Vec2 position;
    Vec2 relative;
};

enum class Key : std::uint16_t {
    Unknown = 0,
    Enter,
    KeypadEnter,
    Space,
    Escape,
    Tab,
    Backspace,
    Delete,
    Insert,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Shift,
    Ctrl,
    Alt,
    Meta,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Back,  // Android back button
};

struct KeyEvent {
    Key key = Key::Unknown;
    bool pressed = true;
    bool repeat = false;
    Modifiers modifiers;

    constexpr bool is_enter() const { return key == Key::Enter || key == Key::KeypadEnter; }
};

// Committed text (UTF-8), after any IME composition finished.
struct TextInputEvent {
    std::string text;
};

// The IME's text in progress; an empty text ends the composition without committing.
struct ImeCompositionEvent {
    std::string text;
    int cursor = 0;            // in characters
    int selection_length = 0;  // in characters
};

// The window gained or lost focus; the router drops held presses on loss.
struct WindowFocusEvent {
    bool focused = true;
};

// Two fingers moving apart or together: made by the gui's input router from touch events.
struct PinchEvent {
    Vec2 center;
    float factor = 1.0f;  // distance now ÷ distance at the previous pinch step
    Vec2 pan;             // movement of the centre since the previous step
};

using InputEvent = std::variant<MouseButtonEvent, MouseMotionEvent, MouseWheelEvent, TouchEvent,
                                TouchDragEvent, KeyEvent, TextInputEvent, ImeCompositionEvent,
                                WindowFocusEvent, PinchEvent>;

}  // namespace vaq::engine
