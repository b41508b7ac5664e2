/*
 * Prepares Chinese text for display so that a line break does not part a number from its unit or a
 * closing mark from the character before it. format decodes the text once, runs it through four
 * passes in a fixed order and encodes the result; paragraph does this for a label and sets its
 * wrapping. card_description is independent of those passes: it only completes the end of each
 * line with a full stop where one is needed.
 */
#include "ui/kit/readable_text.h"

#include <array>
#include <vector>

#include "engine/gui/control.h"
#include "engine/gui/label.h"
#include "model/text.h"

namespace vaq::ui::readable_text {

namespace {

using Text = std::u32string;

// A word joiner has no width and forbids a line break where it stands; a no-break space is visible
// and forbids one too.
constexpr char32_t WJ = 0x2060;
constexpr char32_t NBSP = 0x00A0;
constexpr char32_t MIDDLE_DOT = 0x00B7;

const std::array<std::u32string_view, 4> PATTERN_NAMES = {U"虹彩", U"星屑", U"涟漪", U"菱格"};
// A longer unit comes before its own prefix or suffix.
const std::array<std::u32string_view, 11> UNITS = {U"个百分点", U"分钟", U"小时", U"秒", U"张", U"种",
                                                   U"次", U"回合", U"记忆碎片", U"碎片", U"个"};
constexpr std::u32string_view CLOSING_MARKS = U"。！？；，、：）】》」』";
constexpr std::u32string_view SENTENCE_FINAL = U"。！？!?….：:；;";
constexpr std::u32string_view TRAILING_CLOSERS = U"”’\"'）)]】》」』";

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_ascii_space(char32_t c) { return c == U' ' || (c >= 0x09 && c <= 0x0D); }

// Takes in the extension and compatibility blocks, radicals and Han numerals, but no kana or
// punctuation: “第3” gets a space, “（3” does not.
bool is_han(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x323AF) ||
         (c >= 0xF900 && c <= 0xFAD9) || (c >= 0x2E80 && c <= 0x2FD5 && c != 0x2E9A) || c == 0x3005 ||
         c == 0x3007 || (c >= 0x3021 && c <= 0x3029) || (c >= 0x3038 && c <= 0x303B) ||
         (c >= 0x2F800 && c <= 0x2FA1D);
}

Text decode(std::string_view utf8) {
  const std::vector<char32_t> cps = vaq::model::text::decode(utf8);
  return Text(cps.begin(), cps.end());
}

// Through the model's encoder, so a malformed byte of the input comes out as the same byte.
std::string encode(const Text& text) {
  const std::vector<char32_t> cps(text.begin(), text.end());
  return vaq::model::text::encode(cps, 0, cps.size());
}

// The position may equal the length but not pass it, because compare throws beyond the end. A word
// that would run over the end simply compares unequal.
bool has_at(const Text& text, std::size_t at, std::u32string_view word) {
  return text.compare(at, word.size(), word) == 0 && at + word.size() <= text.size();
}

std::size_t skip_spaces(const Text& text, std::size_t at) {
  while (at < text.size() && text[at] == U' ') ++at;
  return at;
}

// End of " · 镭射 · <pattern>" starting at the first dot, or 0 when the suffix is not complete.
std::size_t foil_suffix_end(const Text& text, std::size_t dot) {
  std::size_t at = skip_spaces(text, dot + 1);
  // Zero is free to mean no match, since a complete suffix ends somewhere past its first dot.
  if (!has_at(text, at, U"镭射")) return 0;
  at = skip_spaces(text, at + 2);
  if (at >= text.size() || text[at] != MIDDLE_DOT) return 0;
  at = skip_spaces(text, at + 1);
  for (std::u32string_view name : PATTERN_NAMES)
    if (has_at(text, at, name)) return at + name.size();
  return 0;
}

Text strip_foil_and_clean(const Text& text) {
  Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == MIDDLE_DOT) {
      // The spaces before the dot go with the suffix: “鱼 · 镭射 · 星屑 2 张” becomes “鱼 2 张”. A dot
      // that starts no complete suffix is kept as ordinary text.
      if (const std::size_t end = foil_suffix_end(text, i)) {
        while (!out.empty() && out.back() == U' ') out.pop_back();
        // One short of the end, because the loop adds one itself.
        i = end - 1;
        continue;
      }
    }
    out += text[i];
  }
  // Removes what an earlier format put in, so formatting a text again does not pile up joiners and
  // the later passes meet plain spaces only.
  Text clean;
  clean.reserve(out.size());
  for (char32_t c : out) {
    if (c == WJ) continue;
    clean += c == NBSP ? U' ' : c;
  }
  return clean;
}

// Two passes, because a number can have Han characters on both sides. “抽3张” becomes “抽 3张” in the
// first and “抽 3 张” in the second.
Text space_numbers(const Text& text) {
  Text first;
  first.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) {
    if (is_han(text[i]) && i + 1 < text.size() && is_digit(text[i + 1])) {
      first += text[i];
      first += U' ';
      ++i;
      while (i < text.size() && is_digit(text[i])) first += text[i++];
      continue;
    }
    first += text[i++];
  }
  Text second;
  second.reserve(first.size() + 8);
  for (std::size_t i = 0; i < first.size();) {
    if (is_digit(first[i]) && i + 1 < first.size() && is_han(first[i + 1])) {
      second += first[i];
      second += U' ';
      second += first[i + 1];
      // The Han character can be taken along, since a pair in this pass has to begin with a digit.
      i += 2;
      continue;
    }
    second += first[i++];
  }
  return second;
}

