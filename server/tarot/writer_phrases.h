#pragma once
// The local writer's wording beside the deck: what each position makes of a card, and the
// threads a question's subject adds to the reading.
#include <cstddef>
#include <string_view>

#include "server/tarot/tarot_deck.h"

namespace vaq::server::tarot {

struct Theme {
    std::string_view opening;  // follows the quoted question
    std::string_view advice;   // closes the text of the advice position
    std::string_view closing;
};

// The subject the question is about, by its words; a general one when none is recognised.
const Theme& theme_of(std::string_view question);

// What the position makes of a card of that tone; `variant` picks one of two wordings.
std::string_view lens(int position, Tone tone, std::size_t variant);

inline constexpr std::string_view NO_QUESTION = "你没有写下具体的问题，那就让这几张牌说说你的今天。";
inline constexpr std::string_view UNKNOWN_CARD_UPRIGHT = "它带着自己的光亮，提醒你留意眼前正在发生的变化。";
inline constexpr std::string_view UNKNOWN_CARD_REVERSED = "像一扇半掩的门：有些能量还没有流动起来。";
inline constexpr std::string_view UNKNOWN_SMALL_STEP = "把这个问题写在纸上，再写下一件今天就能做的小事。";

}  // namespace vaq::server::tarot
