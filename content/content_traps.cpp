/*
 * Looks through a loaded data set for content mistakes and gathers a readable message for each,
 * instead of stopping at the first. check_traps() is the entry point: it runs the separate checks,
 * which all append to one list, and finally compares the size of a deliberately full game record
 * with the limit. Set membership is judged on a copy of the catalog with the foil patterns
 * expanded, the other catalog rules on the catalog as written. An empty result means that no check
 * objected.
 */
#include "content/content_traps.h"

#include <map>
#include <regex>
#include <set>

#include "model/foil_patterns.h"
#include "model/text.h"

namespace vaq::content {

namespace {

using Problems = std::vector<std::string>;

// Every name here must have an entry in the audio data. They are the names of the generated
// effects without the sfx_ prefix, so a new event has to be added in both places.
const std::vector<std::string> SFX_EVENTS = {"click", "card",    "error",   "collection",
                                             "pack",  "gain",    "confirm", "trade",
                                             "magic", "message", "tick"};
const std::vector<std::string> BGM_KEYS = {"gentle", "calm", "battle"};

bool is_foil_record(const Json& card) {
  const std::string id = text_or(card, "id", "");
  // Either sign is enough: the id prefix or the flag. rfind() with position 0 only tests the start
  // of the text.
  return id.rfind("foil:", 0) == 0 || (card.contains("foil") && card["foil"] == true);
}

void check_patterns(const Json& patterns, Problems& out) {
  if (!patterns.is_array() || patterns.empty()) {
    out.push_back("镭射花纹配置无效。");
    return;
  }
  std::set<std::string> ids;
  std::set<double> shaders;
  bool rainbow = false;
  for (const Json& pattern : patterns) {
    const std::string id = text_or(pattern, "id", "");
    if (id.empty() || !pattern.contains("name") || !pattern["name"].is_string() ||
        !pattern.contains("shader") || !is_natural(pattern["shader"])) {
      // A malformed pattern is skipped after its message, so the checks below can rely on an id
      // and a shader number. A malformed rainbow therefore also counts as missing.
      out.push_back("镭射花纹配置无效。");
      continue;
    }
    // In a foil id such as foil:stardust:s1_platform_clock the colon separates the parts, so a
    // colon inside a pattern id would blur where it ends.
    if (id.find(':') != std::string::npos || id.find("·") != std::string::npos)
      out.push_back("镭射花纹 ID「" + id + "」不能包含「:」或「·」。");
    // Two patterns may share neither id nor shader number. A pattern that repeats both still gets
    // one message, because the second insert is skipped.
    if (!ids.insert(id).second || !shaders.insert(pattern["shader"].get<double>()).second)
      out.push_back("镭射花纹「" + id + "」重复。");
    rainbow = rainbow || id == "rainbow";
  }
  if (!rainbow) out.push_back("镭射花纹必须包含 rainbow。");
}

void check_cards(const Json& cards, Problems& out) {
  static const std::regex BASE_ID("[A-Za-z0-9_-]+");
  for (const Json& card : cards) {
    const std::string id = text_or(card, "id", "");
    if (id.rfind("foil:", 0) == 0) {
      if (!card.contains("foil") || card["foil"] != true)
        out.push_back("卡牌「" + id + "」以 foil: 开头，必须标记 foil: true。");
      // Cards with the foil: prefix only have to carry the flag; the rules below are for base
      // cards, whose id pattern would reject the colon anyway.
      continue;
    }
    // The whole id has to match, and an empty id fails too, since the pattern wants at least one
    // character.
    if (!std::regex_match(id, BASE_ID))
      out.push_back("卡牌 ID「" + id + "」只能使用字母、数字、下划线和连字符。");
    if (text_or(card, "artwork", "").empty()) out.push_back("卡牌「" + id + "」缺少卡面图片。");
    if (text_or(card, "description", "").empty()) out.push_back("卡牌「" + id + "」缺少描述。");
    if (text_or(card, "set_id", "").empty()) out.push_back("卡牌「" + id + "」缺少 set_id。");
    if (card.contains("item_effect")) {
      const Json& effect = card["item_effect"];
      const std::string kind = text_or(effect, "kind", "");
      // The effect needs a known kind and a natural amount; zero is refused separately because it
      // would have no effect.
      if ((kind != "speed" && kind != "shine") || !effect.contains("amount") ||
          !is_natural(effect["amount"]) || effect["amount"].get<double>() == 0)
        out.push_back("道具卡「" + id + "」的效果无效。");
    }
  }
}

void check_sets(const Json& catalog, const std::map<std::string, const Json*>& cards, Problems& out) {
  if (!catalog.contains("sets") || !catalog["sets"].is_array()) return;
  std::map<std::string, int> recipes_per_set;
  if (catalog.contains("recipes") && catalog["recipes"].is_array()) {
    for (const Json& recipe : catalog["recipes"]) {
      auto it = cards.find(text_or(recipe, "output", ""));
      // A recipe counts for the set named by its output card's own set_id, not for the set that
      // lists the card. Unknown outputs are passed over.
      if (it != cards.end()) ++recipes_per_set[text_or(*it->second, "set_id", "")];
    }
  }
  for (const Json& set : catalog["sets"]) {
    const std::string set_id = text_or(set, "id", "");
    if (!set.contains("cards") || !set["cards"].is_array()) continue;
    for (const Json& member : set["cards"]) {
      // A member that is not a string is looked up as empty text; members that match no card are
      // skipped without a message here.
      auto it = cards.find(member.is_string() ? member.get<std::string>() : "");
      if (it == cards.end()) continue;
      if (is_foil_record(*it->second))
        out.push_back("卡组「" + set_id + "」的成员「" + it->first + "」不能是镭射卡。");
      else if (text_or(*it->second, "set_id", "") != set_id)
        out.push_back("卡牌「" + it->first + "」的 set_id 与所在卡组「" + set_id + "」不一致。");
    }
    // The lookup creates a zero for a set without recipes, so such a set is reported as well.
    if (recipes_per_set[set_id] < 3) out.push_back("卡组「" + set_id + "」至少需要三个产出本组卡牌的配方。");
  }
}

// Every base card of a set that is no item can go into a duel deck of 15 distinct cards; a few
// more than 15 leave the players a choice.
void check_duel_cards(const Json& catalog, Problems& out) {
  if (!catalog.contains("cards") || !catalog["cards"].is_array()) return;
  int usable = 0;
  for (const Json& card : catalog["cards"]) {
    // The catalog is not expanded here, so foil versions cannot pad the count. 19 usable cards are
    // reported, 20 pass.
    if (!is_foil_record(card) && !card.contains("item_effect")) ++usable;
  }
  if (usable < 20) out.push_back("可用于梦境对战的卡牌不足 20 种。");
}

void check_recipes(const Json& catalog, Problems& out) {
  if (!catalog.contains("recipes") || !catalog["recipes"].is_array()) return;
  for (const Json& recipe : catalog["recipes"]) {
    if (!recipe.contains("materials") || !recipe["materials"].is_object()) continue;
    double units = 0;
    for (const auto& [id, quantity] : recipe["materials"].items()) {
      if (quantity.is_number()) units += quantity.get<double>();
    }
    // Counts units, not kinds: two of one card and one of another make 3 and pass, while three
    // kinds at two each make 6 and are reported.
    if (units != 3) out.push_back("配方「" + text_or(recipe, "id", "") + "」的材料必须正好三张。");
  }
}

void check_pool(const Json& catalog, Problems& out) {
  if (!catalog.contains("gacha_pool") || !catalog["gacha_pool"].is_object()) return;
  // Summed in floating point, so a huge total cannot overflow an integer before it is compared
  // with the limit.
  long double total = 0;
  for (const auto& [id, weight] : catalog["gacha_pool"].items()) {
    if (weight.is_number()) total += weight.get<double>();
  }
  if (total > NATURAL_MAX) out.push_back("卡池总权重过大。");
}

void check_workshop(const Json& workshop, Problems& out) {
  // Jobs carry this percent as `step`, and the reading rules refuse a job whose step × 49
  // reaches 100, whatever the configured maximum level.
  const double step = number_or(workshop, "speed_per_level_percent", 0);
  // A step of 2 gives 98 and passes; 2.5 gives 122.5 and is reported. A missing step reads as 0
  // and passes.
  if (step * 49 >= 100)
    out.push_back("余忆台每级提速百分比须满足 × 49 < 100，否则合成任务无法通过存档校验。");
}

void check_audio(const std::optional<Json>& audio, Problems& out) {
  if (!audio || !audio->is_object()) {
    out.push_back("音频配置无法读取。");
    return;
  }
  const Json& a = *audio;
  // A missing or wrongly typed section is replaced by an empty object, so the loop below names
  // every absent track instead of giving up.
  const Json bgm = a.contains("bgm") && a["bgm"].is_object() ? a["bgm"] : Json::object();
  for (const std::string& key : BGM_KEYS) {
    if (!bgm.contains(key)) out.push_back("音频配置缺少音乐「" + key + "」。");
  }
  // Covers every track in the data, including those beyond the required names.
  for (const auto& [key, track] : bgm.items()) {
    if (text_or(track, "path", "").empty() || !track.contains("loop") || !track["loop"].is_boolean() ||
        !track.contains("gain_db") || !is_finite_number(track["gain_db"]))
      out.push_back("音乐「" + key + "」配置无效。");
  }
  if (a.contains("pages") && a["pages"].is_object()) {
    for (const auto& [page, key] : a["pages"].items()) {
      // Each page must name a key that exists in bgm; a typo would otherwise point to no music.
      if (!key.is_string() || !bgm.contains(key.get<std::string>()))
        out.push_back("页面「" + page + "」的音乐不存在。");
    }
  } else {
    out.push_back("音频配置缺少 pages。");
  }
  if (!a.contains("crossfade_seconds") || !is_finite_number(a["crossfade_seconds"]) ||
      a["crossfade_seconds"].get<double>() <= 0)
    out.push_back("音乐淡入淡出时长无效。");
  const Json sfx = a.contains("sfx") && a["sfx"].is_object() ? a["sfx"] : Json::object();
  for (const std::string& event : SFX_EVENTS) {
    // The tests run left to right, and contains() comes before each lookup, so only keys that
    // exist are read.
    if (!sfx.contains(event) || text_or(sfx[event], "path", "").empty() ||
        !sfx[event].contains("gain_db") || !is_finite_number(sfx[event]["gain_db"]))
      out.push_back("音效「" + event + "」配置无效。");
  }
}

}  // namespace

void check_echo_pool(const Json& economy, Problems& out) {
  // The server drops what it cannot draw without a word, so the release should not carry it.
  const auto it = economy.find("echo_pool");
  if (it == economy.end()) {
    out.push_back("缺少回响名字符池 echo_pool。");
    return;
  }
  if (!it->is_string()) {
    out.push_back("回响名字符池 echo_pool 必须是文本。");
    return;
  }
  // Decoding to code points lets a character of several bytes be compared as one.
  const auto points = model::text::decode(it->get<std::string>());
  std::set<char32_t> seen;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (model::text::is_white_space(points[i]) || points[i] < 0x20) {
      out.push_back("回响名字符池 echo_pool 不能包含空白或控制字符。");
      // Stops at the first blank or control character, while duplicates are reported one by one:
      // in "ABA" the third position reports A.
      return;
    }
    if (!seen.insert(points[i]).second)
      out.push_back("回响名字符池 echo_pool 中「" + model::text::encode(points, i, i + 1) + "」重复。");
  }
  // Reached with nothing seen only when the text is empty, since a blank character has already
  // returned above.
  if (seen.empty()) out.push_back("回响名字符池 echo_pool 没有可用的字符。");
}

