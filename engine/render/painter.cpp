/*
 * Turns boxes, lines, polygons, pictures and glyph quads into vertices and triangles in a
 * DrawList. A draw call drops empty or clipped-out input, opens a primitive through begin(), which
 * passes on the current clip and effect, then adds transformed vertices and joins them by index.
 * Boxes, circles and line segments share one form: a padded quad whose vertices carry the half
 * size, corner radii and border. Transform, clip, opacity and effect form one state that save()
 * copies and restore() brings back. Shapes are also noted through record() while the list is
 * recording.
 */
#include "engine/render/painter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/triangulate.h"

namespace vaq::engine {

namespace {

// Red goes in the lowest byte and alpha in the highest; opacity scales alpha alone. Opaque red at
// opacity 0.5 gives alpha 127.5, rounded to 128, so the result is 0x800000FF.
std::uint32_t pack(Color c, float opacity) {
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a * opacity) << 24);
}

// A level or upright line yields a rectangle with zero height or width, so callers that test
// visibility must grow it first.
Rect2 bounds_of(std::span<const Vec2> pts) {
    if (pts.empty()) return {};
    Vec2 lo = pts[0], hi = pts[0];
    for (Vec2 p : pts) {
        lo = lo.min(p);
        hi = hi.max(p);
    }
    return {lo, hi - lo};
}

}  // namespace

Painter::Painter(DrawList& list, Vec2 target_size) : m_list(list), m_target_size(target_size) {}

void Painter::save() { m_stack.push_back(m_state); }

// A restore() without a matching save() leaves the state as it is.
void Painter::restore() {
    if (m_stack.empty()) return;
    m_state = std::move(m_stack.back());
    m_stack.pop_back();
}

void Painter::translate(Vec2 by) { transform(Transform2D::translation(by)); }
void Painter::scale(Vec2 by) { transform(Transform2D::scaling(by)); }
void Painter::rotate(float radians) { transform(Transform2D::rotation(radians)); }
// The new step is multiplied on the right, so the order of calls matters: translating then scaling
// differs from scaling then translating.
void Painter::transform(const Transform2D& t) { m_state.transform = m_state.transform * t; }

// Takes the longer of the two transformed unit axes as pixels per local unit, so a scale of 2 by 3
// gives 3. Callers divide pixel widths by it and guard against a collapsed transform with a floor
// of 1e-4.
float Painter::pixel_scale() const {
    const Transform2D& t = m_state.transform;
    return std::max(std::sqrt(t.a * t.a + t.b * t.b), std::sqrt(t.c * t.c + t.d * t.d));
}

// The clip is stored after the transform, so later transform changes do not move it. Nested clips
// intersect and can only shrink; restore() brings the wider one back.
void Painter::clip(const Rect2& local) {
    const Rect2 r = m_state.transform.apply(local);
    m_state.clip = m_state.clip ? m_state.clip->intersection(r) : r;
}

// Tests in target space, against the clip and then the target itself. A target size of zero or
// less on either axis turns the second test off.
bool Painter::is_clipped_out(const Rect2& local) const {
    const Rect2 r = m_state.transform.apply(local);
    if (m_state.clip && !m_state.clip->intersects(r)) return true;
    if (m_target_size.x > 0 && m_target_size.y > 0 &&
        !Rect2({0, 0}, m_target_size).intersects(r))
        return true;
    return false;
}

void Painter::multiply_opacity(float factor) {
    m_state.opacity *= std::clamp(factor, 0.0f, 1.0f);
}

void Painter::set_effect(const EffectRef& effect) { m_state.effect = effect; }

// Hands out one shared snapshot of the name and parameters while the effect and its version stay
// the same. A changed version makes a new snapshot, so primitives already begun keep the
// parameters they were given. This relies on version() changing whenever the parameters do.
std::shared_ptr<const EffectState> Painter::effect_state() {
    const Effect* e = m_state.effect.get();
    if (!e) return nullptr;
    if (e == m_cached_effect.get() && e->version() == m_cached_version && m_cached_state)
        return m_cached_state;
    auto s = std::make_shared<EffectState>();
    s->name = e->name();
    s->params = e->params();
    m_cached_effect = m_state.effect;
    m_cached_version = e->version();
    m_cached_state = s;
    return s;
}

