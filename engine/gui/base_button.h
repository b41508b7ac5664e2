#pragma once
// Press logic shared by buttons, check boxes, switches and option buttons. A button fires on
// release inside it (or on press with ActionMode::Press); Enter, keypad Enter and Space fire a
// focused button. Setting state from code can choose not to emit.

#include "engine/gui/control.h"

namespace vaq::engine {

enum class ActionMode { Press, Release };
enum class DrawState { Normal, Hover, Pressed, Disabled, HoverPressed };

class BaseButton : public Control {
public:
    BaseButton();
    std::string_view type_name() const override { return "BaseButton"; }

    bool disabled() const { return m_disabled; }
    void set_disabled(bool d);
    bool is_disabled() const override { return m_disabled; }
    bool toggle_mode() const { return m_toggle; }
    void set_toggle_mode(bool t) { m_toggle = t; }
    // Toggled state (toggle mode only).
    bool button_pressed() const { return m_pressed_state; }
    void set_pressed(bool p, bool emit = true);
    ActionMode action_mode() const { return m_action_mode; }
    void set_action_mode(ActionMode m) { m_action_mode = m; }
    // Held down by the pointer or a key right now.
    bool is_held() const { return m_held; }
    DrawState draw_state() const;

    // Emits pressed (and toggles) as if the player had pressed it.
    void press();

    Signal<> pressed;
    Signal<> button_down;
    Signal<> button_up;
    Signal<bool> toggled;
    // Callback alternative to the pressed signal.
    std::function<void()> on_pressed;

    void cancel_press() override;

protected:
    void on_gui_input(GuiEvent& event) override;
    void on_hover_changed(bool hovered) override;
    void on_visibility_changed() override;
    virtual void on_state_changed() {}

private:
    void fire();
    bool m_disabled = false;
    bool m_toggle = false;
    bool m_pressed_state = false;
    bool m_held = false;
    bool m_key_held = false;
    ActionMode m_action_mode = ActionMode::Release;
};

}  // namespace vaq::engine
