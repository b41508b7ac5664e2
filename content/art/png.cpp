/*
 * Converts between a Canvas or Image and PNG bytes held in a std::string, with stb compiled
 * privately into this unit.
 */
#include "content/art/png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace vaq::content {

namespace {

// stb passes back the context pointer given to it, here the output string.
void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

std::string encode_png(const Canvas& canvas) {
  const std::vector<std::uint8_t> pixels = canvas.rgba8();
  std::string out;
  stbi_write_png_compression_level = 9;
  // The last argument is the row stride in bytes: four channels, no padding.
  stbi_write_png_to_func(append, &out, canvas.width(), canvas.height(), 4, pixels.data(), canvas.width() * 4);
  return out;
}

std::optional<Image> decode_png(const std::string& bytes) {
  int width = 0, height = 0, channels = 0;
  // The final 4 forces RGBA whatever the file holds, so the copy below can rely on four bytes per
  // pixel.
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (!data) return std::nullopt;
  Image image{width, height, std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(width) * height * 4)};
  stbi_image_free(data);
  return image;
}

}  // namespace vaq::content