// Must run before the primitive's vertices are added: the returned index is that of its first
// vertex, and callers number their triangles from it.
std::uint32_t Painter::begin(const TextureRef& texture, TextureFilter filter, bool uses_texture) {
    return m_list.begin_primitive(texture, filter, m_state.clip, effect_state(), uses_texture);
}

// Fills in only position and colour; the caller sets the texture coordinates, shape values and
// mode it needs.
DrawVertex Painter::vertex(Vec2 local_pos, Color color) const {
    DrawVertex v;
    v.position = m_state.transform.apply(local_pos);
    v.color = pack(color, m_state.opacity);
    return v;
}

// Bounds are stored in target space and opacity is folded into the main colour's alpha, so a
// record describes the shape after the current state is applied.
void Painter::record(DrawKind kind, const Rect2& local_bounds, Color color, const TextureRef& tex,
                     Color border, float border_width, std::string_view text) {
    if (!m_list.recording()) return;
    DrawRecord r;
    r.kind = kind;
    r.bounds = m_state.transform.apply(local_bounds);
    r.color = color.with_alpha(color.a * m_state.opacity);
    r.border_color = border;
    r.border_width = border_width;
    r.texture_id = tex ? tex->id() : 0;
    if (m_state.effect) r.effect = m_state.effect->name();
    r.text = std::string(text);
    r.clip = m_state.clip;
    m_list.record(std::move(r));
}

// ---- boxes

void Painter::box_quad(const Rect2& rect, const BoxStyle& style, float softness, Color fill,
                       float border) {
    const Vec2 half = rect.size * 0.5f;
    const Vec2 center = rect.center();
    // Radii are held to half the shorter side: a 100 by 40 box asked for radius 30 gets 20.
    const float max_r = std::min(half.x, half.y);
    auto clamp_r = [&](float r) { return std::clamp(r, 0.0f, max_r); };
    // The quad reaches 1.5 pixels past the shape, plus the softness, to leave room for the faded
    // edge. At a pixel scale of 2 with softness 8 the pad is 0.75 + 8 = 8.75 local units.
    const float pad = 1.5f / std::max(pixel_scale(), 1e-4f) + softness;
    const std::uint32_t first = begin({}, TextureFilter::Linear, false);
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Vec2 k : corners) {
        const Vec2 box_pos = (half + Vec2(pad, pad)) * k;
        DrawVertex v = vertex(center + box_pos, fill);
        // For box mode uv holds the distance from the box centre in local units, in the same
        // measure as the half size and radii, not a texture position.
        v.uv = box_pos;
        // Runs from 0 to 1 across the rectangle itself and goes slightly beyond in the padding:
        // with width 100 and pad 1.5 the left edge of the quad is at -0.015.
        v.local = {(box_pos.x + half.x) / std::max(rect.size.x, 1e-4f),
                   (box_pos.y + half.y) / std::max(rect.size.y, 1e-4f)};
        v.color2 = pack(style.border_color, m_state.opacity);
        v.shape[0] = half.x;
        v.shape[1] = half.y;
        v.shape[2] = clamp_r(style.radius.top_left);
        v.shape[3] = clamp_r(style.radius.top_right);
        v.shape[4] = clamp_r(style.radius.bottom_right);
        v.shape[5] = clamp_r(style.radius.bottom_left);
        v.shape[6] = border;
        v.shape[7] = softness;
        v.mode = static_cast<float>(DrawMode::Box);
        m_list.add_vertex(v);
    }
    m_list.add_quad(first);
}

