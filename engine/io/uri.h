#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vaq::engine {

class Uri {
 public:
  // Percent-encodes every byte except the unreserved A-Z a-z 0-9 - _ . ~ (RFC 3986).
  static std::string encode(std::string_view text);
  // Reverses encode; "+" stays "+". Nothing on a malformed escape.
  static std::optional<std::string> decode(std::string_view text);
};

}  // namespace vaq::engine
