/*
 * Runs the linter on the packaged content, which must pass, and on copies broken in one way each,
 * which must give the expected message. A broken copy is made by copying the data into a scratch
 * folder, editing one JSON file there and linting that folder, so the packaged data stay as they
 * are. The last test does the same through the command-line tool and checks its exit codes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "content/linter.h"
#include "content/tests/scratch_dir.h"

namespace vaq::content {
namespace {

using testing::ScratchDir;

// A substring match over all problems, so a case can give just the fixed part of a message that
// also names a card or recipe, and further problems in the report do no harm.
bool mentions(const LintReport& report, const std::string& text) {
  return std::any_of(report.problems.begin(), report.problems.end(),
                     [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

std::string joined(const LintReport& report) {
  std::string out;
  for (const std::string& p : report.problems) out += p + "\n";
  return out;
}

TEST(Lint, PackagedContentPassesWithEveryFileItNames) {
  const LintReport report = lint(testing::resources() / "data", testing::resources());
  EXPECT_TRUE(report.ok()) << joined(report);
}

// One way to break the data: edit changes the parsed content of file, and message is a text that
// must appear in the resulting report.
struct BrokenCase {
  const char* name;
  const char* file;
  std::function<void(Json&)> edit;
  const char* message;
};

// Returns a reference into the catalog, which adding or removing cards can invalidate. An unknown
// id throws, so a fixture cannot quietly edit nothing after a packaged card is renamed.
Json& card_named(Json& catalog, const std::string& id) {
  for (Json& card : catalog["cards"]) {
    if (card["id"] == id) return card;
  }
  throw std::runtime_error("no card " + id);
}

// The edits address packaged entries by id and by position, so reordering or renaming those
// entries can require changes here.
std::vector<BrokenCase> broken_cases() {
  return {
      // The model's start-up checks, with their messages.
      {"workshop max level above 50", "workshop.json", [](Json& w) { w["max_level"] = 51; }, "余忆台配置无效。"},
      {"duplicate card id", "catalog.json",
       [](Json& c) { c["cards"][1]["id"] = c["cards"][0]["id"]; }, "卡牌 ID 无效或重复。"},
      {"fractional card value", "catalog.json", [](Json& c) { c["cards"][0]["value"] = 2.5; }, "卡牌字段无效。"},
      {"empty set list", "catalog.json", [](Json& c) { c["sets"] = Json::array(); }, "卡组列表不能为空。"},
      {"unknown set member", "catalog.json", [](Json& c) { c["sets"][0]["cards"].push_back("nobody"); },
       "回响成员无效或重复。"},
      {"recipe material not in the catalog", "catalog.json",
       [](Json& c) { c["recipes"][0]["materials"] = {{"nobody", 3}}; }, "配方材料无效。"},
      {"price for an unknown card", "catalog.json", [](Json& c) { c["buy_prices"]["nobody"] = 10; }, "购买价格无效。"},
      {"station key as text", "station.json", [](Json& s) { s["price_cap"] = "400"; }, "车站数值无效：price_cap"},
      {"price multiplier above 10", "station.json", [](Json& s) { s["price_multiplier"] = 10.5; },
       "卡包涨价倍率须为 1～10。"},
      {"pool weight 0", "catalog.json", [](Json& c) { c["gacha_pool"]["s1_old_ticket"] = 0; }, "卡池 ID 或权重无效。"},
      {"pool total over the cap", "catalog.json",
       [](Json& c) {
         // Two entries raised together, as the case is about the sum: they alone add up to
         // 1200000000.
         c["gacha_pool"]["s1_old_ticket"] = 600000000;
         c["gacha_pool"]["s1_first_train"] = 600000000;
       },
       "卡池总权重过大。"},
      {"catalog not JSON", "catalog.json", [](Json& c) { c = "not an object"; }, "无法读取游戏配置。"},
      // Traps the start-up checks let through.
      {"recipe of four cards", "catalog.json", [](Json& c) { c["recipes"][0]["materials"] = {{"s1_old_ticket", 4}}; },
       "的材料必须正好三张。"},
      {"speed percent a job cannot carry", "workshop.json",
       [](Json& w) {
         // With level 30 as the maximum, 3 percent over 29 steps is 87 and would stay below 100.
         // The expected message multiplies by 49 instead, giving 147, so lowering the configured
         // maximum must not get round the limit.
         w["max_level"] = 30;
         // All four unlock levels stay within the lowered maximum of 30.
         w["slot_unlock_levels"] = {1, 5, 12, 25};
         w["speed_per_level_percent"] = 3;
       },
       "× 49 < 100"},
      {"foil card as set member", "catalog.json",
       [](Json& c) { c["sets"][0]["cards"][0] = "foil:" + c["sets"][0]["cards"][0].get<std::string>(); },
       "不能是镭射卡。"},
      {"pattern id with a colon", "foil_patterns.json", [](Json& p) { p[1]["id"] = "star:dust"; }, "不能包含「:」或「·」"},
      {"pattern id with a middle dot", "foil_patterns.json", [](Json& p) { p[2]["id"] = "涟·漪"; }, "不能包含「:」或「·」"},
      {"pattern list without rainbow", "foil_patterns.json", [](Json& p) { p.erase(0); }, "必须包含 rainbow"},
      {"listed variant without the foil flag", "catalog.json",
       [](Json& c) {
         // A copy, not a reference: the original card keeps its id, and push_back may move the
         // array's elements. Nothing here sets the foil flag on the copy, which is what the case
         // is about.
         Json variant = c["cards"][0];
         variant["id"] = "foil:" + variant["id"].get<std::string>();
         c["cards"].push_back(variant);
       },
       "必须标记 foil: true"},
      {"base id with a space", "catalog.json",
       [](Json& c) {
         // The references to the old id in the first set, the prices and the pool are removed
         // next, so that they do not point to a card that no longer exists. erase(2) relies on the
         // card's position in that set.
         card_named(c, "s1_old_ticket")["id"] = "old ticket";
         c["sets"][0]["cards"].erase(2);
         c["buy_prices"].erase("s1_old_ticket");
         c["gacha_pool"].erase("s1_old_ticket");
       },
       "只能使用字母、数字、下划线和连字符"},
      {"game record over 1 MiB", "catalog.json",
       [](Json& c) {
         // At 4000 bytes each, 263 descriptions exceed 1 MiB by themselves (1052000 against
         // 1048576 bytes), so the case depends on the number of cards in the record.
         for (Json& card : c["cards"]) card["description"] = std::string(4000, 'x');
       },
       "超过 1 MiB"},
      {"a set with too few recipes", "catalog.json",
       [](Json& c) {
         // Builds a new list without the recipes whose id starts with "r3_", which avoids erasing
         // from the array while looping over it.
         Json kept = Json::array();
         for (Json& r : c["recipes"]) {
           if (r["id"].get<std::string>().rfind("r3_", 0) != 0) kept.push_back(r);
         }
         c["recipes"] = kept;
       },
       "卡组「3」至少需要三个"},
      {"item card with an unknown effect", "catalog.json",
       [](Json& c) { card_named(c, "item_gear_small")["item_effect"]["kind"] = "warp"; }, "的效果无效。"},
      {"too few cards for a duel deck", "catalog.json",
       [](Json& c) {
         // Cards from index 19 onward become item cards, leaving at most 19 for a deck, one short
         // of the required 20.
         for (std::size_t i = 19; i < c["cards"].size(); ++i) c["cards"][i]["item_effect"] = {{"kind", "speed"}, {"amount", 60}};
       },
       "可用于梦境对战的卡牌不足 20 种。"},
      {"echo pool missing", "economy.json", [](Json& e) { e.erase("echo_pool"); }, "缺少回响名字符池 echo_pool。"},
      {"echo pool not a text", "economy.json", [](Json& e) { e["echo_pool"] = 7; }, "echo_pool 必须是文本。"},
      {"echo pool of blanks only", "economy.json", [](Json& e) { e["echo_pool"] = ""; }, "echo_pool 没有可用的字符。"},
      {"echo pool with a space", "economy.json", [](Json& e) { e["echo_pool"] = "春 夏"; }, "不能包含空白或控制字符。"},
      {"echo pool with a repeat", "economy.json", [](Json& e) { e["echo_pool"] = "春夏春"; }, "中「春」重复。"},
      {"missing sound effect", "audio.json", [](Json& a) { a["sfx"].erase("tick"); }, "音效「tick」配置无效。"},
      {"page music that is no track", "audio.json", [](Json& a) { a["pages"]["主页"] = "disco"; },
       "页面「主页」的音乐不存在。"},
  };
}

TEST(Lint, EachBrokenFixtureFailsWithItsMessage) {
  for (const BrokenCase& c : broken_cases()) {
    // A fresh folder for each case, so that one edit cannot affect the next.
    ScratchDir dir;
    testing::copy_data(dir.path());
    testing::edit_json(dir.path(), c.file, c.edit);
    // No resource folder is passed, since these cases break the data files and not the pictures or
    // sounds.
    const LintReport report = lint(dir.path(), {});
    // An expectation rather than an assertion, so one failing case does not hide the results of
    // the rest.
    EXPECT_TRUE(mentions(report, c.message)) << c.name << ": got\n" << joined(report);
  }
}

TEST(Lint, AMissingPictureIsReportedWithItsAddress) {
  ScratchDir dir;
  testing::copy_data(dir.path());
  testing::edit_json(dir.path(), "catalog.json",
                     [](Json& c) { c["cards"][0]["artwork"] = "res://assets/cards/not-drawn.png"; });
  // Given the real resource folder, unlike the table of broken cases, because a picture can be
  // missed only where files are looked up.
  const LintReport report = lint(dir.path(), testing::resources());
  EXPECT_TRUE(mentions(report, "res://assets/cards/not-drawn.png")) << joined(report);
}

TEST(Lint, AMissingSoundIsReportedWithItsAddress) {
  ScratchDir dir;
  testing::copy_data(dir.path());
  testing::edit_json(dir.path(), "audio.json",
                     [](Json& a) { a["bgm"]["calm"]["path"] = "res://assets/audio/never-made.ogg"; });
  EXPECT_TRUE(mentions(lint(dir.path(), testing::resources()), "res://assets/audio/never-made.ogg"));
}

TEST(Lint, AnArtworkAddressCannotLeaveTheResourceFolder) {
  ScratchDir dir;
  testing::copy_data(dir.path());
  testing::edit_json(dir.path(), "catalog.json",
                     [](Json& c) { c["cards"][0]["artwork"] = "res://../data/catalog.json"; });
  // resolve_resource gives an empty path for an address with a ".." part, so the report has to
  // quote the address as written in the catalog.
  EXPECT_TRUE(mentions(lint(dir.path(), testing::resources()), "res://../data/catalog.json"));
}

// Runs the tool through the shell and returns its exit code, or -1 when it could not be started or
// did not end by a normal exit. Error output is merged into the same pipe, so a message is found
// whichever stream it was written to.
int run_tool(const std::string& arguments, std::string& output) {
  const std::string command = std::string(VAQ_CONTENT_TOOL) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  // The caller reuses one string for several runs, and text from an earlier run could satisfy a
  // later search.
  output.clear();
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LintTool, ExitsZeroOnThePackagedDataAndOneWithTheMessageOnBrokenData) {
  std::string output;
  // The single quotes keep a path with spaces together as one shell argument.
  EXPECT_EQ(run_tool("lint --res '" + testing::resources().string() + "'", output), 0) << output;

  ScratchDir dir;
  testing::copy_data(dir.path());
  // 0.5 lies below the allowed range of 1 to 10, while the table of broken cases tries 10.5 above
  // it.
  testing::edit_json(dir.path(), "station.json", [](Json& s) { s["price_multiplier"] = 0.5; });
  EXPECT_EQ(run_tool("lint --data '" + dir.path().string() + "'", output), 1);
  // The exit code alone could come from some other problem; the message ties it to this edit.
  EXPECT_NE(output.find("卡包涨价倍率须为 1～10。"), std::string::npos) << output;
}

}  // namespace
}  // namespace vaq::content
