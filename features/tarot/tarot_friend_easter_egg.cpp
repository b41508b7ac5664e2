/*
 * Decides whether a question gets the fixed answer, by plain text search and without any request.
 * The question is first reduced to a compact text; it must then contain a configured nickname,
 * name an age of thirty or more, and speak of living, of still being here, or of being able to
 * reach something. The word tables are searched in that compact text, so their entries have to be
 * written in it too. Nicknames and answer come from a settings file that is accepted whole or
 * refused whole, and refused settings hold no nickname, so nothing matches.
 */
#include "features/tarot/tarot_friend_easter_egg.h"

#include <array>
#include <utility>

#include "engine/io/json.h"
#include "engine/io/paths.h"
#include "model/text.h"

namespace vaq::features::tarot_friend_easter_egg {
namespace {

using namespace std::string_view_literals;

// Enough as an age by themselves, with no number or age word beside them.
constexpr std::array<std::string_view, 10> MILESTONE_WORDS = {
    "而立"sv, "奔四"sv, "奔五"sv, "奔六"sv, "四十不惑"sv, "不惑之年"sv, "三旬"sv, "三十而立"sv, "thirty"sv,
    "thirtieth"sv};

// One of these settles the third test alone. They are found anywhere in the text, and the English
// ones are run together because the compact text has no spaces: "live past" is searched as
// "livepast".
constexpr std::array<std::string_view, 37> LIFE_PHRASES = {
    "活过"sv,     "活到"sv,     "活不过"sv,   "活不到"sv,   "活得过"sv,   "活得到"sv,       "活不活"sv,
    "活下去"sv,   "活着"sv,     "活多久"sv,   "活多长"sv,   "寿命"sv,     "早逝"sv,         "早死"sv,
    "会死"sv,     "就死"sv,     "死于"sv,     "死在"sv,     "去世"sv,     "离世"sv,         "离开人世"sv,
    "离开这个世界"sv, "撑到"sv, "撑过"sv,     "撑不过"sv,   "熬到"sv,     "熬过"sv,         "挺到"sv,
    "挺过"sv,     "长命"sv,     "长寿"sv,     "survive"sv,  "livepast"sv, "liveuntil"sv,    "livetobe"sv,
    "die"sv,      "lifespan"sv};

constexpr std::array<std::string_view, 6> STILL_HERE_PHRASES = {
    "还在人世"sv, "还在世上"sv, "还在这个世界"sv, "还会在吗"sv, "还能在吗"sv, "还有我吗"sv};

// Too common to count alone: a word from here needs one from REACH_WORDS as well, as 能 and 等到 in
// "能等到三十岁吗".
constexpr std::array<std::string_view, 7> MODAL_WORDS = {"能"sv,     "可以"sv, "有机会"sv, "会不会"sv,
                                                         "能否"sv,   "can"sv,  "will"sv};

constexpr std::array<std::string_view, 20> REACH_WORDS = {
    "迎来"sv, "迎接"sv, "等到"sv, "见到"sv, "看到"sv, "走到"sv, "走过"sv, "迈过"sv,  "度过"sv,  "过完"sv,
    "过上"sv, "撑"sv,   "熬"sv,   "挺"sv,   "奔四"sv, "奔五"sv, "奔六"sv, "庆祝"sv, "reach"sv, "seemy"sv};

// Must follow the number directly. The English ordinals are split after the digits: "30th
// birthday" becomes "30thbirthday", where 30 is the number and "thbirthday" the age word.
constexpr std::array<std::u32string_view, 10> AGE_WORDS = {
    U"周岁"sv, U"岁"sv, U"岁以"sv, U"岁之"sv, U"个生日"sv, U"生日"sv, U"大寿"sv, U"year"sv, U"thbirthday"sv, U"stbirthday"sv};

// A verb from here joined to an entry of LIVE_TO forms the phrase before a bare age, so 活 with 不到
// and 活不 with 到 both read 活不到.
constexpr std::array<std::u32string_view, 6> LIVE_VERBS = {U"活"sv, U"撑"sv, U"熬"sv, U"挺"sv, U"活得"sv, U"活不"sv};
constexpr std::array<std::u32string_view, 4> LIVE_TO = {U"到"sv, U"过"sv, U"不过"sv, U"不到"sv};
// What may follow a bare age. It keeps other units out: in "活到30天" the 天 after the number is no
// ending, so that phrase doesn't count.
constexpr std::u32string_view LIVE_ENDINGS = U"吗呢么呀吧嘛";
// Starts at three, which sets the lower bound of thirty for numbers written in Chinese.
constexpr std::u32string_view TENS_DIGITS = U"三四五六七八九";
constexpr std::u32string_view UNIT_DIGITS = U"一二三四五六七八九";

// Just the characters that the word tables need; other traditional characters pass through
// unchanged. A new table word may need its pair here.
constexpr std::array<std::pair<char32_t, char32_t>, 14> TRADITIONAL = {{{U'歲', U'岁'}, {U'過', U'过'},
                                                                        {U'壽', U'寿'}, {U'嗎', U'吗'},
                                                                        {U'來', U'来'}, {U'還', U'还'},
                                                                        {U'會', U'会'}, {U'撐', U'撑'},
                                                                        {U'見', U'见'}, {U'個', U'个'},
                                                                        {U'後', U'后'}, {U'離', U'离'},
                                                                        {U'開', U'开'}, {U'餘', U'余'}}};

constexpr std::u32string_view TONED_A = U"āáǎà";
constexpr std::u32string_view TONED_E = U"ēéěè";
constexpr std::u32string_view TONED_I = U"īíǐì";
constexpr std::u32string_view TONED_O = U"ōóǒò";
constexpr std::u32string_view TONED_U = U"ūúǔùǖǘǚǜ";

// Only letters whose lower-case form can survive the filter of `normalized` are mapped (ASCII, the
// Latin letters that carry pinyin tones, the Kelvin sign and the dotted capital I): the filter
// drops every other letter whatever its case, so the compact text is the same as after a full
// Unicode lower-casing.
char32_t lower_case(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  // Must come before the range test below, which would otherwise turn U+0130 into U+0131, a letter
  // the filter drops.
  if (c == 0x0130) return U'i';
  if (c == 0x212A) return U'k';
  if (c == 0x0178) return 0xFF;
  const bool even = c % 2 == 0;
  // In these blocks capital and small letters alternate. Here the capital is even and the small
  // letter follows it (U+0100 to U+0101); in the next two tests the capital is odd, as U+01CD to
  // U+01CE.
  if ((c >= 0x0100 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177)) return even ? c + 1 : c;
  if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) return even ? c : c + 1;
  if (c >= 0x01CD && c <= 0x01DC) return even ? c : c + 1;
  return c;
}

char32_t simplified(char32_t c) {
  for (const auto& [traditional, simple] : TRADITIONAL) {
    if (c == traditional) return simple;
  }
  return c;
}

// Expects lower case, since the tables hold small letters only. The toned forms of ü become u as
// well.
char32_t without_tone(char32_t c) {
  if (TONED_A.find(c) != std::u32string_view::npos) return U'a';
  if (TONED_E.find(c) != std::u32string_view::npos) return U'e';
  if (TONED_I.find(c) != std::u32string_view::npos) return U'i';
  if (TONED_O.find(c) != std::u32string_view::npos) return U'o';
  if (TONED_U.find(c) != std::u32string_view::npos) return U'u';
  return c;
}

bool kept(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= 0x3400 && c <= 0x9FFF);
}

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_one_of(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

bool starts_at(const std::u32string& text, std::size_t at, std::u32string_view word) {
  // The first test keeps the subtraction from wrapping below zero and compare from throwing when
  // `at` lies past the end.
  return at <= text.size() && text.size() - at >= word.size() && text.compare(at, word.size(), word) == 0;
}

std::u32string code_points(std::string_view utf8) {
  const auto decoded = vaq::model::text::decode(utf8);
  return std::u32string(decoded.begin(), decoded.end());
}

// Whether an age number of thirty or more ends just before `end`.
bool age_number_ends_at(const std::u32string& t, std::size_t end) {
  // Counts backwards from `end`, so at(1) is the last character of the number. Reaching before the
  // start gives a null character, which fits no digit test.
  auto at = [&](std::size_t back) { return end >= back ? t[end - back] : U'\0'; };
  // Looks at the last two digits whatever precedes them, so 130 passes here. 105 doesn't, as its
  // tens digit is 0; the next test accepts it as a three-digit number starting with 1.
  if (end >= 2 && is_ascii_digit(at(2)) && is_ascii_digit(at(1)) && at(2) >= U'3') return true;
  if (end >= 3 && at(3) == U'1' && is_ascii_digit(at(2)) && is_ascii_digit(at(1))) return true;
  if (end >= 2 && is_one_of(at(2), TENS_DIGITS) && at(1) == U'十') return true;
  // For "四十五" at(3) is 四, at(2) is 十 and at(1) is 五. The test above covers the round tens, such as
  // 四十.
  if (end >= 3 && is_one_of(at(3), TENS_DIGITS) && at(2) == U'十' && is_one_of(at(1), UNIT_DIGITS)) return true;
  if (end >= 1 && at(1) == U'卅') return true;
  if (end >= 2 && at(2) == U'卅' && is_one_of(at(1), UNIT_DIGITS)) return true;
  return end >= 2 && at(2) == U'一' && at(1) == U'百';
}

bool age_word_starts_at(const std::u32string& t, std::size_t at) {
  for (const auto word : AGE_WORDS) {
    if (starts_at(t, at, word)) return true;
  }
  return false;
}

// The length of the live-to age ("30", "三十", "卅") that starts at `at`, or 0.
std::size_t live_to_age_at(const std::u32string& t, std::size_t at) {
  if (at + 2 <= t.size() && t[at] >= U'3' && t[at] <= U'9' && is_ascii_digit(t[at + 1])) return 2;
  if (at + 2 <= t.size() && is_one_of(t[at], TENS_DIGITS) && t[at + 1] == U'十') return 2;
  if (at + 1 <= t.size() && t[at] == U'卅') return 1;
  return 0;
}

// Accepts an age with no age word after it. For "活到30吗" the verb ends at 1, 到 at 2 and the number
// at 4, where 吗 is an allowed ending. A failed combination moves on to the next, because verbs and
// links overlap.
bool live_to_phrase_at(const std::u32string& t, std::size_t at) {
  for (const auto verb : LIVE_VERBS) {
    if (!starts_at(t, at, verb)) continue;
    for (const auto to : LIVE_TO) {
      const std::size_t number = at + verb.size();
      if (!starts_at(t, number, to)) continue;
      const std::size_t length = live_to_age_at(t, number + to.size());
      if (length == 0) continue;
      const std::size_t after = number + to.size() + length;
      if (after == t.size() || is_one_of(t[after], LIVE_ENDINGS)) return true;
    }
  }
  return false;
}

template <typename Phrase>
bool contains_any(std::string_view text, std::span<const Phrase> phrases) {
  for (const auto& phrase : phrases) {
    // An empty phrase would be found in every text, which is why parse_settings refuses empty
    // nickname forms.
    if (text.find(std::string_view(phrase)) != std::string_view::npos) return true;
  }
  return false;
}

FriendSettingsLoad refused(std::string error) { return FriendSettingsLoad{{}, std::move(error)}; }

}  // namespace

