/*
 * Opens font files and turns their glyphs into RGBA bitmaps. FontFace::load reads a file with
 * FreeType for drawing and with HarfBuzz for character lookup and metrics, then keeps the face in
 * a registry keyed by path and options. Metrics stay in font units until units_to_px converts them
 * for a size, while rasterize works in pixels from the start. The registry, the id counter and
 * each face's FreeType object are shared mutable state, so calls that touch them must not overlap.
 */
#include "engine/text/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace vaq::engine {

namespace {

// Created on first use and never released, so faces destroyed with the registry at exit still have
// a live library for FT_Done_Face.
FT_Library freetype() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

using FaceKey = std::tuple<std::string, int, float, float, float>;

// Holds strong references: a loaded face, and with it the id that atlas keys are built from, lasts
// until exit even when no Font uses it.
std::map<FaceKey, std::shared_ptr<const FontFace>>& registry() {
    static std::map<FaceKey, std::shared_ptr<const FontFace>> faces;
    return faces;
}

std::uint32_t g_next_face_id = 1;

// Area-averaging resample of premultiplied pixels; colour glyphs come in fixed strikes and are
// drawn at any size.
RgbaPixels resample_premultiplied(const RgbaPixels& src, int w, int h) {
    RgbaPixels out(w, h);
    // Going from 136 to 32 columns gives a step of 4.25, so the first four targets average source
    // columns 0-3, 4-7, 8-11 and 12-16. When enlarging, the max with y0 + 1 or x0 + 1 keeps at
    // least one source pixel per target.
    const float sx = static_cast<float>(src.width) / w, sy = static_cast<float>(src.height) / h;
    for (int y = 0; y < h; ++y) {
        const int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
        for (int x = 0; x < w; ++x) {
            const int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
            float acc[4] = {0, 0, 0, 0};
            int n = 0;
            for (int yy = y0; yy < std::min(y1, src.height); ++yy)
                for (int xx = x0; xx < std::min(x1, src.width); ++xx, ++n) {
                    const std::uint8_t* p = src.row(yy) + xx * 4;
                    for (int k = 0; k < 4; ++k) acc[k] += p[k];
                }
            std::uint8_t* q = out.row(y) + x * 4;
            for (int k = 0; k < 4; ++k) q[k] = static_cast<std::uint8_t>(n ? acc[k] / n + 0.5f : 0);
        }
    }
    return out;
}

void unpremultiply(RgbaPixels& px) {
    for (std::size_t i = 0; i < px.data.size(); i += 4) {
        const int a = px.data[i + 3];
        // Zero alpha would divide by zero, and 255 leaves colours as they are. At alpha 200 a
        // stored 100 becomes 100 * 255 / 200 = 127.
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k)
            px.data[i + k] = static_cast<std::uint8_t>(std::min(255, px.data[i + k] * 255 / a));
    }
}

}  // namespace

std::shared_ptr<const FontFace> FontFace::load(const std::string& path, FaceOptions options) {
    const FaceKey key{path, options.face_index, options.scale, options.scale_min_size,
                      options.scale_max_size};
    auto& reg = registry();
    if (auto it = reg.find(key); it != reg.end()) return it->second;

    FT_Face ft = nullptr;
    // A failed load releases what it opened and adds nothing to the registry, so a later call with
    // the same path tries the file again.
    if (FT_New_Face(freetype(), path.c_str(), options.face_index, &ft) != 0) return nullptr;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) {
        FT_Done_Face(ft);
        return nullptr;
    }
    hb_face_t* hb_face = hb_face_create(blob, static_cast<unsigned>(options.face_index));
    // HarfBuzz counts references: the face keeps the blob and the font keeps the face. Dropping
    // the local references here leaves m_hb_font as the one handle the destructor has to release.
    hb_blob_destroy(blob);
    hb_font_t* hb = hb_font_create(hb_face);
    hb_face_destroy(hb_face);

    std::shared_ptr<FontFace> face(new FontFace());
    face->m_id = g_next_face_id++;
    face->m_path = path;
    face->m_family = ft->family_name ? ft->family_name : "";
    face->m_options = options;
    face->m_ft_face = ft;
    face->m_hb_font = hb;
    face->m_upem = static_cast<int>(hb_face_get_upem(hb_font_get_face(hb)));
    // With the scale equal to the em size, extents and shaped positions come back in font units,
    // which is what units_to_px expects.
    hb_font_set_scale(hb, face->m_upem, face->m_upem);
    hb_font_extents_t ext{};
    hb_font_get_h_extents(hb, &ext);
    face->m_ascent = static_cast<float>(ext.ascender);
    face->m_descent = static_cast<float>(-ext.descender);
    // Fonts without usable extents get values that add up to one em, for example 880 and 120 at
    // 1000 units per em.
    if (face->m_ascent <= 0.0f) face->m_ascent = face->m_upem * 0.88f;
    if (face->m_descent <= 0.0f) face->m_descent = face->m_upem * 0.12f;
    face->m_color = FT_HAS_COLOR(ft);
    face->m_scalable = FT_IS_SCALABLE(ft);
    reg.emplace(key, face);
    return face;
}

