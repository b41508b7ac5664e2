/*
 * Checks that request ids have the UUID version 4 form, first from fixed bytes and then from
 * freshly generated ids.
 */
#include "services/request_id.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace vaq::services {
namespace {

TEST(RequestIdTest, VersionAndVariantBitsAreForced) {
  std::array<std::uint8_t, 16> ones{};
  ones.fill(0xFF);
  EXPECT_EQ(format_request_id(ones), "ffffffff-ffff-4fff-bfff-ffffffffffff");
  EXPECT_EQ(format_request_id({}), "00000000-0000-4000-8000-000000000000");
  std::array<std::uint8_t, 16> counting{};
  // Gives the bytes 00, 11, 22 up to ff. Byte 6 turns from 66 into 46 for the version, while byte
  // 8 stays 88 because its top bits are already the variant's.
  for (std::size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<std::uint8_t>(i * 17);
  EXPECT_EQ(format_request_id(counting), "00112233-4455-4677-8899-aabbccddeeff");
}

TEST(RequestIdTest, FreshIdsAreVersionFourAndDistinct) {
  const std::regex pattern("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = new_request_id();
    EXPECT_TRUE(std::regex_match(id, pattern)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace vaq::services
