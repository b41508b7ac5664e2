/*
 * Holds the parts of the value types that are not inline: reading and packing colours, and the
 * bounding box of a transformed rectangle. Colour text is checked for length first and then read
 * channel by channel, and any failure ends in opaque white.
 */
#include "engine/core/types.h"

namespace vaq::engine {

namespace {

int hex_digit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Reads one channel, 0 to 255, or -1 for a bad digit. It does no bounds check: from_hex has
// already made sure that the digits at this position exist.
int channel(std::string_view s, std::size_t at, bool short_form) {
    if (short_form) {
        const int v = hex_digit(s[at]);
        // Times 17 repeats the digit: f is 15 * 17 = 255, and 8 becomes 136, the same as 88.
        return v < 0 ? -1 : v * 17;
    }
    const int hi = hex_digit(s[at]), lo = hex_digit(s[at + 1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

}  // namespace

Color Color::from_hex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    const bool short_form = hex.size() == 3;
    if (!short_form && hex.size() != 6 && hex.size() != 8) return white();
    const std::size_t step = short_form ? 1 : 2;
    // Alpha stays 255 unless the text has eight digits.
    int v[4] = {0, 0, 0, 255};
    const int count = hex.size() == 8 ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        v[i] = channel(hex, i * step, short_form);
        if (v[i] < 0) return white();
    }
    return rgba8(v[0], v[1], v[2], v[3]);
}

std::uint32_t Color::to_rgba32() const {
    auto to8 = [](float f) {
        // Clamping comes before the conversion, so a channel cannot spill into its neighbour's
        // bits. 0.5 gives 127.5 and rounds to 128.
        return static_cast<std::uint32_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
    };
    return (to8(r) << 24) | (to8(g) << 16) | (to8(b) << 8) | to8(a);
}

// All four corners are needed, since a rotation can make any of them the extreme one. A 2 by 1
// rectangle at the origin, turned by 90 degrees, gets the box from (-1, 0) with size (1, 2).
Rect2 Transform2D::apply(const Rect2& r) const {
    const Vec2 p0 = apply(r.position);
    const Vec2 p1 = apply(Vec2(r.end().x, r.position.y));
    const Vec2 p2 = apply(r.end());
    const Vec2 p3 = apply(Vec2(r.position.x, r.end().y));
    const Vec2 lo = p0.min(p1).min(p2).min(p3);
    const Vec2 hi = p0.max(p1).max(p2).max(p3);
    return {lo, hi - lo};
}

}  // namespace vaq::engine
