/*
 * Checks that settings survive the trip through text. Values are set by section and key, written
 * with save() or to_text(), then read back with load() or parse(). Saving, loading and parsing
 * return a reason as text, so an empty text means success and is asserted before values are looked
 * at. A lookup without a default gives an optional; one with a default gives a value ready to
 * convert.
 */
#include "engine/io/config_file.h"

#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "engine/io/tests/temp_dir.h"

namespace vaq::engine {
namespace {

using testing::TempDir;

TEST(ConfigFileTest, DeviceSettingsShapeSurvivesARoundTrip) {
  TempDir dir;
  ConfigFile out;
  out.set("device", "master", 0.8);
  out.set("device", "music", 1);
  out.set("device", "mute", false);
  out.set("device", "email", "player@example.com");
  out.set("notices", "seen", Json{{"evt-1", true}, {"evt-2", true}});
  out.set("choices", "album_view/open_patterns/pickerfoil:rainbow:c1", "id:7");
  // This key holds an equals sign and quotes, so splitting the saved line at its first = would cut
  // the key short.
  out.set("choices", "key with = and \"quotes\"", "text:\u4e00\u4e8c");
  ASSERT_EQ(out.save(dir.file("a.cfg")), "");

  ConfigFile in;
  ASSERT_EQ(in.load(dir.file("a.cfg")), "");
  EXPECT_EQ(in.get("device", "master", 0).get<double>(), 0.8);
  // Values keep their JSON type: 1 must come back as an integer, not as 1.0 or true.
  EXPECT_TRUE(in.get("device", "music")->is_number_integer());
  EXPECT_TRUE(in.get("device", "mute")->is_boolean());
  EXPECT_EQ(in.get("device", "email", "").get<std::string>(), "player@example.com");
  EXPECT_EQ(in.get("notices", "seen").value(), (Json{{"evt-1", true}, {"evt-2", true}}));
  EXPECT_EQ(in.get("choices", "key with = and \"quotes\"", "").get<std::string>(), "text:\u4e00\u4e8c");
  EXPECT_EQ(in.keys("device"), (std::vector<std::string>{"master", "music", "mute", "email"}));
  EXPECT_EQ(in.to_text(), out.to_text());
}

TEST(ConfigFileTest, ReadsHandWrittenFormsAndMultiLineMaps) {
  ConfigFile c;
  // One text mixes a comment, a CRLF ending, spaces around =, a bare key=value and a map whose
  // braces close four lines later.
  ASSERT_EQ(c.parse("; a comment\n[device]\r\nmaster = 1\nreduced=true\n\n[notices]\nseen={\n\"a\": true,\n\"b\": true\n}\n"),
            "");
  EXPECT_EQ(c.get("device", "master", 0).get<int>(), 1);
  EXPECT_EQ(c.get("device", "reduced", false).get<bool>(), true);
  EXPECT_EQ(c.get("notices", "seen")->size(), 2u);
  EXPECT_FALSE(c.get("device", "absent").has_value());
  EXPECT_EQ(c.get("device", "absent", 0.5).get<double>(), 0.5);
}

TEST(ConfigFileTest, KeysBeforeAnyHeaderReadAgainAfterASave) {
  TempDir dir;
  ConfigFile first;
  ASSERT_EQ(first.parse("volume=3\n[device]\nmaster=1\n"), "");
  ASSERT_EQ(first.save(dir.file("a.cfg")), "");
  ConfigFile again;
  ASSERT_EQ(again.load(dir.file("a.cfg")), "");
  // Keys above the first header belong to the section named by the empty text, and must not slip
  // into [device] when saved.
  EXPECT_EQ(again.get("", "volume", 0).get<int>(), 3);
  EXPECT_EQ(again.get("device", "master", 0).get<int>(), 1);
  EXPECT_EQ(again.to_text(), first.to_text());
}

TEST(ConfigFileTest, UnreadableFilesAreRefusedWhole) {
  const char* cases[] = {
      "[device]\nmaster=0.8\nthis line has no equals sign\n",
      "[device\nmaster=0.8\n",
      "[\nmaster=0.8\n",
      "[device]\nemail=unquoted text\n",
      "[device]\nemail=\"bad \xff utf8\"\n",
      "[notices]\nseen={\"never closed\": true\n",
  };
  for (const char* text : cases) {
    ConfigFile c;
    EXPECT_NE(c.parse(text), "") << text;
    // Nothing may stay behind, even where a good master=0.8 came before the bad line.
    EXPECT_TRUE(c.sections().empty()) << text;
  }
  TempDir dir;
  ConfigFile c;
  EXPECT_NE(c.load(dir.file("missing.cfg")), "");
}

TEST(ConfigFileTest, EraseAndSectionsKeepOrder) {
  ConfigFile c;
  c.set("b", "x", 1);
  c.set("a", "y", 2);
  c.set("a", "z", 3);
  c.erase("a", "y");
  // Sections come back in the order they were first set, not sorted, so b stays ahead of a.
  EXPECT_EQ(c.sections(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(c.keys("a"), (std::vector<std::string>{"z"}));
  c.erase_section("b");
  EXPECT_FALSE(c.has_section("b"));
  EXPECT_EQ(c.to_text(), "[a]\nz=3\n");
}

}  // namespace
}  // namespace vaq::engine