std::string normalized(std::string_view question) {
  std::vector<char32_t> out;
  for (char32_t c : vaq::model::text::decode(question)) {
    // The order matters: the tone tables know only small letters, and the filter below would drop
    // a toned letter or full-width digit not yet converted. "活到３０歲？" becomes "活到30岁".
    c = without_tone(simplified(lower_case(c)));
    if (c >= 0xFF10 && c <= 0xFF19) c = U'0' + (c - 0xFF10);
    if (kept(c)) out.push_back(c);
  }
  return vaq::model::text::encode(out, 0, out.size());
}

bool has_any(std::string_view text, std::span<const std::string_view> phrases) { return contains_any(text, phrases); }
bool has_any(std::string_view text, std::span<const std::string> phrases) { return contains_any(text, phrases); }

bool age_threshold(std::string_view text) {
  if (has_any(text, MILESTONE_WORDS)) return true;
  const std::u32string t = code_points(text);
  // Here i is both the end of a number and the start of an age word: in "35岁" both meet at 2. The
  // same i is also tried as the start of a live-to phrase.
  for (std::size_t i = 0; i <= t.size(); ++i) {
    if (age_number_ends_at(t, i) && age_word_starts_at(t, i)) return true;
    if (live_to_phrase_at(t, i)) return true;
  }
  return false;
}

