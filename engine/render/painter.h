#pragma once
// The drawing API controls paint through. A painter records into a DrawList in target pixels;
// coordinates given to it are local and pass through the current transform. State (transform,
// clip, opacity, effect) nests with save()/restore() or a Painter::Scope.

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/types.h"
#include "engine/render/draw_list.h"
#include "engine/render/effect.h"
#include "engine/render/texture.h"

namespace vaq::engine {

struct CornerRadii {
    float top_left = 0.0f;
    float top_right = 0.0f;
    float bottom_right = 0.0f;
    float bottom_left = 0.0f;

    static constexpr CornerRadii all(float r) { return {r, r, r, r}; }
    constexpr bool operator==(const CornerRadii&) const = default;
};

// A flat box: optional centre, a border of one width inside the rectangle, rounded corners
// (anti-aliased by distance, so a radius of half the side makes a smooth circle) and an optional
// soft shadow under it.
struct BoxStyle {
    Color fill = Color::white();
    bool draw_center = true;
    Color border_color = Color::transparent();
    float border_width = 0.0f;
    CornerRadii radius;
    Color shadow_color = Color::transparent();
    float shadow_size = 0.0f;
    Vec2 shadow_offset;
};

enum class LineCap : std::uint8_t { Butt, Round, Square };

struct StrokeStyle {
    Color color = Color::black();
    float width = 1.0f;
    float dash = 0.0f;  // dash length; 0 draws a solid line
    float gap = 0.0f;   // gap between dashes (defaults to the dash length)
    LineCap cap = LineCap::Butt;
};

// One glyph's quad: where it goes in local coordinates and which part of the atlas page it shows.
struct GlyphQuad {
    Rect2 dest;
    Rect2 uv;  // normalised texture coordinates
    bool color = false;
};

class Painter {
public:
    explicit Painter(DrawList& list, Vec2 target_size = {});

    DrawList& list() { return m_list; }
    Vec2 target_size() const { return m_target_size; }

    // ---- state
    void save();
    void restore();
    class Scope {
    public:
        explicit Scope(Painter& p) : m_painter(p) { p.save(); }
        ~Scope() { m_painter.restore(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    private:
        Painter& m_painter;
    };

    void translate(Vec2 by);
    void scale(Vec2 by);
    void rotate(float radians);
    // Applies t before the current transform (t works in the current local space).
    void transform(const Transform2D& t);
    void set_transform(const Transform2D& t) { m_state.transform = t; }
    const Transform2D& current_transform() const { return m_state.transform; }
    // How many target pixels one local unit spans (the larger axis), for text sharpness.
    float pixel_scale() const;

    // Intersects the clip with a local rectangle (its bounding box in target pixels).
    void clip(const Rect2& local);
    void push_clip(const Rect2& local) { save(); clip(local); }
    void pop_clip() { restore(); }
    std::optional<Rect2> current_clip() const { return m_state.clip; }
    // True when nothing of a local rectangle can show (outside the clip or the target).
    bool is_clipped_out(const Rect2& local) const;

    void multiply_opacity(float factor);
    float opacity() const { return m_state.opacity; }
    // The effect applies to every draw until restore() or set_effect(nullptr).
    void set_effect(const EffectRef& effect);

    // ---- primitives
    void fill_rect(const Rect2& rect, Color color);
    void draw_box(const Rect2& rect, const BoxStyle& style);
    void draw_circle(Vec2 center, float radius, Color fill, float border_width = 0.0f,
                     Color border = Color::transparent());
    void draw_line(Vec2 from, Vec2 to, const StrokeStyle& stroke);
    void draw_polyline(std::span<const Vec2> points, const StrokeStyle& stroke, bool closed = false);
    // A simple polygon (convex or not). colors holds one colour or one per point; uvs, when
    // given with a texture, one normalised coordinate per point. Antialiased edges get a fringe
    // one pixel wide that fades out.
    void draw_polygon(std::span<const Vec2> points, std::span<const Color> colors,
                      const TextureRef& texture = {}, std::span<const Vec2> uvs = {},
                      bool antialiased = true);
    // region is in texture pixels (the whole texture when absent); sampling stays inside it.
    void draw_texture(const TextureRef& texture, const Rect2& dest,
                      std::optional<Rect2> region = std::nullopt, Color tint = Color::white(),
                      std::optional<TextureFilter> filter = std::nullopt);
    void draw_glyphs(const TextureRef& atlas, std::span<const GlyphQuad> quads, Color color,
                     std::string_view text_for_records = {});

private:
    struct State {
        Transform2D transform;
        std::optional<Rect2> clip;
        float opacity = 1.0f;
        EffectRef effect;
    };

    std::shared_ptr<const EffectState> effect_state();
    std::uint32_t begin(const TextureRef& texture, TextureFilter filter, bool uses_texture);
    DrawVertex vertex(Vec2 local_pos, Color color) const;
    void box_quad(const Rect2& rect, const BoxStyle& style, float softness, Color fill, float border);
    void segment(Vec2 a, Vec2 b, const StrokeStyle& stroke, LineCap cap);
    void polygon_fringe(std::span<const Vec2> points, std::uint32_t first);
    void record(DrawKind kind, const Rect2& local_bounds, Color color, const TextureRef& tex = {},
                Color border = Color::transparent(), float border_width = 0.0f,
                std::string_view text = {});

    DrawList& m_list;
    Vec2 m_target_size;
    State m_state;
    std::vector<State> m_stack;
    EffectRef m_cached_effect;  // held, so its address cannot be reused by a new effect
    std::uint64_t m_cached_version = 0;
    std::shared_ptr<const EffectState> m_cached_state;
};

}  // namespace vaq::engine
