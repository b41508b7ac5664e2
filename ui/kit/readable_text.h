#pragma once
// Typesetting of Chinese interface text for line breaking: foil suffixes go, numbers stand apart
// from Han characters, a number is glued to its unit and closing punctuation to the word before
// it (with U+2060 word joiners and no-break spaces), so a line never breaks inside "10 张" or
// before a "。". Also closes card descriptions with a full stop and styles paragraph labels.
#include <string>
#include <string_view>

namespace vaq::engine {
class Label;
}

namespace vaq::ui::readable_text {

inline constexpr std::string_view WORD_JOINER = "\u2060";
inline constexpr std::string_view NO_BREAK_SPACE = "\u00a0";

std::string format(std::string_view text);
std::string card_description(std::string_view text);
// Formats the label's text and gives it the paragraph style (zh_CN, smart wrap, stretched
// across its container, line spacing 8).
void paragraph(vaq::engine::Label& label);

}  // namespace vaq::ui::readable_text
