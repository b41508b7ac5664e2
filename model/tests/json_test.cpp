/*
 * Fixes the behaviour of the Json helpers: which numbers count as natural or whole, how getters
 * treat wrong types, two kinds of equality, and the project's own reader and printers. The helper
 * same_value compares meaning, while identical also compares member order and the kind of each
 * number. The reader and the compact printer are held against nlohmann's results, and whole reals
 * are the place where the printer departs from them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/json.h"

namespace vaq::model {
namespace {

// The label identifies a failing row, since the value alone may not: NaN, for one, is dumped as
// null.
struct NaturalCase {
  const char* label;
  Json value;
  bool natural;
};

TEST(Json, NaturalNumbersFollowTheRule) {
  const double inf = std::numeric_limits<double>::infinity();
  const NaturalCase cases[] = {
      {"zero", 0, true},
      {"the bound", 1000000000, true},
      {"a whole real", 7.0, true},
      {"the bound as real", 1e9, true},
      {"unsigned", Json(std::uint64_t{42}), true},
      {"one above the bound", 1000000001, false},
      {"1e9+1 as real", 1e9 + 1, false},
      {"a fraction", 2.5, false},
      {"negative", -1, false},
      {"negative real", -1.0, false},
      {"infinite", inf, false},
      {"NaN", std::nan(""), false},
      {"boolean", true, false},
      {"text", "7", false},
      {"null", nullptr, false},
      {"huge unsigned", Json(std::uint64_t{18446744073709551615ULL}), false},
  };
  // Natural means whole and from 0 to 1000000000, both ends included, in whichever number form it
  // is stored. Booleans and text do not count even when they look like a number.
  for (const auto& c : cases) EXPECT_EQ(is_natural(c.value), c.natural) << c.label;
}

TEST(Json, ParsedNaturalsKeepTheRule) {
  // Numbers as they arrive in files, where 7.0 stays a real.
  EXPECT_TRUE(is_natural(*parse_json("7.0")));
  EXPECT_TRUE(is_natural(*parse_json("1e9")));
  EXPECT_FALSE(is_natural(*parse_json("1000000000.5")));
  EXPECT_FALSE(is_natural(*parse_json("1000000001")));
  EXPECT_FALSE(is_natural(*parse_json("1000000001.0")));
  // Too large for 64 bits, so it is read as a real and then refused for its size.
  EXPECT_FALSE(is_natural(*parse_json("99999999999999999999")));
}

TEST(Json, WholeNumbersHaveNoUpperBound) {
  EXPECT_TRUE(is_whole(Json(1798718400)));
  EXPECT_TRUE(is_whole(Json(1e300)));
  EXPECT_FALSE(is_whole(Json(0.5)));
  EXPECT_FALSE(is_whole(Json(true)));
  // Being whole is not enough to be converted: 1e300 has no fraction but does not fit a 64-bit
  // integer, so there is no result. Callers have to check for that even after is_whole.
  EXPECT_FALSE(whole_of(Json(1e300)));
  EXPECT_EQ(whole_of(Json(-3.0)), -3);
}

TEST(Json, GettersReadWrongTypesAsAbsent) {
  Json record = {{"text", "字"}, {"number", 2.5}, {"whole", 4.0}, {"flag", true},
                 {"list", Json::array()}, {"map", Json::object()}};
  EXPECT_EQ(get_text(record, "text"), "字");
  EXPECT_FALSE(get_text(record, "number"));
  EXPECT_EQ(get_text(record, "missing", "x"), "x");
  EXPECT_EQ(get_number(record, "number"), 2.5);
  EXPECT_FALSE(get_number(record, "flag"));
  EXPECT_FALSE(get_number(record, "text"));
  EXPECT_EQ(get_int(record, "whole"), 4);
  EXPECT_FALSE(get_int(record, "number"));
  // A default stands in for a wrong type just as for a missing key. Without a default the getter
  // comes back empty in both cases.
  EXPECT_EQ(get_int(record, "text", -1), -1);
  EXPECT_EQ(get_bool(record, "flag"), true);
  EXPECT_FALSE(get_bool(record, "whole"));
  EXPECT_TRUE(get_array(record, "list"));
  EXPECT_FALSE(get_array(record, "map"));
  EXPECT_TRUE(get_object(record, "map"));
  EXPECT_FALSE(get_object(record, "list"));
  // Not a record at all.
  for (const Json& other : {Json(3), Json("x"), Json::array({1}), Json()}) {
    // Looking into a number, a text, a list or null is allowed and finds nothing, so callers need
    // not check for a record first.
    EXPECT_FALSE(find(other, "text"));
    EXPECT_FALSE(get_text(other, "text"));
    EXPECT_EQ(get_int(other, "x", 9), 9);
  }
}

TEST(Json, SameValueIgnoresKeyOrderAndNumberForm) {
  EXPECT_TRUE(same_value(Json{{"a", 1}, {"b", {2, 3.0}}}, Json{{"b", {2.0, 3}}, {"a", 1.0}}));
  EXPECT_FALSE(same_value(Json{{"a", 1}}, Json{{"a", 1}, {"b", 1}}));
  EXPECT_FALSE(same_value(Json{{"a", 1}}, Json{{"b", 1}}));
  // Only the order of keys is ignored; the order of a list is part of its value.
  EXPECT_FALSE(same_value(Json{1, 2}, Json{2, 1}));
  EXPECT_FALSE(same_value(Json(1), Json(true)));
  EXPECT_FALSE(same_value(Json("1"), Json(1)));
}

TEST(Json, DeepCopyIsIndependent) {
  Json original = {{"inner", {{"list", {1, 2}}}}};
  Json copy = deep_copy(original);
  copy["inner"]["list"].push_back(3);
  EXPECT_EQ(original["inner"]["list"].size(), 2u);
}

TEST(Json, MalformedTextNeverParses) {
  const char* cases[] = {
      "{\"a\": 1",              // truncated
      "",                       // empty
      "NaN",                    // not JSON
      "{\"a\": NaN}",
      "{\"a\": Infinity}",
      "1e400",                  // overflow
      "{\"a\": 1,}",            // trailing comma
      "\"\xff\xfe\"",           // invalid UTF-8
      "{\"a\": 1} trailing",
  };
  // Text is taken whole or not at all: the last case holds a complete record and is still refused
  // for what follows it. A refusal is an empty result, not an exception.
  for (const char* text : cases) EXPECT_FALSE(parse_json(text)) << text;
}

TEST(Json, DeepNestingIsRefusedNotRecursed) {
  // One stack frame per bracket could exhaust the stack here, so the reader has to stop at a depth
  // limit. Exactly MAX_JSON_DEPTH levels are still accepted.
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  EXPECT_FALSE(parse_json(deep));
  std::string shallow(MAX_JSON_DEPTH, '[');
  shallow += std::string(MAX_JSON_DEPTH, ']');
  EXPECT_TRUE(parse_json(shallow));
  // Brackets inside strings do not count.
  std::string quoted(1002, '[');
  // The outer two brackets become quotes, which leaves one text of 1000 brackets with no nesting.
  quoted.front() = quoted.back() = '"';
  EXPECT_TRUE(parse_json(quoted));
}

// The fast reader must give exactly what nlohmann's own parser gives: member order, repeated
// keys (first place, last value), the kind of each number, and the same refusals.
TEST(Json, TheReaderAgreesWithNlohmannOnEveryKindOfText) {
  // With i % 23 the keys k0 to k16 come twice. k0 is first 0 and then 23, so it must read as 23
  // while keeping the first place.
  std::string wide = "{";
  for (int i = 0; i < 40; ++i) wide += "\"k" + std::to_string(i % 23) + "\":" + std::to_string(i) + ",";
  wide += "\"end\":[]}";
  // Many members, all apart, and the same with the first key again at the very end.
  std::string distinct = "{";
  for (int i = 0; i < 500; ++i) distinct += "\"c" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  // Has to be built before the next line, while distinct still ends in a comma; that comma then
  // becomes the closing brace.
  const std::string repeated_last = distinct + "\"c0\":-1}";
  distinct.back() = '}';
  // Several numbers sit at the edge of 64 bits: 9223372036854775808 fits only an unsigned integer,
  // and -9223372036854775809 fits neither kind and becomes a real.
  const std::string cases[] = {
      R"({"b":1,"a":{"z":[1,2.5,-3,"x"],"y":null},"c":true})",
      R"({"a":1,"b":2,"a":3})",  // a repeated key
      wide,                      // repeated keys in a record with a key index
      distinct, repeated_last,
      "0", "-0", "[-0]", "{\"a\":-0}", "-0.0", "-0.5", "7.0", "1e2", "1E-2", "1e-400",
      "18446744073709551615", "9223372036854775808", "-9223372036854775808", "99999999999999999999",
      "-9223372036854775809", R"("\u00e9\ud83d\ude00\u0000\n\"")", "\"字\"", "\xEF\xBB\xBF{\"bom\":1}",
      " [1 , 2]\n", R"("\ud800")", R"("\udc00x")", "\"\xed\xa0\x80\"", "\"\x01\"", "[1,]", "{\"a\" 1}",
      "tru", "[1] 2", "{\"date\":\"2026-01-02\"}",
  };
  for (const std::string& text : cases) {
    const Json expected = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    const auto read = parse_json(text);
    // Both readers must accept or both refuse. The values are then compared with identical, since
    // same_value would let a changed order or number kind pass.
    ASSERT_EQ(read.has_value(), !expected.is_discarded()) << text;
    if (read) EXPECT_TRUE(identical(*read, expected)) << text << " read as " << read->dump();
  }
}

TEST(Json, IdenticalTellsTheKindOfNumbersAndTheOrderOfMembers) {
  EXPECT_TRUE(identical(Json{{"a", 1}, {"b", {1, "x"}}}, Json{{"a", 1}, {"b", {1, "x"}}}));
  EXPECT_FALSE(identical(Json{{"a", 1}, {"b", 2}}, Json{{"b", 2}, {"a", 1}}));
  EXPECT_FALSE(identical(Json(7), Json(7.0)));
  EXPECT_FALSE(identical(Json(7), Json(7u)));
  EXPECT_FALSE(identical(Json::array({1}), Json::array({1, 2})));
  EXPECT_TRUE(same_value(Json(7), Json(7.0)));  // unlike same_value
}

TEST(Json, WholeNumbersPrintWithoutFraction) {
  Json record = {{"b", 7.0}, {"a", 2.5}, {"c", {{"z", 1e9}, {"y", -0.0}}}, {"d", Json::array()}};
  // dump_json keeps the order of members, while dump_key_text sorts them at every level, so
  // records that differ only in order give the same key text. In both, -0.0 prints as 0.
  EXPECT_EQ(dump_json(record), R"({"b":7,"a":2.5,"c":{"z":1000000000,"y":0},"d":[]})");
  EXPECT_EQ(dump_key_text(record), R"({"a":2.5,"b":7,"c":{"y":0,"z":1000000000},"d":[]})");
  EXPECT_EQ(dump_save_text(Json{{"b", 1}, {"a", {1, "字"}}}),
            "{\n\t\"a\": [\n\t\t1,\n\t\t\"字\"\n\t],\n\t\"b\": 1\n}");
  // Whole, but far beyond the integer range, so it keeps the library's form for reals.
  EXPECT_EQ(dump_json(Json(1e300)), Json(1e300).dump());
}

// The printer's own paths for numbers and plain text print what the library prints.
TEST(Json, TextAndNumbersPrintAsTheLibraryPrintsThem) {
  // The text with a zero byte needs its length spelled out, because construction from a plain
  // literal would stop at that byte.
  const std::string texts[] = {"", "plain id_07", "引号\"与\\反斜杠", std::string("nul\0inside", 11), "tab\tline\n",
                               "\x1f\x7f", "del \x7f", "字", "bad \xff\xfe utf-8", "cut \xe5\xad"};
  for (const std::string& text : texts) {
    // The replace handler puts a replacement character where the bytes are not valid UTF-8; the
    // library's default would throw instead.
    const std::string expected = Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    EXPECT_EQ(dump_json(Json(text)), expected) << text;
    EXPECT_EQ(dump_json(Json{{text, 1}}), "{" + expected + ":1}") << text;
  }
  // The smallest signed value has no positive counterpart in 64 bits and the largest unsigned one
  // fits no signed integer, so both ends of the integer printing are tried.
  for (const Json& number : {Json(0), Json(-7), Json(std::numeric_limits<std::int64_t>::min()),
                             Json(std::numeric_limits<std::uint64_t>::max()), Json(-0.5), Json(1e-7)})
    EXPECT_EQ(dump_json(number), number.dump()) << number.dump();
}

TEST(Json, PrintedTextParsesBackToTheSameValue) {
  Json record = {{"name", "引号\"与\\反斜杠\n"}, {"n", 3.25}, {"big", 1798718400.0}};
  auto back = parse_json(dump_save_text(record));
  ASSERT_TRUE(back);
  EXPECT_TRUE(same_value(*back, record));
  // The save text sorts the keys to big, n, name, so the record read back has another order than
  // the one written.
  EXPECT_NE(*back, record);  // ordered records compare in order; same_value does not
}

}  // namespace
}  // namespace vaq::model
