/*
 * Checks that sealed content opens only with the same phrase and unchanged bytes. One test goes
 * through a file with write_atomic() and read(); the others call seal() and open() in memory.
 * Results carry either a value or an error.
 */
#include "engine/io/encrypted_file.h"

#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "engine/io/tests/temp_dir.h"

namespace vaq::engine {
namespace {

using testing::TempDir;

constexpr const char* kPhrase = "test-phrase-0123456789-abcdefghijkl";
// Few iterations keep the tests quick; the format stores the count.
constexpr std::uint32_t kFast = 1000;

TEST(EncryptedFileTest, RoundTripThroughAFile) {
  TempDir dir;
  const std::string plain = "{\"content_version\":\"7\",\"catalog\":{\"\xe8\xae\xb0\":1}}";
  // No iteration count is passed here, so this write runs with the default rather than kFast.
  ASSERT_EQ(EncryptedFile::write_atomic(dir.file("content-current.vqd"), plain, kPhrase), "");
  auto raw = Files::read(dir.file("content-current.vqd"));
  ASSERT_TRUE(raw.ok());
  // Finding a field name in the raw bytes would mean the content was stored in the clear.
  EXPECT_EQ(raw.value.find("content_version"), std::string::npos);
  auto back = EncryptedFile::read(dir.file("content-current.vqd"), kPhrase);
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.value, plain);
  auto empty = EncryptedFile::seal("", kPhrase, kFast);
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(EncryptedFile::open(empty.value, kPhrase).value, "");
}

TEST(EncryptedFileTest, AnyChangedByteOrWrongPhraseIsRefusedWhole) {
  auto sealed = EncryptedFile::seal("secret content of some length", kPhrase, kFast);
  ASSERT_TRUE(sealed.ok());
  EXPECT_FALSE(EncryptedFile::open(sealed.value, "another phrase").ok());
  // Flip one bit in each region: magic, KDF id, iteration count, salt, nonce, body, tag.
  for (std::size_t at : {0u, 8u, 12u, 14u, 30u, 45u, 50u, static_cast<unsigned>(sealed.value.size() - 1)}) {
    std::string bad = sealed.value;
    bad[at] = static_cast<char>(bad[at] ^ 0x01);
    auto r = EncryptedFile::open(bad, kPhrase);
    EXPECT_FALSE(r.ok()) << "byte " << at;
    // A refusal must also hand back no text, so a caller that overlooks the error never gets
    // partly opened content.
    EXPECT_TRUE(r.value.empty()) << "byte " << at;
  }
  // The length is covered as well: one byte short, nothing at all, and one byte too many are each
  // refused.
  EXPECT_FALSE(EncryptedFile::open(sealed.value.substr(0, sealed.value.size() - 1), kPhrase).ok());
  EXPECT_FALSE(EncryptedFile::open("", kPhrase).ok());
  EXPECT_FALSE(EncryptedFile::open(sealed.value + "x", kPhrase).ok());
}

TEST(EncryptedFileTest, SameInputSealsDifferentlyEachTime) {
  auto a = EncryptedFile::seal("same", kPhrase, kFast);
  auto b = EncryptedFile::seal("same", kPhrase, kFast);
  // Text, phrase and count are equal, so only something drawn fresh for each seal can make these
  // differ.
  EXPECT_NE(a.value, b.value);
}

}  // namespace
}  // namespace vaq::engine
