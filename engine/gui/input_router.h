#pragma once
// Routes input to controls. Pointer: a press goes to the control under it and on up through
// ancestors whose filter is Pass (a Stop control ends the chain, Ignore controls are skipped);
// later motion and the release go to the same chain. Wheel steps bubble until a control
// accepts them. The first touch acts as the mouse; two touches make pinch events. Keys, text
// and IME composition go to the focused control, then up through its parents; Tab moves focus.

#include <functional>
#include <map>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/signal.h"
#include "engine/core/weak.h"
#include "engine/gui/control.h"

namespace vaq::engine {

class GuiRoot;

class InputRouter {
public:
    explicit InputRouter(GuiRoot& root) : m_root(root) {}

    void handle(const InputEvent& event);

    Control* hovered() const { return m_hovered.get(); }
    bool is_pointer_down() const { return !m_chain.empty() || m_touches.size() > 1; }
    Vec2 pointer_position() const { return m_pointer; }
    // Hands the running press to control alone; the others get cancel_press() (a scroll area
    // taking over a drag).
    void capture_pointer(Control& control);
    // Drops the running press everywhere (window focus lost, popup opened …).
    void cancel_pointer();
    // Hit test again at the last pointer position (after the tree changed under it).
    void refresh_hover();

    // Keys no control accepted (Escape closing a dialog, shortcuts).
    Signal<const KeyEvent&> unhandled_key;

    // Sees every event before the controls do (a panel taking Enter from the text box inside
    // it); returning true consumes the event. Dropped when owner is freed.
    using Interceptor = std::function<bool(const InputEvent&)>;
    void add_interceptor(Node& owner, Interceptor fn);

private:
    void on_button(const MouseButtonEvent& e);
    void on_motion(const MouseMotionEvent& e);
    void on_wheel(const MouseWheelEvent& e);
    void on_touch(const TouchEvent& e);
    void on_touch_drag(const TouchDragEvent& e);
    void on_key(const KeyEvent& e);
    void to_focus(const InputEvent& e);
    void set_hovered(Control* c);
    std::vector<Weak<Control>> chain_from(Control* target) const;
    // Delivers with positions made local to each receiver; true when one accepted.
    bool deliver(const std::vector<Weak<Control>>& chain, const InputEvent& e, bool stop_on_accept);
    void update_pinch();

    struct Intercept {
        Weak<Node> owner;
        Interceptor fn;
    };
    bool intercepted(const InputEvent& e);

    GuiRoot& m_root;
    std::vector<Intercept> m_interceptors;
    Weak<Control> m_hovered;
    std::vector<Weak<Control>> m_chain;
    MouseButton m_chain_button = MouseButton::Left;
    Vec2 m_pointer;
    std::map<int, Vec2> m_touches;
    float m_pinch_distance = 0.0f;
    Vec2 m_pinch_center;
    bool m_pinching = false;
};

// The event with every position moved into control's local coordinates.
InputEvent localize(const InputEvent& e, const Control& control);
// The window position an event carries, if any.
bool event_position(const InputEvent& e, Vec2& out);

}  // namespace vaq::engine
