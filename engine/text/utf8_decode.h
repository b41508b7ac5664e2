#pragma once
// Decoding UTF-8 for shaping; malformed bytes decode as U+FFFD one byte at a time.

#include <cstddef>
#include <string_view>

namespace vaq::engine::text_detail {

// Decodes the character starting at s[i]; sets len to its byte length (at least 1).
inline char32_t decode_utf8(std::string_view s, std::size_t i, std::size_t& len) {
    const auto b = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto at = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    len = 1;
    if (b < 0x80) return b;
    if ((b & 0xE0) == 0xC0 && b >= 0xC2 && cont(1)) {
        len = 2;
        return (static_cast<char32_t>(b & 0x1F) << 6) | at(1);
    }
    if ((b & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        const char32_t cp = (static_cast<char32_t>(b & 0x0F) << 12) | (at(1) << 6) | at(2);
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
            len = 3;
            return cp;
        }
        return 0xFFFD;
    }
    if ((b & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        const char32_t cp = (static_cast<char32_t>(b & 0x07) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            len = 4;
            return cp;
        }
    }
    return 0xFFFD;
}

}  // namespace vaq::engine::text_detail