// Estimates how large a game record can get by building one with every card owned, a long history
// and large numbers, then measuring its JSON text. Without a usable catalog it returns 0, which
// check_traps() does not report. It works on copies, so the data set stays unchanged.
std::size_t game_record_size(const DataSet& data) {
  if (!data.catalog || !data.catalog->is_object()) return 0;
  Json catalog = *data.catalog;
  model::FoilPatterns::from_json(data.foil_patterns.value_or(Json::array())).expand(catalog);
  Json inventory = Json::object();
  if (catalog.contains("cards") && catalog["cards"].is_array()) {
    for (Json& card : catalog["cards"]) {
      // The published address of a picture: a project address, the bucket and a digest.
      card["artwork"] = "https://abcdefghijklmnopqrst.example-hosting.co/storage/v1/object/public/"
                        "card-art/" + std::string(64, 'f') + ".png";
      // Each card id appears twice in the record, in the catalog and as an inventory key, so every
      // added card costs space in both.
      inventory[text_or(card, "id", "")] = 999999;
    }
  }
  Json history = Json::array();
  // A hundred finished jobs with six-digit ids from 100000 to 100099, each carrying three
  // materials and a foil result.
  for (int i = 0; i < 100; ++i) {
    history.push_back({{"id", std::to_string(100000 + i)}, {"slot", 1},
                       {"materials", {{"s1_platform_clock", 1}, {"s1_sand_timer", 1}, {"s1_morning_tea", 1}}},
                       {"output", "foil:stardust:s1_platform_clock"},
                       {"card", {{"id", "foil:stardust:s1_platform_clock"}, {"name", "站台时钟"}, {"value", 20}}},
                       {"failed", false}, {"submitted", 1767000000}, {"end", 1767007200}});
  }
  Json economy = data.economy.value_or(Json::object());
  economy["workshop"] = data.workshop.value_or(Json::object());
  Json record = {{"state", {{"coins", 999999999}, {"inventory", inventory},
                            {"workshop", {{"level", 50}, {"history", history}}}}},
                 {"revision", 999999}, {"content_version", std::string(16, 'f')},
                 {"catalog", catalog}, {"economy", economy},
                 {"station_config", data.station.value_or(Json::object())},
                 {"pack_price", 400}, {"server_time", 1767000000},
                 {"friend_workshop", {{"incoming", Json::array()}, {"outgoing", Json::array()}}}};
  // dump() without an indent writes compact text, and size() counts bytes rather than characters.
  return record.dump().size();
}

