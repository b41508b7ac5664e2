/*
 * Writes an interpretation from built-in phrases, without a network or any state kept between
 * calls. LocalWriter::interpret derives a Variation from the request and a Theme from the
 * question, then hands them to the helpers that compose each field. The wording follows from the
 * request alone, so repeating a call gives the same record. Cards missing from the deck or from
 * the spread lead to general phrases, not to a failure.
 */
#include "server/tarot/local_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "model/text.h"
#include "server/tarot/tarot_deck.h"
#include "server/tarot/writer_phrases.h"

namespace vaq::server::tarot {
namespace {

// The same reading always picks the same wording; another question or card picks afresh.
class Variation {
public:
    // Card order counts as well as content. foil and position_name are left out, so changing them
    // does not alter which phrases are picked.
    explicit Variation(const InterpretRequest& request)
    {
        mix(request.question);
        for (const SpreadCard& card : request.spread) {
            mix(std::to_string(card.position));
            mix(card.tarot_name);
            mix(card.reversed ? "r" : "u");
            mix(card.card_name);
        }
    }

    // Mixes the seed with a slot number, so each place in the text makes its own choice from the
    // one seed. The result lies in 0 to choices - 1, and choices must not be zero. The steps are
    // those of the SplitMix64 generator; changing a constant would reword existing readings.
    std::size_t pick(std::uint64_t slot, std::size_t choices) const
    {
        std::uint64_t z = seed_ + (slot + 1) * 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::size_t>((z ^ (z >> 31)) % choices);
    }

private:
    void mix(std::string_view text)
    {
        // An FNV-1a hash over the bytes. Reading them as unsigned char matters: a signed char
        // would extend its sign into the upper bits for Chinese text, and the seed would depend on
        // the platform.
        for (unsigned char c : text) seed_ = (seed_ ^ c) * 0x100000001B3ull;
        seed_ = (seed_ ^ 0xFF) * 0x100000001B3ull;  // keeps "ab"+"c" apart from "a"+"bc"
    }

