/*
 * Checks how the client finds its connection and which ones it accepts. read_connection_file()
 * chooses between a per-user and a packaged file and hands on what it finds unjudged;
 * validate_config() then judges the address first and the key second, and returns empty text or
 * the message for the first fault. The last test puts a client into a scene tree to see when it
 * reads the file. That test sets the data folder for the whole process, so it has to set it back
 * at its end.
 */
#include "services/connection_check.h"

#include <gtest/gtest.h>

#include "engine/io/base64.h"
#include "engine/io/files.h"
#include "engine/core/scene_tree.h"
#include "engine/io/paths.h"
#include "services/client_updates.h"
#include "services/connection_file.h"
#include "services/login_diagnostics.h"
#include "services/supabase_client.h"
#include "services/tests/support/temp_folder.h"

namespace vaq::services {
namespace {

using vaq::engine::Base64;
using vaq::engine::Base64Alphabet;

// Put together on each call, so the domain in the expected message is the one the code under test
// uses.
std::string address_message() {
  return "请填写 https://项目编号." + std::string(hosting_domain()) + " 格式的 Project URL。";
}
const std::string KEY_MESSAGE = "只能填写 Publishable key 或旧版 anon key，不能使用 secret/service_role 密钥。";

// Joins a fixed header, the encoded claims and a fixed last part with dots. The claims use the URL
// alphabet without padding, as tokens do. They may be any text, even broken JSON, which the
// refusal cases rely on.
std::string token_with_claims(const std::string& claims) {
  return "eyJhbGciOiJIUzI1NiJ9." + Base64::encode(claims, Base64Alphabet::url, false) + ".c2ln";
}
std::string good_key() { return std::string(publishable_key_prefix()) + "abcdef"; }

TEST(ConnectionCheckTest, AcceptsHostedProjectsAndExactlyTheLoopbackService) {
  const std::string domain(hosting_domain());
  struct Case {
    std::string url;
    bool ok;
  };
  const Case cases[] = {
      {"https://abc-123." + domain, true},
      {"https://abc-123." + domain + "/", false},
      {"https://Abc." + domain, false},
      {"https://abc." + domain + ":443", false},
      {"https://abc." + domain + "/rest", false},
      {"https://a.b." + domain, false},
      {"https://." + domain, false},
      {"http://abc." + domain, false},
      {"", false},
      {"http://127.0.0.1:54321", true},
      {"http://127.0.0.1:1", true},
      {"http://127.0.0.1:65535", true},
      {"http://127.0.0.1:65536", false},
      {"http://127.0.0.1:0", false},
      {"http://127.0.0.1:054321", false},
      {"http://127.0.0.1:54321/", false},
      {"http://127.0.0.1:54321/rest", false},
      {"http://127.0.0.1", false},
      {"http://127.0.0.1:", false},
      {"http://localhost:54321", false},
      {"http://127.0.0.2:54321", false},
      {"https://127.0.0.1:54321", false},
  };
  for (const auto& c : cases) {
    // The key is good in every row, so a refusal can only be about the address.
    EXPECT_EQ(validate_config(c.url, good_key()), c.ok ? "" : address_message()) << c.url;
  }
}

TEST(ConnectionCheckTest, AcceptsPublishableAndAnonKeysOnly) {
  const std::string prefix(publishable_key_prefix());
  struct Case {
    std::string key;
    bool ok;
  };
  // The first two rows fill the prefix up to 21 and 20 characters in total, so the limit is tested
  // whatever the prefix's length; the unsigned subtraction needs a prefix of at most 20. A token
  // must have three parts and an object of claims whose role is "anon".
  const Case cases[] = {
      {prefix + std::string(21 - prefix.size(), 'x'), true},
      {prefix + std::string(20 - prefix.size(), 'x'), false},
      {token_with_claims(R"({"iss":"vaq-local","role":"anon"})"), true},
      // Lengths that need one or two "=" of padding.
      {token_with_claims(R"({"role":"anon","r":"ab"})"), true},
      {token_with_claims(R"({"role":"anon","r":"a"})"), true},
      {token_with_claims(R"({"role":"service_role"})"), false},
      {token_with_claims(R"(["role","anon"])"), false},
      {token_with_claims(R"({"role":"anon")"), false},
      {"a.b%%.c", false},
      {token_with_claims(R"({"role":"anon"})") + ".extra", false},
      {"sb_secret_abcdefghijklmnopqrstuvwxyz", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(validate_config("http://127.0.0.1:54321", c.key), c.ok ? "" : KEY_MESSAGE) << c.key;
  }
}

TEST(ConnectionCheckTest, TheAddressIsCheckedBeforeTheKey) {
  // Both values are bad here, so the message shows which one was judged first.
  EXPECT_EQ(validate_config("https://x/", ""), address_message());
}

TEST(ConnectionFileTest, ThePerUserFileReplacesThePackagedOneEvenWhenItIsNoObject) {
  testing::temp_folder folder;
  const auto packaged = folder.file("supabase.json");
  const auto user = folder.file("supabase_connection.json");
  ASSERT_EQ(vaq::engine::Files::write(packaged, R"({"url":"http://127.0.0.1:54321","publishable_key":"k"})"), "");

  auto settings = read_connection_file(user, packaged);
  EXPECT_EQ(settings.project_url, "http://127.0.0.1:54321");
  EXPECT_EQ(settings.public_key, "k");

  // A list is valid JSON but no object. The user's file still counts as present, so the result is
  // empty and does not fall back to the packaged values.
  ASSERT_EQ(vaq::engine::Files::write(user, "[1, 2]"), "");
  settings = read_connection_file(user, packaged);
  EXPECT_EQ(settings.project_url, "");
  EXPECT_EQ(settings.public_key, "");
  EXPECT_EQ(validate_config(settings.project_url, settings.public_key), address_message());

  // Members are taken as text and nothing is trimmed or checked here.
  ASSERT_EQ(vaq::engine::Files::write(user, R"({"url":" https://x ","publishable_key":12})"), "");
  // The spaces around the address survive, and the number 12 arrives as the text "12".
  settings = read_connection_file(user, packaged);
  EXPECT_EQ(settings.project_url, " https://x ");
  EXPECT_EQ(settings.public_key, "12");
}

TEST(ConnectionFileTest, TheClientReadsItsConnectionOnceWhenItEntersTheTree) {
  testing::temp_folder folder;
  ASSERT_EQ(vaq::engine::Files::write(folder.file("supabase_connection.json"),
                                      R"({"url":"http://127.0.0.1:4000","publishable_key":"key"})"),
            "");
  // Must come before the client is added below, because entering the tree is what reads the file.
  vaq::engine::Paths::set_data_dir(folder.path());
  vaq::engine::FakeClock clock;
  vaq::engine::SceneTree tree(clock);
  vaq::engine::HttpClient http;
  client_updates updates;
  login_diagnostics diagnostics(folder.file("login_diagnostics.json"), clock);
  auto& cloud = tree.root().add<supabase_client>(clock, http, updates, diagnostics, nullptr);
  // start() has not been called yet, and the values are already there.
  EXPECT_EQ(cloud.name(), "cloud");
  EXPECT_EQ(cloud.project_url, "http://127.0.0.1:4000");
  EXPECT_EQ(cloud.public_key, "key");

  ASSERT_EQ(vaq::engine::Files::write(folder.file("supabase_connection.json"), R"({"url":"changed"})"), "");
  // The file has changed on disk, but start() keeps the address read on entry.
  cloud.start();
  EXPECT_EQ(cloud.project_url, "http://127.0.0.1:4000");
  // The data folder is a setting of the whole process; left as it is, it would point later tests
  // to a temporary folder that is gone.
  vaq::engine::Paths::set_data_dir("");
}

}  // namespace
}  // namespace vaq::services
