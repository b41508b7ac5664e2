/*
 * Runs the disk store against real temporary directories, then wraps it in a store that fails
 * chosen steps. Together the tests pin down what callers can rely on after a failure: the old file
 * is still whole, and an unreadable path is not mistaken for an absent one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "model/disk_store.h"
#include "model/faulty_store.h"
#include "model/tests/model_fixture.h"

namespace vaq::model {
namespace {

using testing::TempDir;

TEST(DiskStore, ReadsReportMissingTooLargeAndErrors) {
  TempDir dir;
  DiskStore disk;
  EXPECT_EQ(disk.read(dir / "none").status, ReadResult::Status::missing);
  EXPECT_EQ(disk.read(dir / "none/deeper").status, ReadResult::Status::missing);
  testing::write_text(dir / "small", "abc");
  EXPECT_EQ(disk.read(dir / "small").data, "abc");
  // The file has 3 bytes and the limit is 2, so no shortened data is passed off as the content.
  EXPECT_EQ(disk.read(dir / "small", 2).status, ReadResult::Status::too_large);
  EXPECT_EQ(disk.read(dir.path()).status, ReadResult::Status::error);
  // A directory cannot be read as a file, but it still counts as existing, unlike a missing path.
  EXPECT_TRUE(disk.read(dir.path()).exists());
}

TEST(DiskStore, AtomicWritesReplaceWholeFiles) {
  TempDir dir;
  DiskStore disk;
  ASSERT_TRUE(disk.write_atomic(dir / "f.json", "first"));
  ASSERT_TRUE(disk.write_atomic(dir / "f.json", "second"));
  EXPECT_EQ(disk.read(dir / "f.json").data, "second");
  EXPECT_FALSE(disk.exists(dir / "f.json.tmp"));
  ASSERT_TRUE(disk.copy(dir / "f.json", dir / "g.json"));
  EXPECT_EQ(disk.read(dir / "g.json").data, "second");
  // A copy from an absent source must leave the existing target alone, which the next check
  // confirms.
  EXPECT_FALSE(disk.copy(dir / "absent", dir / "g.json"));
  EXPECT_EQ(disk.read(dir / "g.json").data, "second");
  EXPECT_TRUE(disk.remove(dir / "g.json"));
  EXPECT_TRUE(disk.remove(dir / "g.json"));  // already gone is fine
  EXPECT_FALSE(disk.exists(dir / "g.json"));
  EXPECT_TRUE(disk.make_dirs(dir / "a/b/c"));
  // Opening for writing does not create parent directories; make_dirs has to come first.
  EXPECT_FALSE(disk.open_write(dir / "missing/dir/file"));
}

TEST(FaultyStore, FailsOnlyTheChosenStepsAndCounts) {
  TempDir dir;
  DiskStore disk;
  FaultyStore store(disk);
  // The last argument limits the fault to one use. The write fault further down has no limit and
  // lasts until clear().
  store.fail(FileFault::rename, "f.json", 1);
  EXPECT_FALSE(store.write_atomic(dir / "f.json", "one"));
  EXPECT_TRUE(store.exists(dir / "f.json.tmp"));  // the temporary file stays behind
  EXPECT_TRUE(store.write_atomic(dir / "f.json", "two"));  // the fault was used up
  EXPECT_EQ(store.read(dir / "f.json").data, "two");
  store.fail(FileFault::write, ".tmp");
  EXPECT_FALSE(store.write_atomic(dir / "f.json", "three"));
  EXPECT_EQ(store.read(dir / "f.json").data, "two");
  store.clear();
  store.replace_reads("f.json", "planted");
  EXPECT_EQ(store.read(dir / "f.json").data, "planted");
  EXPECT_EQ(store.read(dir / "f.json", 3).status, ReadResult::Status::too_large);
  // Failed steps count too: the first write fails at its rename, the second succeeds, and the
  // third stops before renaming. All three opened their temporary file.
  EXPECT_EQ(store.calls("rename"), 2);
  EXPECT_EQ(store.calls("open_write"), 3);
}

}  // namespace
}  // namespace vaq::model

namespace vaq::model {
namespace {

// Opening a pipe for reading normally waits for a writer, and there is none here, so a plain open
// would hang the test instead of failing it.
TEST(DiskStore, AFifoUnderAFileNameDoesNotBlockARead) {
  TempDir dir;
  DiskStore disk;
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(disk.read(dir / "pipe").status, ReadResult::Status::error);
}

}  // namespace
}  // namespace vaq::model
