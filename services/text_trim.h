#pragma once
#include <string>
#include <string_view>

namespace vaq::services {

// Removes white space and control characters (code points up to U+0020) at both ends.
inline std::string trim_edges(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace vaq::services
