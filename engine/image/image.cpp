/*
 * Stores pixels row by row as four bytes each, ignoring writes outside the image and reading
 * transparent black there.
 */
#include "engine/image/image.h"

namespace vaq::engine {

// Negative sizes become 0, giving an empty image.
Image::Image(int width, int height, Rgba fill)
    : m_width(width > 0 ? width : 0), m_height(height > 0 ? height : 0),
      m_pixels(static_cast<std::size_t>(m_width) * m_height * 4) {
  for (std::size_t i = 0; i < m_pixels.size(); i += 4) {
    m_pixels[i] = fill.r;
    m_pixels[i + 1] = fill.g;
    m_pixels[i + 2] = fill.b;
    m_pixels[i + 3] = fill.a;
  }
}

Rgba Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
  // At width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92; widening y first avoids int
  // overflow.
  const auto* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::set_pixel(int x, int y, Rgba value) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  auto* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4];
  p[0] = value.r;
  p[1] = value.g;
  p[2] = value.b;
  p[3] = value.a;
}

}  // namespace vaq::engine
