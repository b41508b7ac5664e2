#pragma once
// Rasterised glyphs packed into texture pages, keyed by face, glyph, pixel size (font size x
// canvas scale, so text stays sharp at any scale) and emboldening.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/types.h"
#include "engine/render/texture.h"
#include "engine/text/font_face.h"

namespace vaq::engine {

struct AtlasGlyph {
    int page = -1;       // -1: nothing to draw (blank glyph)
    Rect2 uv;            // normalised in the page
    Vec2 bearing;        // raster pixels from the pen position
    Vec2 size;           // raster pixels
    bool color = false;
};

class GlyphAtlas {
public:
    // When max_pages are full, the atlas starts again empty (draws already recorded keep their
    // pages alive), so animated scales cannot grow it without bound.
    explicit GlyphAtlas(int page_size = 1024, int max_pages = 8);
    static GlyphAtlas& shared();

    const AtlasGlyph& glyph(const FontFace& face, std::uint32_t glyph, float pixel_size,
                            float embolden);
    const TextureRef& page(int index) const { return m_pages[static_cast<std::size_t>(index)].texture; }
    int page_count() const { return static_cast<int>(m_pages.size()); }
    std::size_t glyph_count() const { return m_glyphs.size(); }
    // Pixel sizes are rounded to half a pixel for the cache key; a scale animation then makes
    // only a few raster sizes.
    static std::uint32_t quantize(float pixel_size);

private:
    struct Page {
        TextureRef texture;
        int shelf_y = 0;
        int shelf_h = 0;
        int cursor_x = 0;
    };
    bool place(int w, int h, int& page, int& x, int& y);

    int m_page_size;
    int m_max_pages;
    std::vector<Page> m_pages;
    std::unordered_map<std::uint64_t, AtlasGlyph> m_glyphs;
};

}  // namespace vaq::engine
