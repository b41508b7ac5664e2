/*
 * Turns window input into calls on controls. handle() offers an event to the interceptors, then
 * sends it to the handler for its type, which builds a chain of receivers from the hit or focused
 * control upwards; deliver() gives each one a copy in its own coordinates. A press stores its
 * chain in m_chain, and motion and the release follow that chain until it is released, captured or
 * cancelled. A single touch is replayed as mouse input, while two or more become pinch events.
 */
#include "engine/gui/input_router.h"

#include <cmath>

#include "engine/gui/gui_root.h"

namespace vaq::engine {

namespace {

// Joins several lambdas into one visitor, so std::visit picks the one that fits the event's type.
template <typename... F>
struct Overload : F... {
    using F::operator()...;
};
template <typename... F>
Overload(F...) -> Overload<F...>;

}  // namespace

// Works on a copy, so each receiver's conversion starts from the window event. Events without a
// position pass through unchanged.
InputEvent localize(const InputEvent& e, const Control& control) {
    const Transform2D inv = control.global_transform().inverse();
    InputEvent out = e;
    std::visit(Overload{
                   [&](MouseButtonEvent& m) { m.position = inv.apply(m.position); },
                   [&](MouseMotionEvent& m) {
                       m.position = inv.apply(m.position);
                       // A distance must not be shifted by the control's origin. For an unscaled
                       // control at (100, 50), position (130, 60) becomes (30, 10), but a movement
                       // of (4, 0) stays (4, 0).
                       m.relative = inv.apply_vector(m.relative);
                   },
                   [&](MouseWheelEvent& m) { m.position = inv.apply(m.position); },
                   [&](TouchEvent& t) { t.position = inv.apply(t.position); },
                   [&](TouchDragEvent& t) {
                       t.position = inv.apply(t.position);
                       t.relative = inv.apply_vector(t.relative);
                   },
                   [&](PinchEvent& p) {
                       p.center = inv.apply(p.center);
                       p.pan = inv.apply_vector(p.pan);
                   },
                   [](auto&) {},
               },
               out);
    return out;
}

// Returns false and leaves out untouched for events that have no position.
bool event_position(const InputEvent& e, Vec2& out) {
    return std::visit(Overload{
                          [&](const MouseButtonEvent& m) { out = m.position; return true; },
                          [&](const MouseMotionEvent& m) { out = m.position; return true; },
                          [&](const MouseWheelEvent& m) { out = m.position; return true; },
                          [&](const TouchEvent& t) { out = t.position; return true; },
                          [&](const TouchDragEvent& t) { out = t.position; return true; },
                          [&](const PinchEvent& p) { out = p.center; return true; },
                          [](const auto&) { return false; },
                      },
                      e);
}

void InputRouter::add_interceptor(Node& owner, Interceptor fn) {
    m_interceptors.push_back({Weak<Node>(&owner), std::move(fn)});
}

bool InputRouter::intercepted(const InputEvent& e) {
    std::erase_if(m_interceptors, [](const Intercept& i) { return !i.owner; });
    // An interceptor may add another while it runs, which could reallocate the list, so the loop
    // uses a copy. Owners are checked again at each step, since an earlier call may have destroyed
    // one.
    const auto snapshot = m_interceptors;
    for (const Intercept& i : snapshot) {
        Node* owner = i.owner.get();
        if (owner && owner->is_inside_tree() && owner->is_visible_in_tree() && i.fn(e)) return true;
    }
    return false;
}

void InputRouter::handle(const InputEvent& event) {
    if (!m_interceptors.empty() && intercepted(event)) return;
    std::visit(Overload{
                   [&](const MouseButtonEvent& e) { on_button(e); },
                   [&](const MouseMotionEvent& e) { on_motion(e); },
                   [&](const MouseWheelEvent& e) { on_wheel(e); },
                   [&](const TouchEvent& e) { on_touch(e); },
                   [&](const TouchDragEvent& e) { on_touch_drag(e); },
                   [&](const KeyEvent& e) { on_key(e); },
                   [&](const TextInputEvent&) { to_focus(event); },
                   [&](const ImeCompositionEvent&) { to_focus(event); },
                   [&](const WindowFocusEvent& e) {
                       // The release may go to another window, so a held press is ended here.
                       if (!e.focused) cancel_pointer();
                   },
                   [&](const PinchEvent&) {
                       Vec2 at;
                       event_position(event, at);
                       deliver(chain_from(m_root.control_at(at)), event, true);
                   },
               },
               event);
}

// Lists receivers from the target upwards. An Ignore control is left out but its parents are still
// considered; a Stop control is included and ends the list.
std::vector<Weak<Control>> InputRouter::chain_from(Control* target) const {
    std::vector<Weak<Control>> chain;
    for (Control* c = target; c; c = c->parent_control()) {
        if (c->mouse_filter() == MouseFilter::Ignore) continue;
        chain.emplace_back(c);
        if (c->mouse_filter() == MouseFilter::Stop) break;
    }
    return chain;
}

bool InputRouter::deliver(const std::vector<Weak<Control>>& chain, const InputEvent& e,
                          bool stop_on_accept) {
    bool accepted = false;
    for (const auto& w : chain) {
        Control* c = w.get();
        // An earlier receiver may have destroyed this control or taken it out of the tree.
        if (!c || !c->is_inside_tree()) continue;
        GuiEvent ge{localize(e, *c)};
        c->deliver_input(ge);
        if (ge.accepted) {
            accepted = true;
            if (stop_on_accept) break;
        }
    }
    return accepted;
}

void InputRouter::on_button(const MouseButtonEvent& e) {
    m_pointer = e.position;
    if (e.pressed) {
        // A press outside the top popup closes it and goes no further.
        if (Control* popup = m_root.top_popup()) {
            Control* hit = m_root.control_at(e.position);
            // Only presses on the popup or on something inside it go on.
            if (!hit || (hit != popup && !popup->is_ancestor_of(*hit))) {
                m_root.close_popup(*popup);
                return;
            }
        }
        if (!m_chain.empty()) return;  // a second button while one is held goes to the same chain
        Control* target = m_root.control_at(e.position);
        // A touch can press without any motion before it, so the hover is brought up to date here.
        set_hovered(target);
        m_chain = chain_from(target);
        m_chain_button = e.button;
        Control* focusable = nullptr;
        // The receiver nearest the target that can take focus wins. Controls beyond a Stop filter
        // are not in the chain and so cannot get focus this way.
        for (const auto& w : m_chain)
            if (w && w->can_take_focus()) {
                focusable = w.get();
                break;
            }
        if (focusable) {
            if (!focusable->has_focus()) focusable->grab_focus();
        } else if (e.button == MouseButton::Left) {
            // A left press where nothing can take focus drops the focus; other buttons leave it
            // alone.
            m_root.set_focus(nullptr);
        }
        // A receiver may take the pointer (capture_pointer rewrites the chain): walk a copy.
        const auto chain = m_chain;
        deliver(chain, e, true);
        return;
    }
    if (e.button != m_chain_button) return;
    // Emptied before delivery, so handlers find no press under way, and because refresh_hover()
    // does nothing while a chain is held.
    auto chain = std::move(m_chain);
    m_chain.clear();
    // Acceptance does not stop a release: each control that may have seen the press must be able
    // to end it.
    deliver(chain, e, false);
    refresh_hover();
}

void InputRouter::on_motion(const MouseMotionEvent& e) {
    m_pointer = e.position;
    if (!m_chain.empty()) {
        auto chain = m_chain;
        // During a press the chain gets motion even when the pointer has left its controls, which
        // lets a drag go on outside them.
        deliver(chain, e, false);
    } else {
        Control* target = m_root.control_at(e.position);
        set_hovered(target);
        if (target) deliver(chain_from(target), e, true);
        return;
    }
    set_hovered(m_root.control_at(e.position));
}

void InputRouter::on_wheel(const MouseWheelEvent& e) {
    m_pointer = e.position;
    std::vector<Weak<Control>> chain;
    // Unlike chain_from(), a Stop filter does not end this list, so a wheel turn that a control
    // does not accept can still reach a container around it.
    for (Control* c = m_root.control_at(e.position); c; c = c->parent_control())
        if (c->mouse_filter() != MouseFilter::Ignore) chain.emplace_back(c);
    deliver(chain, e, true);
}

void InputRouter::on_touch(const TouchEvent& e) {
    if (e.pressed) {
        m_touches[e.index] = e.position;
    } else {
        m_touches.erase(e.index);
    }
    if (m_touches.size() >= 2) {
        if (!m_pinching) {
            // The first finger may have pressed a control; cancelling keeps the pinch from ending
            // as a click.
            cancel_pointer();
            m_pinching = true;
            // Zero means there is no earlier distance, so the first update_pinch() only records
            // one and sends nothing.
            m_pinch_distance = 0.0f;
            update_pinch();
        }
        return;
    }
    if (m_pinching) {
        // Pinching lasts until the last finger is up, so the one that remains does not suddenly
        // start a drag.
        if (m_touches.empty()) m_pinching = false;
        return;
    }
    if (e.index != 0 && e.pressed) return;
    MouseButtonEvent m;
    m.position = e.position;
    m.pressed = e.pressed;
    on_button(m);
}

void InputRouter::on_touch_drag(const TouchDragEvent& e) {
    // Checked first because operator[] would add a finger that was never pressed.
    if (m_touches.count(e.index)) m_touches[e.index] = e.position;
    if (m_pinching) {
        update_pinch();
        return;
    }
    MouseMotionEvent m;
    m.position = e.position;
    m.relative = e.relative;
    m.button_mask = 1;
    on_motion(m);
}

void InputRouter::update_pinch() {
    if (m_touches.size() < 2) return;
    // The first two entries of m_touches make the pinch; further fingers have no effect on it.
    auto it = m_touches.begin();
    const Vec2 a = it->second;
    const Vec2 b = (++it)->second;
    const float distance = (b - a).length();
    const Vec2 center = (a + b) * 0.5f;
    // Going from distance 100 to 150 gives factor 1.5, and a center moved from (200, 200) to (210,
    // 200) gives pan (10, 0). Fingers on the same spot send nothing, which also avoids dividing by
    // zero.
    if (m_pinch_distance > 0.0f && distance > 0.0f) {
        PinchEvent p;
        p.center = center;
        p.factor = distance / m_pinch_distance;
        p.pan = center - m_pinch_center;
        deliver(chain_from(m_root.control_at(center)), p, true);
    }
    // Stored at each update, so factor and pan are steps since the last update, not totals since
    // the pinch began.
    m_pinch_distance = distance;
    m_pinch_center = center;
}

void InputRouter::on_key(const KeyEvent& e) {
    // An open popup takes the keys; Escape closes it unless it handled Escape itself.
    if (Control* popup = m_root.top_popup()) {
        GuiEvent ge{e};
        popup->deliver_input(ge);
        if (!ge.accepted && e.pressed && e.key == Key::Escape) m_root.close_popup(*popup);
        // Escape never gets past an open popup, not even its release. Other keys the popup did not
        // accept go on to the focused control.
        if (ge.accepted || e.key == Key::Escape) return;
    }
    std::vector<Weak<Control>> chain;
    for (Control* c = m_root.focus_owner(); c; c = c->parent_control()) chain.emplace_back(c);
    if (deliver(chain, e, true)) return;
    // Tab moves the focus only after the focus chain declined it, so a control can keep Tab for
    // itself.
    if (e.pressed && e.key == Key::Tab && !e.modifiers.ctrl && !e.modifiers.alt) {
        m_root.focus_next(e.modifiers.shift);
        return;
    }
    unhandled_key.emit(e);
}

void InputRouter::to_focus(const InputEvent& e) {
    std::vector<Weak<Control>> chain;
    for (Control* c = m_root.focus_owner(); c; c = c->parent_control()) chain.emplace_back(c);
    deliver(chain, e, true);
}

void InputRouter::set_hovered(Control* c) {
    Control* old = m_hovered.get();
    if (old == c) return;
    // Stored before the notifications; the check below skips the new control if the old one's
    // handler changed the hover again.
    m_hovered = Weak<Control>(c);
    if (old) old->notify_hover(false);
    if (c && m_hovered.get() == c) c->notify_hover(true);
}

// Makes the control the sole receiver of the motion and release that follow; the other controls in
// the chain have their press cancelled.
void InputRouter::capture_pointer(Control& control) {
    for (const auto& w : m_chain)
        if (Control* c = w.get(); c && c != &control) c->cancel_press();
    m_chain.clear();
    m_chain.emplace_back(&control);
}

void InputRouter::cancel_pointer() {
    // Taken out first, so a cancel_press() that calls back into the router finds no press under
    // way.
    auto chain = std::move(m_chain);
    m_chain.clear();
    for (const auto& w : chain)
        if (Control* c = w.get()) c->cancel_press();
}

void InputRouter::refresh_hover() {
    if (!m_chain.empty()) return;
    // Uses the last known position, as the controls below a resting pointer may have changed.
    set_hovered(m_root.control_at(m_pointer));
}

}  // namespace vaq::engine
