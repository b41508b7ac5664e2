/*
 * Splits a polygon by cutting off one corner at a time. The signed area gives the winding, and a
 * ring of remaining indices shrinks with each cut until its last three form the final triangle.
 */
#include "engine/render/triangulate.h"

#include <numeric>

namespace vaq::engine {

namespace {

float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// A point on an edge counts as inside, because a zero cross product sets neither flag. Either
// winding works.
bool inside_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

}  // namespace

std::vector<std::uint32_t> triangulate(std::span<const Vec2> points) {
    std::vector<std::uint32_t> out;
    const std::size_t n = points.size();
    if (n < 3) return out;
    float area = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    if (area == 0.0f) return out;
    const float sign = area > 0 ? 1.0f : -1.0f;
    std::vector<std::uint32_t> ring(n);
    std::iota(ring.begin(), ring.end(), 0u);
    out.reserve((n - 2) * 3);
    std::size_t guard = 0;
    std::size_t i = 0;
    // The guard counts failed corners since the last cut. When it runs out, the loop ends and the
    // triangles found so far are returned.
    while (ring.size() > 3 && guard < ring.size() * ring.size() + 8) {
        ++guard;
        const std::size_t m = ring.size();
        const std::uint32_t ia = ring[(i + m - 1) % m], ib = ring[i % m], ic = ring[(i + 1) % m];
        const Vec2 a = points[ia], b = points[ib], c = points[ic];
        // Multiplying by the winding sign makes a convex corner positive for both windings; reflex
        // and flat corners are refused.
        bool ear = cross(a, b, c) * sign > 0;
        for (std::size_t k = 0; ear && k < m; ++k) {
            const std::uint32_t ip = ring[k];
            if (ip == ia || ip == ib || ip == ic) continue;
            if (inside_triangle(points[ip], a, b, c)) ear = false;
        }
        if (ear) {
            out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % m));
            guard = 0;
        } else {
            ++i;
        }
        if (i >= ring.size()) i = 0;
    }
    if (ring.size() == 3) out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return out;
}

}  // namespace vaq::engine