void Painter::fill_rect(const Rect2& rect, Color color) {
    if (!rect.has_area() || is_clipped_out(rect)) return;
    if (!m_state.transform.is_axis_aligned()) {
        // Rotated, a plain rectangle goes through the box shape for smooth edges.
        BoxStyle s;
        s.fill = color;
        box_quad(rect, s, 0.0f, color, 0.0f);
        record(DrawKind::Box, rect, color);
        return;
    }
    // Without rotation the quad matches the rectangle exactly, with no padding or shape values.
    const std::uint32_t first = begin({}, TextureFilter::Linear, false);
    const Vec2 pts[4] = {rect.position, {rect.end().x, rect.position.y}, rect.end(),
                         {rect.position.x, rect.end().y}};
    const Vec2 locals[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        DrawVertex v = vertex(pts[i], color);
        v.local = locals[i];
        m_list.add_vertex(v);
    }
    m_list.add_quad(first);
    record(DrawKind::Box, rect, color);
}

void Painter::draw_box(const Rect2& rect, const BoxStyle& style) {
    if (!rect.has_area()) return;
    // The visibility test has to include the shadow, which may show while the box itself is
    // outside. Growing every side by the size and both offsets is generous but simple: size 8 with
    // offset (2, 4) grows by 14.
    const Rect2 reach = rect.grown(style.shadow_size + std::abs(style.shadow_offset.x) +
                                   std::abs(style.shadow_offset.y));
    if (is_clipped_out(reach)) return;
    // The shadow goes in first so that the box is drawn over it. It is a borderless copy with the
    // same radii, moved by the offset and softened by the shadow size.
    if (style.shadow_size > 0.0f && style.shadow_color.a > 0.0f) {
        BoxStyle shadow = style;
        shadow.border_width = 0.0f;
        const Rect2 r(rect.position + style.shadow_offset, rect.size);
        box_quad(r, shadow, style.shadow_size, style.shadow_color, 0.0f);
    }
    const Color fill = style.draw_center ? style.fill : Color::transparent();
    const bool has_border = style.border_width > 0.0f && style.border_color.a > 0.0f;
    // A box with neither fill nor border ends here; its shadow may already be drawn, but nothing
    // is recorded.
    if (fill.a <= 0.0f && !has_border) return;
    box_quad(rect, style, 0.0f, fill, has_border ? style.border_width : 0.0f);
    record(DrawKind::Box, rect, fill, {}, style.border_color, has_border ? style.border_width : 0.0f);
}

void Painter::draw_circle(Vec2 center, float radius, Color fill, float border_width, Color border) {
    if (radius <= 0.0f) return;
    const Rect2 r(center - Vec2(radius, radius), Vec2(radius, radius) * 2.0f);
    if (is_clipped_out(r)) return;
    BoxStyle s;
    s.fill = fill;
    s.border_color = border;
    s.border_width = border_width;
    // The bounding square has a half size equal to the radius, so the clamp in box_quad() leaves
    // the corners fully round.
    s.radius = CornerRadii::all(radius);
    box_quad(r, s, 0.0f, fill, border_width > 0.0f ? border_width : 0.0f);
    record(DrawKind::Circle, r, fill, {}, border, border_width);
}

// ---- lines

void Painter::segment(Vec2 a, Vec2 b, const StrokeStyle& stroke, LineCap cap) {
    // Draws the segment as a box turned to lie along it, with u pointing along and n across. A
    // zero-length segment has no direction, so a butt cap draws nothing, while other caps use the
    // x axis and leave a dot as wide as the stroke.
    const Vec2 d = b - a;
    const float len = d.length();
    if (len <= 0.0f && cap == LineCap::Butt) return;
    const Vec2 u = len > 0.0f ? d / len : Vec2(1, 0);
    const Vec2 n(-u.y, u.x);
    const float hw = stroke.width * 0.5f;
    // Caps other than butt extend both ends by half the width. Length 10 and width 4 give a half
    // length of 5 + 2 = 7, and a round cap then uses corner radius 2.
    const float hl = len * 0.5f + (cap == LineCap::Butt ? 0.0f : hw);
    const float pad = 1.5f / std::max(pixel_scale(), 1e-4f);
    const Vec2 center = (a + b) * 0.5f;
    const std::uint32_t first = begin({}, TextureFilter::Linear, false);
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Vec2 k : corners) {
        const Vec2 box_pos((hl + pad) * k.x, (hw + pad) * k.y);
        DrawVertex v = vertex(center + u * box_pos.x + n * box_pos.y, stroke.color);
        v.uv = box_pos;
        v.local = {(k.x + 1) * 0.5f, (k.y + 1) * 0.5f};
        v.color2 = v.color;
        v.shape[0] = hl;
        v.shape[1] = hw;
        const float r = cap == LineCap::Round ? hw : 0.0f;
        v.shape[2] = v.shape[3] = v.shape[4] = v.shape[5] = r;
        v.mode = static_cast<float>(DrawMode::Box);
        m_list.add_vertex(v);
    }
    m_list.add_quad(first);
}

