/*
 * Draws small scenes through a Painter, renders them with a real GL context and checks the colours
 * of chosen pixels read back. The fixture's tests share one context and renderer, and each gets a
 * fresh 64 x 64 target. A test hands draw() a paint function, which fills a new DrawList, and gets
 * back the finished pixels; calling it again in the same test starts from a cleared target. The
 * last test goes through OffscreenGl instead and does its own check for a missing context.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/offscreen_gl.h"
#include "engine/render/painter.h"

using namespace vaq::engine;

namespace {

// One context for the whole program; tests skip when the machine cannot make one at all.
class GlRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        s_context = GlContext::create_headless(&error);
        // The renderer exists only if the context does, so SetUp() needs to test s_renderer alone;
        // the error text is kept for the skip message.
        if (s_context) s_renderer = std::make_unique<GlRenderer>(*s_context);
        else s_error = error;
    }
    static void TearDownTestSuite() {
        // The renderer was built on a reference to the context, so it has to go first.
        s_renderer.reset();
        s_context.reset();
    }
    void SetUp() override {
        // Skipping here returns before m_target is made and keeps the test body from running, so
        // the tests can use s_renderer without a null check.
        if (!s_renderer) GTEST_SKIP() << "no OpenGL context: " << s_error;
        m_target = Texture::render_target(64, 64);
    }

    // The list and painter live for one call, and the target is cleared on each render, so nothing
    // carries over between two draws in a test. With the default black clear, any light in the
    // result comes from what paint drew.
    RgbaPixels draw(const std::function<void(Painter&)>& paint, Color clear = Color::black()) {
        DrawList list;
        Painter p(list, m_target->size());
        paint(p);
        s_renderer->render(list, m_target, m_target->size(), clear);
        return s_renderer->read_pixels(m_target);
    }

    static std::unique_ptr<GlContext> s_context;
    static std::unique_ptr<GlRenderer> s_renderer;
    static std::string s_error;
    TextureRef m_target;
};

std::unique_ptr<GlContext> GlRendererTest::s_context;
std::unique_ptr<GlRenderer> GlRendererTest::s_renderer;
std::string GlRendererTest::s_error;

// Does no bounds check, unlike RgbaPixels::pixel(). Returning int lets callers subtract two
// channels without wrapping.
int channel(const RgbaPixels& px, int x, int y, int c) { return px.row(y)[x * 4 + c]; }

void expect_rgb(const RgbaPixels& px, int x, int y, int r, int g, int b, int tolerance = 3) {
    EXPECT_NEAR(channel(px, x, y, 0), r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(channel(px, x, y, 1), g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(channel(px, x, y, 2), b, tolerance) << "at " << x << "," << y;
}

TEST_F(GlRendererTest, RoundedBoxHasRoundCornersWithSmoothEdges) {
    const RgbaPixels px = draw([](Painter& p) {
        BoxStyle s;
        s.fill = Color::white();
        s.radius = CornerRadii::all(16);
        p.draw_box({8, 8, 48, 48}, s);
    });
    expect_rgb(px, 32, 32, 255, 255, 255);  // centre
    // The corner's arc is centred on (24, 24) with radius 16. This pixel's centre, (9.5, 9.5), is
    // about 20.5 away, so it lies well outside the curve.
    expect_rgb(px, 9, 9, 0, 0, 0);          // cut off by the corner
    expect_rgb(px, 8, 32, 255, 255, 255);   // straight edge, first pixel inside
    expect_rgb(px, 7, 32, 0, 0, 0);         // just outside
    int partial = 0;                        // the curve is anti-aliased
    // Walks the diagonal through the top left corner. The arc crosses it near 24 - 16 / 1.414 =
    // 12.7, inside pixel 12, so at least that pixel should be a blend of white and black.
    for (int i = 8; i < 24; ++i) {
        const int v = channel(px, i, i, 0);
        if (v > 20 && v < 235) ++partial;
    }
    EXPECT_GE(partial, 1);
}

TEST_F(GlRendererTest, PerCornerRadiusAndBorderInsideTheRectangle) {
    const RgbaPixels px = draw([](Painter& p) {
        BoxStyle s;
        s.fill = Color(1, 0, 0);
        s.border_color = Color(0, 0, 1);
        s.border_width = 4;
        s.radius = {0, 20, 0, 0};  // only the top right corner is round
        p.draw_box({0, 0, 64, 64}, s);
    });
    expect_rgb(px, 32, 32, 255, 0, 0);
    expect_rgb(px, 1, 32, 0, 0, 255);  // border
    expect_rgb(px, 5, 32, 255, 0, 0);  // inside the 4-pixel border
    expect_rgb(px, 0, 0, 0, 0, 255);   // square corner keeps its border
    // The arc here is centred on (44, 20) with radius 20, and this pixel's centre is about 27.6
    // away, so neither fill nor border reaches it.
    expect_rgb(px, 63, 0, 0, 0, 0);    // round corner is cut
}

TEST_F(GlRendererTest, ClipRectangleCutsDrawingAndNestsWithTransforms) {
    const RgbaPixels px = draw([](Painter& p) {
        p.translate({16, 0});
        p.push_clip({0, 0, 16, 64});   // x 16..32 on the target
        // Starting at local -16 cancels the translation, so the rectangle covers the whole target
        // and only the clip can leave black on either side.
        p.fill_rect({-16, 0, 64, 64}, Color(0, 1, 0));
        p.pop_clip();
    });
    expect_rgb(px, 10, 32, 0, 0, 0);
    expect_rgb(px, 20, 32, 0, 255, 0);
    expect_rgb(px, 40, 32, 0, 0, 0);
}

TEST_F(GlRendererTest, TexturedQuadIsTintedAndSamplesOnlyItsRegion) {
    RgbaPixels stripes(4, 1);
    stripes.set_pixel(0, 0, Color(1, 1, 1));
    stripes.set_pixel(1, 0, Color(1, 1, 1));
    stripes.set_pixel(2, 0, Color(0, 1, 0));
    stripes.set_pixel(3, 0, Color(0, 1, 0));
    auto tex = Texture::from_pixels(stripes);
    const RgbaPixels px = draw([&](Painter& p) {
        // The region takes in the two white texels, and each is stretched over 32 target pixels.
        p.draw_texture(tex, {0, 0, 64, 64}, Rect2(0, 0, 2, 1), Color(1, 0, 0));
    });
    // White region tinted red, and no green from the neighbouring texels at the right edge.
    expect_rgb(px, 2, 32, 255, 0, 0);
    // Pixel 63 samples at about 1.98 texels, where unrestricted linear filtering would mix in
    // nearly half of the green texel. Green times the red tint is black, so a leak would show as a
    // darker red.
    expect_rgb(px, 63, 32, 255, 0, 0);
}

TEST_F(GlRendererTest, RotatedPictureHasSoftEdgesAndAnAxisAlignedOneHardEdges) {
    auto tex = Texture::from_pixels(RgbaPixels(4, 4, Color::white()));
    auto partial_pixels = [](const RgbaPixels& px) {
        int n = 0;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) {
                const int v = px.row(y)[x * 4];
                // Counts only clear blends; the margins of 30 keep small rounding differences near
                // black or white from counting as soft edges.
                if (v > 30 && v < 225) ++n;
            }
        return n;
    };
    const RgbaPixels straight = draw([&](Painter& p) { p.draw_texture(tex, {16, 16, 32, 32}); });
    // The edges fall on whole pixels, 16 and 48, so each pixel is either fully covered or
    // untouched.
    EXPECT_EQ(partial_pixels(straight), 0);
    const RgbaPixels rotated = draw([&](Painter& p) {
        // Moving to the target's centre before rotating makes the square, drawn from -16 to 16,
        // turn about its own middle and stay on the target.
        p.translate({32, 32});
        p.rotate(0.3f);
        p.draw_texture(tex, {-16, -16, 32, 32});
    });
    // The outline is 4 x 32 = 128 pixels long, so the test asks for blends along roughly a third
    // of it.
    EXPECT_GT(partial_pixels(rotated), 40);
}

TEST_F(GlRendererTest, OpacityAndTranslucentColoursBlendOverTheBackground) {
    const RgbaPixels px = draw([](Painter& p) {
        p.multiply_opacity(0.5f);
        p.fill_rect({0, 0, 64, 64}, Color::white());
    });
    // Half of white over black is 127.5, hence 128 with a narrower tolerance than elsewhere.
    expect_rgb(px, 32, 32, 128, 128, 128, 2);
}

TEST_F(GlRendererTest, OffscreenTargetCanBeDrawnAsATextureTheRightWayUp) {
    auto face = Texture::render_target(32, 32);
    {
        DrawList list;
        Painter p(list, face->size());
        p.fill_rect({0, 0, 32, 8}, Color(1, 0, 0));  // a red band at the top
        s_renderer->render(list, face, face->size(), Color::white());
    }
    const RgbaPixels px = draw([&](Painter& p) { p.draw_texture(face, {0, 0, 64, 64}); });
    // The 8-row band is drawn at twice its size and so fills rows 0 to 15. Upside down it would
    // fill rows 48 to 63, and both this check and the next would fail.
    expect_rgb(px, 32, 4, 255, 0, 0);
    expect_rgb(px, 32, 60, 255, 255, 255);
}

TEST_F(GlRendererTest, MipmappedPicturesAndTargetsDrawSmallWithTheirAverageColour) {
    RgbaPixels checks(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) checks.set_pixel(x, y, (x + y) % 2 ? Color::white() : Color::black());
    auto picture = Texture::from_pixels(checks);
    picture->set_mipmaps(true);
    auto face = Texture::render_target(64, 64);
    face->set_mipmaps(true);
    {
        DrawList list;
        Painter p(list, face->size());
        // Drawn at full size with nearest sampling, the picture reaches the target texel for
        // texel. The face then holds the same sharp checks, and its small drawing below has
        // something to average.
        p.draw_texture(picture, {0, 0, 64, 64}, std::nullopt, Color::white(), TextureFilter::Nearest);
        s_renderer->render(list, face, face->size(), Color::black());
    }
    const RgbaPixels px = draw([&](Painter& p) {
        p.draw_texture(picture, {0, 0, 8, 8});
        p.draw_texture(face, {16, 0, 8, 8});
    });
    // At an eighth of the size, one output pixel stands for 8 x 8 texels, 32 of them white, which
    // averages to 127.5. The tolerance of 24 leaves room for how the mip levels are filtered.
    EXPECT_NEAR(channel(px, 4, 4, 0), 128, 24);
    EXPECT_NEAR(channel(px, 20, 4, 0), 128, 24);
}

TEST_F(GlRendererTest, EveryNamedEffectCompilesAndDraws) {
    auto tex = Texture::from_pixels(RgbaPixels(8, 8, Color(0.8f, 0.8f, 0.8f)));
    for (std::string_view name : {effects::CARD_FOIL, effects::INK_ONLY, effects::ALBUM_COVER,
                                  effects::ALBUM_FOIL_TRIMMINGS, effects::ROUND_AVATAR,
                                  effects::CROP_PREVIEW, effects::COVER_MASK}) {
        auto e = Effect::make(name);
        // Every parameter callers set, on every effect: unknown ones are skipped quietly.
        e->set_param("pattern_kind", 1);
        e->set_param("tilt", Vec2(0.1f, -0.1f));
        e->set_param("card_size", Vec2(64, 64));
        e->set_param("cover_edge_softness", 1.2f);
        e->set_param("crop_origin", Vec2(0.25f, 0.25f));
        e->set_param("crop_size", Vec2(0.5f, 0.5f));
        e->set_param("round", 1);
        e->set_param("frame_size", Vec2(64, 64));
        const RgbaPixels px = draw([&](Painter& p) {
            p.set_effect(e);
            p.draw_texture(tex, {0, 0, 64, 64});
        });
        // Checked inside the loop, with the name in the message, so a failure points at the effect
        // that caused it.
        EXPECT_TRUE(s_renderer->last_error().empty()) << name << ": " << s_renderer->last_error();
        EXPECT_GT(channel(px, 32, 32, 3), 0) << name;
        EXPECT_EQ(s_renderer->take_gl_errors(), "") << name;
    }
}

TEST_F(GlRendererTest, CropPreviewShowsTheCropRectangleAndVeilsOutsideTheRoundCut) {
    RgbaPixels halves(8, 8, Color(1, 0, 0));
    // The left half stays red and the right half turns blue, so a pixel's colour tells which side
    // of the picture it came from.
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x) halves.set_pixel(x, y, Color(0, 0, 1));
    auto tex = Texture::from_pixels(halves, TextureFilter::Nearest);
    auto crop = Effect::make(effects::CROP_PREVIEW);
    // Origin and size are fractions of the picture: this crop is its right half at full height.
    // Stretched over the target it is blue everywhere, even at x = 4, where the uncropped picture
    // is red.
    crop->set_param("crop_origin", Vec2(0.5f, 0.0f));
    crop->set_param("crop_size", Vec2(0.5f, 1.0f));
    auto paint = [&](Painter& p) {
        p.set_effect(crop);
        p.draw_texture(tex, {0, 0, 64, 64});
    };
    const RgbaPixels square = draw(paint);
    expect_rgb(square, 4, 32, 0, 0, 255);
    expect_rgb(square, 60, 32, 0, 0, 255);
    expect_rgb(square, 2, 2, 0, 0, 255);
    // The same effect object is changed between draws; paint sets it again on a new Painter, so
    // the second drawing picks up the new value.
    crop->set_param("round", 1);
    const RgbaPixels round = draw(paint);
    expect_rgb(round, 32, 32, 0, 0, 255);
    // Blue has no red in it, so a high red channel here can only come from the veil. The pixel's
    // centre is about 41.7 from the middle, beyond the circle's radius of 32.
    EXPECT_GT(channel(round, 2, 2, 0), 150);  // veiled towards white outside the circle
}

TEST_F(GlRendererTest, RoundAvatarMasksTheCorners) {
    auto tex = Texture::from_pixels(RgbaPixels(8, 8, Color::white()));
    auto mask = Effect::make(effects::ROUND_AVATAR);
    const RgbaPixels px = draw([&](Painter& p) {
        p.set_effect(mask);
        p.draw_texture(tex, {0, 0, 64, 64});
    });
    expect_rgb(px, 32, 32, 255, 255, 255);
    // The picture is white all over, so black here is the cleared background showing through the
    // mask. Both corner pixels lie about 41.7 from the centre, outside a radius of 32.
    expect_rgb(px, 2, 2, 0, 0, 0);
    expect_rgb(px, 61, 61, 0, 0, 0);
}

// The foil look: coloured light over light paper even when flat, ink left dark, and a look that
// moves with the tilt.
TEST_F(GlRendererTest, CardFoilShowsAStaticFoilLookAndMovesWithTilt) {
    RgbaPixels face(16, 16, Color(0.85f, 0.85f, 0.85f));
    // Each texel covers 4 x 4 target pixels, so row 8 becomes target rows 32 to 35; nearest
    // sampling keeps the line unblurred, and the check at y = 33 falls inside it.
    for (int x = 0; x < 16; ++x) face.set_pixel(x, 8, Color(0.05f, 0.05f, 0.05f));  // an ink line
    auto tex = Texture::from_pixels(face, TextureFilter::Nearest);
    auto foil = Effect::make(effects::CARD_FOIL);
    foil->set_param("pattern_kind", 0);
    foil->set_param("tilt", Vec2(0, 0));
    foil->set_param("card_size", Vec2(64, 64));
    auto paint = [&](Painter& p) {
        p.set_effect(foil);
        p.draw_texture(tex, {0, 0, 64, 64});
    };
    const RgbaPixels flat = draw(paint);
    int coloured = 0;
    for (int y = 0; y < 64; y += 4)
        for (int x = 0; x < 64; x += 4) {
            const int r = channel(flat, x, y, 0), g = channel(flat, x, y, 1), b = channel(flat, x, y, 2);
            // Paper and ink are both grey, with equal channels, so a spread above 12 must be
            // colour added by the foil.
            if (std::max({r, g, b}) - std::min({r, g, b}) > 12) ++coloured;
        }
    EXPECT_GT(coloured, 64);  // most sampled points are tinted
    EXPECT_LT(channel(flat, 32, 33, 0), 40);  // the ink line stays dark

    foil->set_param("tilt", Vec2(0.19f, 0.0f));
    const RgbaPixels tilted = draw(paint);
    int changed = 0;
    // Compares byte by byte over 64 x 64 x 4 = 16384 values; the threshold of 8 ignores tiny
    // shifts.
    for (std::size_t i = 0; i < flat.data.size(); ++i)
        if (std::abs(flat.data[i] - tilted.data[i]) > 8) ++changed;
    EXPECT_GT(changed, 1000);

    foil->set_param("tilt", Vec2(0, 0));
    // Putting the tilt back must give the first image again byte for byte, so this would fail if
    // anything but the parameters affected the look.
    EXPECT_EQ(draw(paint).data, flat.data);  // repeatable: no clock inside
}

TEST_F(GlRendererTest, EachFoilPatternKindLooksDifferentAndNumbersMayBeWholeOrReal) {
    auto tex = Texture::from_pixels(RgbaPixels(16, 16, Color(0.85f, 0.85f, 0.85f)));
    // Takes an EffectParam so that the same helper can be called with an int or a float. Each call
    // makes a new effect, so no parameter is left over from the previous kind.
    auto render_kind = [&](EffectParam kind) {
        auto foil = Effect::make(effects::CARD_FOIL);
        foil->set_param("pattern_kind", kind);
        foil->set_param("card_size", Vec2(64, 64));
        return draw([&](Painter& p) {
            p.set_effect(foil);
            p.draw_texture(tex, {0, 0, 64, 64});
        });
    };
    std::vector<RgbaPixels> kinds;
    for (int k = 0; k < 4; ++k) kinds.push_back(render_kind(k));
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            // Compares each of the six pairs once.
            int differing = 0;
            for (std::size_t i = 0; i < kinds[a].data.size(); ++i)
                if (std::abs(kinds[a].data[i] - kinds[b].data[i]) > 10) ++differing;
            EXPECT_GT(differing, 500) << a << " vs " << b;
        }
    EXPECT_EQ(s_renderer->take_gl_errors(), "");
    EXPECT_EQ(render_kind(2.0f).data, kinds[2].data);
    // 6 leaves remainder 2 when divided by 4, so it must match kind 2 exactly.
    EXPECT_EQ(render_kind(6).data, kinds[2].data);  // kinds beyond the four wrap around
}

TEST_F(GlRendererTest, WindowScreenshotComesTopRowFirst) {
    DrawList list;
    const Vec2 size = s_renderer->output_size();
    // The bottom row has to lie outside the two-row red band, or the last check would compare the
    // wrong colour.
    ASSERT_GT(size.y, 4);
    Painter p(list, size);
    p.fill_rect({0, 0, size.x, 2}, Color(1, 0, 0));
    // An empty texture reference selects the window's back buffer, both here and in read_pixels()
    // below.
    s_renderer->render(list, {}, size, Color(0, 0, 1));
    const RgbaPixels px = s_renderer->read_pixels({});
    // OpenGL reads a framebuffer from the bottom row up, so without a flip on the way out the
    // first row would be blue.
    expect_rgb(px, 0, 0, 255, 0, 0);
    expect_rgb(px, 0, px.height - 1, 0, 0, 255);
}

}  // namespace

namespace {

TEST(OffscreenGl, RendersADrawListToPixelsAndSavesAPng) {
    std::string error;
    OffscreenGl* gl = OffscreenGl::shared(&error);
    if (!gl) GTEST_SKIP() << "no OpenGL context: " << error;
    DrawList list;
    Painter p(list, {20, 10});
    p.fill_rect({0, 0, 10, 10}, Color(0, 0, 1));
    const RgbaPixels px = gl->render(list, {20, 10});
    ASSERT_EQ(px.width, 20);
    ASSERT_EQ(px.height, 10);
    EXPECT_EQ(px.pixel(5, 5), Color(0, 0, 1));
    // Nothing was painted at x = 15, so this is the white background of the off-screen render.
    EXPECT_EQ(px.pixel(15, 5), Color(1, 1, 1));
    const std::string path = ::testing::TempDir() + "/offscreen.png";
    EXPECT_EQ(px.save_png(path), "");
    EXPECT_GT(std::filesystem::file_size(path), 50u);
    // An empty block makes save_png() return its error text before the path is used, so the file
    // written above is left alone.
    EXPECT_NE(RgbaPixels().save_png(path), "");
}

}  // namespace
