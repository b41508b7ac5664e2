#pragma once
// PNG files for the generators: stb's encoder, whose output depends only on the pixels.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/art/canvas.h"

namespace vaq::content {

std::string encode_png(const Canvas& canvas);

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};
std::optional<Image> decode_png(const std::string& bytes);

}  // namespace vaq::content
