/*
 * Covers the platform layer through its test doubles: the injectable Platform, the recording
 * browser and the test session store, plus the texts of EngineInfo. The session store is
 * asynchronous in form, so its test calls beginLoad and then pollLoad until an answer other than
 * the empty string arrives.
 */
#include "engine/platform/platform.h"

#include <gtest/gtest.h>

#include "engine/platform/engine_info.h"

namespace vaq::engine {
namespace {

TEST(PlatformTest, DesktopHasNoPluginsAndTestsCanInjectThem) {
  auto p = Platform::for_tests();
  EXPECT_FALSE(p->is_mobile());
  EXPECT_EQ(p->os_name(), "Linux");
  EXPECT_EQ(p->session_store(), nullptr);
  EXPECT_EQ(p->app_updater(), nullptr);
  p->set_os("Android", true);
  p->set_session_store(std::make_unique<TestSessionStore>());
  p->set_app_updater(std::make_unique<TestAppUpdater>());
  EXPECT_TRUE(p->is_mobile());
  EXPECT_NE(p->session_store(), nullptr);
  EXPECT_EQ(p->app_updater()->pollUpdate(), "{}");
  // The blanks at both ends must survive, so the clipboard may not trim.
  p->clipboard().set_text(" CODE-123 ");
  EXPECT_EQ(p->clipboard().text(), " CODE-123 ");
}

TEST(PlatformTest, BrowserTakesOnlyWebAddresses) {
  RecordingBrowser b;
  EXPECT_EQ(b.open_url("https://example.com/releases/android-1.2.3-b18"), "");
  // Refused are other schemes, a bare path, and web addresses containing a blank or a line break.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "https://a b", "https://x\n"})
    EXPECT_NE(b.open_url(bad), "") << bad;
  // One entry means that the refused addresses were not recorded as opened.
  EXPECT_EQ(b.opened().size(), 1u);
}

TEST(TestSessionStoreTest, SavesLoadsAfterPollsAndClears) {
  TestSessionStore s;
  EXPECT_EQ(s.saveSession("{\"user_id\":\"u1\",\"refresh_token\":\"r\"}"), "");
  // With load_polls at 2 the first two polls return an empty string and the third returns the
  // session.
  s.load_polls = 2;
  s.beginLoad();
  EXPECT_EQ(s.pollLoad(), "");
  EXPECT_EQ(s.pollLoad(), "");
  EXPECT_EQ(s.pollLoad(), "{\"data\":{\"user_id\":\"u1\",\"refresh_token\":\"r\"},\"error\":\"\"}");
  s.clearSession();
  // At 0 the first poll already answers. A cleared store gives empty data with an empty error, so
  // having no session is not a failure.
  s.load_polls = 0;
  s.beginLoad();
  EXPECT_EQ(s.pollLoad(), "{\"data\":{},\"error\":\"\"}");
  s.save_error = "keystore locked";
  EXPECT_EQ(s.saveSession("{}"), "keystore locked");
  s.load_error = "read failed";
  s.beginLoad();
  EXPECT_EQ(s.pollLoad(), "{\"data\":{},\"error\":\"read failed\"}");
}

TEST(EngineInfoTest, NamesTheEngineAndTheComponentsItShips) {
  EXPECT_FALSE(EngineInfo::name().empty());
  EXPECT_FALSE(EngineInfo::version().empty());
  EXPECT_FALSE(EngineInfo::licence_text().empty());
  std::string all = EngineInfo::components_text();
  for (const char* c : {"SDL2", "libcurl", "OpenSSL", "Boost", "nlohmann/json", "stb_vorbis", "FreeType"})
    EXPECT_NE(all.find(c), std::string::npos) << c;
}

}  // namespace
}  // namespace vaq::engine
