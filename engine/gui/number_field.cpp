/*
 * Adds a numeric value to the line field and keeps text and value in step. Typed text stays
 * provisional until commit() parses it on Enter or focus loss; stepping and committing both go
 * through set_value(), which limits, snaps and reprints.
 */
#include "engine/gui/number_field.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vaq::engine {

NumberField::NumberField() {
    set_alignment(TextAlign::Center);
    set_minimum_characters(2.0f);
    set_text(format(m_value));
    text_submitted.connect([this](const std::string&) { commit(); });
}

std::string NumberField::format(double v) {
    // The size limit keeps the cast within long long; 3.0 prints as "3" and 2.5 as "2.5".
    if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15) {
        return std::to_string(static_cast<long long>(v));
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

void NumberField::set_range(double min, double max) {
    m_min = min;
    m_max = std::max(min, max);
    // Pulls the value into the new range without emitting value_changed.
    set_value(m_value, false);
}

void NumberField::set_value(double v, bool emit) {
    if (!std::isfinite(v)) v = m_value;
    v = std::clamp(v, m_min, m_max);
    // Steps count from the minimum, not from zero: with a range of 1 to 10 and a step of 4, 6
    // becomes 5. The outer clamp catches rounding past the maximum.
    if (m_step > 0) v = std::clamp(m_min + std::round((v - m_min) / m_step) * m_step, m_min, m_max);
    const bool changed = v != m_value;
    m_value = v;
    set_text(format(v));
    if (changed && emit) value_changed.emit(v);
}

void NumberField::commit() {
    const std::string& t = text();
    double v = 0.0;
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    while (begin < end && *begin == ' ') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, v);
    // Text must parse to its end, so "12px" restores the old value.
    if (ec != std::errc() || ptr != end) {
        set_text(format(m_value));
        return;
    }
    set_value(v);
}

void NumberField::on_focus_changed(bool focused) {
    LineEdit::on_focus_changed(focused);
    if (!focused) commit();
}

void NumberField::on_gui_input(GuiEvent& ge) {
    if (auto* k = std::get_if<KeyEvent>(&ge.event); k && k->pressed && editable()) {
        if (k->key == Key::Up || k->key == Key::Down) {
            // Steps from the stored value, so typed text not yet committed is replaced.
            set_value(m_value + (k->key == Key::Up ? m_step : -m_step));
            ge.accepted = true;
            return;
        }
    }
    // The wheel acts only with focus, so scrolling a page past the field does not change it.
    if (auto* w = std::get_if<MouseWheelEvent>(&ge.event); w && editable() && has_focus()) {
        set_value(m_value + (w->delta.y > 0 ? m_step : -m_step));
        ge.accepted = true;
        return;
    }
    LineEdit::on_gui_input(ge);
}

}  // namespace vaq::engine
