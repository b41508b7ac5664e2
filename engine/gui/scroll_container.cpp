/*
 * Shows part of one content control by placing it at minus m_scroll. Wheel, bar, drag, fling,
 * focus and the setters all end in scroll_to, which clamps the offset, moves the content and emits
 * scrolled. A press arms the state, motion past the dead zone turns it into a drag that captures
 * the pointer and samples its speed, and a release may start a fling that fling_step carries on
 * through the process callback. Layout sizes the content before clamping, since the limits come
 * from its size.
 */
#include "engine/gui/scroll_container.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/gui_root.h"

namespace vaq::engine {

namespace {
constexpr float BAR_WIDTH = 6.0f;
constexpr float BAR_HIT_WIDTH = 14.0f;
constexpr float BAR_RESERVE = 12.0f;
}  // namespace

ScrollContainer::ScrollContainer() {
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::Stop);
}

void ScrollContainer::on_enter_tree() {
    m_drag_enabled = m_drag_enabled || tree()->platform_family() == PlatformFamily::Android;
    // Connected once, even if the node enters the tree again; the weak handle covers a signal that
    // outlives the container.
    if (GuiRoot* g = gui(); g && m_focus_connection == 0) {
        Weak<ScrollContainer> self(this);
        m_focus_connection = g->focus_changed.connect([self](Control* focused) {
            ScrollContainer* s = self.get();
            if (s && focused && s->m_follow_focus && s->is_ancestor_of(*focused))
                s->ensure_control_visible(*focused);
        });
    }
}

// Only the first visible control child counts; later ones are neither sized nor moved here.
Control* ScrollContainer::content() const {
    for (const auto& n : children())
        if (auto* c = as_control(n.get()); c && c->visible()) return c;
    return nullptr;
}

Vec2 ScrollContainer::minimum_size() const {
    Vec2 m;
    if (const Control* c = content()) {
        const Vec2 cm = c->combined_minimum_size();
        // A scrolling axis asks for no room of its own; a fixed one must fit the content.
        if (!m_horizontal) m.x = cm.x;
        if (!m_vertical) m.y = cm.y;
    }
    return m;
}

Vec2 ScrollContainer::max_scroll() const {
    const Control* c = content();
    if (!c) return {};
    return (c->size() - size()).max({0, 0});
}

void ScrollContainer::layout_children() {
    Control* c = content();
    if (!c) return;
    const Vec2 min = c->combined_minimum_size();
    Vec2 s = size();
    // A shown bar keeps its own strip, so content never runs under it.
    if (m_bar_visible && m_vertical && !m_horizontal && min.y > size().y) s.x = std::max(min.x, s.x - BAR_RESERVE);
    if (m_horizontal) s.x = std::max(s.x, min.x);
    if (m_vertical) s.y = std::max(s.y, min.y);
    c->set_size(s);
    // Content that shrank may leave the offset past its end, so it is clamped again. scroll_to
    // returns early when the offset is unchanged, so place_content is still needed after it.
    scroll_to(m_scroll);
    place_content();
}

void ScrollContainer::place_content() {
    if (Control* c = content()) c->set_position(-m_scroll);
}

void ScrollContainer::scroll_to(Vec2 offset) {
    const Vec2 limit = max_scroll();
    const Vec2 clamped(m_horizontal ? std::clamp(offset.x, 0.0f, limit.x) : 0.0f,
                       m_vertical ? std::clamp(offset.y, 0.0f, limit.y) : 0.0f);
    if (clamped == m_scroll) return;
    m_scroll = clamped;
    place_content();
    scrolled.emit();
}

void ScrollContainer::set_scroll_vertical(float v) { scroll_to({m_scroll.x, v}); }
void ScrollContainer::set_scroll_horizontal(float v) { scroll_to({v, m_scroll.y}); }

void ScrollContainer::ensure_control_visible(Control& control) {
    Weak<Control> target(&control);
    // The target may be gone or moved to another parent by the time this runs, so it is checked
    // then.
    call_deferred([this, target] {
        Control* t = target.get();
        Control* c = content();
        if (!t || !c || !is_ancestor_of(*t)) return;
        // The target's rectangle in the content's coordinates.
        const Transform2D to_content = c->global_transform().inverse() * t->global_transform();
        const Rect2 r = to_content.apply(Rect2({0, 0}, t->size()));
        // Scrolls only as far as needed: with offset 0 and height 100, a target from 130 to 150
        // gives offset 50.
        Vec2 offset = m_scroll;
        if (r.position.y < offset.y) offset.y = r.position.y;
        else if (r.end().y > offset.y + size().y) offset.y = r.end().y - size().y;
        if (r.position.x < offset.x) offset.x = r.position.x;
        else if (r.end().x > offset.x + size().x) offset.x = r.end().x - size().x;
        scroll_to(offset);
    });
}

Rect2 ScrollContainer::bar_rect() const {
    const Control* c = content();
    if (!c || !m_vertical || c->size().y <= size().y) return {};
    const float ratio = size().y / c->size().y;
    // A view of 100 over content of 400 gives a thumb of 25; at scroll 150 of 300 it sits at 75 *
    // 0.5 = 37.5. Very long content stops at 24, so the thumb does not shrink away.
    const float h = std::max(24.0f, size().y * ratio);
    const float limit = max_scroll().y;
    const float y = limit > 0 ? (size().y - h) * (m_scroll.y / limit) : 0.0f;
    return {size().x - BAR_WIDTH - 2.0f, y, BAR_WIDTH, h};
}

