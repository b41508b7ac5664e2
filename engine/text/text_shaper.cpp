/*
 * Typesets text into lines of positioned glyphs and keeps the results in a least recently used
 * cache. On a miss the text is split at line feeds, each paragraph is shaped into clusters, and
 * lines are formed as ranges of those clusters. Then the ranges are cut for the ellipsis and
 * turned into glyphs; alignment comes last because it may need the widest line. The ranges point
 * into the shaped paragraphs, which must stay in place until the glyphs are emitted. Measuring
 * takes the same path, so a measured text is already cached when it is laid out.
 */
#include "engine/text/text_shaper.h"

#include <algorithm>
#include <cstring>

#include "engine/text/shaped_paragraph.h"

namespace vaq::engine {

using text_detail::Cluster;
using text_detail::ShapedParagraph;

namespace {

// Slack for rounding in summed advances, so a line that just fits is not wrapped or cut.
constexpr float EPSILON = 0.01f;
constexpr std::string_view ELLIPSIS = "\xE2\x80\xA6";  // U+2026

// A line in the making: a range of clusters of one shaped paragraph.
struct LineSpan {
    const ShapedParagraph* para = nullptr;
    std::size_t first = 0;
    std::size_t last = 0;  // one past
};

float span_width(const LineSpan& s, bool trim_trailing_space) {
    std::size_t end = s.last;
    if (trim_trailing_space)
        while (end > s.first && s.para->clusters[end - 1].space) --end;
    float w = 0.0f;
    for (std::size_t i = s.first; i < end; ++i) w += s.para->clusters[i].advance;
    return w;
}

// Greedy filling of lines from the clusters of one paragraph.
void wrap_paragraph(const ShapedParagraph& para, const TextOptions& o, std::vector<LineSpan>& out) {
    const std::size_t n = para.clusters.size();
    const bool wrapping = o.wrap != TextWrap::None && o.width > 0.0f;
    std::size_t start = 0;
    // Runs at least once, so an empty paragraph still yields a line. With width 50 and six
    // clusters of 20, the ranges are 0 to 2, 2 to 4 and 4 to 6.
    while (true) {
        LineSpan line{&para, start, n};
        if (wrapping) {
            float x = 0.0f;
            std::size_t last_break = n;  // cluster after which the last opportunity lies
            for (std::size_t i = start; i < n; ++i) {
                const Cluster& c = para.clusters[i];
                // A space does not trigger a wrap; it hangs past the width. Requiring i > start
                // leaves at least one cluster on each line, without which a cluster wider than the
                // width would produce empty lines forever.
                if (!c.space && i > start && x + c.advance > o.width + EPSILON) {
                    if (o.wrap != TextWrap::Arbitrary && last_break != n) {
                        line.last = last_break + 1;
                        break;
                    }
                    // Arbitrary cuts here in any case, Smart only because the line has no
                    // opportunity yet. Word goes on and overflows until the next opportunity.
                    if (o.wrap != TextWrap::Word) {
                        line.last = i;
                        break;
                    }
                }
                x += c.advance;
                if (c.brk != BreakAfter::No && i + 1 < n) last_break = i;
            }
        }
        out.push_back(line);
        if (line.last >= n) break;
        start = line.last;
    }
}

struct Ellipsis {
    ShapedParagraph shaped;
    float width = 0.0f;
};

}  // namespace

// At least 1, because layout evicts the last entry once the map holds m_capacity items; with 0 it
// would do so on an empty list.
TextShaper::TextShaper(std::size_t cache_capacity) : m_capacity(std::max<std::size_t>(cache_capacity, 1)) {}

TextShaper& TextShaper::shared() {
    static TextShaper shaper;
    return shaper;
}

float TextShaper::line_height(const Font& font, float size) {
    // Matches the ascent of size and descent of 0.2 times size that set_line_metrics uses without
    // a font.
    if (!font.valid()) return size * 1.2f;
    return font.primary()->ascent(size) + font.primary()->descent(size);
}

void TextShaper::clear_cache() {
    // Both go together, since the map's values are iterators into the list. Layouts that callers
    // still hold stay alive through their shared pointers.
    m_lru.clear();
    m_map.clear();
}

namespace {

// Packs the font's key, the layout options and the text into one byte string. A new field in
// TextOptions that affects the layout has to be added here, or different layouts would share an
// entry. The zero byte ends the language, so that it cannot run into the text.
std::string cache_key(std::string_view text, const Font& font, const TextOptions& o) {
    std::string key;
    key.reserve(text.size() + 64);
    const std::uint64_t fk = font.key();
    key.append(reinterpret_cast<const char*>(&fk), sizeof fk);
    const float nums[3] = {o.size, o.width, o.line_spacing};
    key.append(reinterpret_cast<const char*>(nums), sizeof nums);
    const int ints[4] = {static_cast<int>(o.wrap), static_cast<int>(o.overrun), o.max_lines,
                         static_cast<int>(o.align)};
    key.append(reinterpret_cast<const char*>(ints), sizeof ints);
    key.append(o.language);
    key.push_back('\0');
    key.append(text);
    return key;
}

// hang_spaces: white space at the end of the line hangs (a soft wrap or a cut line); at the end
// of a paragraph it counts, so a caret after a typed space sits after it.
void emit_line(const LineSpan& span, const Ellipsis* ellipsis, bool hang_spaces, TextLine& line) {
    // Right-to-left runs show their clusters in reverse order.
    std::vector<const Cluster*> order;
    // Parallel to order: a cluster's glyph index counts from its own paragraph's array, and the
    // ellipsis brings a second one.
    std::vector<const ShapedParagraph*> owners;
    std::size_t end = span.last;
    if (hang_spaces)
        while (end > span.first && span.para->clusters[end - 1].space) --end;
    for (std::size_t i = span.first; i < end; ++i) {
        order.push_back(&span.para->clusters[i]);
        owners.push_back(span.para);
    }
    // Reverses each stretch of right-to-left clusters within one run. A left-to-right cluster
    // leaves j at i, and the loop moves on by one. The owners are all the same up to here, so they
    // need no reversal.
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j < order.size() && order[j]->rtl && order[j]->run == order[i]->run) ++j;
        if (j > i + 1) {
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
        }
        i = j > i ? j : i + 1;
    }
    // Added after the reversal, so the ellipsis stands at the right end whatever the direction of
    // the text.
    if (ellipsis) {
        for (const Cluster& c : ellipsis->shaped.clusters) {
            order.push_back(&c);
            owners.push_back(&ellipsis->shaped);
        }
    }
    float x = 0.0f;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Cluster& c = *order[k];
        const ShapedParagraph& owner = *owners[k];
        for (std::uint32_t g = 0; g < c.glyph_count; ++g) {
            const auto& cg = owner.glyphs[c.first_glyph + g];
            PositionedGlyph pg;
            pg.glyph = cg.glyph;
            pg.face = cg.face;
            pg.offset = {x + cg.offset.x, cg.offset.y};
            // The ellipsis stands for the cut-off rest, so it points at the end of the line.
            const std::size_t byte = &owner == span.para ? c.byte_start
                                     : span.last > span.first ? span.para->clusters[span.last - 1].byte_end
                                                              : span.para->byte_start;
            pg.cluster = static_cast<std::uint32_t>(byte);
            pg.advance = g == 0 ? c.advance : 0.0f;
            line.glyphs.push_back(pg);
        }
        x += c.advance;
    }
    line.width = x;
    line.byte_start = span.first < span.para->clusters.size() ? span.para->clusters[span.first].byte_start
                                                              : span.para->byte_start;
    // Hung spaces stay in the byte range though they get no glyphs: for "ab cd" wrapped after the
    // space, the first line covers bytes 0 to 3 but is only as wide as "ab".
    line.byte_end = span.last > span.first ? span.para->clusters[span.last - 1].byte_end : line.byte_start;
    line.ellipsized = ellipsis != nullptr;
}

}  // namespace

