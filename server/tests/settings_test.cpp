// The packaged connection file and the server's defaults agree, and the key has a form the
// client's connection check accepts (the older anonymous-key form: its middle part says "anon").
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "server/core/crypto.h"
#include "server/core/settings.h"
#include "server/http/http_server.h"

namespace vaq::server {
namespace {

// Reads the file from the source tree and compares it with a default-built Settings, so a change
// to the address or key has to be made in both places.
TEST(SettingsTest, PackagedConnectionFileMatchesTheServerDefaults)
{
    std::ifstream in(std::string(VAQ_SOURCE_DIR) + "/config/supabase.json");
    std::stringstream s;
    s << in.rdbuf();
    // With exceptions off, a missing or malformed file gives a value that is not an object, and
    // the next assertion ends the test.
    Json j = Json::parse(s.str(), nullptr, false);
    ASSERT_TRUE(j.is_object());
    Settings defaults;
    EXPECT_EQ(j["url"], defaults.public_url);
    EXPECT_EQ(j["publishable_key"], defaults.publishable_key);
    EXPECT_EQ(defaults.listen, "127.0.0.1:54321");

    std::string key = j["publishable_key"];
    // The two checks below allow exactly two dots: with none or one, a equals b, and with three
    // the next dot after a is not b.
    std::size_t a = key.find('.'), b = key.rfind('.');
    ASSERT_NE(a, b);
    ASSERT_EQ(key.find('.', a + 1), b);
    std::string middle;
    ASSERT_TRUE(crypto::base64url_decode(key.substr(a + 1, b - a - 1), middle));
    Json claims = Json::parse(middle, nullptr, false);
    ASSERT_TRUE(claims.is_object());
    EXPECT_EQ(claims["role"], "anon");
}

TEST(SettingsTest, ListenAddressesSplit)
{
    std::string host;
    unsigned short port = 0;
    EXPECT_TRUE(split_listen_address("127.0.0.1:54321", host, port));
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(port, 54321);
    EXPECT_TRUE(split_listen_address("[::1]:80", host, port));
    EXPECT_EQ(host, "::1");
    // In order: no port, no host, an empty port, one above the largest 16-bit port, and a digit
    // followed by a letter.
    for (const char* bad : {"127.0.0.1", ":80", "host:", "host:65536", "host:8x"})
        EXPECT_FALSE(split_listen_address(bad, host, port)) << bad;
}

TEST(SettingsTest, FileValuesOverrideDefaultsAndUnknownKeysAreIgnored)
{
    // A thread count of 0 comes out as 1, and a field the text leaves out keeps its default.
    Settings s = Settings::from_json(Json::parse(R"({"threads":0,"refresh_grace_seconds":5,"whatever":1})"));
    EXPECT_EQ(s.threads, 1);
    EXPECT_EQ(s.refresh_grace_seconds, 5);
    EXPECT_EQ(s.access_token_seconds, 3600);
}

TEST(SettingsTest, ANumberAFieldCannotHoldIsRefusedAndAnyOtherKept)
{
    // Values sit near the edges of the field types: 4294967297 is 2^32 + 1 and would wrap to 1 in
    // 32 bits, and -2147483649 is one below the 32-bit minimum. The largest unsigned 64-bit number
    // is refused for one field and accepted for another.
    struct Row {
        const char* json;
        bool refused;
    } rows[] = {
        {R"({"argon2_memlimit":4.194e307})", true},
        {R"({"max_body_bytes":-1})", true},
        {R"({"max_body_bytes":-0.5})", false},
        {R"({"threads":4294967297})", true},
        {R"({"threads":-2147483649})", true},
        {R"({"threads":1e10})", true},
        {R"({"request_id_keep_seconds":9.3e18})", true},
        {R"({"request_id_keep_seconds":18446744073709551615})", true},
        {R"({"argon2_memlimit":18446744073709551615})", false},
        {R"({"threads":7.0,"max_connections":100})", false},
        {R"({"threads":"many"})", true},
    };
    for (const auto& row : rows) {
        bool refused = false;
        try {
            // The row texts are all valid JSON, so a throw here comes from from_json and not from
            // the parser.
            Settings::from_json(Json::parse(row.json));
        } catch (const std::exception&) {
            refused = true;
        }
        EXPECT_EQ(refused, row.refused) << row.json;
    }
    EXPECT_EQ(Settings::from_json(Json::parse(R"({"threads":7.0})")).threads, 7);
}

}  // namespace
}  // namespace vaq::server
