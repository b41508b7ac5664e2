/*
 * Defines small types that are copied freely and hold plain floats; operations return new values,
 * apart from the compound assignments of Vec2. Rect2 and Transform2D build on Vec2, and a
 * transform is applied to points, directions or whole rectangles. Nothing is validated on
 * construction: sizes may be negative and colour channels may leave 0 to 1. Equality compares
 * floats exactly, so computed values usually need a tolerance instead.
 */
#pragma once
// Basic value types shared by every engine part: points, rectangles, colours and 2D transforms.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace vaq::engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Division is unchecked: a zero divisor gives infinity or NaN, as usual for floats.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    // Multiplies component by component; for the scalar product use dot.
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(Vec2 o) const { return {x / o.x, y / o.y}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    constexpr Vec2 max(Vec2 o) const { return {std::max(x, o.x), std::max(y, o.y)}; }
    constexpr Vec2 min(Vec2 o) const { return {std::min(x, o.x), std::min(y, o.y)}; }
    // Turns the x axis towards the y axis, the same direction as Transform2D::rotation: (1, 0) by
    // a quarter turn becomes about (0, 1).
    Vec2 rotated(float radians) const {
        const float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
};

// A rectangle stored as corner and size. Its near edges belong to it and its far edges do not, so
// rectangles laid side by side never share a point.
struct Rect2 {
    Vec2 position;
    Vec2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5f; }
    constexpr bool has_point(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    constexpr bool has_area() const { return size.x > 0.0f && size.y > 0.0f; }
    // Rectangles that only touch do not intersect: one ending at x = 10 and one starting there
    // fail the strict comparison.
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.end().x && o.position.x < end().x && position.y < o.end().y &&
               o.position.y < end().y;
    }
    // The overlap runs from the larger of the two starts to the smaller of the two ends.
    constexpr Rect2 intersection(const Rect2& o) const {
        const Vec2 a = position.max(o.position);
        const Vec2 b = end().min(o.end());
        // Without this check, separate rectangles would give a negative size. The result keeps a
        // position but has no area, so test it with has_area.
        if (b.x <= a.x || b.y <= a.y) return {a, {0.0f, 0.0f}};
        return {a, b - a};
    }
    // An empty rectangle still counts through its position: merging a default one with (5, 5, 5,
    // 5) gives (0, 0, 10, 10). Start a running union from the first real rectangle.
    constexpr Rect2 merged(const Rect2& o) const {
        const Vec2 a = position.min(o.position);
        return {a, end().max(o.end()) - a};
    }
    // Moves each side by this amount, hence twice as much for the size. A negative amount shrinks,
    // and can go too far: a width of 10 grown by -6 becomes -2.
    constexpr Rect2 grown(float by) const {
        return {position - Vec2(by, by), size + Vec2(by * 2.0f, by * 2.0f)};
    }
    constexpr bool operator==(const Rect2&) const = default;
};

// Four float channels, opaque white by default. White is also the neutral value for operator*, so
// an unset tint changes nothing.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // Maps 0 to 255 onto 0 to 1 without clamping, so values outside that range carry over.
    static constexpr Color rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // "#rgb", "#rrggbb" or "#rrggbbaa" (the "#" is optional); anything else gives opaque white.
    static Color from_hex(std::string_view hex);
    // Black with zero alpha, so blending from it darkens: halfway to white is (0.5, 0.5, 0.5,
    // 0.5). Use with_alpha(0) on the target colour to fade without that.
    static constexpr Color transparent() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    constexpr Color operator*(const Color& o) const {
        return {r * o.r, g * o.g, b * o.b, a * o.a};
    }
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    // Alpha is blended like the other channels. t is not clamped, so values outside 0 to 1
    // overshoot the two colours.
    constexpr Color lerp(const Color& o, float t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    constexpr bool operator==(const Color&) const = default;
    // Packed 0xRRGGBBAA with each channel rounded and clamped.
    std::uint32_t to_rgba32() const;
};

// Affine 2D transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform2D {
    // The defaults are the identity. (a, b) is where the x axis goes and (c, d) where the y axis
    // goes; the factories below fill the fields by position and depend on this order.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr Transform2D identity() { return {}; }
    static constexpr Transform2D translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Transform2D scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Transform2D rotation(float radians) {
        const float cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // For directions and distances: leaves out the translation, which would be wrong for anything
    // that is not a point.
    constexpr Vec2 apply_vector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this * o: apply o first, then this.
    constexpr Transform2D operator*(const Transform2D& o) const {
        // Order matters: translation (10, 20) * scaling (2, 3) takes (1, 1) to (12, 23), while the
        // reverse product scales the offset too and gives (22, 63).
        return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d,        a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr float determinant() const { return a * d - b * c; }
    constexpr Transform2D inverse() const {
        const float det = determinant();
        // A transform that flattens the plane, such as a scale of zero on one axis, has no
        // inverse. The identity comes back instead, so a caller who must tell the difference has
        // to check determinant first.
        if (det == 0.0f) return {};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The new translation is the old one sent through the inverted linear part and negated.
        // With scale 2 and tx = 10 it is -5: 3 maps to 16, and 16 * 0.5 - 5 is 3 again.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // True for scaling, mirroring and translation only. A quarter turn also keeps edges parallel
    // to the axes but gives false here.
    constexpr bool is_axis_aligned() const { return b == 0.0f && c == 0.0f; }
    constexpr Vec2 origin() const { return {tx, ty}; }
    // Bounding box of a transformed rectangle.
    Rect2 apply(const Rect2& r) const;
    constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace vaq::engine
