#pragma once
// One font file loaded for shaping (HarfBuzz) and rasterising (FreeType). Faces are shared:
// loading the same file with the same options twice gives the same face.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/types.h"
#include "engine/render/rgba_pixels.h"

struct hb_font_t;
struct FT_FaceRec_;

namespace vaq::engine {

struct FaceOptions {
    int face_index = 0;  // for collections (.ttc)
    // Glyph scale, ascent and descent are multiplied by scale for font sizes within
    // [scale_min_size, scale_max_size]; outside that range the face keeps its natural size.
    float scale = 1.0f;
    float scale_min_size = 0.0f;
    float scale_max_size = 1e9f;
    bool operator==(const FaceOptions&) const = default;
};

// A rasterised glyph: coverage (white with alpha) or colour pixels, and where they sit relative
// to the pen position on the baseline, in raster pixels.
struct GlyphBitmap {
    RgbaPixels pixels;
    Vec2 bearing;  // left edge and top edge (negative = above the baseline) of the bitmap
    bool color = false;
};

class FontFace {
public:
    // Loads a face or returns nullptr when the file cannot be read as a font.
    static std::shared_ptr<const FontFace> load(const std::string& path, FaceOptions options = {});
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    std::uint32_t id() const { return m_id; }
    const std::string& path() const { return m_path; }
    const std::string& family() const { return m_family; }
    const FaceOptions& options() const { return m_options; }
    bool has_color() const { return m_color; }

    // The glyph for a code point, 0 when the face has none.
    std::uint32_t glyph_for(char32_t cp) const;
    bool has_char(char32_t cp) const { return glyph_for(cp) != 0; }

    // Scale from font units to pixels at a font size (the face's own scale included).
    float units_to_px(float size) const;
    float ascent(float size) const { return m_ascent * units_to_px(size); }
    float descent(float size) const { return m_descent * units_to_px(size); }  // positive

    hb_font_t* hb_font() const { return m_hb_font; }
    int units_per_em() const { return m_upem; }

    // Renders a glyph at a pixel size (already multiplied by canvas scale). embolden widens
    // strokes of outline glyphs. Empty pixels for blank glyphs such as spaces.
    GlyphBitmap rasterize(std::uint32_t glyph, float pixel_size, float embolden) const;

private:
    FontFace() = default;

    std::uint32_t m_id = 0;
    std::string m_path;
    std::string m_family;
    FaceOptions m_options;
    FT_FaceRec_* m_ft_face = nullptr;
    hb_font_t* m_hb_font = nullptr;
    int m_upem = 1000;
    float m_ascent = 0.0f;
    float m_descent = 0.0f;
    bool m_color = false;
    bool m_scalable = true;
};

using FontFaceRef = std::shared_ptr<const FontFace>;

}  // namespace vaq::engine
