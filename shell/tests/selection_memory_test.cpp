// Remembered drop-down choices: identities, restoring on a rebuilt drop-down, forgetting.
#include <gtest/gtest.h>

#include "engine/io/json.h"
#include "engine/testing/driver.h"
#include "services/tests/support/temp_folder.h"
#include "shell/selection_memory.h"

namespace vaq::shell {
namespace {

using vaq::engine::Json;
using vaq::engine::OptionButton;

// Number 7 and string "7" must give the same identity, an object is known by its "id" field alone,
// and an item without metadata falls back to its text.
TEST(SelectionMemoryTest, IdentitiesFollowTheItemData) {
  OptionButton option;
  option.add_item("七");
  option.set_item_metadata(0, Json(7));
  option.add_item("七");
  option.set_item_metadata(1, std::string("7"));
  option.add_item("套装");
  option.set_item_metadata(2, Json{{"id", "5"}, {"name", "x"}});
  option.add_item("无数据");
  EXPECT_EQ(selection_memory::identity(option, 0), "id:7");
  EXPECT_EQ(selection_memory::identity(option, 1), "id:7");
  EXPECT_EQ(selection_memory::identity(option, 2), "id:5");
  EXPECT_EQ(selection_memory::identity(option, 3), "text:无数据");
}

TEST(SelectionMemoryTest, AChoiceIsRestoredOnTheNextBuildAndForgottenByPrefix) {
  vaq::services::testing::temp_folder folder;
  selection_memory::use_file(folder.file(selection_memory::FILE_NAME));
  vaq::engine::Driver driver;
  auto build = [&](bool disabled_b) -> OptionButton& {
    auto& option = driver.root().add<OptionButton>();
    // Binding comes before the items exist, so the remembered choice can only be applied later,
    // once the list is filled.
    selection_memory::bind(option, "bag_view/build/picker");
    for (const char* text : {"a", "b", "c"}) option.add_item(text);
    option.set_item_disabled(1, disabled_b);
    return option;
  };
  auto& first = build(false);
  driver.frame();
  first.choose(2);
  first.queue_free();
  driver.frame();

  selection_memory::use_file(folder.file(selection_memory::FILE_NAME));  // as after a restart
  int events = 0;
  auto& second = build(false);
  // The listener is connected after build() but before the frame. One event therefore shows that
  // the restore happens during the frame and is announced like a choice, so page code reacts to
  // it.
  second.item_selected.connect([&](int) { ++events; });
  driver.frame();
  EXPECT_EQ(second.selected(), 2);
  EXPECT_EQ(events, 1);

  // The prefix covers the full key "bag_view/build/picker", and an empty string then means nothing
  // is remembered.
  selection_memory::forget_prefix("bag_view/");
  EXPECT_EQ(selection_memory::remembered("bag_view/build/picker"), "");
}

}  // namespace
}  // namespace vaq::shell
