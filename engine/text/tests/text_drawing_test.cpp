/*
 * Draws short texts into an off-screen texture and judges the pixels read back from it. One
 * headless OpenGL context and renderer serve the whole suite, while the font is loaded afresh for
 * each test. A test lays out its text, passes a painting callback to the draw helper and then
 * counts pixels with some tolerance, because smoothed glyph edges rule out exact values. Without
 * the CJK font or a context the tests are skipped, not failed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/painter.h"
#include "engine/text/font.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/text_painter.h"
#include "engine/text/text_shaper.h"

using namespace vaq::engine;

namespace {

const char* CJK_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

class TextDrawingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        s_context = GlContext::create_headless(&error);
        if (s_context) s_renderer = std::make_unique<GlRenderer>(*s_context);
        s_error = error;
    }
    static void TearDownTestSuite() {
        // The renderer was built on a reference to the context, so it has to go first.
        s_renderer.reset();
        s_context.reset();
    }
    void SetUp() override {
        if (!std::filesystem::exists(CJK_FONT)) GTEST_SKIP() << "Noto Sans CJK is not installed";
        if (!s_renderer) GTEST_SKIP() << "no OpenGL context: " << s_error;
        FaceOptions sc;
        sc.face_index = 2;
        m_font = Font::from_file(CJK_FONT, sc);
    }
    // The callback only fills the draw list; nothing reaches the texture until render runs. The
    // white ground is what lets dark_pixels tell text from background.
    RgbaPixels draw(const std::function<void(Painter&)>& paint) {
        auto target = Texture::render_target(96, 64);
        DrawList list;
        Painter p(list, target->size());
        paint(p);
        s_renderer->render(list, target, target->size(), Color::white());
        return s_renderer->read_pixels(target);
    }
    // Looks at the red channel alone, which is enough for black text on white.
    static int dark_pixels(const RgbaPixels& px) {
        int n = 0;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x)
                if (px.row(y)[x * 4] < 128) ++n;
        return n;
    }

    static std::unique_ptr<GlContext> s_context;
    static std::unique_ptr<GlRenderer> s_renderer;
    static std::string s_error;
    Font m_font;
};

std::unique_ptr<GlContext> TextDrawingTest::s_context;
std::unique_ptr<GlRenderer> TextDrawingTest::s_renderer;
std::string TextDrawingTest::s_error;

TEST_F(TextDrawingTest, GlyphsAreDrawnInTheTextColourInsideTheLayoutBox) {
    TextOptions o;
    o.size = 32;
    const TextLayoutRef l = layout_text("记忆", m_font, o);
    const RgbaPixels px = draw([&](Painter& p) { draw_text(p, *l, {8, 8}, Color::black()); });
    EXPECT_GT(dark_pixels(px), 80);
    // Nothing left of the origin or right of the layout's width.
    for (int y = 0; y < px.height; ++y) {
        // Column 4 lies 4 pixels left of the origin. Two characters of 32 put the other probe at
        // about 8 + 64 + 4 = 76, still inside the 96 pixel target.
        EXPECT_GT(px.row(y)[4 * 4], 200) << y;
        EXPECT_GT(px.row(y)[(8 + static_cast<int>(l->size.x) + 4) * 4], 200) << y;
    }
}

// Text drawn at half size under a 2x canvas scale is rasterised at the same pixel size, so it
// is exactly as sharp as text drawn at full size.
TEST_F(TextDrawingTest, ScaledCanvasTextIsRasterisedAtTheScreenSize) {
    TextOptions full;
    full.size = 32;
    TextOptions half;
    half.size = 16;
    const TextLayoutRef a = layout_text("记忆", m_font, full);
    const TextLayoutRef b = layout_text("记忆", m_font, half);
    const RgbaPixels direct = draw([&](Painter& p) { draw_text(p, *a, {8, 8}, Color::black()); });
    const RgbaPixels scaled = draw([&](Painter& p) {
        // Size 16 times 2 is 32 pixels, and the origin (4, 4) lands on (8, 8), so both pictures
        // should coincide.
        p.scale({2, 2});
        draw_text(p, *b, {4, 4}, Color::black());
    });
    int differing = 0;
    // Compares channel bytes, so one differing pixel can count up to four times.
    for (std::size_t i = 0; i < direct.data.size(); ++i)
        if (std::abs(direct.data[i] - scaled.data[i]) > 24) ++differing;
    EXPECT_LT(differing, 40);
    EXPECT_GT(dark_pixels(scaled), 80);
}

TEST_F(TextDrawingTest, ColourEmojiKeepTheirColoursWhateverTheTextColour) {
    if (!std::filesystem::exists(EMOJI_FONT)) GTEST_SKIP() << "Noto Color Emoji is not installed";
    const Font chain = m_font.with_fallbacks(Font::from_file(EMOJI_FONT));
    TextOptions o;
    o.size = 32;
    const TextLayoutRef l = layout_text("\U0001F600", chain, o);
    const RgbaPixels px = draw([&](Painter& p) { draw_text(p, *l, {8, 8}, Color::black()); });
    int yellow = 0;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            const std::uint8_t* q = px.row(y) + x * 4;
            // Tinted with the black text colour, the emoji would leave no pixels with strong red
            // and green and weak blue.
            if (q[0] > 200 && q[1] > 150 && q[2] < 100) ++yellow;
        }
    EXPECT_GT(yellow, 50);
}

}  // namespace
