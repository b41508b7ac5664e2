#pragma once
// Decoding (PNG, JPEG, WebP by content; SVG rendered at a size) and encoding (JPEG, PNG).
// Every limit is checked on the header before any pixel memory is allocated.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/image/image.h"
#include "engine/image/image_probe.h"
#include "engine/io/result.h"

namespace vaq::engine {

struct ImageLimits {
  std::int64_t max_bytes = 32LL * 1024 * 1024;
  int max_width = 8192;
  int max_height = 8192;
  std::int64_t max_pixels = 32'000'000;
};

class ImageCodec {
 public:
  // Decodes any of PNG, JPEG and WebP, whatever the file's name says.
  static IoResult<Image> decode(std::string_view bytes, const ImageLimits& limits = {});
  // Reads and decodes a file; a file longer than limits.max_bytes is refused before it is read.
  static IoResult<Image> decode_file(const std::string& path, const ImageLimits& limits = {});
  // Decodes only when the content is of that format (e.g. "the body decodes as a JPEG picture").
  static IoResult<Image> decode_as(std::string_view bytes, ImageFormat format, const ImageLimits& limits = {});
  // Renders an SVG document scaled to fit inside width × height pixels, its aspect kept (one side
  // may come out shorter; callers centre it).
  static IoResult<Image> render_svg(std::string_view svg, int width, int height);
  // quality from 0 to 1 (0.88 is a good photo quality); the alpha channel is dropped.
  static IoResult<std::string> encode_jpeg(const Image& image, double quality);
  static IoResult<std::string> encode_png(const Image& image);
};

}  // namespace vaq::engine
