/*
 * Checks the typesetting of Chinese interface text by comparing exact strings. The tables put each
 * input beside its expected output, with the invisible joiners that hold a number, its unit and
 * closing marks together spelled out. The later tests check that a second pass adds nothing, that
 * card descriptions close their lines, and that a label receives the same text along with its
 * wrapping and spacing.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/label.h"
#include "ui/kit/readable_text.h"

namespace vaq::ui {
namespace {

// U+2060 has no width and forbids a line break where it stands, while U+00A0 is a visible space.
// "3个", "3 个" and "3\n个" all come out with the same WJ, NBSP, WJ between number and unit.
const std::string WJ = "\u2060";
const std::string NBSP = "\u00a0";

struct Case {
  const char* input;
  std::string expected;
};

TEST(ReadableText, FormatGluesNumbersUnitsAndClosingMarks) {
  const Case cases[] = {
      {"起始 · 镭射 · 虹彩 ×2", "起始 ×2"},
      {"起始 · 镭射", "起始 · 镭射"},
      {"卡 · 镭射 · 菱格", "卡"},
      {"第3页", "第 3 页"},
      {"消耗2张", "消耗 2" + WJ + NBSP + WJ + "张"},
      {"剩余1.5小时", "剩余 1.5" + WJ + NBSP + WJ + "小" + WJ + "时"},
      {"提高3个百分点", "提高 3" + WJ + NBSP + WJ + "个" + WJ + "百" + WJ + "分" + WJ + "点"},
      {"获得 20 记忆碎片。",
       "获得 20" + WJ + NBSP + WJ + "记" + WJ + "忆" + WJ + "碎" + WJ + "片" + WJ + "。"},
      {"好。」", "好" + WJ + "。」"},
      {"3个", "3" + WJ + NBSP + WJ + "个"},
      {"3 个", "3" + WJ + NBSP + WJ + "个"},
      {"3\n个", "3" + WJ + NBSP + WJ + "个"},
      {"３张", "３张"},
      {"3天", "3 天"},
      {"10个百分点", "10" + WJ + NBSP + WJ + "个" + WJ + "百" + WJ + "分" + WJ + "点"},
      {"好! 是,", "好! 是,"},
      {"等待5分钟", "等待 5" + WJ + NBSP + WJ + "分" + WJ + "钟"},
      {"1.张", "1.张"},
      {"名\xff字", "名\xff字"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(readable_text::format(c.input), c.expected) << c.input;
}

TEST(ReadableText, FormattingTwiceChangesNothing) {
  for (const char* text : {"消耗2张", "获得 20 记忆碎片。", "第3页，剩余1.5小时！", "好。」", "起始 · 镭射 · 星屑"}) {
    // The first result already holds joiners, so a second pass must not wrap them in more.
    const std::string once = readable_text::format(text);
    EXPECT_EQ(readable_text::format(once), once) << text;
  }
}

TEST(ReadableText, CardDescriptionClosesEveryLine) {
  const Case cases[] = {
      {"一段记忆", "一段记忆。"},
      {"「一段记忆」", "「一段记忆」。"},
      {"「好！」", "「好！」"},
      {"一段记忆...", "一段记忆..."},
      {"第一行\n\n第二行", "第一行。\n\n第二行。"},
      {"  两端空白  ", "两端空白。"},
      {"第一行\n   \n第二行", "第一行。\n   \n第二行。"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(readable_text::card_description(c.input), c.expected) << c.input;
}

TEST(ReadableText, ParagraphFormatsAndStylesTheLabel) {
  vaq::engine::Label label("消耗2张");
  readable_text::paragraph(label);
  EXPECT_EQ(label.text(), readable_text::format("消耗2张"));
  EXPECT_EQ(label.wrap(), vaq::engine::TextWrap::Smart);
  EXPECT_EQ(label.size_flags_horizontal(), vaq::engine::size_flags::EXPAND_FILL);
  EXPECT_EQ(label.theme_constant("line_spacing"), 8.0f);
}

}  // namespace
}  // namespace vaq::ui
