/*
 * Checks what a Painter puts into a DrawList by looking at records, batches and vertices, with no
 * GL context needed. Tests that read records switch recording on first, while batches and vertices
 * are checked without it. A NullRenderer confirms the batch counts, and the last two tests cover
 * pixel fitting in Texture and the triangulation of polygons.
 */
#include <gtest/gtest.h>

#include "engine/render/null_renderer.h"
#include "engine/render/painter.h"
#include "engine/render/triangulate.h"

using namespace vaq::engine;

namespace {

TEST(Painter, RecordsPrimitivesInTargetPixelsThroughNestedTransforms) {
    DrawList list;
    list.set_recording(true);
    Painter p(list, {800, 600});
    p.translate({100, 50});
    {
        Painter::Scope scope(p);
        p.scale({2, 2});
        p.fill_rect({10, 10, 20, 5}, Color::black());
    }
    p.draw_circle({0, 0}, 10, Color::white());
    ASSERT_EQ(list.records().size(), 2u);
    // The scale applies before the translation: (10, 10) doubles to (20, 20) and then moves to
    // (120, 70), and the size 20 x 5 becomes 40 x 10.
    EXPECT_EQ(list.records()[0].bounds, Rect2(120, 70, 40, 10));
    EXPECT_EQ(list.records()[1].kind, DrawKind::Circle);
    // The scope has ended, so the scale is gone but the translation remains: radius 10 around
    // (100, 50).
    EXPECT_EQ(list.records()[1].bounds, Rect2(90, 40, 20, 20));
}

TEST(Painter, SkipsDrawsOutsideTheClipAndRestoresTheClip) {
    DrawList list;
    list.set_recording(true);
    Painter p(list, {800, 600});
    p.push_clip({0, 0, 100, 100});
    p.fill_rect({200, 200, 10, 10}, Color::black());
    p.fill_rect({50, 50, 100, 100}, Color::black());
    p.pop_clip();
    p.fill_rect({200, 200, 10, 10}, Color::black());
    // Three fills leave two records, because the first lies wholly outside the clip and is
    // dropped. The same rectangle is recorded once the clip is popped.
    ASSERT_EQ(list.records().size(), 2u);
    ASSERT_TRUE(list.records()[0].clip.has_value());
    EXPECT_EQ(*list.records()[0].clip, Rect2(0, 0, 100, 100));
    EXPECT_FALSE(list.records()[1].clip.has_value());
}

TEST(Painter, BatchesUntexturedDrawsWithTexturedOnesAndSplitsOnEffects) {
    DrawList list;
    Painter p(list, {800, 600});
    auto tex = Texture::from_pixels(RgbaPixels(4, 4, Color::white()));
    p.fill_rect({0, 0, 10, 10}, Color::black());
    p.draw_texture(tex, {0, 0, 10, 10});
    p.draw_box({0, 0, 10, 10}, BoxStyle{});
    EXPECT_EQ(list.batches().size(), 1u);
    auto foil = Effect::make(effects::CARD_FOIL);
    p.set_effect(foil);
    p.draw_texture(tex, {0, 0, 10, 10});
    foil->set_param("tilt", Vec2(0.1f, 0.0f));
    p.draw_texture(tex, {20, 0, 10, 10});
    p.set_effect(nullptr);
    p.fill_rect({0, 0, 10, 10}, Color::black());
    ASSERT_EQ(list.batches().size(), 4u);
    EXPECT_EQ(list.batches()[1].effect->name, "card_foil");
    // A batch keeps the parameters as they were when it was drawn, so the tilt set later does not
    // reach this one. That change is also what starts batch 2.
    EXPECT_EQ(list.batches()[1].effect->param("tilt"), nullptr);
    ASSERT_NE(list.batches()[2].effect->param("tilt"), nullptr);
    EXPECT_EQ(std::get<Vec2>(*list.batches()[2].effect->param("tilt")), Vec2(0.1f, 0.0f));

    NullRenderer r;
    r.render(list, {}, {800, 600}, Color::white());
    EXPECT_EQ(r.stats().batches, 4u);
    EXPECT_EQ(r.stats().effect_batches, 2u);
}

TEST(Painter, EachEffectKeepsItsOwnParametersEvenWhenMadeAfterAnotherIsFreed) {
    DrawList list;
    Painter p(list);
    auto tex = Texture::from_pixels(RgbaPixels(4, 4));
    for (int kind = 0; kind < 4; ++kind) {
        // Each effect's last outside reference goes at the end of the pass, so a later one could
        // land at the same address. A cache that compared addresses without holding the effect
        // could then hand back an earlier pattern_kind.
        auto foil = Effect::make(effects::CARD_FOIL);
        foil->set_param("pattern_kind", kind);
        p.set_effect(foil);
        p.draw_texture(tex, {0, 0, 10, 10});
        p.set_effect(nullptr);
    }
    ASSERT_EQ(list.batches().size(), 4u);
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(std::get<int>(*list.batches()[kind].effect->param("pattern_kind")), kind);
}

TEST(Painter, OpacityMultipliesIntoVertexAlpha) {
    DrawList list;
    Painter p(list);
    p.multiply_opacity(0.5f);
    p.multiply_opacity(0.5f);
    p.fill_rect({0, 0, 1, 1}, Color::white());
    ASSERT_FALSE(list.vertices().empty());
    // The opacities multiply to 0.25, and 0.25 x 255 = 63.75 rounds to 64. Alpha sits in the top
    // byte of the packed colour.
    EXPECT_EQ(list.vertices()[0].color >> 24, 64u);
}

TEST(Painter, DashedLineDrawsOneSegmentPerDash) {
    DrawList list;
    Painter p(list);
    StrokeStyle s;
    s.width = 2;
    s.dash = 10;
    s.gap = 5;
    p.draw_line({0, 0}, {100, 0}, s);  // dashes at 0, 15, 30, 45, 60, 75, 90
    EXPECT_EQ(list.vertices().size(), 7u * 4u);
}

TEST(Painter, SideDashesRestartAtEachCornerAndTheLastIsCut) {
    // A 154-unit side with dashes 12 long every 24: offsets 0, 24, ..., 144, the last 10 long.
    DrawList list;
    Painter p(list);
    StrokeStyle s;
    s.width = 2;
    s.dash = 12;
    s.gap = 12;
    p.draw_line({4, 4}, {158, 4}, s);
    ASSERT_EQ(list.vertices().size(), 7u * 4u);
    // The first shape value is half the dash's length, hence the doubling.
    EXPECT_FLOAT_EQ(list.vertices()[0].shape[0] * 2, 12.0f);
    EXPECT_FLOAT_EQ(list.vertices()[6 * 4].shape[0] * 2, 10.0f);
    // Vertices 24 and 26 are opposite corners of the seventh quad, so their midpoint is the centre
    // of the cut dash: it starts at 4 + 144 and is 10 long.
    const Vec2 last_center = (list.vertices()[24].position + list.vertices()[26].position) * 0.5f;
    EXPECT_NEAR(last_center.x, 4 + 144 + 5, 1e-3);
}

TEST(Painter, AntialiasedPolygonGetsAFadingFringe) {
    const std::vector<Vec2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<Color> one = {Color(1, 0, 0)};
    DrawList hard, soft;
    Painter(hard).draw_polygon(square, one, {}, {}, false);
    Painter(soft).draw_polygon(square, one);
    EXPECT_EQ(hard.vertices().size(), 4u);
    ASSERT_EQ(soft.vertices().size(), 8u);
    // Vertices 0 to 3 are the polygon itself and 4 to 7 the fringe's outer edge, which is fully
    // transparent.
    EXPECT_EQ(soft.vertices()[4].color >> 24, 0u);
    EXPECT_LT(soft.vertices()[4].position.x, 0.0f);  // pushed outwards
    EXPECT_LT(soft.vertices()[4].position.y, 0.0f);
}

TEST(Texture, PixelBlocksWhoseDataDoesNotMatchTheirSizeAreFitted) {
    RgbaPixels short_block;
    short_block.width = 4;
    short_block.height = 4;
    // A 4 x 4 block needs 64 bytes but gets 10, so the texture has to make up the rest.
    short_block.data.resize(10);
    auto t = Texture::from_pixels(short_block);
    EXPECT_EQ(t->pixels().data.size(), 64u);
    auto empty = Texture::from_pixels(RgbaPixels());
    // An empty block becomes a single pixel, so the texture never has a zero size here.
    EXPECT_EQ(empty->width(), 1);
    EXPECT_EQ(empty->pixels().data.size(), 4u);
}

TEST(Triangulate, HandlesConcavePolygonsOfEitherWinding) {
    // The point (3, 5) is a notch cut into the shape. Four corners still make two triangles, which
    // is six indices.
    const std::vector<Vec2> arrow = {{0, 0}, {10, 5}, {0, 10}, {3, 5}};
    EXPECT_EQ(triangulate(arrow).size(), 6u);
    std::vector<Vec2> reversed(arrow.rbegin(), arrow.rend());
    EXPECT_EQ(triangulate(reversed).size(), 6u);
    // Points on one line enclose no area, so there is no triangle to return.
    const std::vector<Vec2> line = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_TRUE(triangulate(line).empty());
}

}  // namespace
