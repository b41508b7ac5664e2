#pragma once
// Flat style boxes: a filled (or hollow) rounded rectangle with a border, and the inner margins
// that keep content away from its edges.

#include <memory>

#include "engine/core/types.h"
#include "engine/render/painter.h"

namespace vaq::engine {

struct Margins {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    static constexpr Margins all(float m) { return {m, m, m, m}; }
    static constexpr Margins symmetric(float h, float v) { return {h, v, h, v}; }
    constexpr Vec2 size() const { return {left + right, top + bottom}; }
    constexpr Vec2 offset() const { return {left, top}; }
    constexpr bool operator==(const Margins&) const = default;
};

struct StyleBox {
    Color bg_color = Color::rgba8(0x60, 0x60, 0x60);
    bool draw_center = true;
    Color border_color = Color::rgba8(0x30, 0x31, 0x2f);
    float border_width = 0.0f;
    CornerRadii corner_radius;
    Margins content_margin;
    Color shadow_color = Color::transparent();
    float shadow_size = 0.0f;
    Vec2 shadow_offset;
    // An empty box draws nothing but still keeps its margins.
    bool empty = false;

    static StyleBox flat(Color bg, Color border = Color::transparent(), float border_width = 0.0f,
                         float radius = 0.0f);
    static StyleBox none(Margins margins = {});

    // The area left for content inside rect.
    Rect2 content_rect(const Rect2& rect) const;
    Vec2 minimum_size() const { return content_margin.size(); }
    void draw(Painter& painter, const Rect2& rect, Color tint = Color::white()) const;
    bool operator==(const StyleBox&) const = default;
};

using StyleBoxRef = std::shared_ptr<const StyleBox>;

inline StyleBoxRef make_style(const StyleBox& box) { return std::make_shared<const StyleBox>(box); }

}  // namespace vaq::engine