FontFace::~FontFace() {
    if (m_hb_font) hb_font_destroy(m_hb_font);
    if (m_ft_face) FT_Done_Face(m_ft_face);
}

std::uint32_t FontFace::glyph_for(char32_t cp) const {
    hb_codepoint_t g = 0;
    if (!hb_font_get_nominal_glyph(m_hb_font, cp, &g)) return 0;
    return g;
}

float FontFace::units_to_px(float size) const {
    float s = size / static_cast<float>(m_upem);
    // Both ends of the range count. At size 16 with 1000 units per em and scale 1.25, the factor
    // is 0.016 * 1.25 = 0.02.
    if (size >= m_options.scale_min_size && size <= m_options.scale_max_size) s *= m_options.scale;
    return s;
}

// Const, yet it changes the size and glyph slot of the shared FT_Face. The face's own scale is not
// applied here, so pixel_size must already contain it. Every failure returns empty pixels.
GlyphBitmap FontFace::rasterize(std::uint32_t glyph, float pixel_size, float embolden) const {
    GlyphBitmap out;
    if (pixel_size <= 0.0f) return out;
    FT_Face ft = m_ft_face;
    float strike_scale = 1.0f;
    if (m_scalable) {
        // At 72 dpi a point is a pixel, and sizes are in 1/64 units: 12.5 becomes 800.
        FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(pixel_size * 64.0f)), 72, 72);
    } else {
        if (ft->num_fixed_sizes <= 0) return out;
        // The smallest strike at least as large as asked for, else the largest.
        int best = 0;
        for (int i = 0; i < ft->num_fixed_sizes; ++i) {
            const float ppem = ft->available_sizes[i].y_ppem / 64.0f;
            const float best_ppem = ft->available_sizes[best].y_ppem / 64.0f;
            if ((ppem >= pixel_size && (best_ppem < pixel_size || ppem < best_ppem)) ||
                (best_ppem < pixel_size && ppem > best_ppem))
                best = i;
        }
        FT_Select_Size(ft, best);
        // With strikes of 20, 40 and 80, a request for 32 picks 40 and shrinks it by 32 / 40 =
        // 0.8.
        strike_scale = pixel_size / (ft->available_sizes[best].y_ppem / 64.0f);
    }
    // Hinting would snap shapes to the pixel grid, while the advances come from unhinted font
    // units.
    FT_Int32 flags = FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT;
    if (m_color) flags |= FT_LOAD_COLOR;
    if (FT_Load_Glyph(ft, glyph, flags) != 0) return out;
    FT_GlyphSlot slot = ft->glyph;
    // Must happen before rendering, since the bitmap is made from the widened outline. Bitmap
    // strikes ignore embolden.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && embolden > 0.0f)
        FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(embolden * 64.0f));
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return out;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0) return out;
    RgbaPixels px(static_cast<int>(bm.width), static_cast<int>(bm.rows));
    const bool bgra = bm.pixel_mode == FT_PIXEL_MODE_BGRA;
    for (unsigned y = 0; y < bm.rows; ++y) {
        const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        std::uint8_t* dst = px.row(static_cast<int>(y));
        for (unsigned x = 0; x < bm.width; ++x, dst += 4) {
            if (bgra) {
                dst[0] = src[x * 4 + 2];
                dst[1] = src[x * 4 + 1];
                dst[2] = src[x * 4 + 0];
                dst[3] = src[x * 4 + 3];
            } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                // One bit per pixel, highest bit first: x = 10 reads byte 1, shifted right by 5.
                const bool on = (src[x >> 3] >> (7 - (x & 7))) & 1;
                dst[0] = dst[1] = dst[2] = 255;
                dst[3] = on ? 255 : 0;
            } else {
                dst[0] = dst[1] = dst[2] = 255;
                dst[3] = src[x];
            }
        }
    }
    // FreeType measures bitmap_top upwards from the baseline; the sign flips because y grows
    // downwards here.
    Vec2 bearing(static_cast<float>(slot->bitmap_left), -static_cast<float>(slot->bitmap_top));
    if (strike_scale != 1.0f) {
        const int w = std::max(1, static_cast<int>(std::lround(px.width * strike_scale)));
        const int h = std::max(1, static_cast<int>(std::lround(px.height * strike_scale)));
        // Averaging comes before unpremultiply, so transparent pixels do not tint the edges of
        // colour glyphs.
        px = resample_premultiplied(px, w, h);
        bearing = bearing * strike_scale;
    }
    if (bgra) unpremultiply(px);
    out.pixels = std::move(px);
    out.bearing = bearing;
    // Set from the bitmap itself, as a colour face can also yield plain coverage glyphs.
    out.color = bgra;
    return out;
}

}  // namespace vaq::engine
