/*
 * Fills, copies, reads and writes blocks of byte pixels and saves them as PNG through SDL_image.
 * Float colours are rounded to bytes when stored, so a colour read back can differ slightly from
 * the one given. Single-pixel access outside the block is tolerated: reads give transparent and
 * writes do nothing.
 */
#include "engine/render/rgba_pixels.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace vaq::engine {

namespace {
std::uint8_t to_byte(float v) {
    // Clamped first, so values outside 0 to 1 cannot wrap in the byte cast; 0.5 becomes
    // lround(127.5) = 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

RgbaPixels::RgbaPixels(int w, int h, Color fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    data.resize(static_cast<std::size_t>(width) * height * 4);
    const std::uint8_t px[4] = {to_byte(fill.r), to_byte(fill.g), to_byte(fill.b), to_byte(fill.a)};
    for (std::size_t i = 0; i < data.size(); i += 4) std::copy(px, px + 4, data.begin() + i);
}

RgbaPixels::RgbaPixels(int w, int h, const std::uint8_t* rgba) : width(std::max(w, 0)), height(std::max(h, 0)) {
    const std::size_t n = static_cast<std::size_t>(width) * height * 4;
    if (rgba) data.assign(rgba, rgba + n);
    else data.resize(n);
}

Color RgbaPixels::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::transparent();
    const std::uint8_t* p = row(y) + x * 4;
    return Color::rgba8(p[0], p[1], p[2], p[3]);
}

void RgbaPixels::set_pixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = row(y) + x * 4;
    p[0] = to_byte(c.r);
    p[1] = to_byte(c.g);
    p[2] = to_byte(c.b);
    p[3] = to_byte(c.a);
}

std::string RgbaPixels::save_png(const std::string& path) const {
    if (empty()) return "no pixels to save";
    // The surface borrows data instead of copying it, so the vector must stay unchanged until
    // SDL_FreeSurface, which leaves the pixels alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(data.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return SDL_GetError();
    const int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) return std::string("cannot write ") + path + ": " + IMG_GetError();
    return {};
}

}  // namespace vaq::engine
