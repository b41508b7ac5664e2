/*
 * Turns Button into two toggles, one marked by a box with a tick and one by a sliding switch. Both
 * report the width of their mark through reserved_width, so Button::draw starts the text after it.
 * Each draw runs Button::draw first, then paints the mark into the strip left free, centred on the
 * height.
 */
#include "engine/gui/check_box.h"

#include <algorithm>
#include <cmath>

namespace vaq::engine {

namespace {
constexpr float SWITCH_W = 40.0f;
constexpr float SWITCH_H = 22.0f;
constexpr float GAP = 8.0f;
}  // namespace

CheckBox::CheckBox(std::string text) : Button(std::move(text)) {
    set_toggle_mode(true);
    set_flat(true);
    set_text_alignment(TextAlign::Left);
}

Vec2 CheckBox::minimum_size() const {
    Vec2 m = Button::minimum_size();
    // Button counts the mark's width through reserved_width but not its height, so a mark taller
    // than the text needs this.
    m.y = std::max(m.y, box_size());
    return m;
}

Vec2 ToggleSwitch::minimum_size() const {
    Vec2 m = Button::minimum_size();
    m.y = std::max(m.y, SWITCH_H);
    return m;
}

// Follows the font size in whole units: 16 gives 17.6, rounded to 18.
float CheckBox::box_size() const { return std::round(theme_font_size() * 1.1f); }

float CheckBox::reserved_width() const { return box_size() + (text().empty() ? 0.0f : GAP); }

void CheckBox::draw(Painter& painter) {
    Button::draw(painter);
    const float s = box_size();
    const Rect2 box(0, std::floor((size().y - s) * 0.5f), s, s);
    Color tint = draw_tint();
    // The mark's boxes have no disabled variant here, so fading stands for that state.
    if (disabled()) tint = tint.with_alpha(tint.a * 0.5f);
    if (const StyleBoxRef frame = theme_stylebox("box")) frame->draw(painter, box, tint);
    if (button_pressed())
        if (const StyleBoxRef tick = theme_stylebox("tick")) tick->draw(painter, box.grown(-s * 0.25f), tint);
}

ToggleSwitch::ToggleSwitch(std::string text) : Button(std::move(text)) {
    set_toggle_mode(true);
    set_flat(true);
    set_text_alignment(TextAlign::Left);
}

float ToggleSwitch::reserved_width() const { return SWITCH_W + (text().empty() ? 0.0f : GAP); }

void ToggleSwitch::draw(Painter& painter) {
    Button::draw(painter);
    const Rect2 track(0, std::floor((size().y - SWITCH_H) * 0.5f), SWITCH_W, SWITCH_H);
    Color tint = draw_tint();
    if (disabled()) tint = tint.with_alpha(tint.a * 0.5f);
    if (const StyleBoxRef t = theme_stylebox(button_pressed() ? "track_on" : "track_off")) t->draw(painter, track, tint);
    const float knob = SWITCH_H - 4.0f;
    // The knob is 18 across with 2 free on each side, so its left edge moves from 2 when off to 40
    // - 18 - 2 = 20 when on.
    const float x = button_pressed() ? track.end().x - knob - 2.0f : track.position.x + 2.0f;
    if (const StyleBoxRef k = theme_stylebox("knob")) k->draw(painter, Rect2(x, track.position.y + 2.0f, knob, knob), tint);
}

}  // namespace vaq::engine
