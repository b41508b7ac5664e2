/*
 * Holds a picture as one contiguous byte buffer with its width and height, four bytes a pixel and
 * no padding between rows. Code that works on whole rows goes through data() and stride(), while
 * single pixels go through pixel() and set_pixel().
 */
#pragma once
// A plain picture in memory: 8-bit RGBA, straight (not premultiplied) alpha, rows top to bottom.
#include <cstdint>
#include <vector>

namespace vaq::engine {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgba fill = {0, 0, 0, 0});

  int width() const { return m_width; }
  int height() const { return m_height; }
  bool empty() const { return m_width <= 0 || m_height <= 0; }
  // Widened before multiplying, since 65536 × 65536 would overflow an int.
  std::int64_t pixel_count() const { return static_cast<std::int64_t>(m_width) * m_height; }

  Rgba pixel(int x, int y) const;
  void set_pixel(int x, int y, Rgba value);
  std::uint8_t* data() { return m_pixels.data(); }
  const std::uint8_t* data() const { return m_pixels.data(); }
  std::size_t byte_size() const { return m_pixels.size(); }
  int stride() const { return m_width * 4; }

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint8_t> m_pixels;
};

}  // namespace vaq::engine
