/*
 * Drives FileDialog and FileDialogNode against a small shell script that takes the place of the
 * real chooser, so no window opens. Each test writes a script whose exit code and output play the
 * user's part, opens the dialog, and polls until it closes. The node test does the same through
 * scene tree frames and signals.
 */
#include "engine/platform/file_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "engine/io/files.h"
#include "engine/platform/file_dialog_node.h"
#include "engine/io/tests/temp_dir.h"

namespace vaq::engine {
namespace {

using testing::TempDir;

// Stands in for zenity: records its arguments one per line, then answers as told.
std::string fake_dialog(const TempDir& dir, const std::string& body) {
  std::string path = dir.file("fake-zenity");
  // The arguments file is rewritten on each run, so it holds the last run alone. printf with %s
  // writes each argument as it came, without reading escapes in it.
  std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir.file("args") +
                       "'\n" + body + "\n";
  EXPECT_EQ(Files::write(path, script), "");
  ::chmod(path.c_str(), 0755);
  return path;
}

// Polling is what lets the dialog notice that the program ended. The loop gives up after 20000
// rounds of at least 1 ms, about 20 seconds, and then returns false instead of hanging the test.
bool wait_closed(FileDialog& d) {
  for (int i = 0; i < 20000 && d.is_open(); ++i) {
    d.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return !d.is_open();
}

TEST(FileFilterTest, ReadsTheFilterForm) {
  // The blanks round the semicolon belong to neither half, and the patterns keep their written
  // order.
  FileFilter f = FileFilter::parse("*.png,*.jpg,*.jpeg,*.webp ; \xe5\x9b\xbe\xe7\x89\x87");
  EXPECT_EQ(f.name, "\xe5\x9b\xbe\xe7\x89\x87");
  EXPECT_EQ(f.patterns, (std::vector<std::string>{"*.png", "*.jpg", "*.jpeg", "*.webp"}));
}

TEST(FileDialogTest, ArgumentsReachTheProgramVerbatimAndTheChoiceComesBack) {
  TempDir dir;
  FileDialog dialog(fake_dialog(dir, "echo '/home/p/my pic.png'; exit 0"));
  FileDialogOptions o;
  // The title holds a quote, a command separator and a command substitution. If a shell ever read
  // it, the file "pwned" would appear, which the last check rules out.
  o.title = "\xe9\x80\x89\xe6\x8b\xa9\xe5\xa4\xb4\xe5\x83\x8f \"; rm -rf / $(touch " + dir.file("pwned") + ")";
  o.filters = {FileFilter::parse("*.png,*.jpg ; \xe5\x9b\xbe\xe7\x89\x87")};
  o.width = 1024;
  o.height = 576;
  ASSERT_EQ(dialog.open(o), "");
  EXPECT_NE(dialog.open(o), "");  // one at a time
  ASSERT_TRUE(wait_closed(dialog));
  EXPECT_EQ(dialog.state(), FileDialog::State::chosen);
  EXPECT_EQ(dialog.path(), "/home/p/my pic.png");
  auto args = Files::read(dir.file("args")).value;
  EXPECT_EQ(args, "--file-selection\n--title=" + o.title + "\n--file-filter=\xe5\x9b\xbe\xe7\x89\x87 | *.png *.jpg\n"
                  "--width=1024\n--height=576\n");
  EXPECT_FALSE(Files::exists(dir.file("pwned")));
}

TEST(FileDialogTest, CancelFailureAndMissingProgram) {
  TempDir dir;
  struct Case { const char* body; FileDialog::State state; };
  // The exit code alone does not decide: 0 with no path printed counts as cancelled, like 1. Other
  // codes and death by a signal count as failed.
  const Case cases[] = {{"exit 1", FileDialog::State::cancelled},
                        {"exit 5", FileDialog::State::failed},
                        {"kill -9 $$", FileDialog::State::failed},
                        {"exit 0", FileDialog::State::cancelled}};
  for (const auto& c : cases) {
    FileDialog dialog(fake_dialog(dir, c.body));
    ASSERT_EQ(dialog.open({}), "");
    ASSERT_TRUE(wait_closed(dialog));
    EXPECT_EQ(dialog.state(), c.state) << c.body;
  }
  FileDialog missing(dir.file("no-such-program"));
  // A program that cannot be started is reported by open itself, with no poll needed.
  EXPECT_NE(missing.open({}), "");
  EXPECT_EQ(missing.state(), FileDialog::State::failed);
}

TEST(FileDialogTest, PollingNeverWaitsAndCloseEndsTheDialog) {
  TempDir dir;
  FileDialog dialog(fake_dialog(dir, "sleep 30; echo late"));
  ASSERT_EQ(dialog.open({}), "");
  // The script sleeps for 30 seconds, so a poll that waited would stall here and find the dialog
  // already closed.
  for (int i = 0; i < 100; ++i) dialog.poll();
  EXPECT_TRUE(dialog.is_open());
  dialog.close();
  EXPECT_EQ(dialog.state(), FileDialog::State::cancelled);
  EXPECT_EQ(dialog.path(), "");
}

TEST(FileDialogNodeTest, ReportsOnceAndFreesItself) {
  TempDir dir;
  FakeClock clock;
  SceneTree tree(clock);
  std::vector<std::string> outcomes;
  auto& node = tree.root().add<FileDialogNode>(fake_dialog(dir, "echo /tmp/a.webp"), FileDialogOptions{});
  node.file_selected.connect([&](std::string p) { outcomes.push_back("chosen " + p); });
  node.canceled.connect([&] { outcomes.push_back("canceled"); });
  // The loop looks the node up by name because the reference dangles once the node has freed
  // itself.
  for (int i = 0; i < 20000 && tree.root().find_child("FileDialog"); ++i) {
    tree.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(outcomes, (std::vector<std::string>{"chosen /tmp/a.webp"}));
  EXPECT_EQ(tree.root().find_child("FileDialog"), nullptr);

  auto& missing = tree.root().add<FileDialogNode>(dir.file("no-such-program"), FileDialogOptions{});
  std::string why;
  // Connecting after add still catches the failure, since the signal is expected during the frames
  // that follow.
  missing.failed.connect([&](std::string e) { why = e; });
  tree.frame();
  tree.frame();
  EXPECT_NE(why, "");
}

}  // namespace
}  // namespace vaq::engine
