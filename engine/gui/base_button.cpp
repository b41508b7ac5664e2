/*
 * Turns pointer and key events into button signals. on_gui_input() tracks what is held and calls
 * fire(), which press() also uses, to flip the toggle and announce the press. Handlers may destroy
 * the button, so code that touches members after an emit first checks a Weak handle. Subclasses
 * follow state changes through on_state_changed().
 */
#include "engine/gui/base_button.h"

namespace vaq::engine {

BaseButton::BaseButton() {
    set_focus_mode(FocusMode::All);
    set_cursor_shape(CursorShape::PointingHand);
}

void BaseButton::set_disabled(bool d) {
    if (d == m_disabled) return;
    m_disabled = d;
    if (d) {
        // Dropped without button_up, so a later release finds nothing held and does not fire.
        m_held = false;
        m_key_held = false;
        release_focus();
    }
    on_state_changed();
}

void BaseButton::set_pressed(bool p, bool emit) {
    if (!m_toggle || p == m_pressed_state) return;
    m_pressed_state = p;
    on_state_changed();
    if (emit) toggled.emit(p);
}

DrawState BaseButton::draw_state() const {
    if (m_disabled) return DrawState::Disabled;
    const bool down = m_held || (m_toggle && m_pressed_state);
    // A key press does not count as down here; only the pointer and the toggled state do.
    if (down) return is_hovered() ? DrawState::HoverPressed : DrawState::Pressed;
    return is_hovered() ? DrawState::Hover : DrawState::Normal;
}

void BaseButton::press() {
    if (m_disabled) return;
    fire();
}

void BaseButton::fire() {
    Weak<BaseButton> self(this);
    if (m_toggle) {
        m_pressed_state = !m_pressed_state;
        on_state_changed();
        toggled.emit(m_pressed_state);
        if (!self) return;  // a handler may have freed the page at once
    }
    pressed.emit();
    if (self && on_pressed) {
        // Runs a copy, so the callback may replace on_pressed or destroy the button while it is
        // running.
        auto fn = on_pressed;
        fn();
    }
}

void BaseButton::cancel_press() {
    if (!m_held) return;
    m_held = false;
    on_state_changed();
    button_up.emit();
}

void BaseButton::on_hover_changed(bool) { on_state_changed(); }

void BaseButton::on_visibility_changed() {
    Control::on_visibility_changed();
    if (!is_visible_in_tree()) {
        m_held = false;
        m_key_held = false;
    }
}

void BaseButton::on_gui_input(GuiEvent& ge) {
    if (m_disabled) return;
    Weak<BaseButton> self(this);
    if (auto* b = std::get_if<MouseButtonEvent>(&ge.event)) {
        if (b->button != MouseButton::Left) return;
        if (b->pressed) {
            m_held = true;
            on_state_changed();
            button_down.emit();
            if (self && m_action_mode == ActionMode::Press) fire();
        } else if (m_held) {
            // Cleared before the signals go out, so handlers already see the button as released. A
            // release outside still emits button_up but does not fire.
            m_held = false;
            on_state_changed();
            button_up.emit();
            if (self && m_action_mode == ActionMode::Release && has_point(b->position)) fire();
        }
        return;
    }
    if (auto* k = std::get_if<KeyEvent>(&ge.event)) {
        const bool accept_key = k->is_enter() || k->key == Key::Space;
        if (!accept_key || k->modifiers.ctrl || k->modifiers.alt) return;
        ge.accepted = true;
        // One flag serves all accept keys: with Enter held, pressing Space does not fire again,
        // and whichever is released first emits the single button_up.
        if (k->pressed && !k->repeat && !m_key_held) {
            m_key_held = true;
            button_down.emit();
            if (self) fire();
        } else if (!k->pressed && m_key_held) {
            m_key_held = false;
            button_up.emit();
        }
    }
}

}  // namespace vaq::engine
