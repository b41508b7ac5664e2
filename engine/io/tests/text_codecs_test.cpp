/*
 * Checks the text codecs: Base64, percent-encoding, UTF-8 validation and JSON. Decoders and
 * parsers return an optional, and bad input must give nothing rather than throw or yield a partial
 * value.
 */
#include <gtest/gtest.h>

#include "engine/io/base64.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/uri.h"
#include "engine/io/utf8.h"
#include "engine/io/tests/temp_dir.h"

namespace vaq::engine {
namespace {

TEST(Base64Test, EncodesBothAlphabets) {
  struct Case { std::string plain, standard, url; };
  const Case cases[] = {
      {"", "", ""},
      {"f", "Zg==", "Zg"},
      {"fo", "Zm8=", "Zm8"},
      {"foo", "Zm9v", "Zm9v"},
      {"\xfb\xff\xfe", "+//+", "-__-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64::encode(c.plain), c.standard);
    // The last argument turns padding off: "f" gives "Zg" here and "Zg==" above.
    EXPECT_EQ(Base64::encode(c.plain, Base64Alphabet::url, false), c.url);
    EXPECT_EQ(Base64::decode(c.standard).value(), c.plain);
    EXPECT_EQ(Base64::decode(c.url, Base64Alphabet::url).value(), c.plain);
  }
}

TEST(Base64Test, RefusesMalformedText) {
  // In turn: padding cut short, a lone character with too few bits for a byte, a foreign
  // character, leftover bits that are not zero (h is 33, binary 100001), and the other alphabet.
  for (const char* bad : {"Zg=", "Z", "Zm9v!", "Zh==", "-__-"}) {
    EXPECT_FALSE(Base64::decode(bad).has_value()) << bad;
  }
  EXPECT_FALSE(Base64::decode("+//+", Base64Alphabet::url).has_value());
}

TEST(UriTest, EncodesEverythingButUnreserved) {
  EXPECT_EQ(Uri::encode("sb_publishable_AbC-1.2~x"), "sb_publishable_AbC-1.2~x");
  EXPECT_EQ(Uri::encode("a b&c=d/\xe8\xae\xb0"), "a%20b%26c%3Dd%2F%E8%AE%B0");
  // Lowercase hex digits are accepted, though encode() writes uppercase.
  EXPECT_EQ(Uri::decode("a%20b%2f").value(), "a b/");
  EXPECT_FALSE(Uri::decode("%2").has_value());
  EXPECT_FALSE(Uri::decode("%zz").has_value());
}

TEST(Utf8Test, ValidatesStrictly) {
  EXPECT_TRUE(is_valid_utf8("plain \xe8\xae\xb0\xe5\xbf\x86 \xf0\x9f\x98\x80"));
  // In turn: a byte UTF-8 never uses, an overlong "/", a cut sequence, the surrogate U+D800,
  // U+110000 just past the last code point, and a stray continuation byte.
  for (const char* bad : {"\xff", "\xc0\xaf", "\xe8\xae", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80"}) {
    EXPECT_FALSE(is_valid_utf8(bad)) << bad;
  }
}

TEST(JsonTest, ParseNeverThrowsAndKeepsOrder) {
  EXPECT_FALSE(parse_json("{bad").has_value());
  EXPECT_FALSE(parse_json("\"\xff\"").has_value());
  auto v = parse_json("{\"z\":1,\"a\":2.0,\"m\":true}");
  ASSERT_TRUE(v.has_value());
  // Members keep their written order, z before a, and 2.0 does not shrink to 2.
  EXPECT_EQ(to_json_text(*v), "{\"z\":1,\"a\":2.0,\"m\":true}");
  // Writing does not fail on a bad byte; it becomes U+FFFD, the replacement character.
  EXPECT_EQ(to_json_text(Json(std::string("bad \xff"))), "\"bad \xef\xbf\xbd\"");
  EXPECT_EQ(to_json_pretty(Json{{"a", 1}}, 1, '\t'), "{\n\t\"a\": 1\n}");
}

TEST(JsonTest, ReadsFilesWithinALimit) {
  testing::TempDir dir;
  ASSERT_EQ(Files::write(dir.file("ok.json"), "{\"url\":\"http://127.0.0.1:54321\"}"), "");
  ASSERT_EQ(Files::write(dir.file("bad.json"), "[1,"), "");
  EXPECT_EQ(read_json_file(dir.file("ok.json"))->at("url"), "http://127.0.0.1:54321");
  // The file is longer than 10 bytes, so the limit refuses it although its JSON is valid.
  EXPECT_FALSE(read_json_file(dir.file("ok.json"), 10).has_value());
  EXPECT_FALSE(read_json_file(dir.file("bad.json")).has_value());
  EXPECT_FALSE(read_json_file(dir.file("missing.json")).has_value());
}

}  // namespace
}  // namespace vaq::engine
