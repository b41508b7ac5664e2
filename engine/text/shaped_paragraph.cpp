/*
 * Turns one paragraph into positioned glyph clusters. itemize gives each character a face and a
 * script, shape_paragraph cuts the text into runs where either changes, and shape_run has HarfBuzz
 * shape each run and appends its clusters. Break rules and hanging spaces are filled in last, over
 * the whole paragraph. Byte offsets refer to the full text throughout, so only the break table
 * needs the paragraph start subtracted.
 */
#include "engine/text/shaped_paragraph.h"

#include <hb.h>

#include <algorithm>

#include "engine/text/utf8_decode.h"

namespace vaq::engine::text_detail {

namespace {

// byte is an offset in the whole text, and face an index into Font::faces().
struct Char {
    std::size_t byte = 0;
    std::size_t len = 0;
    char32_t cp = 0;
    int face = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
};

bool is_neutral_script(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// Characters that belong to the one before them whatever the font: marks, joiners, selectors,
// skin tones and tags of emoji sequences.
bool attaches_to_previous(char32_t cp, hb_unicode_funcs_t* uf) {
    // Listed by value because the general category misses some of them: the joiner, skin tones and
    // tags are not marks. A face change inside such a sequence would split the run and keep the
    // font from combining it.
    if (cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x20E3 ||
        (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F))
        return true;
    const hb_unicode_general_category_t cat = hb_unicode_general_category(uf, cp);
    return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK;
}

// A colour (emoji) face also has digits and spaces, but they belong to the text font.
bool sticky(const Font& font, int face, char32_t cp) {
    const FontFace& f = *font.faces()[static_cast<std::size_t>(face)];
    return !f.has_color() && f.has_char(cp);
}

// The carriage return is here because a paragraph is cut at its line feed, which leaves the other
// half of a CR LF pair at the end. The no-break space is left out.
bool is_hanging_space(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == '\r'; }

std::vector<Char> itemize(std::string_view text, std::size_t start, std::size_t end, const Font& font) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    std::vector<Char> chars;
    for (std::size_t i = start; i < end;) {
        Char c;
        c.byte = i;
        c.cp = decode_utf8(text, i, c.len);
        // A character that crosses the end is cut short, so no cluster reaches beyond the
        // paragraph.
        if (i + c.len > end) c.len = end - i;
        c.script = hb_unicode_script(uf, c.cp);
        const Char* prev = chars.empty() ? nullptr : &chars.back();
        if (prev && attaches_to_previous(c.cp, uf)) {
            c.face = prev->face;
        } else if (prev && is_neutral_script(c.script) && sticky(font, prev->face, c.cp)) {
            // Spaces and punctuation stay in the face around them, so runs do not split.
            c.face = prev->face;
        } else {
            // When no face has the character, face_for gives -1 and the primary face draws its
            // missing glyph.
            c.face = std::max(0, font.face_for(c.cp));
        }
        chars.push_back(c);
        i += c.len;
    }
    // Neutral characters take the script of the text around them (before, else after).
    hb_script_t current = HB_SCRIPT_COMMON;
    // The forward pass leaves only leading neutrals open, and the backward pass fills those: in
    // "(" followed by a Hebrew letter, the bracket becomes Hebrew. Text with neutrals alone stays
    // common, and shape_run then treats it as Latin.
    for (Char& c : chars) {
        if (is_neutral_script(c.script)) c.script = current;
        else current = c.script;
    }
    current = HB_SCRIPT_COMMON;
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
        if (is_neutral_script(it->script)) it->script = current;
        else current = it->script;
    }
    return chars;
}

void shape_run(std::string_view text, const std::vector<Char>& chars, std::size_t from, std::size_t to,
               std::uint32_t run, const Font& font, float size, hb_language_t lang,
               ShapedParagraph& out) {
    const int face_index = chars[from].face;
    const FontFace& face = *font.faces()[static_cast<std::size_t>(face_index)];
    const std::size_t byte_start = chars[from].byte;
    const std::size_t byte_end = chars[to - 1].byte + chars[to - 1].len;
    hb_script_t script = chars[from].script;
    if (is_neutral_script(script)) script = HB_SCRIPT_LATIN;

    hb_buffer_t* buf = hb_buffer_create();
    // Passing the whole text with a range lets HarfBuzz see the characters around the run, which
    // matters for joining scripts, and makes cluster values offsets into the whole text.
    hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()),
                       static_cast<unsigned>(byte_start), static_cast<int>(byte_end - byte_start));
    hb_buffer_set_script(buf, script);
    hb_buffer_set_direction(buf, hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL
                                     ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_language(buf, lang);
    // Monotone clusters keep glyphs of one cluster adjacent, which the grouping below relies on.
    // This level also does not merge marks with their base up front.
    hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_shape(face.hb_font(), buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    const bool rtl = hb_buffer_get_direction(buf) == HB_DIRECTION_RTL;
    const float k = face.units_to_px(size);

    // Group glyphs by cluster in visual order, then put the clusters in logical order.
    std::vector<Cluster> clusters;
    for (unsigned g = 0; g < count; ++g) {
        if (clusters.empty() || clusters.back().byte_start != info[g].cluster) {
            Cluster c;
            c.byte_start = info[g].cluster;
            c.first_glyph = static_cast<std::uint32_t>(out.glyphs.size());
            c.run = run;
            c.rtl = rtl;
            clusters.push_back(c);
        }
        Cluster& c = clusters.back();
        ClusterGlyph cg;
        cg.glyph = info[g].codepoint;
        cg.face = static_cast<std::uint16_t>(face_index);
        // Offsets count from the cluster's start, so the advance so far is added. With k = 0.02, a
        // glyph of advance 600 followed by a mark with x_offset -500 puts the mark at 12 - 10 = 2.
        // HarfBuzz's y points up, hence the minus sign.
        cg.offset = {c.advance + pos[g].x_offset * k, -pos[g].y_offset * k};
        out.glyphs.push_back(cg);
        c.advance += pos[g].x_advance * k;
        ++c.glyph_count;
    }
    hb_buffer_destroy(buf);
    // Right-to-left output arrives in visual order. Only the clusters are reversed; the glyphs
    // stay put, so first_glyph remains correct.
    if (rtl) std::reverse(clusters.begin(), clusters.end());
    // A cluster ends where the next one starts: starts 0 and 3 in a run ending at 5 give [0, 3)
    // and [3, 5). This needs the logical order made above.
    for (std::size_t i = 0; i < clusters.size(); ++i)
        clusters[i].byte_end = i + 1 < clusters.size() ? clusters[i + 1].byte_start : byte_end;
    for (Cluster& c : clusters) out.clusters.push_back(c);
    if (std::find(out.faces_used.begin(), out.faces_used.end(), face_index) == out.faces_used.end())
        out.faces_used.push_back(static_cast<std::uint16_t>(face_index));
}

}  // namespace

