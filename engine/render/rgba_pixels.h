#pragma once
// A block of 8-bit RGBA pixels, straight (not premultiplied) alpha, rows top to bottom.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/types.h"

namespace vaq::engine {

struct RgbaPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> data;  // width * height * 4 bytes

    RgbaPixels() = default;
    RgbaPixels(int w, int h, Color fill = Color::transparent());
    // A copy of w x h pixels of straight RGBA at data (rows of w * 4 bytes).
    RgbaPixels(int w, int h, const std::uint8_t* rgba);

    bool empty() const { return width <= 0 || height <= 0; }
    Color pixel(int x, int y) const;
    void set_pixel(int x, int y, Color c);
    const std::uint8_t* row(int y) const { return data.data() + static_cast<std::size_t>(y) * width * 4; }
    std::uint8_t* row(int y) { return data.data() + static_cast<std::size_t>(y) * width * 4; }

    // Writes a PNG file; returns an error text, empty on success.
    std::string save_png(const std::string& path) const;
};

}  // namespace vaq::engine
