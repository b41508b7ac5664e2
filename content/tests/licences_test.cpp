/*
 * Checks that the licence texts named in the index are packaged, and that the font licences and
 * credit files are among the packaged data.
 */
#include <gtest/gtest.h>

#include "content/resources.h"
#include "content/tests/scratch_dir.h"

namespace vaq::content {
namespace {

TEST(Licences, EveryListedLicenceTextIsPackagedAndTheFontLicencesAreThere) {
  const Json index = testing::read_json_file(testing::source_data() / "licenses/index.json");
  ASSERT_TRUE(index.is_array());
  std::string all;
  for (const Json& entry : index) {
    const std::string text = read_file(resolve_resource(testing::resources(), entry["file"])).value_or("");
    // A missing file reads as an empty text and fails here under its entry's name.
    EXPECT_GT(text.size(), 100u) << entry["name"];
    all += text;
  }
  // Searched in the joined texts, so it does not matter which entry carries the licence.
  EXPECT_NE(all.find("SIL Open Font License"), std::string::npos);
  EXPECT_NE(all.find("ARPHIC PUBLIC LICENSE"), std::string::npos);
  for (const char* file : {"data/AUDIO-CREDITS.txt", "data/UNICODE-LICENSE.txt", "data/THIRD-PARTY-LICENSES.txt"})
    EXPECT_TRUE(read_file(testing::resources() / file).has_value()) << file;
}

}  // namespace
}  // namespace vaq::content
