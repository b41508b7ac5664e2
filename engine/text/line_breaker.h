#pragma once
// UAX #14 line-break opportunities (libunibreak). Word joiners (U+2060) and no-break spaces
// forbid a break beside them, as the standard says.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vaq::engine {

enum class BreakAfter : std::uint8_t { Must, Allow, No };

// One entry per byte of utf8: whether a line may end after the character that ends at that byte
// (bytes inside a character are No).
std::vector<BreakAfter> line_breaks(std::string_view utf8, const std::string& language = "zh");

// The text cut into the pieces between allowed breaks, for tests and debugging.
std::vector<std::string> break_pieces(std::string_view utf8, const std::string& language = "zh");

}  // namespace vaq::engine
