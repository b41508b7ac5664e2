#include "ui/kit/chat_fonts.h"

#include <gtest/gtest.h>

#include <string>

namespace vaq::ui {
namespace {

TEST(ChatFonts, PlainTextGetsThePrimaryWithTheEmojiFontOnly) {
  const vaq::engine::Font primary = chat_fonts::primary_font();
  ASSERT_TRUE(primary.valid());
  for (const char* text : {"", "Hello, world 123"}) {
    const vaq::engine::Font font = chat_fonts::get_font(text);
    ASSERT_EQ(font.faces().size(), 2u) << text;
    EXPECT_EQ(font.faces()[0], primary.primary());
    EXPECT_EQ(chat_fonts::fallback_set(text), 1u);
  }
  EXPECT_EQ(chat_fonts::get_font("abc"), chat_fonts::get_font("")) << "cached by fallback set";
}

TEST(ChatFonts, MixedScriptsTakeTheirFallbacksInListOrder) {
  // Chinese, Thai and an emoji: the emoji (bit 0), CJK (bit 1) and Thai (bit 3) fallbacks.
  const std::string text = "你好 สวัสดี 😀";
  EXPECT_EQ(chat_fonts::fallback_set(text), 0b1011u);
  const vaq::engine::Font font = chat_fonts::get_font(text);
  ASSERT_EQ(font.faces().size(), 4u);
  EXPECT_EQ(font.face_for(U'你'), 2);
  EXPECT_EQ(font.face_for(U'ส'), 3);
  EXPECT_EQ(font.face_for(U'😀'), 1);
  EXPECT_EQ(chat_fonts::fallback_set("\xF0\x9F\x80"), 1u) << "a broken byte sequence adds nothing it lacks";
}

TEST(ChatFonts, TheSixtyFifthSetEmptiesTheCache) {
  // Sixty-four distinct sets built from six scripts the primary lacks (2^6 combinations).
  const std::vector<std::string> samples = {"你", "ส", "ا", "ಕ", "ཀ", "ᐁ"};
  auto text_for = [&](unsigned mask) {
    std::string text;
    for (std::size_t i = 0; i < samples.size(); ++i)
      if (mask & (1u << i)) text += samples[i];
    return text;
  };
  for (unsigned mask = 0; mask < 64; ++mask) chat_fonts::get_font(text_for(mask));
  EXPECT_EQ(chat_fonts::cached_fonts(), 64u);
  chat_fonts::get_font("ພ");  // Lao: a set not seen yet
  EXPECT_EQ(chat_fonts::cached_fonts(), 1u);
}

}  // namespace
}  // namespace vaq::ui
