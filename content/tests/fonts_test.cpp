/*
 * Checks that each listed font is packaged as a single face, and that a face extracted from a
 * collection is a complete font of its own. The second test needs a system font and is skipped
 * where that is absent.
 */
#include <gtest/gtest.h>

#include "content/fonts/font_face.h"
#include "content/tests/scratch_dir.h"

namespace vaq::content {
namespace {

// Adds the big-endian 32-bit words, wrapping on overflow; a tail shorter than four bytes is left
// out.
std::uint32_t sfnt_sum(const std::string& bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    sum += (std::uint32_t(std::uint8_t(bytes[i])) << 24) | (std::uint32_t(std::uint8_t(bytes[i + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[i + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[i + 3]));
  }
  return sum;
}

TEST(Fonts, EveryPackagedFontIsInPlaceWithTheChosenFace) {
  const Json list = testing::read_json_file(std::filesystem::path(VAQ_SOURCE_DIR) / "content/fonts/fonts.json");
  ASSERT_EQ(list.size(), 29u);  // the handwriting font and the 28 chat fonts
  int chat = 0;
  for (const Json& entry : list) {
    const std::string target = entry["target"];
    const std::string bytes = read_file(testing::resources() / target).value_or("");
    ASSERT_FALSE(bytes.empty()) << target;
    const auto families = face_families(bytes);
    // Rules out a whole collection packaged by mistake, and makes families[0] valid below.
    ASSERT_EQ(families.size(), 1u) << target;
    if (entry.contains("face")) EXPECT_EQ(families[0], entry["face"]) << target;
    // rfind at position 0 tests for the prefix, and the true result adds 1.
    chat += target.rfind("assets/fonts/chat/", 0) == 0;
  }
  EXPECT_EQ(chat, 28);
}

TEST(Fonts, AFaceTakenOutOfACollectionIsAWholeFontWithAValidChecksum) {
  const auto collection = read_file("/usr/share/fonts/truetype/arphic/ukai.ttc");
  if (!collection) GTEST_SKIP() << "fonts-arphic-ukai is not installed";
  const auto families = face_families(*collection);
  // The test takes the second face, so that returning the first one regardless of the name would
  // fail.
  ASSERT_GT(families.size(), 1u);
  const auto face = extract_face(*collection, families[1]);
  ASSERT_TRUE(face);
  EXPECT_EQ(face_families(*face), std::vector<std::string>{families[1]});
  // A font whose checksum adjustment is right sums to this constant, so stale header or table data
  // in the extracted face would show.
  EXPECT_EQ(sfnt_sum(*face), 0xB1B0AFBAu);
  EXPECT_FALSE(extract_face(*collection, "No Such Family"));
  EXPECT_FALSE(extract_face("not a font at all", "AR PL UKai CN"));
}

}  // namespace
}  // namespace vaq::content
