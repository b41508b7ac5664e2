/*
 * Draws a named motif on its own transparent square and scales finished pictures into a rectangle
 * of another canvas. The two functions meet only in the Canvas type: what motif_picture returns
 * can go to blit_fit as the source. Neither keeps state between calls.
 */
#include "content/art/compose.h"

#include <cmath>

namespace vaq::content {

namespace {

// The pen's origin sits at (280, 280), so motif coordinates reach about 280 units each way before
// they leave the square.
constexpr int MOTIF_SIZE = 560;

}  // namespace

Canvas motif_picture(const std::string& motif, const Colors& colors, std::uint64_t seed, float outline) {
  Canvas canvas(MOTIF_SIZE, MOTIF_SIZE, {0, 0, 0, 0});
  Pen pen{canvas, colors.ink, colors.paper, colors.accent, colors.accent2, colors.light,
          MOTIF_SIZE / 2.0f, MOTIF_SIZE / 2.0f, outline, ArtRng(seed)};
  // A name that is not in the table raises no error: the caller gets a fully transparent canvas.
  // The random source is built anew from the seed, so earlier motifs do not influence this one.
  auto it = motifs().find(motif);
  if (it != motifs().end()) it->second(pen);
  return canvas;
}

void blit_fit(Canvas& dst, const Canvas& src, float x, float y, float w, float h) {
  // The smaller ratio wins so that both sides fit. A 560 square put into 300 x 200 gets scale
  // 0.357, is drawn 200 x 200 and starts 50 to the right of x.
  const float scale = std::min(w / src.width(), h / src.height());
  const float ox = x + (w - src.width() * scale) / 2, oy = y + (h - src.height() * scale) / 2;
  const int x0 = std::max(0, static_cast<int>(std::floor(ox)));
  const int y0 = std::max(0, static_cast<int>(std::floor(oy)));
  const int x1 = std::min(dst.width(), static_cast<int>(std::ceil(ox + src.width() * scale)));
  const int y1 = std::min(dst.height(), static_cast<int>(std::ceil(oy + src.height() * scale)));
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) {
      // The source footprint of this pixel, averaged with premultiplied alpha.
      const float sx0 = (px - ox) / scale, sx1 = (px + 1 - ox) / scale;
      const float sy0 = (py - oy) / scale, sy1 = (py + 1 - oy) / scale;
      // Any source pixel that the footprint touches counts in full, clamped to the source's edges.
      const int ix0 = std::max(0, static_cast<int>(std::floor(sx0))), ix1 = std::min(src.width(), static_cast<int>(std::ceil(sx1)));
      const int iy0 = std::max(0, static_cast<int>(std::floor(sy0))), iy1 = std::min(src.height(), static_cast<int>(std::ceil(sy1)));
      float r = 0, g = 0, b = 0, a = 0, n = 0;
      for (int sy = iy0; sy < iy1; ++sy) {
        for (int sx = ix0; sx < ix1; ++sx) {
          const Rgba c = src.at(sx, sy);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
          n += 1;
        }
      }
      // Skips empty footprints and fully transparent ones, both of which would divide by zero
      // below.
      if (n == 0 || a <= 0) continue;
      // Colour is divided by the alpha sum but alpha by the pixel count. One opaque red and one
      // clear pixel give pure red at alpha 0.5, without a dark fringe.
      dst.blend(px, py, {r / a, g / a, b / a, a / n}, 1.0f);
    }
  }
}

}  // namespace vaq::content
