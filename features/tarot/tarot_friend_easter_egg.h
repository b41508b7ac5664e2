#pragma once
// The tarot page's one fixed answer: a question that names one of two friends and asks whether
// that friend will live to thirty or more gets a text of its own instead of the reading.
//
// The friends' written nickname forms and the answer are an operator's setting, packaged as
// data/tarot_friends.json:
//   {"friends": [[form, …], [form, …]], "message": [paragraph, …]}
// Every form is written in the compact form `normalized` gives (lower case, no spaces); the
// paragraphs are joined with an empty line.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/json.h"

namespace vaq::features::tarot_friend_easter_egg {

using Json = vaq::model::Json;

inline constexpr const char* SETTINGS_PATH = "res://data/tarot_friends.json";

struct FriendSettings {
  std::vector<std::string> nicknames;  // every form of every friend
  std::string message;
};

struct FriendSettingsLoad {
  FriendSettings settings;  // empty when the file is refused: nothing then matches
  std::string error;        // empty on success
};

FriendSettingsLoad parse_settings(const Json& record);
FriendSettingsLoad load_settings(const std::string& path);
// The packaged settings, read once per run.
const FriendSettings& packaged_settings();

// The question in the compact form every test works on: lower case, 14 traditional characters
// simplified, pinyin tone marks dropped, full-width digits made ASCII, and only ASCII digits,
// ASCII lower-case letters and the CJK ideographs U+3400–U+9FFF kept.
std::string normalized(std::string_view question);
// Whether a compact text names an age milestone of thirty or more.
bool age_threshold(std::string_view text);
bool has_any(std::string_view text, std::span<const std::string_view> phrases);
bool has_any(std::string_view text, std::span<const std::string> phrases);

bool matches(std::string_view question, const FriendSettings& settings);
bool matches(std::string_view question);  // with the packaged settings
// The fixed answer of the packaged settings.
const std::string& MESSAGE();

}  // namespace vaq::features::tarot_friend_easter_egg
