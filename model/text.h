#pragma once
// Unicode helpers for names: lengths count characters, not bytes.

#include <string>
#include <string_view>
#include <vector>

namespace vaq::model::text {

// Code points of UTF-8 text; a malformed byte counts as one character of its own.
std::vector<char32_t> decode(std::string_view utf8);
std::string encode(const std::vector<char32_t>& code_points, std::size_t begin, std::size_t end);
std::size_t length(std::string_view utf8);
// The Unicode White_Space characters (ASCII blanks, NBSP, the U+2000 spaces, U+3000 ...).
bool is_white_space(char32_t c);
std::string trim(std::string_view utf8);
bool starts_with(std::string_view text, std::string_view prefix);

}  // namespace vaq::model::text
