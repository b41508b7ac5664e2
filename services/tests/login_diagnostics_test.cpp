/*
 * Runs the login diagnostics log on a file in a temporary folder with a fake clock, and reads back
 * the JSON array of strings it leaves there. Each record call stamps its text with local time and
 * appends it, while report returns the stored text unchanged or a fixed phrase when there is none.
 * Damaged contents give way to a new list, and a failed write goes unreported.
 */
#include "services/login_diagnostics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/core/clock.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "services/tests/support/temp_folder.h"

namespace vaq::services {
namespace {

using vaq::engine::Files;

class LoginDiagnosticsTest : public ::testing::Test {
 protected:
  // The stamps are in local time, so the expected texts hold only with the zone fixed; tzset makes
  // the C library take up the new value.
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  vaq::engine::Json lines() {
    auto parsed = vaq::engine::parse_json(Files::read(path).value);
    return parsed ? *parsed : vaq::engine::Json();
  }

  // The order of these members matters: path is made from folder, and log from path and clock.
  testing::temp_folder folder;
  std::string path = folder.file("login_diagnostics.json");
  vaq::engine::FakeClock clock{1767225600};  // 2026-01-01T00:00:00Z
  login_diagnostics log{path, clock};
};

TEST_F(LoginDiagnosticsTest, ReportWithoutAFileSaysSo) { EXPECT_EQ(log.report(), "无本机记录"); }

TEST_F(LoginDiagnosticsTest, LinesCarryLocalTimeAndTheReportIsTheStoredText) {
  log.record("preference enabled=" + login_diagnostics::flag(true));
  clock.advance_seconds(61);
  log.record("sign_out clears_session");
  const auto stored = lines();
  ASSERT_TRUE(stored.is_array());
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0], "2026-01-01T00:00:00 preference enabled=true");
  EXPECT_EQ(stored[1], "2026-01-01T00:01:01 sign_out clears_session");
  EXPECT_EQ(log.report(), Files::read(path).value);
  EXPECT_EQ(log.report().front(), '[');
}

TEST_F(LoginDiagnosticsTest, KeepsTheLastSixtyLines) {
  // One more than the limit, so only "event 1" falls out.
  for (int i = 1; i <= 61; ++i) log.record("event " + std::to_string(i));
  const auto stored = lines();
  ASSERT_EQ(stored.size(), 60u);
  EXPECT_EQ(stored.front(), "2026-01-01T00:00:00 event 2");
  EXPECT_EQ(stored.back(), "2026-01-01T00:00:00 event 61");
}

TEST_F(LoginDiagnosticsTest, ADamagedFileIsReplacedWithAOneLineList) {
  // The last is a list nested far deeper than a real file: writing it back overflowed the stack.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  // Covers valid JSON of the wrong kind (an object, a string) as well as text that does not parse.
  for (const std::string& damaged : {std::string(R"({"lines":["a"]})"), std::string("not json"), std::string("\"text\""), deep}) {
    ASSERT_EQ(Files::write(path, damaged), "");
    log.record("restore enabled=false native=false");
    EXPECT_EQ(lines(), vaq::engine::Json::array({"2026-01-01T00:00:00 restore enabled=false native=false"}));
  }
}

TEST_F(LoginDiagnosticsTest, AnUnwritablePlaceIsSilent) {
  // The parent folder does not exist, so the file cannot be created.
  login_diagnostics nowhere(folder.file("missing/folder/login_diagnostics.json"), clock);
  nowhere.record("sign_out clears_session");
  EXPECT_EQ(nowhere.report(), "无本机记录");
}

}  // namespace
}  // namespace vaq::services
