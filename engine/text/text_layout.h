#pragma once
// The result of typesetting one text: lines of positioned glyphs in logical units (the font
// size's pixels before any canvas scale), ready to draw at any scale.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/types.h"
#include "engine/text/font.h"

namespace vaq::engine {

enum class TextAlign : std::uint8_t { Left, Center, Right };

enum class TextWrap : std::uint8_t {
    None,       // one line per paragraph
    Word,       // break at line-break opportunities only (a long word overflows)
    Smart,      // at opportunities, and inside a word that alone is wider than the line
    Arbitrary,  // between any two characters
};

enum class TextOverrun : std::uint8_t {
    None,      // overflowing text is kept (the control clips it)
    Ellipsis,  // the last visible line is cut at a character and ends with "…"
};

struct TextOptions {
    float size = 16.0f;
    float width = -1.0f;          // wrap/ellipsis width; negative: no limit
    TextWrap wrap = TextWrap::None;
    TextOverrun overrun = TextOverrun::None;
    int max_lines = 0;            // 0: no limit
    float line_spacing = 0.0f;    // extra space between lines
    TextAlign align = TextAlign::Left;
    std::string language = "zh";  // for line breaking rules and shaping

    bool operator==(const TextOptions&) const = default;
};

struct PositionedGlyph {
    std::uint32_t glyph = 0;
    std::uint16_t face = 0;       // index into the font's faces
    Vec2 offset;                  // from the line's origin (left end of its baseline)
    std::uint32_t cluster = 0;    // byte offset of the character in the text
    float advance = 0.0f;         // the cluster's advance on its first glyph, 0 on the others
};

struct TextLine {
    std::vector<PositionedGlyph> glyphs;
    float x = 0.0f;          // alignment offset inside the layout width
    float baseline = 0.0f;   // from the top of the layout
    float width = 0.0f;      // advance width without trailing white space
    float ascent = 0.0f;
    float descent = 0.0f;
    std::size_t byte_start = 0;
    std::size_t byte_end = 0;
    bool ellipsized = false;
};

struct TextLayout {
    Font font;
    TextOptions options;
    std::string text;
    std::vector<TextLine> lines;
    Vec2 size;               // widest line x total height
    float line_height = 0.0f;
    bool truncated = false;  // lines were dropped or cut for max_lines / ellipsis
};

using TextLayoutRef = std::shared_ptr<const TextLayout>;

// Where a caret before the character at byte offset `byte` stands: the top of its line, in the
// layout's coordinates (alignment included).
struct CaretPosition {
    Vec2 position;
    float height = 0.0f;
    int line = 0;
};
CaretPosition caret_at(const TextLayout& layout, std::size_t byte);
// The byte offset of the caret position nearest to a point in the layout's coordinates.
std::size_t byte_at(const TextLayout& layout, Vec2 point);

struct TextMetrics {
    Vec2 size;
    int line_count = 0;
    float line_height = 0.0f;
    bool truncated = false;
};

}  // namespace vaq::engine
