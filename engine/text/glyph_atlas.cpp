/*
 * Caches rasterised glyphs and packs them into square texture pages. glyph() builds a key, and on
 * a miss rasterises, lets place() find room, copies the pixels in and stores the entry. Pages fill
 * in horizontal shelves, and a full atlas drops its pages and entries together. A returned
 * reference or page index therefore holds only until a later glyph() call restarts the atlas.
 */
#include "engine/text/glyph_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vaq::engine {

namespace {
// Applied on each side, so neighbours on a shelf are two pixels apart and sampling just past an
// edge does not reach the next glyph.
constexpr int PADDING = 1;
}

GlyphAtlas::GlyphAtlas(int page_size, int max_pages)
    : m_page_size(std::max(page_size, 64)), m_max_pages(std::max(max_pages, 1)) {}

GlyphAtlas& GlyphAtlas::shared() {
    static GlyphAtlas atlas;
    return atlas;
}

std::uint32_t GlyphAtlas::quantize(float pixel_size) {
    // For example 13.2 gives 26, which is drawn at 13.0 pixels, and 13.3 gives 27, drawn at 13.5.
    return static_cast<std::uint32_t>(std::lround(std::max(pixel_size, 0.0f) * 2.0f));
}

bool GlyphAtlas::place(int w, int h, int& page, int& x, int& y) {
    const int pw = w + PADDING * 2, ph = h + PADDING * 2;
    // This check also ends the recursion below: whatever passes it fits on a fresh page.
    if (pw > m_page_size || ph > m_page_size) return false;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        Page& p = m_pages[i];
        if (p.cursor_x + pw > m_page_size) {  // next shelf
            p.shelf_y += p.shelf_h;
            p.shelf_h = 0;
            p.cursor_x = 0;
        }
        if (p.shelf_y + ph > m_page_size) continue;
        if (ph > p.shelf_h) {
            if (p.shelf_y + ph > m_page_size) continue;
            // The current shelf may still grow, because nothing lies below it yet.
            p.shelf_h = ph;
        }
        page = static_cast<int>(i);
        x = p.cursor_x + PADDING;
        y = p.shelf_y + PADDING;
        p.cursor_x += pw;
        return true;
    }
    if (static_cast<int>(m_pages.size()) >= m_max_pages) {
        m_pages.clear();
        m_glyphs.clear();
    }
    Page fresh;
    fresh.texture = Texture::from_pixels(RgbaPixels(m_page_size, m_page_size));
    m_pages.push_back(std::move(fresh));
    return place(w, h, page, x, y);
}

const AtlasGlyph& GlyphAtlas::glyph(const FontFace& face, std::uint32_t glyph, float pixel_size,
                                    float embolden) {
    const std::uint64_t q = quantize(pixel_size);
    const std::uint64_t e = static_cast<std::uint64_t>(std::lround(embolden * 16.0f)) & 0xFF;
    const std::uint64_t key = (static_cast<std::uint64_t>(face.id()) << 48) ^
                              (static_cast<std::uint64_t>(glyph) << 24) ^ (q << 8) ^ e;
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second;

    AtlasGlyph entry;
    // Drawn at the rounded size rather than the requested one, so the bitmap suits every size that
    // shares the key.
    GlyphBitmap bm = face.rasterize(glyph, static_cast<float>(q) / 2.0f, embolden);
    int page = -1, x = 0, y = 0;
    // Blank or oversized glyphs keep page -1 and are cached too, so they are not rasterised again.
    if (!bm.pixels.empty() && place(bm.pixels.width, bm.pixels.height, page, x, y)) {
        Texture& tex = *m_pages[static_cast<std::size_t>(page)].texture;
        RgbaPixels& dst = tex.edit_pixels(x, y, bm.pixels.width, bm.pixels.height);
        for (int row = 0; row < bm.pixels.height; ++row)
            std::memcpy(dst.row(y + row) + x * 4, bm.pixels.row(row),
                        static_cast<std::size_t>(bm.pixels.width) * 4);
        const float s = static_cast<float>(m_page_size);
        entry.page = page;
        entry.uv = {x / s, y / s, bm.pixels.width / s, bm.pixels.height / s};
        entry.bearing = bm.bearing;
        entry.size = {static_cast<float>(bm.pixels.width), static_cast<float>(bm.pixels.height)};
        entry.color = bm.color;
    }
    // Inserted only after place(), which may have cleared m_glyphs.
    return m_glyphs.emplace(key, entry).first->second;
}

}  // namespace vaq::engine
