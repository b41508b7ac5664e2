/*
 * Checks hashing against fixed digests, the shape and freshness of random values, and the
 * comparison of secrets. The helpers are static, so no test needs any set-up.
 */
#include "engine/io/crypto.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace vaq::engine {
namespace {

TEST(CryptoTest, Sha256MatchesKnownDigests) {
  EXPECT_EQ(Crypto::sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Crypto::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A text is hashed as its UTF-8 bytes.
  EXPECT_EQ(Crypto::sha256_hex("\u8bb0\u5fc6"), Crypto::sha256_hex(std::string("\xe8\xae\xb0\xe5\xbf\x86")));
  EXPECT_EQ(Crypto::to_hex(Crypto::hmac_sha256("key", "The quick brown fox jumps over the lazy dog")),
            "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
}

TEST(CryptoTest, RandomBytesAndUuidsAreFreshAndWellFormed) {
  EXPECT_EQ(Crypto::random_bytes(32).size(), 32u);
  EXPECT_NE(Crypto::random_bytes(16), Crypto::random_bytes(16));
  // The third group must start with 4, the UUID version, and the fourth with 8, 9, a or b, whose
  // top two bits are 10, the variant.
  const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    auto id = Crypto::uuid_v4();
    EXPECT_TRUE(std::regex_match(id, shape)) << id;
    seen.insert(id);
  }
  // The set drops duplicates, so 200 entries mean no id came twice.
  EXPECT_EQ(seen.size(), 200u);
}

TEST(CryptoTest, SecretComparison) {
  EXPECT_TRUE(Crypto::equal_secret("abc", "abc"));
  EXPECT_FALSE(Crypto::equal_secret("abc", "abd"));
  // A matching prefix is not enough: the lengths must agree too.
  EXPECT_FALSE(Crypto::equal_secret("abc", "abcd"));
}

}  // namespace
}  // namespace vaq::engine
