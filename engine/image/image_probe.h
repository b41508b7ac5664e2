#pragma once
// Reads a picture's format and dimensions from its header without decoding it, so an image bomb
// (a small file that claims huge dimensions) is refused before anything is allocated.
#include <cstdint>
#include <string_view>

namespace vaq::engine {

enum class ImageFormat { unknown, png, jpeg, webp, svg };

struct ImageHeader {
  ImageFormat format = ImageFormat::unknown;
  int width = 0;   // 0 when the header could not be read
  int height = 0;
};

class ImageProbe {
 public:
  // The format by content, never by file name.
  static ImageFormat sniff(std::string_view bytes);
  static ImageHeader read_header(std::string_view bytes);
};

}  // namespace vaq::engine
