/*
 * Checks face sharing, emboldening and colour strike scaling against real Noto fonts. Each test
 * skips itself when its font file is not installed, so a pass on a bare machine proves little.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/text/font.h"
#include "engine/text/font_face.h"

using namespace vaq::engine;

namespace {

const char* LATIN_FONT = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const char* EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Sums the alpha bytes, since outline glyphs are white everywhere and differ in alpha alone.
long coverage(const GlyphBitmap& g) {
    long sum = 0;
    for (std::size_t i = 3; i < g.pixels.data.size(); i += 4) sum += g.pixels.data[i];
    return sum;
}

TEST(FontFace, LoadsOncePerFileAndOptionsAndRefusesNonFonts) {
    if (!std::filesystem::exists(LATIN_FONT)) GTEST_SKIP() << "Noto Sans is not installed";
    const FontFaceRef a = FontFace::load(LATIN_FONT);
    ASSERT_TRUE(a);
    EXPECT_EQ(FontFace::load(LATIN_FONT), a);
    FaceOptions bigger;
    bigger.scale = 1.25f;
    // The options are part of the registry key, so a different scale makes a separate face from
    // the same file.
    EXPECT_NE(FontFace::load(LATIN_FONT, bigger), a);
    EXPECT_EQ(FontFace::load(VAQ_SOURCE_DIR "/CMakeLists.txt"), nullptr);
    EXPECT_EQ(a->family(), "Noto Sans");
    EXPECT_TRUE(a->has_char('A'));
    EXPECT_FALSE(a->has_char(U'记'));
}

TEST(FontFace, EmboldeningWidensOutlineGlyphs) {
    if (!std::filesystem::exists(LATIN_FONT)) GTEST_SKIP() << "Noto Sans is not installed";
    const FontFaceRef f = FontFace::load(LATIN_FONT);
    const std::uint32_t g = f->glyph_for('H');
    const GlyphBitmap regular = f->rasterize(g, 32, 0.0f);
    const GlyphBitmap bold = f->rasterize(g, 32, 1.5f);
    EXPECT_FALSE(regular.color);
    // Asks for more than a tenth of extra ink, so rounding noise cannot pass as boldness.
    EXPECT_GT(coverage(bold), coverage(regular) * 11 / 10);
    EXPECT_TRUE(f->rasterize(f->glyph_for(' '), 32, 0.0f).pixels.empty());
}

TEST(FontFace, ColourEmojiStrikesAreScaledToTheAskedSize) {
    if (!std::filesystem::exists(EMOJI_FONT)) GTEST_SKIP() << "Noto Color Emoji is not installed";
    const FontFaceRef f = FontFace::load(EMOJI_FONT);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->has_color());
    const GlyphBitmap g = f->rasterize(f->glyph_for(U'\U0001F600'), 32, 0.0f);
    EXPECT_TRUE(g.color);
    // The strike is scaled by its nominal size, not its bitmap height, so the result only comes
    // near 32.
    EXPECT_NEAR(g.pixels.height, 32, 6);
    EXPECT_LT(g.bearing.y, -20.0f);  // most of it above the baseline
}

}  // namespace
