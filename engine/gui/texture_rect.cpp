/*
 * Draws a texture, or a region of it, into the control's rectangle, along with two simpler
 * controls that paint a plain colour and a style box. place() does the geometry without touching
 * any state, and draw() feeds it the chosen source and hands the result to the painter. Setters
 * that affect the picture's natural size also refresh the minimum size.
 */
#include "engine/gui/texture_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/sub_viewport.h"

namespace vaq::engine {

TextureRect::TextureRect() { set_mouse_filter(MouseFilter::Ignore); }

void TextureRect::set_texture(TextureRef texture) {
    m_texture = std::move(texture);
    update_minimum_size();
}

void TextureRect::set_region(std::optional<Rect2> region) {
    m_region = region;
    update_minimum_size();
}

void TextureRect::set_ignore_texture_size(bool on) {
    m_ignore_size = on;
    update_minimum_size();
}

Vec2 TextureRect::minimum_size() const {
    if (m_ignore_size || !m_texture) return {};
    return m_region ? m_region->size : m_texture->size();
}

TextureRect::Placement TextureRect::place(StretchMode mode, Vec2 area, Rect2 source) {
    const Vec2 natural = source.size;
    // An empty source would lead to a division by zero below; the empty destination makes draw()
    // stop early.
    if (natural.x <= 0 || natural.y <= 0) return {{}, source};
    switch (mode) {
        case StretchMode::Scale: return {{{0, 0}, area}, source};
        case StretchMode::Keep: return {{{0, 0}, natural}, source};
        // A picture larger than the area gets a negative position and sticks out equally on both
        // sides.
        case StretchMode::KeepCentered: return {{((area - natural) * 0.5f), natural}, source};
        case StretchMode::KeepAspect:
        case StretchMode::KeepAspectCentered: {
            // The smaller factor makes both sides fit: 200 by 100 in 100 by 100 gives 0.5, so 100
            // by 50, centred at y 25.
            const float s = std::min(area.x / natural.x, area.y / natural.y);
            const Vec2 size = natural * s;
            const Vec2 at = mode == StretchMode::KeepAspectCentered ? (area - size) * 0.5f : Vec2();
            return {{at, size}, source};
        }
        case StretchMode::KeepAspectCovered: {
            // Cut the source to the area's aspect, centred.
            const float s = std::max(area.x / natural.x, area.y / natural.y);
            // Here the larger factor is used. The same 200 by 100 picture gets factor 1, so a 100
            // by 100 piece starting at x 50 is shown.
            const Vec2 shown = area / s;
            const Rect2 cut(source.position + (natural - shown) * 0.5f, shown);
            return {{{0, 0}, area}, cut};
        }
    }
    return {{{0, 0}, area}, source};
}

void TextureRect::set_viewport_source(SubViewport* viewport) { m_viewport = Weak<SubViewport>(viewport); }

void TextureRect::draw(Painter& painter) {
    // A live sub-viewport takes precedence over the control's own texture.
    const TextureRef& texture = m_viewport ? m_viewport->texture() : m_texture;
    if (!texture) return;
    const Rect2 source = m_region ? *m_region : Rect2({0, 0}, texture->size());
    const Placement p = place(m_stretch, size(), source);
    if (!p.dest.has_area()) return;
    Painter::Scope scope(painter);
    if (m_effect) painter.set_effect(m_effect);
    if (m_flip_h) {
        // Mirrors about the picture's own centre, so it stays in place: with x 10 and width 100
        // the shift is 120, which maps 10 to 110 and 110 to 10.
        painter.translate({p.dest.position.x * 2.0f + p.dest.size.x, 0});
        painter.scale({-1, 1});
    }
    painter.draw_texture(texture, p.dest, p.source, draw_tint(), m_filter);
}

void ColorRect::draw(Painter& painter) { painter.fill_rect(Rect2({0, 0}, size()), m_color * draw_tint()); }

void Panel::draw(Painter& painter) {
    if (const StyleBoxRef box = theme_stylebox("panel")) box->draw(painter, Rect2({0, 0}, size()), draw_tint());
}

}  // namespace vaq::engine
