/*
 * Checks line breaking through break_pieces for whole strings and through line_breaks for single
 * bytes. Both run with the default language.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/line_breaker.h"

using namespace vaq::engine;

namespace {

const std::string WJ = "\u2060";
const std::string NBSP = "\u00A0";

// The pieces joined together must give back text, since break_pieces drops nothing, not even
// spaces or line feeds.
struct BreakCase {
    const char* name;
    std::string text;
    std::vector<std::string> pieces;
};

TEST(LineBreaks, FollowUax14WithJoinersAndNoBreakSpaces) {
    // In the glued cases a joiner stands on both sides of the no-break space and between the Han
    // characters, which could otherwise be separated. Spaces and line feeds close the piece before
    // them.
    const std::vector<BreakCase> cases = {
        {"han characters break between each other", "记忆碎片", {"记", "忆", "碎", "片"}},
        {"a word joiner glues both sides", "记" + WJ + "忆", {"记" + WJ + "忆"}},
        {"number and unit glued by WJ NBSP WJ", "消耗 2" + WJ + NBSP + WJ + "张",
         {"消", "耗 ", "2" + WJ + NBSP + WJ + "张"}},
        {"a glued unit word and its full stop move as one",
         "获得 20" + WJ + NBSP + WJ + "记" + WJ + "忆" + WJ + "碎" + WJ + "片" + WJ + "。",
         {"获", "得 ", "20" + WJ + NBSP + WJ + "记" + WJ + "忆" + WJ + "碎" + WJ + "片" + WJ + "。"}},
        {"digits next to han break without a space", "第3页", {"第", "3", "页"}},
        {"closing mark glued to the word before", "好" + WJ + "。」", {"好" + WJ + "。」"}},
        {"latin word inside han stays whole", "获得card奖励", {"获", "得", "card", "奖", "励"}},
        {"spaces stay at the end of the piece before", "a b", {"a ", "b"}},
        {"no-break space joins latin words", "a" + NBSP + "b", {"a" + NBSP + "b"}},
        {"no break before a closing full stop", "好。", {"好。"}},
        {"line feed is a mandatory break", "a\nb", {"a\n", "b"}},
    };
    for (const BreakCase& c : cases) EXPECT_EQ(break_pieces(c.text), c.pieces) << c.name;
}

// Each of the two characters takes three bytes, so the rules sit at 2 and 5. Entry 5 is Allow
// because line_breaks softens the library's mandatory break at the end of text without a line
// feed.
TEST(LineBreaks, MarksOnlyTheLastByteOfEachCharacter) {
    const std::vector<BreakAfter> b = line_breaks("记忆");
    ASSERT_EQ(b.size(), 6u);
    EXPECT_EQ(b[0], BreakAfter::No);
    EXPECT_EQ(b[1], BreakAfter::No);
    EXPECT_EQ(b[2], BreakAfter::Allow);
    EXPECT_EQ(b[5], BreakAfter::Allow);
    EXPECT_TRUE(line_breaks("").empty());
}

}  // namespace
