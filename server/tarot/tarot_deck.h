#pragma once
// The 78 cards of the tarot deck with what the local writer says of each.
#include <span>
#include <string_view>

namespace vaq::server::tarot {

// How a card bears on the question in one orientation: a gentle upright card brightens, a hard one
// (a loss, a fall, a fear) weighs; reversed, a gentle card's energy is blocked while a hard card's
// grip eases.
enum class Tone { bright, hard, blocked, relief };

struct TarotCard {
    std::string_view name;
    bool major = false;           // one of the 22 major arcana
    std::string_view upright;     // a sentence beginning with "它"
    std::string_view reversed;    // follows "逆位的" + the name
    std::string_view small_step;  // one small deed for today, without the full stop
    Tone upright_tone = Tone::bright;
    Tone reversed_tone = Tone::blocked;
};

// The major arcana in their order, then the four suits from the ace to the king.
std::span<const TarotCard> tarot_deck();
const TarotCard* find_tarot_card(std::string_view name);

}  // namespace vaq::server::tarot
