#pragma once
// Internal to the text module: one paragraph shaped into clusters (the smallest pieces a line
// can be cut between), each with its advance and the break rule after it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/text/font.h"
#include "engine/text/line_breaker.h"
#include "engine/text/text_layout.h"

namespace vaq::engine::text_detail {

struct ClusterGlyph {
    std::uint32_t glyph = 0;
    std::uint16_t face = 0;
    Vec2 offset;  // from the cluster's pen position
};

struct Cluster {
    std::size_t byte_start = 0;
    std::size_t byte_end = 0;
    float advance = 0.0f;
    std::uint32_t first_glyph = 0;
    std::uint32_t glyph_count = 0;
    std::uint32_t run = 0;
    bool rtl = false;
    bool space = false;      // white space that may hang at a line end
    BreakAfter brk = BreakAfter::No;
};

struct ShapedParagraph {
    std::vector<Cluster> clusters;   // logical order
    std::vector<ClusterGlyph> glyphs;
    std::vector<std::uint16_t> faces_used;
    std::size_t byte_start = 0;  // the paragraph's place in the text, also when it is empty
    std::size_t byte_end = 0;
};

// Shapes text[start, end) (one paragraph without its line feed) at the given size. Byte offsets
// stay those of the whole text.
ShapedParagraph shape_paragraph(std::string_view text, std::size_t start, std::size_t end,
                                const Font& font, float size, const std::string& language);

}  // namespace vaq::engine::text_detail
