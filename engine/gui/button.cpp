/*
 * Draws a button as a style box with an icon and text inside, and derives its minimum size from
 * the same pieces. The shaped text is kept in m_layout: text_layout builds it on demand, and a
 * change of text, size, theme, alignment or wrapping drops it, so the next measure or draw shapes
 * it again. The draw state picks the box and the text colour, but margins come from the "normal"
 * box in every state, so the content stays put while the button is hovered or pressed.
 */
#include "engine/gui/button.h"

#include <algorithm>
#include <cmath>

#include "engine/text/text_painter.h"
#include "engine/text/text_shaper.h"

namespace vaq::engine {

namespace {
constexpr float ICON_GAP = 6.0f;

const char* box_name(DrawState s) {
    switch (s) {
        case DrawState::Hover: return "hover";
        case DrawState::Pressed:
        case DrawState::HoverPressed: return "pressed";
        case DrawState::Disabled: return "disabled";
        default: return "normal";
    }
}

const char* color_name(DrawState s) {
    switch (s) {
        case DrawState::Hover: return "font_hover_color";
        case DrawState::Pressed:
        case DrawState::HoverPressed: return "font_pressed_color";
        case DrawState::Disabled: return "font_disabled_color";
        default: return "font_color";
    }
}
}  // namespace

Button::Button(std::string text) : m_text(std::move(text)) {}

void Button::set_text(std::string text) {
    // An unchanged text keeps the shaped layout and causes no new measuring.
    if (text == m_text) return;
    m_text = std::move(text);
    m_layout.reset();
    update_minimum_size();
}

void Button::set_icon(TextureRef icon, std::optional<Rect2> region) {
    m_icon = std::move(icon);
    m_icon_region = region;
    update_minimum_size();
}

void Button::set_font_color(Color c) {
    // The disabled colour is not overridden here, so a disabled button keeps its own.
    for (const char* name : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        add_theme_color_override(name, c);
}

StyleBoxRef Button::current_stylebox() const {
    if (m_flat) return nullptr;
    const DrawState s = draw_state();
    StyleBoxRef box = theme_stylebox(box_name(s));
    // Covers a theme without a box for this state; the result may still be null, and draw then
    // paints no box.
    return box ? box : theme_stylebox("normal");
}

Color Button::current_font_color() const {
    const DrawState s = draw_state();
    // Focus colours the text only in the normal state; hover, pressed and disabled go first.
    if (s == DrawState::Normal && has_focus()) return theme_color("font_focus_color");
    return theme_color(color_name(s));
}

const TextLayout& Button::text_layout() const {
    if (!m_layout) {
        TextOptions o;
        o.size = theme_font_size();
        o.align = m_align;
        o.wrap = m_wrap;
        if (m_wrap != TextWrap::None) {
            const StyleBoxRef box = theme_stylebox("normal");
            const float margins = box ? box->content_margin.size().x : 0.0f;
            // Depends on the button's own size, which is why on_resized drops the layout. The
            // lower bound keeps the width positive on a button that has no size yet.
            o.width = std::max(1.0f, size().x - margins - reserved_width());
        }
        m_layout = TextShaper::shared().layout(m_text, theme_font(), o);
    }
    return *m_layout;
}

Vec2 Button::icon_size(float room_height) const {
    if (!m_icon) return {};
    const Vec2 natural = m_icon_region ? m_icon_region->size : m_icon->size();
    // An expanding icon takes the room's height and keeps its proportions: 32 by 16 in a room 24
    // high becomes 48 by 24. A height of zero would divide by zero, so it returns the natural
    // size.
    if (!m_expand_icon || natural.y <= 0) return natural;
    return {natural.x * room_height / natural.y, room_height};
}

Vec2 Button::minimum_size() const {
    Vec2 content;
    if (!m_text.empty()) {
        const Vec2 t = text_layout().size;
        // Wrapped text asks for no width, since it folds to the width the button gets; its height
        // is that of the layout at the current width. Rounding up keeps a fraction from being cut
        // off.
        content = {m_wrap != TextWrap::None ? 0.0f : std::ceil(t.x), std::ceil(t.y)};
    }
    // An expanding icon is left out: its size follows from the box, so counting it would make each
    // depend on the other.
    if (m_icon && !m_expand_icon) {
        const Vec2 i = icon_size(0);
        content.x += i.x + (m_text.empty() ? 0.0f : ICON_GAP);
        content.y = std::max(content.y, i.y);
    }
    content.x += reserved_width();
    const StyleBoxRef box = theme_stylebox("normal");
    return box ? content + box->minimum_size() : content;
}

void Button::draw(Painter& painter) {
    const Rect2 whole({0, 0}, size());
    const StyleBoxRef box = current_stylebox();
    if (box) box->draw(painter, whole, draw_tint());
    const StyleBoxRef margins = theme_stylebox("normal");
    Rect2 inner = margins && !m_flat ? margins->content_rect(whole) : whole;
    // Room at the left moves the start of the content; room at the right only shortens the width,
    // which the next line does in both cases.
    if (reserve_left()) inner.position.x += reserved_width();
    inner.size.x = std::max(0.0f, inner.size.x - reserved_width());
    const Vec2 text_size = m_text.empty() ? Vec2() : text_layout().size;
    const Vec2 isize = icon_size(inner.size.y);
    const float gap = (m_icon && !m_text.empty()) ? ICON_GAP : 0.0f;
    // Icon, gap and text are aligned as one block: 16 + 6 + 38 is 60, which starts 20 in when
    // centred in a width of 100.
    const float block = isize.x + gap + text_size.x;
    float x = inner.position.x;
    if (m_align == TextAlign::Center) x += std::floor((inner.size.x - block) * 0.5f);
    if (m_align == TextAlign::Right) x += inner.size.x - block;
    if (m_icon) {
        const Rect2 dest(x, inner.position.y + std::floor((inner.size.y - isize.y) * 0.5f), isize.x, isize.y);
        painter.draw_texture(m_icon, dest, m_icon_region, draw_tint());
        x += isize.x + gap;
    }
    if (!m_text.empty()) {
        const float y = inner.position.y + std::floor((inner.size.y - text_size.y) * 0.5f);
        // A wrapping layout aligns its own lines within the inner width.
        const float tx = m_wrap != TextWrap::None ? inner.position.x : x;
        draw_text(painter, text_layout(), {tx, y}, current_font_color() * draw_tint());
    }
}

void Button::draw_over(Painter& painter) {
    // Control::paint calls this after the children, so the focus box lies over everything else the
    // button shows.
    if (!has_focus() || disabled()) return;
    if (const StyleBoxRef focus = theme_stylebox("focus"))
        focus->draw(painter, Rect2({0, 0}, size()), draw_tint());
}

}  // namespace vaq::engine
