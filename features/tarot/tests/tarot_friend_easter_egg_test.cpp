/*
 * Checks a matcher that recognises a question asking whether a named friend will live past thirty,
 * the parser of its settings, and the settings packaged with the program. A question is first
 * reduced to a compact form, and tables of inputs pin that step, the age rule and the whole match
 * separately, so a failing row points at one stage. The matching rows use settings built in memory
 * and do not depend on the packaged file. Only the last test reads that file, and it checks counts
 * and shape as well as matching.
 */
#include "features/tarot/tarot_friend_easter_egg.h"

#include <gtest/gtest.h>

#include "engine/io/json.h"
#include "engine/io/paths.h"
#include "model/text.h"

namespace vaq::features::tarot_friend_easter_egg {
namespace {

// The nickname list is flat: the forms of both friends stand side by side, since a match needs any
// one form and not which friend it belongs to.
FriendSettings two_friends() {
  return FriendSettings{{"晓雨", "筱雨", "xiaoyu", "西西", "茜茜", "xixi"}, "放心。"};
}

// The text is a raw question in the matching test but an already compacted one in the age test,
// which calls the age rule directly.
struct TextCase {
  const char* text;
  bool expected;
};

// Needs a friend's form, an age milestone and a life, still-here or modal-with-reach wording
// together; most false rows leave out just one of them. Spacing, full-width digits and traditional
// characters vanish beforehand: "撐過 ３０歲？" is judged as "撑过30岁".
TEST(TarotFriendEasterEgg, MatchesOnlyAFriendAskedAboutLivingPastThirty) {
  const TextCase cases[] = {
      {"晓雨能活到30岁吗？", true},
      {"西西 会不会 撐過 ３０歲？", true},  // full-width digits and traditional characters
      {"Will xixi live past thirty?", true},
      {"XIXI WILL SURVIVE THIRTY", true},
      {"Xiǎoyǔ will survive thirty", true},  // tone marks dropped
      {"XiaoYu can reach her 30th birthday?", true},
      {"四十岁的时候，筱雨还在人世吗", true},       // a still-here phrase
      {"西西可以迎来三十而立吗", true},             // a modal and a reach word
      {"茜茜能活过三十吗", true},                   // the milestone is the live-to phrase itself
      {"晓雨能活到30吗", true},
      {"茜茜活得过卅吗", true},
      {"晓雨能长寿到一百岁吗", true},
      {"晓雨活到230岁", true},                      // 30 at the end of a longer number
      {"西西的diet能坚持到40岁吗", true},           // "die" inside a longer word
      {"xixi cannot reach 35 years", true},         // "can" inside cannot
      {"Will xixi live past 30?", false},           // 30 with no age word is no milestone
      {"晓雨能活到三十五吗", false},                // no unit numeral in the live-to phrase
      {"西西三十岁生日快乐", false},                // no life, still-here or modal and reach words
      {"西西能三十岁吗", false},                    // a modal word without a reach word
      {"晓雨能活到25岁吗", false},
      {"晓雨能活到二十岁吗", false},
      {"晓雨能活到几岁", false},
      {"西西三十歲還活著嗎", false},                // 著 is not one of the simplified characters
      {"我能活到30岁吗", false},                    // no friend named
      {"小雨能活到30岁吗", false},                  // not one of the forms
      {"", false},
  };
  const FriendSettings settings = two_friends();
  for (const auto& c : cases) EXPECT_EQ(matches(c.text, settings), c.expected) << c.text;
}

// Full-width digits are folded to ASCII while full-width letters are dropped, so "３０" survives and
// "ＸＩＸＩ" leaves nothing. The ideograph row marks the kept range at both ends: U+3400 and U+9FFF
// stay, their outer neighbours U+33FF and U+A000 go.
TEST(TarotFriendEasterEgg, TheCompactFormKeepsOnlyDigitsLatinLettersAndIdeographs) {
  const struct {
    const char* question;
    const char* compact;
  } cases[] = {
      {"西西，３０歲！ Live Past", "西西30岁livepast"},
      {"Xiǎo Yǔ · LǙ ÀÉÌÒÙ", "xiaoyuluaeiou"},
      {"\u212Aelvin \u0130", "kelvini"},  // the Kelvin sign and the dotted capital I
      {"ＸＩＸＩ", ""},                   // full-width letters are not ASCII
      {"a\xff\xfe b", "ab"},             // malformed bytes
      {"\u33FF\u3400\u9FFF\uA000한글😀", "\u3400\u9FFF"},
      {"過來還會見個後離開餘壽撐嗎", "过来还会见个后离开余寿撑吗"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalized(c.question), c.compact) << c.question;
}

// The number as a whole is not compared with thirty: "199岁" passes and "200岁" does not. After a
// live-to phrase the age word may be missing, but then only certain closing particles may follow,
// so "活到30吗" passes and "活到30了" fails.
TEST(TarotFriendEasterEgg, AnAgeMilestoneIsThirtyOrMoreWithAnAgeWordOrALiveToPhrase) {
  const TextCase cases[] = {
      {"30岁", true},        {"29岁", false},         {"99周岁", true},        {"199岁", true},
      {"200岁", false},      {"三十岁", true},        {"三十五岁", true},      {"二十岁", false},
      {"十三岁", false},     {"卅岁", true},          {"卅五岁", true},        {"一百岁", true},
      {"一百零一岁", false}, {"30year", true},        {"31stbirthday", true},  {"40thbirthday", true},
      {"30个生日", true},    {"五十大寿", true},      {"几岁", false},         {"30", false},
      {"活到30", true},      {"活到30吗", true},      {"活到35呀", true},      {"活到三十五吗", false},
      {"熬不过四十呢", true}, {"挺到卅吧", true},     {"活不到九十嘛", true},  {"活到300吗", false},
      {"活到30了", false},   {"活到二十吗", false},   {"而立", true},          {"thirtieth", true},
  };
  for (const auto& c : cases) EXPECT_EQ(age_threshold(c.text), c.expected) << c.text;
}

TEST(TarotFriendEasterEgg, SettingsThatCouldNeverMatchAreRefused) {
  const struct {
    const char* label;
    const char* text;
  } refused[] = {
      {"no friends", R"({"message": ["x"]})"},
      {"friends not lists", R"({"friends": ["西西"], "message": ["x"]})"},
      {"an upper-case form", R"({"friends": [["XiXi"]], "message": ["x"]})"},
      {"a form with a space", R"({"friends": [["xi xi"]], "message": ["x"]})"},
      {"an empty form", R"({"friends": [[""]], "message": ["x"]})"},
      {"no message", R"({"friends": [["西西"]]})"},
      {"an empty paragraph", R"({"friends": [["西西"]], "message": ["x", ""]})"},
      {"a paragraph not text", R"({"friends": [["西西"]], "message": [3]})"},
  };
  for (const auto& c : refused) {
    // Every refused text is valid JSON, so the dereference holds and the refusal comes from the
    // settings rules, not from the JSON parser.
    const auto load = parse_settings(*vaq::engine::parse_json(c.text));
    EXPECT_FALSE(load.error.empty()) << c.label;
    EXPECT_TRUE(load.settings.nicknames.empty()) << c.label;
  }
  const auto load = parse_settings(*vaq::engine::parse_json(R"({"friends": [["西西", "xixi"], ["晓雨"]],
      "message": ["一。", "二。"]})"));
  EXPECT_EQ(load.error, "");
  // Nested lists are flattened in file order, and paragraphs are joined by one blank line.
  EXPECT_EQ(load.settings.nicknames, (std::vector<std::string>{"西西", "xixi", "晓雨"}));
  EXPECT_EQ(load.settings.message, "一。\n\n二。");
  EXPECT_FALSE(load_settings("/nonexistent/tarot_friends.json").error.empty());
}

// Comparing bytes is enough here: any byte of a multi-byte UTF-8 character lies outside a to z.
bool is_lower_latin(const std::string& text, std::size_t letters) {
  if (text.size() != letters) return false;
  for (char c : text) {
    if (c < 'a' || c > 'z') return false;
  }
  return true;
}

TEST(TarotFriendEasterEgg, ThePackagedSettingsHaveTheShapeOfTwoFriendsAndATwoParagraphAnswer) {
  const auto file = vaq::engine::read_json_file(vaq::engine::Paths::resolve(SETTINGS_PATH));
  ASSERT_TRUE(file.has_value());
  const Json& friends = (*file)["friends"];
  ASSERT_EQ(friends.size(), 2u);
  // Each friend: the nickname and its homophones of two characters, then the romanisation.
  const std::size_t forms[] = {6, 11};
  const std::size_t romanisation[] = {6, 4};
  for (std::size_t f = 0; f < 2; ++f) {
    ASSERT_EQ(friends[f].size(), forms[f]);
    // Stops before the last entry, the romanisation, which is checked by its own rule below.
    for (std::size_t i = 0; i + 1 < forms[f]; ++i)
      EXPECT_EQ(vaq::model::text::length(friends[f][i].get<std::string>()), 2u) << friends[f][i];
    EXPECT_TRUE(is_lower_latin(friends[f].back().get<std::string>(), romanisation[f])) << friends[f].back();
  }

  const FriendSettings& settings = packaged_settings();
  // 6 forms of the first friend and 11 of the second.
  ASSERT_EQ(settings.nicknames.size(), 17u);
  const std::string& message = MESSAGE();
  // 11 characters, the two line breaks and 86 characters make 99, so editing either paragraph
  // means changing two numbers here.
  EXPECT_EQ(vaq::model::text::length(message), 99u);
  const std::size_t gap = message.find("\n\n");
  ASSERT_NE(gap, std::string::npos);
  const std::string first = message.substr(0, gap);
  const std::string second = message.substr(gap + 2);
  EXPECT_EQ(vaq::model::text::length(first), 11u);
  EXPECT_EQ(vaq::model::text::length(second), 86u);
  EXPECT_NE(first.find("30"), std::string::npos);
  EXPECT_NE(second.find(friends[0][0].get<std::string>()), std::string::npos);
  EXPECT_NE(second.find(friends[1][0].get<std::string>()), std::string::npos);

  // Without a settings argument, so this runs the packaged forms through the same path as the
  // program; a form that compacting alters would fail here.
  for (const std::string& form : settings.nicknames) EXPECT_TRUE(matches(form + "能活到30岁吗")) << form;
}

}  // namespace
}  // namespace vaq::features::tarot_friend_easter_egg
