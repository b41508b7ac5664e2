/*
 * Keeps a value inside its range and on its step, and shows it as a bar or a slider. Pointer and
 * key changes pass through set_value, which snaps first and notifies only when the result differs.
 * Both widgets draw from ratio(), and the slider turns pointer positions back into a ratio.
 */
#include "engine/gui/range.h"

#include <algorithm>
#include <cmath>

#include "engine/text/text_painter.h"
#include "engine/text/text_shaper.h"

namespace vaq::engine {

namespace {
constexpr float GRABBER = 16.0f;
}  // namespace

double Range::snap(double v) const {
    v = std::clamp(v, m_min, std::max(m_min, m_max));
    if (m_step > 0) v = m_min + std::round((v - m_min) / m_step) * m_step;
    // Clamped again because rounding can pass the end: from 0 to 10 with step 4, 10 rounds to 12
    // and comes back as 10, so the maximum is reachable even off the step grid.
    return std::clamp(v, m_min, std::max(m_min, m_max));
}

void Range::set_value(double v, bool emit) {
    v = snap(v);
    // An unchanged value ends here, so a handler that sets the same value back does not loop. Past
    // this point on_value_changed runs even when emit is false.
    if (v == m_value) return;
    m_value = v;
    on_value_changed();
    if (emit) value_changed.emit(m_value);
}

void Range::set_range(double min, double max) {
    m_min = min;
    m_max = std::max(min, max);
    // Moves the value into the new range without emitting value_changed: 80 becomes 50 in a range
    // of 0 to 50.
    set_value(m_value, false);
    m_value = snap(m_value);
}

double Range::ratio() const { return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.0; }

ProgressBar::ProgressBar() { set_mouse_filter(MouseFilter::Ignore); }

Vec2 ProgressBar::minimum_size() const { return {1.0f, 8.0f}; }

void ProgressBar::draw(Painter& painter) {
    const Rect2 whole({0, 0}, size());
    if (const StyleBoxRef bg = theme_stylebox("background")) bg->draw(painter, whole, draw_tint());
    const float w = std::round(static_cast<float>(ratio()) * size().x);
    if (w > 0)
        if (const StyleBoxRef fill = theme_stylebox("fill")) fill->draw(painter, Rect2(0, 0, w, size().y), draw_tint());
    if (m_show_percentage) {
        TextOptions o;
        o.size = theme_font_size();
        const std::string text = std::to_string(static_cast<int>(std::round(ratio() * 100.0))) + "%";
        const TextLayoutRef l = TextShaper::shared().layout(text, theme_font(), o);
        draw_text(painter, *l, (size() - l->size) * 0.5f, theme_color("font_color") * draw_tint());
    }
}

Slider::Slider() {
    set_focus_mode(FocusMode::All);
    set_cursor_shape(CursorShape::PointingHand);
}

Vec2 Slider::minimum_size() const { return {GRABBER * 2.0f, GRABBER}; }

void Slider::set_from_x(float x) {
    const float track = size().x - GRABBER;
    if (track <= 0) return;
    // The grabber's centre runs from 8 to width - 8: at width 116 the track is 100, so x = 33
    // gives ratio 0.25. Points past the ends are clamped.
    set_ratio(std::clamp((x - GRABBER * 0.5f) / track, 0.0f, 1.0f));
}

void Slider::on_gui_input(GuiEvent& ge) {
    if (!m_editable) return;
    if (auto* b = std::get_if<MouseButtonEvent>(&ge.event)) {
        if (b->button != MouseButton::Left) return;
        ge.accepted = true;
        if (b->pressed) {
            m_dragging = true;
            // Stored before the press moves the value, so a plain click on the track can also
            // report a change in drag_ended.
            m_drag_start_value = value();
            drag_started.emit();
            set_from_x(b->position.x);
        } else if (m_dragging) {
            m_dragging = false;
            drag_ended.emit(value() != m_drag_start_value);
        }
    } else if (auto* m = std::get_if<MouseMotionEvent>(&ge.event)) {
        if (m_dragging) {
            set_from_x(m->position.x);
            ge.accepted = true;
        }
    } else if (auto* k = std::get_if<KeyEvent>(&ge.event)) {
        if (!k->pressed) return;
        // Without a step, a key moves a twentieth of the range: 5 in 0 to 100.
        const double s = step() > 0 ? step() : (max_value() - min_value()) / 20.0;
        if (k->key == Key::Left) set_value(value() - s);
        else if (k->key == Key::Right) set_value(value() + s);
        else return;
        ge.accepted = true;
    }
}

void Slider::draw(Painter& painter) {
    const float cy = std::floor(size().y * 0.5f);
    const Rect2 track(GRABBER * 0.5f, cy - 2.0f, size().x - GRABBER, 4.0f);
    if (const StyleBoxRef t = theme_stylebox("track")) t->draw(painter, track, draw_tint());
    const float x = track.position.x + static_cast<float>(ratio()) * track.size.x;
    if (const StyleBoxRef f = theme_stylebox("fill")) f->draw(painter, Rect2(track.position, {x - track.position.x, 4.0f}), draw_tint());
    if (const StyleBoxRef g = theme_stylebox("grabber"))
        g->draw(painter, Rect2(x - GRABBER * 0.5f, cy - GRABBER * 0.5f, GRABBER, GRABBER), draw_tint());
}

}  // namespace vaq::engine