bool matches(std::string_view question, const FriendSettings& settings) {
  const std::string text = normalized(question);
  // With no nicknames loaded this returns false, so a refused settings file turns the fixed answer
  // off and its empty message isn't shown.
  if (!has_any(text, std::span<const std::string>(settings.nicknames))) return false;
  if (!age_threshold(text)) return false;
  return has_any(text, LIFE_PHRASES) || has_any(text, STILL_HERE_PHRASES) ||
         (has_any(text, MODAL_WORDS) && has_any(text, REACH_WORDS));
}

bool matches(std::string_view question) { return matches(question, packaged_settings()); }

const std::string& MESSAGE() { return packaged_settings().message; }

// The first bad entry refuses the whole record; what was gathered so far is dropped with the local
// settings. The forms go into one flat list, so which friend a form belongs to isn't kept.
FriendSettingsLoad parse_settings(const Json& record) {
  const Json* friends = vaq::model::find(record, "friends");
  const Json* message = vaq::model::find(record, "message");
  if (!friends || !friends->is_array() || friends->empty()) return refused("占卜彩蛋配置缺少好友昵称。");
  if (!message || !message->is_array() || message->empty()) return refused("占卜彩蛋配置缺少固定回答。");
  FriendSettings settings;
  for (const Json& forms : *friends) {
    if (!forms.is_array() || forms.empty()) return refused("占卜彩蛋配置的好友昵称必须是文字列表。");
    for (const Json& form : forms) {
      // A form that the compact text can never contain would silently never match.
      if (!form.is_string() || form.get<std::string>().empty() ||
          normalized(form.get<std::string>()) != form.get<std::string>())
        return refused("占卜彩蛋配置的昵称必须是小写、无空格的文字。");
      settings.nicknames.push_back(form.get<std::string>());
    }
  }
  for (const Json& paragraph : *message) {
    if (!paragraph.is_string() || paragraph.get<std::string>().empty())
      return refused("占卜彩蛋配置的固定回答必须是非空的段落。");
    // The separator goes before every paragraph but the first, so the answer neither starts nor
    // ends with an empty line.
    if (!settings.message.empty()) settings.message += "\n\n";
    settings.message += paragraph.get<std::string>();
  }
  return FriendSettingsLoad{std::move(settings), {}};
}

FriendSettingsLoad load_settings(const std::string& path) {
  const auto record = vaq::engine::read_json_file(vaq::engine::Paths::resolve(path), 64 * 1024);
  if (!record || !record->is_object()) return refused("无法读取占卜彩蛋配置。");
  return parse_settings(*record);
}

const FriendSettings& packaged_settings() {
  // Loaded at the first call, and C++ runs this initialization once even with several threads. A
  // refused file therefore stays refused until the program is started again.
  static const FriendSettings settings = load_settings(SETTINGS_PATH).settings;
  return settings;
}

}  // namespace vaq::features::tarot_friend_easter_egg
