#pragma once
// Pixel operations on plain pictures.
#include "engine/image/image.h"

namespace vaq::engine {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class ImageOps {
 public:
  // The part of the picture inside rect, clipped to the picture (empty when nothing overlaps).
  static Image crop(const Image& source, PixelRect rect);
  // Lanczos-3 resampling (a = 3), filtering premultiplied colours so transparent pixels do not
  // darken their neighbours. Sizes below 1 give an empty picture.
  static Image resize_lanczos3(const Image& source, int width, int height);
  // The picture laid over an opaque background: every pixel becomes opaque.
  static Image composite_over(const Image& source, Rgba background = {255, 255, 255, 255});
};

}  // namespace vaq::engine
