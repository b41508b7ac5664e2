#pragma once
// Base64 in the standard alphabet (with padding) and the URL alphabet (padding optional).
#include <optional>
#include <string>
#include <string_view>

namespace vaq::engine {

enum class Base64Alphabet { standard, url };

class Base64 {
 public:
  static std::string encode(std::string_view bytes, Base64Alphabet alphabet = Base64Alphabet::standard,
                            bool pad = true);
  // Nothing on a character outside the alphabet or a length that cannot be Base64.
  static std::optional<std::string> decode(std::string_view text,
                                           Base64Alphabet alphabet = Base64Alphabet::standard);
};

}  // namespace vaq::engine
