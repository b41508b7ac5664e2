/*
 * Checks the writer that composes readings locally, without a server. The tests change a copy of
 * the sample reading, have it written and search the resulting texts. Many expected phrases are
 * taken from the deck and the phrase tables themselves, so rewording an entry there does not break
 * them, while leaving it out or putting it in the wrong place does. `check_record` serves as the
 * judge of whether a record is complete.
 */
#include "server/tarot/local_writer.h"

#include <gtest/gtest.h>

#include <set>

#include "model/text.h"
#include "server/tarot/tarot_deck.h"
#include "server/tarot/tests/spread_fixture.h"
#include "server/tarot/writer_phrases.h"

namespace vaq::server::tarot {
namespace {

using testing::reading;
using testing::six_cards;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Makes a new writer for each call, so no state can carry over from one reading to the next.
Json written(const InterpretRequest& request)
{
    const InterpretOutcome outcome = LocalWriter().interpret(request);
    EXPECT_TRUE(outcome.ok());
    return outcome.interpretation;
}

// Follows each card of the spread into its text: its name and position, its orientation, its foil
// and the meaning the deck gives it.
TEST(TarotLocalWriter, WritesACompleteRecordThatReadsEachCardInItsPosition)
{
    const InterpretRequest request = reading();
    const Json record = written(request);
    // The record is what a provider must hand back: the check leaves it as it is.
    const RecordCheck check = check_record(record, request.spread);
    ASSERT_TRUE(check.record) << check.problem;
    EXPECT_EQ(*check.record, record);

    EXPECT_TRUE(contains(record["opening"], "「最近要不要换一份工作？」")) << record["opening"];
    for (std::size_t i = 0; i < request.spread.size(); ++i) {
        const SpreadCard& card = request.spread[i];
        const std::string text = record["cards"][i]["text"];
        EXPECT_EQ(record["cards"][i]["position"], card.position);
        EXPECT_TRUE(contains(text, "「" + card.card_name + "」落在「" + card.position_name + "」")) << text;
        // The two orientations are worded in a different order: the reversed mark stands before
        // the tarot name, the upright mark after it.
        EXPECT_TRUE(contains(text, card.reversed ? "逆位的" + card.tarot_name : card.tarot_name + "，正位")) << text;
        // Compares two booleans, so the foil wording must appear for a foil card and be absent for
        // the others.
        EXPECT_EQ(contains(text, "镭射的「"), card.foil) << text;
        const TarotCard* known = find_tarot_card(card.tarot_name);
        // Stops here for a name the deck lacks, because the next line reads through the pointer.
        ASSERT_TRUE(known);
        EXPECT_TRUE(contains(text, std::string(card.reversed ? known->reversed : known->upright))) << text;
    }
    // The small step comes from the card in the advice position.
    EXPECT_EQ(record["small_step"], std::string(find_tarot_card("节制")->small_step) + "。");
}

TEST(TarotLocalWriter, TheSameReadingGetsTheSameTextAndAnotherReadingItsOwn)
{
    // Two separate writers must agree, so the choice of phrases has to follow from the request and
    // not from chance.
    EXPECT_EQ(written(reading()), written(reading()));
    const Json first = written(reading());
    InterpretRequest turned = reading();
    // Relies on the sample's first card being upright; otherwise this would change nothing and the
    // comparison below would fail.
    turned.spread[0].reversed = true;
    EXPECT_NE(written(turned)["cards"][0], first["cards"][0]);
    EXPECT_NE(written(reading("考研能上岸吗？"))["opening"], first["opening"]);
}

// The expected openings are written out here, so the table fixes which subject a question falls
// under. The advice is looked up through `theme_of` instead and only has to appear in the right
// card.
TEST(TarotLocalWriter, TheQuestionsSubjectColoursTheOpeningAndTheAdvice)
{
    const struct {
        const char* question;
        const char* opening;
    } cases[] = {
        {"最近要不要换一份工作？", "工作与方向"},
        {"下个月的考研复习来得及吗", "学习与考验"},
        {"我该不该向他表白", "心意与关系"},
        {"这笔理财该不该继续", "钱与安全感"},
        {"和父母的关系怎么缓和", "家的分量"},
        {"和室友闹别扭了怎么办", "身边人"},
        {"最近总是失眠", "身体与状态"},
        {"今天会顺利吗", "留给自己"},
    };
    for (const auto& c : cases) {
        const Json record = written(reading(c.question));
        EXPECT_TRUE(contains(record["opening"], c.opening)) << c.question << " → " << record["opening"];
        // Index 4 is position 5, the card whose text carries the subject's advice.
        EXPECT_TRUE(contains(record["cards"][4]["text"], std::string(theme_of(c.question).advice))) << c.question;
    }
    // An empty question has an opening of its own instead of a quoted blank.
    EXPECT_TRUE(contains(written(reading(""))["opening"], std::string(NO_QUESTION)));
}

// First checks the form of the deck's phrases, which the writer fits into its own sentences, then
// writes readings with every card in both orientations.
TEST(TarotLocalWriter, EveryCardOfTheDeckReadsInEveryPositionAndOrientation)
{
    const auto deck = tarot_deck();
    ASSERT_EQ(deck.size(), 78u);
    std::set<std::string_view> names;
    int major = 0;
    for (const TarotCard& card : deck) {
        names.insert(card.name);
        major += card.major ? 1 : 0;
        EXPECT_TRUE(model::text::starts_with(card.upright, "它")) << card.name;
        // The writer already puts this word before the card's name, so a phrase starting with it
        // would say it twice.
        EXPECT_FALSE(model::text::starts_with(card.reversed, "逆位")) << card.name;
        EXPECT_FALSE(card.small_step.ends_with("。")) << card.name;
        // The added 1 is the full stop that the writer appends, so a step may have 39 characters
        // itself. This is also why it must not end in one.
        EXPECT_LE(model::text::length(card.small_step) + 1, 40u) << card.name;
    }
    EXPECT_EQ(names.size(), 78u);
    EXPECT_EQ(major, 22);

    // The starts run from 0 to 72, which makes 13 groups of six, each written once upright and
    // once reversed. Since 78 divides by 6, the modulo below does not wrap; it would only matter
    // for a deck of another size.
    for (std::size_t start = 0; start < deck.size(); start += 6) {
        for (bool reversed : {false, true}) {
            InterpretRequest request = reading();
            for (std::size_t i = 0; i < 6; ++i) {
                request.spread[i].tarot_name = std::string(deck[(start + i) % deck.size()].name);
                request.spread[i].reversed = reversed;
            }
            const Json record = written(request);
            const RecordCheck check = check_record(record, request.spread);
            EXPECT_TRUE(check.record) << deck[start].name << ": " << check.problem;
            EXPECT_LE(model::text::length(record["title"].get<std::string>()), 16u) << record["title"];
        }
    }
}

// Checks for what must be absent: a phrase of the wrong tone. The right phrase is not asserted, so
// the tables stay free to change.
TEST(TarotLocalWriter, AHardCardIsNotReadAsAGentleOneNorAnEasingReversalAsABlockedOne)
{
    // 宝剑三 weighs upright and eases reversed; 太阳 brightens upright and is blocked reversed.
    const struct {
        const char* tarot;
        bool reversed;
        Tone wrong;
    } cases[] = {
        {"宝剑三", false, Tone::bright}, {"宝剑三", true, Tone::blocked},
        {"太阳", false, Tone::hard},     {"太阳", true, Tone::relief},
    };
    for (const auto& c : cases) {
        InterpretRequest request = reading();
        // All six places get the same card and orientation, so one record shows that card's tone
        // in every position.
        for (SpreadCard& card : request.spread) {
            card.tarot_name = c.tarot;
            card.reversed = c.reversed;
        }
        const Json record = written(request);
        for (int position = 1; position <= 6; ++position) {
            const std::string text = record["cards"][position - 1]["text"];
            // The writer may use either variant of a phrase, so both have to be missing.
            for (std::size_t variant : {0u, 1u})
                EXPECT_FALSE(contains(text, std::string(lens(position, c.wrong, variant)))) << text;
        }
    }
}

// Three oddities share one request: a card the deck does not know, an empty position name and five
// cards instead of six. The unknown card gets a general phrase for its orientation, and position 4
// falls back to its usual name.
TEST(TarotLocalWriter, AnUnknownCardOrAnOddSpreadStillGetsAReading)
{
    InterpretRequest request = reading();
    request.spread[2].tarot_name = "无名之牌";
    request.spread[3].position_name.clear();
    request.spread.pop_back();
    const Json record = written(request);
    // The record is measured against the spread passed in, so five cards are complete here, while
    // five for a spread of six are refused in the provider's test.
    EXPECT_TRUE(check_record(record, request.spread).record);
    EXPECT_TRUE(contains(record["cards"][2]["text"], "逆位的无名之牌" + std::string(UNKNOWN_CARD_REVERSED)));
    EXPECT_TRUE(contains(record["cards"][3]["text"], "落在「助力」"));
    // With no cards at all the writer still succeeds and returns an empty card list.
    EXPECT_TRUE(written(InterpretRequest{"问题", {}})["cards"].empty());
}

}  // namespace
}  // namespace vaq::server::tarot
