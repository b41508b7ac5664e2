/*
 * Keeps one typeset layout of the text and answers size queries and drawing from it. Setters that
 * can change the measured size go through changed(), which drops the cache and calls
 * update_minimum_size(); layout() typesets again on demand. The cache also depends on the
 * control's width, so on_resized() decides whether a new width alters the minimum height.
 */
#include "engine/gui/label.h"

#include <cmath>

#include "engine/text/text_painter.h"
#include "engine/text/text_shaper.h"

namespace vaq::engine {

Label::Label(std::string text) : m_text(std::move(text)) { set_mouse_filter(MouseFilter::Ignore); }

void Label::set_text(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    changed();
}

void Label::set_wrap(TextWrap wrap) {
    m_wrap = wrap;
    changed();
}

// Alignment moves lines inside the layout without changing its size, so the cache is dropped but
// no minimum size update is needed.
void Label::set_horizontal_alignment(TextAlign a) {
    m_halign = a;
    m_layout.reset();
}

void Label::set_clip_text(bool clip) {
    m_clip_text = clip;
    set_clip_contents(clip);
    changed();
}

void Label::set_overrun(TextOverrun o) {
    m_overrun = o;
    changed();
}

void Label::set_max_lines(int n) {
    m_max_lines = n;
    changed();
}

void Label::set_language(std::string language) {
    m_language = std::move(language);
    changed();
}

void Label::changed() {
    m_layout.reset();
    update_minimum_size();
}

void Label::on_resized() {
    // Only wrapping and cutting depend on the width.
    const bool width_matters = m_wrap != TextWrap::None || m_overrun != TextOverrun::None;
    if (!width_matters || !m_layout || m_layout_width == size().x) return;
    const float old_height = m_layout->size.y;
    m_layout.reset();
    // layout() typesets at the new width here. Only a different height matters to the parent:
    // going from two lines to three reports a new minimum, while the same line count stays quiet.
    if (m_wrap != TextWrap::None && layout().size.y != old_height) update_minimum_size();
}

TextOptions Label::options(float width) const {
    TextOptions o;
    o.size = theme_font_size();
    o.wrap = m_wrap;
    o.overrun = m_overrun;
    o.max_lines = m_max_lines;
    o.line_spacing = theme_constant("line_spacing");
    o.align = m_halign;
    o.language = m_language;
    const bool width_matters = m_wrap != TextWrap::None || m_overrun != TextOverrun::None;
    // A negative width means no limit. draw() reads it back from the layout to tell whether the
    // lines are already aligned.
    o.width = width_matters ? width : -1.0f;
    return o;
}

const TextLayout& Label::layout() const {
    if (!m_layout || m_layout_width != size().x) {
        // Before the first layout a wrapping label has no width yet; lay it out unbounded.
        const float width = size().x > 0 ? size().x : -1.0f;
        m_layout = TextShaper::shared().layout(m_text, theme_font(), options(width));
        // Stores the raw width, not the -1 given to the shaper, so a label still at width 0 reuses
        // its layout.
        m_layout_width = size().x;
    }
    return *m_layout;
}

Vec2 Label::minimum_size() const {
    const TextLayout& l = layout();
    const float line = l.line_height > 0 ? l.line_height : TextShaper::line_height(theme_font(), theme_font_size());
    float height = m_text.empty() ? line : l.size.y;
    if (m_wrap != TextWrap::None) {
        // Wrapping text takes whatever width it is given; its height follows.
        if (size().x <= 0) height = line;
        return {0.0f, std::ceil(height)};
    }
    // Text that may be cut asks for no width; otherwise its own minimum would keep the control too
    // wide for any cutting to happen.
    const float width = (m_clip_text || m_overrun != TextOverrun::None) ? 0.0f : l.size.x;
    return {std::ceil(width), std::ceil(height)};
}

void Label::draw(Painter& painter) {
    if (m_text.empty()) return;
    const TextLayout& l = layout();
    float y = 0.0f;
    // Text taller than the control gives a negative y: 30 high in 20 starts at -5 and overflows
    // both ends equally.
    if (m_valign == VAlign::Center) y = std::floor((size().y - l.size.y) * 0.5f);
    if (m_valign == VAlign::Bottom) y = size().y - l.size.y;
    // Lines carry their own alignment offset within the layout width; without a width limit
    // the label aligns the block itself.
    float x = 0.0f;
    if (l.options.width < 0) {
        if (m_halign == TextAlign::Center) x = std::floor((size().x - l.size.x) * 0.5f);
        if (m_halign == TextAlign::Right) x = size().x - l.size.x;
    }
    draw_text(painter, l, {x, y}, theme_color("font_color") * draw_tint());
}

}  // namespace vaq::engine