void Painter::draw_line(Vec2 from, Vec2 to, const StrokeStyle& stroke) {
    const Vec2 pts[2] = {from, to};
    draw_polyline(pts, stroke, false);
}

void Painter::draw_polyline(std::span<const Vec2> points, const StrokeStyle& stroke, bool closed) {
    if (points.size() < 2 || stroke.width <= 0.0f) return;
    // Growing by the full width covers caps, which reach past the end points, and gives a
    // perfectly level or upright line some area to test.
    const Rect2 bounds = bounds_of(points).grown(stroke.width);
    if (is_clipped_out(bounds)) return;
    std::vector<Vec2> pts(points.begin(), points.end());
    // Repeating the first point adds the closing segment, and makes even a closed pair of points
    // count as multi-segment below.
    if (closed) pts.push_back(points.front());
    // Joints of a multi-segment line are rounded so that segments meet without notches.
    const LineCap cap = pts.size() > 2 ? LineCap::Round : stroke.cap;
    if (stroke.dash <= 0.0f) {
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) segment(pts[i], pts[i + 1], stroke, cap);
    } else {
        // Without a gap length, the gap is as long as the dash.
        const float gap = stroke.gap > 0.0f ? stroke.gap : stroke.dash;
        float phase = 0.0f;  // distance into the current dash+gap period
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            const Vec2 a = pts[i], d = pts[i + 1] - pts[i];
            const float len = d.length();
            if (len <= 0.0f) continue;
            float t = 0.0f;
            // The phase carries over from one segment to the next, so the pattern flows around
            // corners. With dash 6 and gap 4, a segment of length 8 holds one dash and 2 units of
            // gap; the next starts with the 2 units of gap left. A dash that meets a corner is
            // drawn as two pieces, each with the stroke's own cap.
            while (t < len) {
                const bool in_dash = phase < stroke.dash;
                const float left = in_dash ? stroke.dash - phase : stroke.dash + gap - phase;
                const float step = std::min(left, len - t);
                if (in_dash) segment(a + d * (t / len), a + d * ((t + step) / len), stroke, stroke.cap);
                t += step;
                phase += step;
                if (phase >= stroke.dash + gap) phase = 0.0f;
            }
        }
    }
    record(closed ? DrawKind::Polyline : (points.size() == 2 ? DrawKind::Line : DrawKind::Polyline),
           bounds_of(points), stroke.color, {}, {}, stroke.width);
}

// ---- polygons and textures

