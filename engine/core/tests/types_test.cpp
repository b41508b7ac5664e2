/*
 * Checks the value types where mistakes are easy: hex parsing with its fallback, undoing a
 * combined transform, and the edges of rectangles.
 */
#include <gtest/gtest.h>

#include "engine/core/types.h"

namespace vaq::engine {
namespace {

TEST(Color, ParsesHexForms) {
    struct Case {
        const char* text;
        std::uint32_t rgba;
    } cases[] = {
        {"#ff8000", 0xff8000ffu}, {"ff800080", 0xff800080u}, {"#fff", 0xffffffffu},
        {"#12", 0xffffffffu},     {"#gg0000", 0xffffffffu},  {"#000000", 0x000000ffu},
    };
    // Six digits get alpha ff. A wrong length ("#12") or a bad digit ("#gg0000") gives opaque
    // white.
    for (const auto& c : cases) EXPECT_EQ(Color::from_hex(c.text).to_rgba32(), c.rgba) << c.text;
}

TEST(Transform2D, InverseUndoesRotationScaleAndTranslation) {
    // Read from right to left: scale, then rotate, then translate.
    const Transform2D t = Transform2D::translation({10, 20}) * Transform2D::rotation(0.5f) *
                          Transform2D::scaling({2, 3});
    const Vec2 p(7, -4);
    const Vec2 back = t.inverse().apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
}

TEST(Rect2, IntersectionAndPointTests) {
    const Rect2 a(0, 0, 10, 10), b(5, 5, 10, 10);
    EXPECT_EQ(a.intersection(b), Rect2(5, 5, 5, 5));
    // Rectangles that do not meet give one of zero size.
    EXPECT_FALSE(a.intersection(Rect2(20, 20, 1, 1)).has_area());
    EXPECT_TRUE(a.has_point({0, 0}));
    EXPECT_FALSE(a.has_point({10, 5}));  // the far edge belongs to the neighbour
}

}  // namespace
}  // namespace vaq::engine
