#pragma once
#include <string_view>

namespace vaq::engine {

// True when text is well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
bool is_valid_utf8(std::string_view text);

}  // namespace vaq::engine
