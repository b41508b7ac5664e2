/*
 * Checks shaping, wrapping, truncation, alignment, caret mapping, font fallback and the layout
 * cache without reading pixels. Many expectations rest on one fact, that a Han character in the
 * CJK font advances by one em, so line widths can be worked out by hand from the font size. The
 * fixture gives each test its own shaper and thus an empty cache, which the hit counts depend on.
 * Tests whose font files are absent skip themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/text/font.h"
#include "engine/text/text_painter.h"
#include "engine/text/text_shaper.h"

using namespace vaq::engine;

namespace {

const char* CJK_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* LATIN_FONT = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const char* EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Loads the font again on each call, so the cache tests also need equal font keys for separately
// loaded copies of the same face.
Font cjk() {
    FaceOptions sc;
    sc.face_index = 2;  // Simplified Chinese in the collection
    return Font::from_file(CJK_FONT, sc);
}

class TextShaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(CJK_FONT)) GTEST_SKIP() << "Noto Sans CJK is not installed";
    }
    TextShaper shaper;
};

TEST_F(TextShaperTest, HanCharactersAreOneEmWideAndLinesHaveTheFontsHeight) {
    TextOptions o;
    o.size = 20;
    const TextMetrics m = shaper.measure("记忆碎片", cjk(), o);
    EXPECT_NEAR(m.size.x, 80.0f, 0.5f);
    EXPECT_EQ(m.line_count, 1);
    EXPECT_GT(m.size.y, 20.0f);
    EXPECT_FLOAT_EQ(m.size.y, TextShaper::line_height(cjk(), 20));
}

TEST_F(TextShaperTest, WrapsAtTheWidthWithLineSpacingAndHangingSpaces) {
    TextOptions o;
    o.size = 20;
    o.width = 50;
    o.wrap = TextWrap::Smart;
    o.line_spacing = 8;
    const TextLayoutRef l = shaper.layout("记忆碎片收录", cjk(), o);
    // Two characters take 40 of the 50 units and a third would need 60, so six characters give
    // three lines.
    ASSERT_EQ(l->lines.size(), 3u);
    EXPECT_NEAR(l->lines[0].width, 40.0f, 0.5f);
    const float lh = TextShaper::line_height(cjk(), 20);
    // Spacing goes between lines and not after the last: two gaps of 8 make 16.
    EXPECT_NEAR(l->size.y, lh * 3 + 16, 0.01f);
    EXPECT_NEAR(l->lines[1].baseline - l->lines[0].baseline, lh + 8, 0.01f);
}

TEST_F(TextShaperTest, NeverBreaksInsideAJoinedNumberAndUnit) {
    TextOptions o;
    o.size = 20;
    o.width = 70;  // "消耗 2" fits, the glued "2 张" must move down whole
    o.wrap = TextWrap::Smart;
    // The word joiners (U+2060) around the no-break space (U+00A0) forbid a break there, so the
    // last opportunity before the overflow is after the ordinary space.
    const std::string text = "消耗 2\u2060\u00A0\u2060张";
    const TextLayoutRef l = shaper.layout(text, cjk(), o);
    ASSERT_EQ(l->lines.size(), 2u);
    EXPECT_EQ(text.substr(l->lines[1].byte_start, l->lines[1].byte_end - l->lines[1].byte_start),
              "2\u2060\u00A0\u2060张");
}

TEST_F(TextShaperTest, LatinWordInsideHanMovesToTheNextLineWhole) {
    TextOptions o;
    o.size = 20;
    o.wrap = TextWrap::Smart;
    const float card = shaper.measure("card", cjk(), o).size.x;
    o.width = 40 + card * 0.6f;  // "获得" and part of "card" would fit
    const std::string text = "获得card奖励";
    const TextLayoutRef l = shaper.layout(text, cjk(), o);
    // Smart cuts inside a word only when the line has no break opportunity yet. Here there is one
    // before "card", so the word moves down whole.
    ASSERT_GE(l->lines.size(), 2u);
    EXPECT_EQ(text.substr(l->lines[0].byte_start, l->lines[0].byte_end - l->lines[0].byte_start), "获得");
    EXPECT_EQ(text.substr(l->lines[1].byte_start, 4), "card");
}

TEST_F(TextShaperTest, LineFeedsStartNewLinesAndEmptyTextHasOneLine) {
    TextOptions o;
    o.size = 20;
    EXPECT_EQ(shaper.measure("一\n二\n\n三", cjk(), o).line_count, 4);
    // An empty text still yields one empty paragraph and so one line, which gives a caret in it a
    // height.
    const TextMetrics empty = shaper.measure("", cjk(), o);
    EXPECT_EQ(empty.line_count, 1);
    EXPECT_EQ(empty.size.x, 0.0f);
    EXPECT_FLOAT_EQ(empty.size.y, TextShaper::line_height(cjk(), 20));
}

TEST_F(TextShaperTest, MissingFontFileGivesAnInvalidFontThatStillMeasures) {
    const Font none = Font::from_file("/no/such/font.ttf");
    EXPECT_FALSE(none.valid());
    TextOptions o;
    o.size = 20;
    // Without a valid font the height comes from fixed proportions, 1.2 times the size.
    const TextMetrics m = shaper.measure("记忆", none, o);
    EXPECT_EQ(m.size.x, 0.0f);
    EXPECT_GT(m.size.y, 0.0f);
}

TEST_F(TextShaperTest, FaceScaleAppliesOnlyWithinItsSizeRange) {
    FaceOptions big;
    big.face_index = 2;
    big.scale = 1.25f;
    big.scale_min_size = 16;
    big.scale_max_size = 64;
    const Font scaled = Font::from_file(CJK_FONT, big);
    TextOptions o;
    o.size = 20;
    // 20 lies between 16 and 64, so 20 times 1.25 gives 25; sizes 10 and 80 fall outside the range
    // and stay unscaled.
    EXPECT_NEAR(shaper.measure("记", scaled, o).size.x, 25.0f, 0.3f);
    o.size = 10;
    EXPECT_NEAR(shaper.measure("记", scaled, o).size.x, 10.0f, 0.3f);
    o.size = 80;
    EXPECT_NEAR(shaper.measure("记", scaled, o).size.x, 80.0f, 0.3f);
}

TEST_F(TextShaperTest, TrailingSpacesCountAtTheEndButHangAtAWrap) {
    TextOptions o;
    o.size = 20;
    const float bare = shaper.measure("ab", cjk(), o).size.x;
    EXPECT_GT(shaper.measure("ab ", cjk(), o).size.x, bare);  // a caret after a typed space
    o.width = bare + 2;
    o.wrap = TextWrap::Smart;
    const TextLayoutRef l = shaper.layout("ab cd", cjk(), o);
    ASSERT_EQ(l->lines.size(), 2u);
    // The wrapped line's width leaves out the space, though its byte range still covers it.
    EXPECT_NEAR(l->lines[0].width, bare, 0.01f);
}

TEST_F(TextShaperTest, CaretPositionsAndHitTestsFollowTheClusters) {
    TextOptions o;
    o.size = 20;
    o.width = 45;
    o.wrap = TextWrap::Smart;
    const std::string text = "记忆碎片";  // two lines of two characters, 3 bytes each
    const TextLayoutRef l = shaper.layout(text, cjk(), o);
    ASSERT_EQ(l->lines.size(), 2u);
    EXPECT_NEAR(caret_at(*l, 0).position.x, 0.0f, 0.01f);
    EXPECT_NEAR(caret_at(*l, 3).position.x, 20.0f, 0.5f);
    const CaretPosition second = caret_at(*l, 6);  // the wrap point starts the next line
    EXPECT_EQ(second.line, 1);
    EXPECT_NEAR(second.position.x, 0.0f, 0.01f);
    EXPECT_EQ(caret_at(*l, 12).line, 1);
    EXPECT_NEAR(caret_at(*l, 12).position.x, 40.0f, 0.5f);

    // A glyph's middle decides the side: x = 5 is in the left half of the first 20 unit character
    // and gives 0, while x = 15 is past its middle at 10 and gives 3.
    EXPECT_EQ(byte_at(*l, {5, 5}), 0u);
    EXPECT_EQ(byte_at(*l, {15, 5}), 3u);
    // Right of the line the result is the line's end, byte 6, even though caret_at places that
    // same offset at the start of the second line.
    EXPECT_EQ(byte_at(*l, {200, 5}), 6u);
    EXPECT_EQ(byte_at(*l, {25, second.position.y + 5}), 9u);
    EXPECT_EQ(byte_at(*l, {200, 500}), 12u);

    // An empty line between two line feeds keeps its own place in the text.
    const TextLayoutRef gap = shaper.layout("a\n\nb", cjk(), TextOptions{});
    ASSERT_EQ(gap->lines.size(), 3u);
    // The paragraphs cover bytes 0 to 1, 2 to 2 and 3 to 4, so the empty line starts and ends at
    // 2.
    EXPECT_EQ(gap->lines[1].byte_start, 2u);
    EXPECT_EQ(caret_at(*gap, 2).line, 1);
    EXPECT_EQ(caret_at(*gap, 3).line, 2);
    EXPECT_EQ(byte_at(*gap, {50, gap->lines[1].baseline}), 2u);
}

TEST_F(TextShaperTest, SmartWrapCutsAWordThatAloneIsTooWide) {
    TextOptions o;
    o.size = 20;
    o.width = 30;
    o.wrap = TextWrap::Smart;
    // The ten letters offer no break opportunity, so Smart cuts between characters while Word lets
    // the line overflow.
    const TextMetrics smart = shaper.measure("abcdefghij", cjk(), o);
    EXPECT_GT(smart.line_count, 1);
    o.wrap = TextWrap::Word;
    EXPECT_EQ(shaper.measure("abcdefghij", cjk(), o).line_count, 1);
}

TEST_F(TextShaperTest, EllipsisCutsToTheWidthAndMarksTruncation) {
    TextOptions o;
    o.size = 20;
    o.width = 65;
    o.overrun = TextOverrun::Ellipsis;
    // Wrapping is off, so the 120 unit line is cut from its end until the rest and the ellipsis
    // fit into 65.
    const TextLayoutRef l = shaper.layout("记忆碎片收录", cjk(), o);
    ASSERT_EQ(l->lines.size(), 1u);
    EXPECT_TRUE(l->truncated);
    EXPECT_TRUE(l->lines[0].ellipsized);
    EXPECT_LE(l->size.x, 65.0f);
    EXPECT_GT(l->size.x, 40.0f);
    const TextLayoutRef fits = shaper.layout("记忆", cjk(), o);
    EXPECT_FALSE(fits->truncated);
}

TEST_F(TextShaperTest, MaxLinesDropsTheRestWithAnEllipsis) {
    TextOptions o;
    o.size = 20;
    o.width = 45;
    o.wrap = TextWrap::Smart;
    o.max_lines = 2;
    o.overrun = TextOverrun::Ellipsis;
    // Eight characters at two per line need four lines. The second line would fit by itself, but
    // as the last one kept of more it still has to end with the ellipsis.
    const TextLayoutRef l = shaper.layout("记忆碎片收录完成", cjk(), o);
    ASSERT_EQ(l->lines.size(), 2u);
    EXPECT_TRUE(l->truncated);
    EXPECT_TRUE(l->lines[1].ellipsized);
}

TEST_F(TextShaperTest, AlignsLinesInsideTheWidth) {
    TextOptions o;
    o.size = 20;
    o.width = 100;
    o.align = TextAlign::Center;
    // The line is 40 wide in a box of 100, so 60 units are free: half of them go left of a centred
    // line, all of them left of a right-aligned one.
    EXPECT_NEAR(shaper.layout("记忆", cjk(), o)->lines[0].x, 30.0f, 0.5f);
    o.align = TextAlign::Right;
    EXPECT_NEAR(shaper.layout("记忆", cjk(), o)->lines[0].x, 60.0f, 0.5f);
}

TEST_F(TextShaperTest, FallbackChainPicksTheFirstFaceWithTheCharacter) {
    if (!std::filesystem::exists(LATIN_FONT) || !std::filesystem::exists(EMOJI_FONT))
        GTEST_SKIP() << "Noto fonts missing";
    const Font latin = Font::from_file(LATIN_FONT);
    // with_fallbacks returns a longer chain and leaves its receiver as it was, so latin by itself
    // still finds no face for a Han character below.
    const Font chain = latin.with_fallbacks(Font::from_file(EMOJI_FONT)).with_fallbacks(cjk());
    ASSERT_EQ(chain.faces().size(), 3u);
    EXPECT_EQ(chain.face_for('a'), 0);
    EXPECT_EQ(chain.face_for(U'\U0001F600'), 1);
    EXPECT_EQ(chain.face_for(U'记'), 2);
    EXPECT_EQ(latin.face_for(U'记'), -1);
    TextOptions o;
    o.size = 20;
    const TextLayoutRef l = shaper.layout("a记\U0001F600", chain, o);
    ASSERT_EQ(l->lines.size(), 1u);
    ASSERT_EQ(l->lines[0].glyphs.size(), 3u);
    EXPECT_EQ(l->lines[0].glyphs[0].face, 0);
    EXPECT_EQ(l->lines[0].glyphs[1].face, 2);
    EXPECT_EQ(l->lines[0].glyphs[2].face, 1);

    // Spaces and digits after an emoji come from the text font, not the emoji font.
    const TextLayoutRef after = shaper.layout("\U0001F600 1", chain, o);
    ASSERT_EQ(after->lines[0].glyphs.size(), 3u);
    EXPECT_EQ(after->lines[0].glyphs[1].face, 0);
    EXPECT_EQ(after->lines[0].glyphs[2].face, 0);
}

TEST_F(TextShaperTest, RepeatedLayoutsComeFromTheCache) {
    TextOptions o;
    o.size = 18;
    const TextLayoutRef a = shaper.layout("重复的标签", cjk(), o);
    const TextLayoutRef b = shaper.layout("重复的标签", cjk(), o);
    // Compares pointers: the second call must return the very same layout object, not just an
    // equal one.
    EXPECT_EQ(a, b);
    EXPECT_EQ(shaper.cache_hits(), 1u);
    o.size = 19;
    EXPECT_NE(shaper.layout("重复的标签", cjk(), o), a);
}

TEST_F(TextShaperTest, CacheDropsTheLeastRecentlyUsedLayout) {
    TextShaper small(2);
    TextOptions o;
    const TextLayoutRef a = small.layout("甲", cjk(), o);
    small.layout("乙", cjk(), o);
    small.layout("甲", cjk(), o);  // "甲" is now the most recent
    small.layout("丙", cjk(), o);  // drops "乙"
    EXPECT_EQ(small.cache_size(), 2u);
    EXPECT_EQ(small.layout("甲", cjk(), o), a);
    // Taken after the hit on the surviving layout, so the count stays the same only if the dropped
    // text is typeset anew.
    const std::size_t hits = small.cache_hits();
    small.layout("乙", cjk(), o);
    EXPECT_EQ(small.cache_hits(), hits);
}

TEST_F(TextShaperTest, RightAlignedTextIsDrawnWhereOnlyItsLineShows) {
    TextOptions o;
    o.size = 20;
    o.width = 300;
    o.align = TextAlign::Right;
    const TextLayoutRef l = shaper.layout("记忆", cjk(), o);
    DrawList list;
    list.set_recording(true);
    Painter p(list, {400, 100});
    // The text is 40 wide and right-aligned in 300, so it starts near x = 260. A cull box made
    // from the text's own width would end far left of the clip at 250 and lose the draw.
    p.push_clip({250, 0, 60, 100});  // only the right end of the layout box
    draw_text(p, *l, {0, 0}, Color::black());
    ASSERT_EQ(list.records().size(), 1u);
    EXPECT_EQ(list.records()[0].kind, DrawKind::Glyphs);
    EXPECT_EQ(list.records()[0].text, "记忆");
    EXPECT_GT(list.records()[0].bounds.position.x, 255.0f);
}

// Chat messages come from other players: any bytes at all must lay out without harm.
TEST_F(TextShaperTest, ArbitraryBytesLayOutWithLinesInsideTheText) {
    if (!std::filesystem::exists(EMOJI_FONT)) GTEST_SKIP() << "Noto Color Emoji is not installed";
    const Font chain = cjk().with_fallbacks(Font::from_file(EMOJI_FONT));
    std::mt19937 rng(20261231);
    // Besides whole characters there are a cut-off sequence, a lone continuation byte and a byte
    // that UTF-8 never uses. Joined at random, the first two can even form a valid character.
    const std::string pieces[] = {"记", "a", " ", "\n", "\u2060", "\u00A0", "\U0001F600", "\u200D",
                                  "\xE2\x80", "\xFF", "\x80", "\u0627\u0644", "\u0E01\u0E34", "\r"};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int n = static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) text += pieces[rng() % std::size(pieces)];
        TextOptions o;
        o.size = 10.0f + static_cast<float>(rng() % 30);
        // Widths run from -10 to 109, so zero and negative ones, which mean no limit, occur too.
        o.width = static_cast<float>(rng() % 120) - 10.0f;
        o.wrap = static_cast<TextWrap>(rng() % 4);
        o.overrun = static_cast<TextOverrun>(rng() % 2);
        o.max_lines = static_cast<int>(rng() % 3);
        const TextLayoutRef l = shaper.layout(text, chain, o);
        ASSERT_FALSE(l->lines.empty());
        std::size_t previous = 0;
        for (const TextLine& line : l->lines) {
            EXPECT_LE(line.byte_start, line.byte_end);
            EXPECT_LE(line.byte_end, text.size());
            // Line starts may repeat but must not go back, which the caret's line search relies
            // on.
            EXPECT_GE(line.byte_start, previous);
            previous = line.byte_start;
            for (const PositionedGlyph& g : line.glyphs) EXPECT_LE(g.cluster, text.size());
        }
        const CaretPosition c = caret_at(*l, text.size());
        EXPECT_GE(c.line, 0);
        EXPECT_LE(byte_at(*l, {1000, 1000}), text.size());
    }
}

TEST(SystemFonts, FindsAFamilyOnlyByItsExactName) {
    EXPECT_TRUE(find_system_font("No Such Family 123").path.empty());
    const SystemFontFile f = find_system_font("Noto Sans CJK SC");
    if (f.path.empty()) GTEST_SKIP() << "Noto Sans CJK SC is not installed";
    EXPECT_NE(f.path.find("NotoSansCJK"), std::string::npos);
    // A mere prefix of a family name must not match.
    EXPECT_TRUE(find_system_font("Noto Sans CJK").path.empty());
}

}  // namespace
