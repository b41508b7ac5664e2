/*
 * Checks file reading, writing, copying and moving on real files in a temporary folder. Calls that
 * change a file return a reason, empty on success, while reads return a value or an error. The
 * main promise tested is that an atomic write goes through a ".tmp" neighbour, so the target holds
 * either the old content or the new.
 */
#include "engine/io/files.h"

#include <gtest/gtest.h>

#include "engine/io/tests/temp_dir.h"

namespace vaq::engine {
namespace {

using testing::TempDir;

TEST(FilesTest, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
  TempDir dir;
  const auto path = dir.file("progress.json");
  ASSERT_EQ(Files::write_atomic(path, "first"), "");
  // Backup::keep moves the content being replaced, "first", to the ".bak" neighbour.
  ASSERT_EQ(Files::write_atomic(path, "second", Backup::keep), "");
  EXPECT_EQ(Files::read(path).value, "second");
  EXPECT_EQ(Files::read(path + ".bak").value, "first");
  EXPECT_FALSE(Files::exists(path + ".tmp"));
  // "second" is 6 bytes long; a missing file gives -1, which keeps it apart from an empty one.
  EXPECT_EQ(Files::length(path), 6);
  EXPECT_EQ(Files::length(dir.file("missing")), -1);
}

TEST(FilesTest, FailedWriteKeepsThePreviousFile) {
  TempDir dir;
  const auto path = dir.file("device_settings.cfg");
  ASSERT_EQ(Files::write_atomic(path, "old"), "");
  // A folder in the temporary file's place makes the write fail whoever runs the test.
  ASSERT_TRUE(Files::make_dirs(path + ".tmp"));
  EXPECT_NE(Files::write_atomic(path, "new"), "");
  EXPECT_EQ(Files::read(path).value, "old");
  // The target itself being a folder fails at the rename and leaves no temporary file.
  const auto folder = dir.file("folder");
  ASSERT_TRUE(Files::make_dirs(folder + "/inner"));
  EXPECT_NE(Files::write_atomic(folder, "x"), "");
  EXPECT_FALSE(Files::exists(folder + ".tmp"));
}

TEST(FilesTest, ReadRefusesOversizedFilesAndFolders) {
  TempDir dir;
  const auto path = dir.file("big");
  ASSERT_EQ(Files::write(path, std::string(1000, 'x')), "");
  // The limit is inclusive: 1000 bytes are refused at 999 and read at 1000.
  EXPECT_FALSE(Files::read(path, 999).ok());
  EXPECT_TRUE(Files::read(path, 1000).ok());
  EXPECT_FALSE(Files::read(dir.path()).ok());
  EXPECT_FALSE(Files::read(dir.file("nope")).ok());
}

TEST(FilesTest, CopyAndMoveReplace) {
  TempDir dir;
  ASSERT_EQ(Files::write(dir.file("a"), "A"), "");
  ASSERT_EQ(Files::copy(dir.file("a"), dir.file("b")), "");
  EXPECT_EQ(Files::read(dir.file("b")).value, "A");
  ASSERT_EQ(Files::write(dir.file("c"), "C"), "");
  // The target b already exists from the copy above, so this move has to replace it.
  ASSERT_EQ(Files::move_replace(dir.file("c"), dir.file("b")), "");
  EXPECT_EQ(Files::read(dir.file("b")).value, "C");
  EXPECT_FALSE(Files::exists(dir.file("c")));
  EXPECT_NE(Files::copy(dir.file("missing"), dir.file("d")), "");
  // Missing parents are made too: x, then x/y, then x/y/z.
  EXPECT_TRUE(Files::make_dirs(dir.file("x/y/z")));
  EXPECT_TRUE(Files::is_directory(dir.file("x/y/z")));
}

}  // namespace
}  // namespace vaq::engine