ShapedParagraph shape_paragraph(std::string_view text, std::size_t start, std::size_t end,
                                const Font& font, float size, const std::string& language) {
    ShapedParagraph out;
    out.byte_start = start;
    out.byte_end = std::max(start, end);
    if (start >= end || !font.valid()) return out;
    const std::vector<Char> chars = itemize(text, start, end, font);
    const hb_language_t lang = hb_language_from_string(language.c_str(), -1);
    std::uint32_t run = 0;
    std::size_t from = 0;
    for (std::size_t i = 1; i <= chars.size(); ++i) {
        // The size test comes first, so the final run is flushed without reading past the last
        // character.
        if (i == chars.size() || chars[i].face != chars[from].face ||
            chars[i].script != chars[from].script) {
            shape_run(text, chars, from, i, run++, font, size, lang, out);
            from = i;
        }
    }
    // Computed for the whole paragraph rather than per run, because a rule can depend on
    // characters on both sides of a run boundary.
    const std::vector<BreakAfter> brks = line_breaks(text.substr(start, end - start), language);
    std::size_t ci = 0;
    for (Cluster& c : out.clusters) {
        // The rule sits on a character's last byte: with start 10, a cluster [13, 16) reads entry
        // 5. Breaks inside a cluster, such as within a ligature, are never looked at.
        c.brk = brks[c.byte_end - 1 - start];
        while (ci < chars.size() && chars[ci].byte < c.byte_start) ++ci;
        // ci only moves forward, which works because clusters are in logical order. The first
        // character decides for the whole cluster.
        c.space = ci < chars.size() && is_hanging_space(chars[ci].cp);
    }
    return out;
}

}  // namespace vaq::engine::text_detail
