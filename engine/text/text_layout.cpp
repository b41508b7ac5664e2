/*
 * Maps between byte offsets and caret places in a finished layout, in both directions. Both
 * lookups pick a line first and then walk its glyphs, adding up advances; this works for
 * characters with several glyphs because only a cluster's first glyph carries an advance.
 */
#include "engine/text/text_layout.h"

#include <algorithm>

namespace vaq::engine {

namespace {

// The last line takes any offset past the end, so the loop finds a line whenever there is one.
// With lines covering bytes 0 to 6 and 6 to 12, offset 6 belongs to the second.
int line_of_byte(const TextLayout& l, std::size_t byte) {
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const TextLine& line = l.lines[i];
        const bool last = i + 1 == l.lines.size();
        // At a soft wrap the caret after the last character goes to the next line's start.
        if (byte < line.byte_end || last || (byte == line.byte_end && l.lines[i + 1].byte_start > byte))
            return static_cast<int>(i);
    }
    return 0;
}

float line_top(const TextLine& line) { return line.baseline - line.ascent; }

}  // namespace

CaretPosition caret_at(const TextLayout& l, std::size_t byte) {
    CaretPosition c;
    if (l.lines.empty()) {
        c.height = l.line_height;
        return c;
    }
    c.line = line_of_byte(l, byte);
    const TextLine& line = l.lines[static_cast<std::size_t>(c.line)];
    float x = 0.0f;
    for (const PositionedGlyph& g : line.glyphs)
        if (g.cluster < byte) x += g.advance;
    c.position = {line.x + x, line_top(line)};
    c.height = line.ascent + line.descent;
    return c;
}

std::size_t byte_at(const TextLayout& l, Vec2 point) {
    if (l.lines.empty()) return 0;
    std::size_t index = l.lines.size() - 1;
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const TextLine& line = l.lines[i];
        // The first line whose bottom lies below the point wins, so a point in the gap between two
        // lines goes to the lower one.
        if (point.y < line.baseline + line.descent) {
            index = i;
            break;
        }
    }
    const TextLine& line = l.lines[index];
    float x = line.x;
    for (const PositionedGlyph& g : line.glyphs) {
        if (g.advance <= 0.0f) continue;
        if (point.x < x + g.advance * 0.5f) return g.cluster;
        x += g.advance;
    }
    std::size_t end = line.byte_end;
    if (end > line.byte_start && end <= l.text.size() && l.text[end - 1] == '\n') --end;
    return end;
}

}  // namespace vaq::engine