void Painter::draw_polygon(std::span<const Vec2> points, std::span<const Color> colors,
                           const TextureRef& texture, std::span<const Vec2> uvs,
                           bool antialiased) {
    if (points.size() < 3 || colors.empty()) return;
    const Rect2 bb = bounds_of(points);
    if (is_clipped_out(bb)) return;
    // Triangulating before begin() means that a failed outline returns without having opened a
    // primitive.
    const std::vector<std::uint32_t> tris = triangulate(points);
    if (tris.empty()) return;
    // Texture coordinates must match the points one to one; otherwise the polygon is drawn in
    // plain colour.
    const bool textured = texture && uvs.size() == points.size();
    const std::uint32_t first = begin(texture, texture ? texture->filter() : TextureFilter::Linear,
                                      textured);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Colours apply per vertex only when there is one for each point; with any other count the
        // first colour fills the whole polygon.
        DrawVertex v = vertex(points[i], colors.size() == points.size() ? colors[i] : colors[0]);
        v.local = {(points[i].x - bb.position.x) / std::max(bb.size.x, 1e-4f),
                   (points[i].y - bb.position.y) / std::max(bb.size.y, 1e-4f)};
        if (textured) {
            v.uv = uvs[i];
            // These slots hold the sampling limits, as in draw_texture(); 0 to 1 allows the whole
            // texture.
            v.shape[0] = v.shape[1] = 0.0f;
            v.shape[2] = v.shape[3] = 1.0f;
            v.mode = static_cast<float>(DrawMode::Textured);
        }
        m_list.add_vertex(v);
    }
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        m_list.add_triangle(first + tris[i], first + tris[i + 1], first + tris[i + 2]);
    if (antialiased) polygon_fringe(points, first);
    record(DrawKind::Polygon, bb, colors[0], textured ? texture : TextureRef{});
}

// Adds a ring one pixel wide that fades from the outline to transparent. It reads the polygon's
// vertices back from the list, so they must already be there, in point order, starting at first.
void Painter::polygon_fringe(std::span<const Vec2> points, std::uint32_t first) {
    const std::size_t n = points.size();
    float area = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    // The sum is twice the signed area, and its sign tells the winding, so that normals point
    // outward for either direction. The square (0,0), (1,0), (1,1), (0,1) sums to 2, and its first
    // edge gets the normal (0,-1), away from the inside.
    const float side = area > 0.0f ? 1.0f : -1.0f;
    auto outward = [&](Vec2 a, Vec2 b) {
        const Vec2 d = b - a;
        const float len = d.length();
        if (len <= 0.0f) return Vec2();
        return Vec2(d.y, -d.x) * (side / len);
    };
    const float width = 1.0f / std::max(pixel_scale(), 1e-4f);
    // Read before the ring is added, this is the index of the first outer vertex.
    const std::uint32_t outer = static_cast<std::uint32_t>(m_list.vertices().size());
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 prev = points[(i + n - 1) % n], cur = points[i], next = points[(i + 1) % n];
        const Vec2 n1 = outward(prev, cur), n2 = outward(cur, next);
        Vec2 m = n1 + n2;
        // At a right angle the joined normal has a dot product of 0.707 with each edge normal, so
        // the corner moves out 1.414 widths and both edges keep a full-width fade. Opposite
        // normals cancel out, and the first one is used instead.
        const float ml = m.length();
        m = ml > 0.0f ? m / ml : n1;
        // Miter length, limited so sharp points do not grow spikes.
        const float k = std::min(2.0f, 1.0f / std::max(m.dot(n1), 0.5f));
        // Starting from a copy of the inner vertex keeps its colour, texture position and mode, so
        // only position and alpha change across the ring.
        DrawVertex v = m_list.vertices()[first + i];
        v.position = m_state.transform.apply(cur + m * (width * k));
        v.color &= 0x00FFFFFFu;  // fully transparent outer edge
        m_list.add_vertex(v);
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t j = (i + 1) % static_cast<std::uint32_t>(n);
        // Each edge gets two triangles between its inner and outer pair; the modulo joins the last
        // point to the first.
        m_list.add_triangle(first + i, first + j, outer + j);
        m_list.add_triangle(first + i, outer + j, outer + i);
    }
}

