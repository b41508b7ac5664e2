#pragma once
// A scrolling area for one content child. Vertical by default (horizontal can be switched on).
// The wheel scrolls; with drag-to-scroll on, a press on the content that moves past the dead
// zone becomes a scroll: the area takes the pointer and the control under the press forgets
// it (a button does not fire). Offsets are clamped to the content.

#include <cstdint>

#include "engine/gui/container.h"

namespace vaq::engine {

class ScrollContainer : public Container {
public:
    ScrollContainer();
    std::string_view type_name() const override { return "ScrollContainer"; }

    float scroll_vertical() const { return m_scroll.y; }
    float scroll_horizontal() const { return m_scroll.x; }
    void set_scroll_vertical(float v);
    void set_scroll_horizontal(float v);
    // Largest offsets the content allows.
    Vec2 max_scroll() const;
    void set_horizontal_enabled(bool on) { m_horizontal = on; queue_layout(); }
    void set_vertical_enabled(bool on) { m_vertical = on; queue_layout(); }
    bool horizontal_enabled() const { return m_horizontal; }

    bool drag_to_scroll() const { return m_drag_enabled; }
    void set_drag_to_scroll(bool on) { m_drag_enabled = on; }
    float deadzone() const { return m_deadzone; }
    void set_deadzone(float d) { m_deadzone = d; }
    bool scrollbar_visible() const { return m_bar_visible; }
    void set_scrollbar_visible(bool on) { m_bar_visible = on; }
    // Whether focus changes scroll the focused control into view.
    void set_follow_focus(bool on) { m_follow_focus = on; }
    bool follow_focus() const { return m_follow_focus; }
    float wheel_step() const { return m_wheel_step; }
    void set_wheel_step(float s) { m_wheel_step = s; }
    bool is_dragging() const { return m_dragging; }
    // After a quick drag the content glides on and slows down (as on phones).
    bool is_flinging() const { return m_fling_velocity != 0.0f; }
    void stop_fling();

    // Scrolls so the control (a descendant) shows, after this frame's layout.
    void ensure_control_visible(Control& control);

    Control* content() const;
    Signal<> scrolled;

    void cancel_press() override;

protected:
    Vec2 minimum_size() const override;
    void layout_children() override;
    void draw_over(Painter& painter) override;
    void on_gui_input(GuiEvent& event) override;
    void on_enter_tree() override;

private:
    void scroll_to(Vec2 offset);
    void place_content();
    Rect2 bar_rect() const;

    Vec2 m_scroll;
    bool m_vertical = true;
    bool m_horizontal = false;
    bool m_drag_enabled = false;
    float m_deadzone = 0.0f;
    bool m_bar_visible = true;
    bool m_follow_focus = false;
    float m_wheel_step = 60.0f;
    // Press and drag state.
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_bar_drag = false;
    Vec2 m_press_at;
    Vec2 m_scroll_at_press;
    ConnectionId m_focus_connection = 0;
    // Fling state: the drag's speed (units per second along the scroll axis).
    float m_velocity = 0.0f;
    float m_fling_velocity = 0.0f;
    std::int64_t m_last_motion_ms = -1;
    void track_velocity(float moved);
    void start_fling();
    void fling_step(double dt);
};

}  // namespace vaq::engine
