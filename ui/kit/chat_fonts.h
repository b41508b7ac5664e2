#pragma once
// The font for chat text: a packaged primary font and a fixed chain of packaged fallbacks, so
// emoji and scripts from all over the world show without system fonts. A font is composed from
// only the fallbacks a text needs (a chain of all of them is slow to lay out), and cached by that
// set.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/font.h"

namespace vaq::ui::chat_fonts {

inline constexpr const char* FOLDER = "res://assets/fonts/chat/";
inline constexpr const char* PRIMARY = "NotoSans-Regular.ttf";
inline constexpr std::size_t CACHE_LIMIT = 64;
// The fallbacks in the order they are tried; the first, colour emoji, is always in the chain.
const std::vector<std::string>& FALLBACKS();

// The font to draw text with.
vaq::engine::Font get_font(std::string_view text = {});
// The primary font alone (also the base of the unread badge's font); invalid when it is missing.
vaq::engine::Font primary_font();
// The fallback set (a bit per fallback, in list order) that a text needs.
std::uint32_t fallback_set(std::string_view text);
std::size_t cached_fonts();

}  // namespace vaq::ui::chat_fonts
