/*
 * Builds style boxes and hands their look to the painter as one BoxStyle; margins shape
 * content_rect and minimum_size, not what is drawn.
 */
#include "engine/gui/style_box.h"

namespace vaq::engine {

StyleBox StyleBox::flat(Color bg, Color border, float border_width, float radius) {
    StyleBox box;
    box.bg_color = bg;
    box.border_color = border;
    box.border_width = border_width;
    box.corner_radius = CornerRadii::all(radius);
    return box;
}

StyleBox StyleBox::none(Margins margins) {
    StyleBox box;
    box.empty = true;
    box.draw_center = false;
    box.content_margin = margins;
    return box;
}

Rect2 StyleBox::content_rect(const Rect2& rect) const {
    // Margins wider than the rect leave a size of 0, not a negative one: width 10 with 8 on each
    // side gives 0.
    const Vec2 size = (rect.size - content_margin.size()).max({0.0f, 0.0f});
    return {rect.position + content_margin.offset(), size};
}

void StyleBox::draw(Painter& painter, const Rect2& rect, Color tint) const {
    if (empty || !rect.has_area()) return;
    const bool has_border = border_width > 0.0f && border_color.a > 0.0f;
    // Skips the painter when fill, border and shadow would all show nothing; a positive shadow
    // size alone is enough to draw.
    if (!(draw_center && bg_color.a > 0.0f) && !has_border && shadow_size <= 0.0f) return;
    BoxStyle style;
    style.fill = bg_color * tint;
    style.draw_center = draw_center;
    style.border_color = border_color * tint;
    style.border_width = border_width;
    style.radius = corner_radius;
    style.shadow_color = shadow_color * tint;
    style.shadow_size = shadow_size;
    style.shadow_offset = shadow_offset;
    painter.draw_box(rect, style);
}

}  // namespace vaq::engine