namespace {

std::vector<ShapedParagraph> shape_paragraphs(std::string_view text, const Font& font, const TextOptions& o) {
    std::vector<ShapedParagraph> paras;
    std::size_t start = 0;
    // Going one step past the last byte closes the final paragraph, so an empty text gives one
    // paragraph and "a\n" gives two.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            std::size_t end = i;
            // Keeps the carriage return of a CR LF pair out of the paragraph: "a\r\nb" gives bytes
            // 0 to 1 and 3 to 4.
            if (end > start && text[end - 1] == '\r') --end;
            paras.push_back(text_detail::shape_paragraph(text, start, end, font, o.size, o.language));
            start = i + 1;
        }
    }
    return paras;
}

// Cuts a line for the ellipsis when it overflows the width or is the last one kept of more;
// returns whether the line ends with the ellipsis.
bool fit_ellipsis(LineSpan& span, const TextOptions& o, const Ellipsis& ellipsis, bool last_of_more) {
    if (o.overrun != TextOverrun::Ellipsis) return false;
    // Without a width nothing can overflow, so only dropped lines call for the ellipsis.
    if (o.width <= 0.0f) return last_of_more;
    const bool overflows = span_width(span, true) > o.width + EPSILON;
    if (!overflows && !last_of_more) return false;
    // Six clusters of 20 in a width of 65 with an ellipsis of 20 shrink to two, as 40 + 20 = 60.
    // The range may end up empty, which leaves the ellipsis alone even where it is wider than the
    // width.
    while (span.last > span.first && span_width(span, true) + ellipsis.width > o.width + EPSILON)
        --span.last;
    return true;
}