void ScrollContainer::draw_over(Painter& painter) {
    if (!m_bar_visible) return;
    const Rect2 bar = bar_rect();
    if (!bar.has_area()) return;
    if (const StyleBoxRef box = theme_stylebox("bar")) box->draw(painter, bar, draw_tint());
}

void ScrollContainer::track_velocity(float moved) {
    if (!tree()) return;
    const std::int64_t now = tree()->clock().monotonic_ms();
    if (m_last_motion_ms >= 0 && now > m_last_motion_ms) {
        const float v = moved * 1000.0f / static_cast<float>(now - m_last_motion_ms);
        // Smooths the speed with most weight on the newest sample: 8 units in 16 ms is 500 per
        // second, and from rest gives 350. Events in the same millisecond are skipped, which
        // avoids dividing by zero.
        m_velocity = m_velocity * 0.3f + v * 0.7f;
    }
    m_last_motion_ms = now;
}

void ScrollContainer::start_fling() {
    constexpr float MIN_FLING = 200.0f;
    if (std::abs(m_velocity) < MIN_FLING || !tree()) return;
    // The last motion must be recent: a drag that stopped before the release does not glide.
    if (tree()->clock().monotonic_ms() - m_last_motion_ms > 100) return;
    m_fling_velocity = m_velocity;
    set_process_callback([this](double dt) { fling_step(dt); });
}

void ScrollContainer::stop_fling() {
    m_fling_velocity = 0.0f;
    set_process_callback(nullptr);
}

void ScrollContainer::fling_step(double dt) {
    constexpr float DECAY = 4.0f;  // per second
    const Vec2 before = m_scroll;
    const float step = m_fling_velocity * static_cast<float>(dt);
    scroll_to(m_vertical ? m_scroll - Vec2(0, step) : m_scroll - Vec2(step, 0));
    // Exponential decay keeps the slowdown independent of frame length; from 1000 the speed drops
    // under 20 after about ln(50) / 4 = 0.98 seconds.
    m_fling_velocity *= std::exp(-DECAY * static_cast<float>(dt));
    // No movement means the end was reached; a frame with dt 0 must not count as that.
    if (std::abs(m_fling_velocity) < 20.0f || (dt > 0 && m_scroll == before)) stop_fling();
}

void ScrollContainer::cancel_press() {
    m_pressed = false;
    m_dragging = false;
    m_bar_drag = false;
}

void ScrollContainer::on_gui_input(GuiEvent& ge) {
    if (auto* wheel = std::get_if<MouseWheelEvent>(&ge.event)) {
        const Vec2 before = m_scroll;
        if (m_vertical && !wheel->modifiers.shift) {
            scroll_to(m_scroll - Vec2(0, wheel->delta.y * m_wheel_step));
        } else if (m_horizontal) {
            // With Shift held, the vertical wheel delta scrolls sideways.
            const float d = wheel->modifiers.shift ? wheel->delta.y : wheel->delta.x;
            scroll_to(m_scroll - Vec2(d * m_wheel_step, 0));
        }
        // Accepted only if the offset moved, so a wheel turn at the end of the range stays
        // unaccepted.
        if (m_scroll != before) ge.accepted = true;
        return;
    }
    if (auto* b = std::get_if<MouseButtonEvent>(&ge.event)) {
        if (b->button != MouseButton::Left) return;
        if (b->pressed) {
            // A new press catches content that is still gliding.
            stop_fling();
            m_pressed = true;
            m_dragging = false;
            m_velocity = 0.0f;
            m_last_motion_ms = -1;
            m_press_at = b->position;
            m_scroll_at_press = m_scroll;
            const Rect2 bar = bar_rect();
            m_bar_drag = m_bar_visible && bar.has_area() && b->position.x >= size().x - BAR_HIT_WIDTH;
            if (m_bar_drag) {
                if (GuiRoot* g = gui()) g->input().capture_pointer(*this);
                ge.accepted = true;
            }
        } else {
            if (m_dragging) start_fling();
            m_pressed = false;
            m_dragging = false;
            m_bar_drag = false;
        }
        return;
    }
    if (auto* m = std::get_if<MouseMotionEvent>(&ge.event)) {
        if (!m_pressed) return;
        const Vec2 moved = m->position - m_press_at;
        if (m_bar_drag) {
            const Control* c = content();
            // Pointer travel is scaled up to content travel: with a view of 100 and content of
            // 400, 10 units on the bar scroll 40.
            if (c && size().y > 0) scroll_to({m_scroll.x, m_scroll_at_press.y + moved.y * c->size().y / size().y});
            ge.accepted = true;
            return;
        }
        if (!m_drag_enabled) return;
        if (!m_dragging) {
            // Travel on a disabled axis alone does not start a drag, so a purely sideways move
            // leaves a vertical area still.
            const float along = (m_vertical ? std::abs(moved.y) : 0.0f) + (m_horizontal ? std::abs(moved.x) : 0.0f);
            if (moved.length() < m_deadzone || along <= 0.0f) return;
            // Past the dead zone the drag belongs to the scroll area alone.
            m_dragging = true;
            m_last_motion_ms = tree() ? tree()->clock().monotonic_ms() : -1;
            if (GuiRoot* g = gui()) g->input().capture_pointer(*this);
            // Measuring restarts here, so the content does not jump by the dead zone.
            m_press_at = m->position;
            m_scroll_at_press = m_scroll;
        }
        scroll_to(m_scroll_at_press - (m->position - m_press_at));
        track_velocity(m_vertical ? m->relative.y : m->relative.x);
        ge.accepted = true;
    }
}

}  // namespace vaq::engine