    std::uint64_t seed_ = 0xCBF29CE484222325ull;
};

// Returns the first match or null. The pointer refers into request.spread and is valid only as
// long as that is unchanged.
const SpreadCard* at_position(const InterpretRequest& request, int position)
{
    const auto it = std::find_if(request.spread.begin(), request.spread.end(),
                                 [&](const SpreadCard& card) { return card.position == position; });
    return it == request.spread.end() ? nullptr : &*it;
}

std::string position_name(const SpreadCard& card)
{
    if (!card.position_name.empty()) return card.position_name;
    // The range test guards the array index: position 1 reads element 0 and position 6 element 5,
    // while 0 or 7 gets the general wording.
    if (card.position >= 1 && card.position <= 6) return std::string(POSITIONS[card.position - 1]);
    return "这个位置";
}

// An upright card yields only its meaning, while a reversed one starts with "逆位的" and the card's
// name, so the deck's reversed phrases must read on from there.
std::string card_meaning(const SpreadCard& card)
{
    const TarotCard* known = find_tarot_card(card.tarot_name);
    if (!card.reversed) return std::string(known ? known->upright : UNKNOWN_CARD_UPRIGHT);
    return "逆位的" + card.tarot_name + std::string(known ? known->reversed : UNKNOWN_CARD_REVERSED);
}

std::string card_text(const SpreadCard& card, const Theme& theme, const Variation& variation)
{
    std::string text = card.foil ? "镭射的" : "";
    text += "「" + card.card_name + "」落在「" + position_name(card) + "」，对应的塔罗牌是" + card.tarot_name;
    text += card.reversed ? "。" : "，正位。";
    text += card_meaning(card);
    const TarotCard* known = find_tarot_card(card.tarot_name);
    // A card the deck does not know takes its tone from its orientation alone.
    const Tone tone = known ? (card.reversed ? known->reversed_tone : known->upright_tone)
                            : (card.reversed ? Tone::blocked : Tone::bright);
    // Positions 1 to 6 use slots 11 to 16, clear of slot 1 in title and slot 2 in closing, so
    // these choices do not move together.
    text += lens(card.position, tone, variation.pick(10 + static_cast<std::uint64_t>(card.position), 2));
    // Position 5 is the advice position, so the theme's advice is added to that card alone.
    if (card.position == 5) text += theme.advice;
    return text;
}

std::string title(const InterpretRequest& request, const Variation& variation)
{
    const SpreadCard* first = at_position(request, 1);
    const SpreadCard* present = at_position(request, 2);
    const SpreadCard* help = at_position(request, 4);
    const SpreadCard* advice = at_position(request, 5);
    const SpreadCard* last = at_position(request, 6);
    // The pattern is picked before its cards are looked up. If one is absent, the general title is
    // used and no other pattern is tried.
    switch (variation.pick(1, 3)) {
    case 0:
        if (first && last) return "从" + first->tarot_name + "走向" + last->tarot_name;
        break;
    case 1:
        if (advice) return advice->tarot_name + "给你的提醒";
        break;
    default:
        if (present && help) return present->tarot_name + "之下，" + help->tarot_name + "相伴";
        break;
    }
    return "今日解读";
}

std::string count_word(int n)
{
    static constexpr std::array<std::string_view, 7> WORDS = {"零", "一", "两", "三", "四", "五", "六"};
    // Larger or negative numbers are written in digits, which also keeps the index inside WORDS.
    return n >= 0 && n < 7 ? std::string(WORDS[n]) : std::to_string(n);
}

// Lets opening avoid a doubled stop: a question ending in "？" gets no "。" after its closing quote.
// ends_with compares whole byte sequences, so the multi-byte marks match correctly.
bool ends_a_sentence(const std::string& text)
{
    for (std::string_view mark : {"？", "！", "。", "…", "?", "!", "."}) {
        if (text.ends_with(mark)) return true;
    }
    return false;
}

std::string opening(const InterpretRequest& request, const Theme& theme)
{
    const std::string question = model::text::trim(request.question);
    // A blank question gets the fixed sentence alone; the theme's opening is added only when there
    // is a question.
    std::string text = question.empty() ? std::string(NO_QUESTION)
                                        : "你留下的问题是：「" + question + "」" + (ends_a_sentence(question) ? "" : "。") +
                                              std::string(theme.opening);
    int reversed = 0;
    int major = 0;
    for (const SpreadCard& card : request.spread) {
        reversed += card.reversed ? 1 : 0;
        const TarotCard* known = find_tarot_card(card.tarot_name);
        major += known && known->major ? 1 : 0;
    }
    const int cards = static_cast<int>(request.spread.size());
    // The branches depend on their order. With six cards, none reversed takes the first, 1 or 2
    // the second, 3 or 4 the third (4 * 3 <= 6 * 2), and 5 or 6 the last.
    if (reversed == 0) text += "这" + count_word(cards) + "张牌全部正位，整体的能量是顺的，你要做的多半是顺着它走。";
    else if (reversed <= 2) text += "其中" + count_word(reversed) + "张逆位，大方向是通的，只有一两处需要你多留意。";
    else if (reversed * 3 <= cards * 2)
        text += "正逆交错，像一段有起有伏的路：顺的地方可以借力，卡住的地方值得停下来看看。";
    else text += "逆位的牌占了多数，说明有些能量正在回流、打结——这不是坏兆头，而是提醒你先整理，再出发。";
    // One or two major cards add no sentence. Cards unknown to the deck are not counted as major.
    if (major >= 3) text += "牌阵里有" + count_word(major) + "张大阿尔卡那，这件事在你心里的分量不轻。";
    else if (major == 0 && cards > 0) text += "这些都是小阿尔卡那，答案多半藏在日常的细节里。";
    return text;
}

std::string closing(const InterpretRequest& request, const Theme& theme, const Variation& variation)
{
    const SpreadCard* past = at_position(request, 1);
    const SpreadCard* obstacle = at_position(request, 3);
    const SpreadCard* help = at_position(request, 4);
    const SpreadCard* outcome = at_position(request, 6);
    std::string text;
    // Both patterns name all four cards, so if one is missing the text starts directly with the
    // theme's closing.
    if (past && obstacle && help && outcome) {
        if (variation.pick(2, 2) == 0) {
            text = "从「过去」的" + past->tarot_name + "到「可能的走向」的" + outcome->tarot_name +
                   "，这六张牌连成一条还在延伸的路。" + help->tarot_name + "是你可以倚靠的力量，" +
                   obstacle->tarot_name + "是需要你慢慢解开的结。";
        } else {
            text = "回头看，" + past->tarot_name + "交代了来路；往前看，" + outcome->tarot_name + "指出了一种可能。中间，" +
                   obstacle->tarot_name + "提醒你留意卡住的地方，" + help->tarot_name + "告诉你可以向哪里借力。";
        }
    }
    text += theme.closing;
    text += "牌不替你做决定，它只是帮你把心里的东西摆到桌面上。";
    return text;
}

std::string small_step(const InterpretRequest& request)
{
    const SpreadCard* advice = at_position(request, 5);
    // Without a card at position 5, the first card of the spread supplies the step; an empty
    // spread leaves the pointer null.
    if (!advice && !request.spread.empty()) advice = &request.spread.front();
    const TarotCard* known = advice ? find_tarot_card(advice->tarot_name) : nullptr;
    // The deck's phrases get their full stop here, whereas the fallback text is used as it stands.
    return known ? std::string(known->small_step) + "。" : std::string(UNKNOWN_SMALL_STEP);
}

}  // namespace

// Ignores the stop token, since nothing here waits. The result is always a success and does not
// pass through check_record, so the keys below have to match the record's shape by themselves.
InterpretOutcome LocalWriter::interpret(const InterpretRequest& request, std::stop_token) const
{
    const Variation variation(request);
    const Theme& theme = theme_of(request.question);
    Json cards = Json::array();
    for (const SpreadCard& card : request.spread)
        cards.push_back(Json{{"position", card.position}, {"text", card_text(card, theme, variation)}});
    return InterpretOutcome::success(Json{{"title", title(request, variation)},
                                          {"opening", opening(request, theme)},
                                          {"cards", std::move(cards)},
                                          {"closing", closing(request, theme, variation)},
                                          {"small_step", small_step(request)}});
}

}  // namespace vaq::server::tarot