// The unit after a number ending at `at` (white space allowed between), or an empty view.
std::u32string_view unit_at(const Text& text, std::size_t at, std::size_t& unit_start) {
  while (at < text.size() && is_ascii_space(text[at])) ++at;
  // The first match wins, so the order of the table decides: in “5个百分点” the whole “个百分点” is found
  // before “个” gets its turn.
  for (std::u32string_view unit : UNITS)
    if (has_at(text, at, unit)) {
      unit_start = at;
      return unit;
    }
  return {};
}

// Tries a number with unit at `at`: the number with its fraction first, then without.
bool match_number_unit(const Text& text, std::size_t at, std::size_t& number_end, std::size_t& unit_start,
                       std::u32string_view& unit) {
  std::size_t end = at;
  while (end < text.size() && is_digit(text[end])) ++end;
  if (end == at) return false;
  // In “2.5 秒” the number is “2.5”. Without this branch the text after “2” would begin with a dot,
  // no unit would match there, and only the “5” would be tied to its unit later on.
  if (end + 1 < text.size() && text[end] == U'.' && is_digit(text[end + 1])) {
    std::size_t frac = end + 1;
    while (frac < text.size() && is_digit(text[frac])) ++frac;
    unit = unit_at(text, frac, unit_start);
    if (!unit.empty()) {
      number_end = frac;
      return true;
    }
  }
  unit = unit_at(text, end, unit_start);
  number_end = end;
  return !unit.empty();
}

Text glue_units(const Text& text) {
  Text out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t number_end = 0, unit_start = 0;
    std::u32string_view unit;
    if (is_digit(text[i]) && match_number_unit(text, i, number_end, unit_start, unit)) {
      // White space between number and unit, however long, is replaced by one no-break space
      // between two joiners. The characters of the unit are joined as well, so “3 分钟” cannot break
      // after the 3 or inside “分钟”.
      out.append(text, i, number_end - i);
      out += WJ;
      out += NBSP;
      out += WJ;
      for (std::size_t k = 0; k < unit.size(); ++k) {
        if (k > 0) out += WJ;
        out += unit[k];
      }
      i = unit_start + unit.size();
      continue;
    }
    out += text[i++];
  }
  return out;
}

Text glue_closing_marks(const Text& text) {
  Text out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) {
    // “好。” gets a joiner between its two characters. A mark at the very start or after white space
    // gets none, as there is nothing to hold it to.
    if (i + 1 < text.size() && !is_ascii_space(text[i]) &&
        CLOSING_MARKS.find(text[i + 1]) != std::u32string_view::npos) {
      out += text[i];
      out += WJ;
      out += text[i + 1];
      i += 2;
      continue;
    }
    out += text[i++];
  }
  return out;
}

// Works on bytes, which suits UTF-8 because ASCII values do not occur inside a longer character.
// Full-width spaces are therefore kept.
std::string_view trim_ascii(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

std::string close_line(std::string_view raw) {
  const std::string_view line = trim_ascii(raw);
  // A blank line comes back as it was, so gaps between paragraphs gain no full stop.
  if (line.empty()) return std::string(raw);
  Text ending = decode(line);
  // Peels closing quotes and brackets off a copy to reach the mark inside them. A line ending in
  // “好。” with its quote closed already has its full stop and is left alone, while “抽一张（可选）” gets
  // one after the bracket. A line of closers only leaves nothing to judge and is not changed.
  while (!ending.empty() && TRAILING_CLOSERS.find(ending.back()) != std::u32string_view::npos) {
    ending.pop_back();
    while (!ending.empty() && is_ascii_space(ending.back())) ending.pop_back();
  }
  std::string out(line);
  if (!ending.empty() && SENTENCE_FINAL.find(ending.back()) == std::u32string_view::npos) out += "。";
  return out;
}

}  // namespace

std::string format(std::string_view text) {
  if (text.empty()) return {};
  Text t = strip_foil_and_clean(decode(text));
  // Spacing has to run before the gluing: it looks for a digit directly beside a Han character,
  // and joiners would part them. Gluing then swaps the new space for a no-break one, so “抽3张。”
  // ends as 抽, a space, 3, the glue, 张, a joiner and the full stop.
  t = space_numbers(t);
  t = glue_units(t);
  t = glue_closing_marks(t);
  return encode(t);
}

std::string card_description(std::string_view text) {
  const std::string_view whole = trim_ascii(text);
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t lf = whole.find('\n', start);
    const std::string_view line = whole.substr(start, lf == std::string_view::npos ? whole.npos : lf - start);
    out += close_line(line);
    // Leaves after the last line and not on an empty rest, so an empty text passes through once
    // and stays empty.
    if (lf == std::string_view::npos) break;
    out += '\n';
    start = lf + 1;
  }
  return out;
}

void paragraph(vaq::engine::Label& label) {
  // Formats the text the label holds now, so set the text first; one set afterwards is shown
  // without the joiners.
  label.set_text(format(label.text()));
  label.set_language("zh_CN");
  label.set_wrap(vaq::engine::TextWrap::Smart);
  label.set_size_flags_horizontal(vaq::engine::size_flags::EXPAND_FILL);
  label.set_line_spacing(8);
}

}  // namespace vaq::ui::readable_text
