/*
 * Turns a typeset layout into textured quads, rasterising glyphs at the painter's scale so that
 * text stays sharp on a scaled canvas. Glyph sizes and bearings from the atlas are in target
 * pixels and are divided by the scale to return to local units: at scale 2, text of size 16 uses
 * glyphs made for 32 pixels and drawn at half their size.
 */
#include "engine/text/text_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/text/glyph_atlas.h"

namespace vaq::engine {

void draw_text(Painter& painter, const TextLayout& layout, Vec2 origin, Color color) {
    if (!layout.font.valid() || layout.lines.empty()) return;
    // Aligned lines are offset inside the layout width, and glyphs may overhang the line box.
    const float width = std::max(layout.size.x, layout.options.width);
    const float overhang = layout.options.size;
    if (painter.is_clipped_out(Rect2(origin, {width, layout.size.y}).grown(overhang))) return;
    GlyphAtlas& atlas = GlyphAtlas::shared();
    // The floor keeps the divisions by the scale finite when the canvas is scaled down to nothing.
    const float scale = std::max(painter.pixel_scale(), 1e-3f);
    const Transform2D& t = painter.current_transform();
    const bool snap = t.is_axis_aligned();
    const Transform2D inverse = t.inverse();
    const auto& faces = layout.font.faces();
    std::vector<float> em_px(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i)
        em_px[i] = faces[i]->units_to_px(layout.options.size) * faces[i]->units_per_em() * scale;
    // The strength applies as it is at size 24 and grows in proportion, so size 48 gets twice as
    // much.
    const float embolden = layout.font.embolden() * scale * layout.options.size / 24.0f;

    // Quads are gathered by atlas page so that each page used needs one draw call. The spare slots
    // and the resize below allow for pages added while glyphs are fetched.
    std::vector<std::vector<GlyphQuad>> by_page(static_cast<std::size_t>(atlas.page_count()) + 4);
    for (const TextLine& line : layout.lines) {
        const Vec2 line_origin = origin + Vec2(line.x, line.baseline);
        for (const PositionedGlyph& g : line.glyphs) {
            const AtlasGlyph& ag = atlas.glyph(*faces[g.face], g.glyph, em_px[g.face], embolden);
            if (ag.page < 0) continue;
            Vec2 pen = line_origin + g.offset;
            Vec2 pos = pen + ag.bearing / scale;
            if (snap) {
                // Whole target pixels keep small text crisp.
                const Vec2 p = t.apply(pos);
                // At scale 2 a position of 4.3 maps to 8.6, is rounded to 9 and returns as 4.5.
                pos = inverse.apply({std::round(p.x), std::round(p.y)});
            }
            if (static_cast<std::size_t>(ag.page) >= by_page.size()) by_page.resize(ag.page + 1);
            by_page[static_cast<std::size_t>(ag.page)].push_back({{pos, ag.size / scale}, ag.uv, ag.color});
        }
    }
    for (std::size_t p = 0; p < by_page.size(); ++p)
        if (!by_page[p].empty()) painter.draw_glyphs(atlas.page(static_cast<int>(p)), by_page[p], color, layout.text);
}

}  // namespace vaq::engine
