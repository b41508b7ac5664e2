#include "engine/io/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace vaq::engine {
namespace {

// Saves the environment variables that Paths depends on before each test and restores them
// afterwards, so tests may change them freely.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_DATA_HOME", "VAQ_DATA_DIR", "VAQ_RESOURCE_DIR"}) {
      const char* v = std::getenv(name);
      // An unset variable is stored as nullopt, which keeps it apart from one set to an empty
      // text.
      m_saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    // Drops the override left by apply_arguments(), which would otherwise decide data_dir() in
    // later tests.
    Paths::set_data_dir("");
    for (auto& [name, value] : m_saved) {
      if (value) ::setenv(name, value->c_str(), 1);
      else ::unsetenv(name);
    }
  }
  // The names are string literals, so keeping bare pointers to them is fine.
  std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

TEST_F(PathsTest, DataFolderFollowsXdgThenEnvironmentThenArgument) {
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-home", 1);
  EXPECT_EQ(Paths::data_dir(), "/tmp/xdg-home/vaqcard");
  ::setenv("VAQ_DATA_DIR", "/tmp/from-env", 1);
  EXPECT_EQ(Paths::data_dir(), "/tmp/from-env");
  const char* argv[] = {"vaqcard", "--data-dir", "/tmp/from-arg"};
  EXPECT_TRUE(Paths::apply_arguments(3, argv));
  // The argument wins although VAQ_DATA_DIR is still set.
  EXPECT_EQ(Paths::data_dir(), "/tmp/from-arg");
  EXPECT_EQ(Paths::user_file("progress.json"), "/tmp/from-arg/progress.json");
  const char* argv2[] = {"vaqcard", "--data-dir=/tmp/eq"};
  EXPECT_TRUE(Paths::apply_arguments(2, argv2));
  EXPECT_EQ(Paths::data_dir(), "/tmp/eq");
}

TEST_F(PathsTest, RelativeXdgValueIsIgnoredAsTheStandardSays) {
  ::unsetenv("VAQ_DATA_DIR");
  ::setenv("XDG_DATA_HOME", "relative/dir", 1);
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(Paths::data_dir(), "/home/someone/.local/share/vaqcard");
}

TEST_F(PathsTest, ResourcePathsUseTheEnvironmentRootAndStayInside) {
  ::setenv("VAQ_RESOURCE_DIR", "/opt/res", 1);
  EXPECT_EQ(Paths::resolve("res://data/audio.json"), "/opt/res/data/audio.json");
  EXPECT_EQ(Paths::resolve("/abs/file"), "/abs/file");
  EXPECT_EQ(Paths::resolve("res://../etc/passwd"), "");
  // One step down and two up ends above the root, so a ".." after a real folder is caught as well.
  EXPECT_EQ(Paths::resolve("res://data/../../x"), "");
  ::unsetenv("VAQ_RESOURCE_DIR");
  EXPECT_EQ(Paths::resource_root(), std::string(VAQ_RESOURCE_DIR));
}

}  // namespace
}  // namespace vaq::engine