void Painter::draw_texture(const TextureRef& texture, const Rect2& dest, std::optional<Rect2> region,
                           Color tint, std::optional<TextureFilter> filter) {
    if (!texture || !dest.has_area() || is_clipped_out(dest)) return;
    const Vec2 ts = texture->size();
    // The region is given in texels and defaults to the whole texture; dividing by the texture
    // size below turns it into 0 to 1 coordinates.
    const Rect2 reg = region.value_or(Rect2({0, 0}, ts));
    const TextureFilter f = filter.value_or(texture->filter());
    const std::uint32_t first = begin(texture, f, true);
    const Vec2 u0 = reg.position / ts, u1 = reg.end() / ts;
    // Linear filtering reads half a texel around each sample; keep it inside the region.
    const Vec2 inset = f == TextureFilter::Linear ? Vec2(0.5f, 0.5f) / ts : Vec2();
    // The middle of the region bounds both limits, so they meet instead of crossing when the
    // region is under a texel wide. In a texture 64 wide, a region from 0 to 32 is limited to
    // 0.5/64 through 31.5/64.
    const Vec2 c0 = (u0 + inset).min((u0 + u1) * 0.5f), c1 = (u1 - inset).max((u0 + u1) * 0.5f);
    const Vec2 pts[4] = {dest.position, {dest.end().x, dest.position.y}, dest.end(),
                         {dest.position.x, dest.end().y}};
    const Vec2 uvs[4] = {u0, {u1.x, u0.y}, u1, {u0.x, u1.y}};
    const Vec2 locals[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // A rotated or skewed picture fades its outermost pixels, so its edges do not stair-step.
    const float smooth_edges = m_state.transform.is_axis_aligned() ? 0.0f : 1.0f;
    for (int i = 0; i < 4; ++i) {
        DrawVertex v = vertex(pts[i], tint);
        // The corners keep the full region, so the picture is not stretched by the inset; the
        // limits travel separately in the shape values.
        v.uv = uvs[i];
        v.local = locals[i];
        v.shape[0] = c0.x;
        v.shape[1] = c0.y;
        v.shape[2] = c1.x;
        v.shape[3] = c1.y;
        v.shape[4] = smooth_edges;
        v.mode = static_cast<float>(DrawMode::Textured);
        m_list.add_vertex(v);
    }
    m_list.add_quad(first);
    record(DrawKind::Texture, dest, tint, texture);
}

void Painter::draw_glyphs(const TextureRef& atlas, std::span<const GlyphQuad> quads, Color color,
                          std::string_view text_for_records) {
    if (!atlas || quads.empty()) return;
    Rect2 bb = quads[0].dest;
    // The merged bounds let the whole run be skipped at once, and local positions below are
    // measured against them, so they span the text and do not restart at each glyph.
    for (const GlyphQuad& q : quads) bb = bb.merged(q.dest);
    if (is_clipped_out(bb)) return;
    const std::uint32_t first = begin(atlas, TextureFilter::Linear, true);
    std::uint32_t at = first;
    for (const GlyphQuad& q : quads) {
        const Rect2& d = q.dest;
        const Vec2 pts[4] = {d.position, {d.end().x, d.position.y}, d.end(), {d.position.x, d.end().y}};
        const Vec2 uvs[4] = {q.uv.position, {q.uv.end().x, q.uv.position.y}, q.uv.end(),
                             {q.uv.position.x, q.uv.end().y}};
        for (int i = 0; i < 4; ++i) {
            DrawVertex v = vertex(pts[i], color);
            // Glyph coordinates go in as given, not divided by the atlas size as a draw_texture()
            // region is.
            v.uv = uvs[i];
            v.local = {(pts[i].x - bb.position.x) / std::max(bb.size.x, 1e-4f),
                       (pts[i].y - bb.position.y) / std::max(bb.size.y, 1e-4f)};
            v.shape[0] = 0.0f;
            v.shape[1] = 0.0f;
            v.shape[2] = 1.0f;
            v.shape[3] = 1.0f;
            // The mode is chosen per quad, so single-colour and colour glyphs can be mixed in one
            // primitive.
            v.mode = static_cast<float>(q.color ? DrawMode::GlyphColor : DrawMode::GlyphMono);
            m_list.add_vertex(v);
        }
        m_list.add_quad(at);
        // Each glyph adds four vertices, so the second quad starts at first + 4.
        at += 4;
    }
    record(DrawKind::Glyphs, bb, color, atlas, {}, 0.0f, text_for_records);
}

}  // namespace vaq::engine