// Vertical metrics: the primary face's, grown by any fallback face the line's paragraph uses.
void set_line_metrics(TextLine& line, const LineSpan& span, const Font& font, float size) {
    float asc = font.valid() ? font.primary()->ascent(size) : size;
    float desc = font.valid() ? font.primary()->descent(size) : size * 0.2f;
    // Taken from the whole paragraph, so its wrapped lines are equally high even if just one of
    // them holds the fallback glyph.
    for (std::uint16_t f : span.para->faces_used) {
        asc = std::max(asc, font.faces()[f]->ascent(size));
        desc = std::max(desc, font.faces()[f]->descent(size));
    }
    line.ascent = asc;
    line.descent = desc;
}

std::shared_ptr<TextLayout> typeset(std::string_view text, const Font& font, const TextOptions& o) {
    auto result = std::make_shared<TextLayout>();
    result->font = font;
    result->options = o;
    result->text = std::string(text);
    result->line_height = TextShaper::line_height(font, o.size);

    const std::vector<ShapedParagraph> paras = shape_paragraphs(text, font, o);
    std::vector<LineSpan> spans;
    for (const ShapedParagraph& p : paras) wrap_paragraph(p, o, spans);
    const bool limit_lines = o.max_lines > 0 && static_cast<int>(spans.size()) > o.max_lines;
    if (limit_lines) {
        spans.resize(static_cast<std::size_t>(o.max_lines));
        result->truncated = true;
    }
    Ellipsis ellipsis;
    if (o.overrun == TextOverrun::Ellipsis && font.valid()) {
        ellipsis.shaped = text_detail::shape_paragraph(ELLIPSIS, 0, ELLIPSIS.size(), font, o.size, o.language);
        for (const Cluster& c : ellipsis.shaped.clusters) ellipsis.width += c.advance;
    }

    float y = 0.0f;
    float widest = 0.0f;
    for (std::size_t li = 0; li < spans.size(); ++li) {
        LineSpan span = spans[li];
        const bool last_kept = li + 1 == spans.size();
        const bool cut = fit_ellipsis(span, o, ellipsis, limit_lines && last_kept);
        if (cut) result->truncated = true;
        TextLine line;
        // Read after fit_ellipsis, which may have shortened the range.
        const bool soft_end = span.last < span.para->clusters.size();
        emit_line(span, cut ? &ellipsis : nullptr, soft_end || cut, line);
        set_line_metrics(line, span, font, o.size);
        line.baseline = y + line.ascent;
        y += line.ascent + line.descent + (last_kept ? 0.0f : o.line_spacing);
        widest = std::max(widest, line.width);
        result->lines.push_back(std::move(line));
    }
    // Without a width limit, lines align against the widest one. A line wider than the limit gets
    // a negative offset when centred or right-aligned: width 50 and a right-aligned line of 80
    // give -30.
    const float align_width = o.width > 0.0f ? o.width : widest;
    for (TextLine& line : result->lines) {
        if (o.align == TextAlign::Center) line.x = (align_width - line.width) * 0.5f;
        else if (o.align == TextAlign::Right) line.x = align_width - line.width;
    }
    result->size = {widest, y};
    return result;
}

}  // namespace

TextLayoutRef TextShaper::layout(std::string_view text, const Font& font, const TextOptions& o) {
    std::string key = cache_key(text, font, o);
    if (auto it = m_map.find(key); it != m_map.end()) {
        // Moves the entry to the front without invalidating the iterators kept in the map.
        m_lru.splice(m_lru.begin(), m_lru, it->second);
        ++m_hits;
        return it->second->layout;
    }
    TextLayoutRef result = typeset(text, font, o);
    if (m_map.size() >= m_capacity) {
        // The map entry goes first, because its key is read from the list node that pop_back
        // destroys.
        m_map.erase(m_lru.back().key);
        m_lru.pop_back();
    }
    m_lru.push_front(Entry{key, result});
    m_map.emplace(std::move(key), m_lru.begin());
    return result;
}

TextMetrics TextShaper::measure(std::string_view text, const Font& font, const TextOptions& options) {
    const TextLayoutRef l = layout(text, font, options);
    return {l->size, static_cast<int>(l->lines.size()), l->line_height, l->truncated};
}

TextMetrics measure_text(std::string_view text, const Font& font, const TextOptions& options) {
    return TextShaper::shared().measure(text, font, options);
}

TextLayoutRef layout_text(std::string_view text, const Font& font, const TextOptions& options) {
    return TextShaper::shared().layout(text, font, options);
}

}  // namespace vaq::engine