std::vector<std::string> check_traps(const DataSet& data) {
  Problems out;
  // Missing patterns arrive as null and are reported here. The expansion below takes an empty
  // array instead, so the other checks still run.
  check_patterns(data.foil_patterns.value_or(Json()), out);
  // An absent workshop or economy is skipped without a message, unlike absent audio, which
  // check_audio() reports.
  if (data.workshop) check_workshop(*data.workshop, out);
  if (data.economy && data.economy->is_object()) check_echo_pool(*data.economy, out);
  if (data.catalog && data.catalog->is_object()) {
    const Json& catalog = *data.catalog;
    // Set members are looked up among the expanded cards, as the model does.
    Json expanded = catalog;
    model::FoilPatterns::from_json(data.foil_patterns.value_or(Json::array())).expand(expanded);
    // The pointers lead into expanded, so it must stay alive and unmodified while the map is in
    // use. emplace() keeps the first card when an id occurs twice.
    std::map<std::string, const Json*> cards;
    if (expanded.contains("cards") && expanded["cards"].is_array()) {
      check_cards(catalog["cards"], out);
      for (const Json& card : expanded["cards"]) cards.emplace(text_or(card, "id", ""), &card);
    }
    check_sets(expanded, cards, out);
    check_recipes(catalog, out);
    check_pool(catalog, out);
    check_duel_cards(catalog, out);
  }
  check_audio(data.audio, out);
  const std::size_t size = game_record_size(data);
  if (size > GAME_RECORD_LIMIT)
    out.push_back("完整游戏记录约 " + std::to_string(size / 1024) + " KiB，超过 1 MiB 上限。");
  return out;
}

}  // namespace vaq::content
