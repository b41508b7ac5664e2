// The searchable picker on a plain drop-down: disabled items and drop-downs, choosing the chosen
// item again, and fitting the window to the visible area.
#include <gtest/gtest.h>

#include "engine/gui/option_button.h"
#include "engine/testing/driver.h"
#include "ui/kit/set_picker.h"

namespace vaq::ui {
namespace {

using namespace vaq::engine;

// Holds one drop-down of three items with a picker attached. Item 0 is selected before the signal
// is connected, so chosen starts empty and records only what a test causes.
class SetPickerTest : public ::testing::Test {
 protected:
  SetPickerTest() : driver({1280, 720}) {
    option = &driver.root().add<Control>().add<OptionButton>();
    option->set_rect({{40, 40}, {400, 78}});
    for (const char* text : {"ABC 套牌", "夜航集", "晨光"}) option->add_item(text);
    option->set_item_disabled(1, true);
    option->select(0);
    option->item_selected.connect([this](int i) { chosen.push_back(i); });
    trigger = &set_picker::attach(*option);
    driver.frame();
  }
  Driver driver;
  OptionButton* option = nullptr;
  set_picker* trigger = nullptr;
  std::vector<int> chosen;
};

TEST_F(SetPickerTest, ADropDownKeepsItsFirstTriggerAndNoLongerTakesThePointer) {
  EXPECT_EQ(&set_picker::attach(*option), trigger);
  EXPECT_EQ(option->mouse_filter(), MouseFilter::Ignore);
  EXPECT_EQ(option->focus_mode(), FocusMode::None);
  // The drop-down ignores the pointer, so a press at its place has to reach the trigger.
  ASSERT_TRUE(driver.press(*option));
  driver.frame();
  EXPECT_TRUE(trigger->is_open());
  EXPECT_FALSE(option->is_popup_open()) << "the drop-down's own list never opens";
  EXPECT_TRUE(set_picker::any_open(driver.root()));
}

TEST_F(SetPickerTest, ADisabledItemIsListedButCannotBeChosenAndTheChosenItemCanBeChosenAgain) {
  trigger->open();
  driver.frame();
  // Result buttons are named after the item's index, so this one is "夜航集".
  auto* disabled = dynamic_cast<Button*>(trigger->list->find_child("SetResult_1"));
  ASSERT_NE(disabled, nullptr);
  EXPECT_TRUE(disabled->is_disabled());
  // Calling choose directly goes around the disabled button, which shows that choose itself
  // refuses the item.
  trigger->choose(1);
  EXPECT_TRUE(trigger->is_open());
  EXPECT_TRUE(chosen.empty());
  // Lower-case "abc" has to find "ABC 套牌". Calling fill applies the search text at once.
  trigger->search->set_text("abc");
  trigger->fill();
  EXPECT_EQ(trigger->count->text(), "找到 1 项");
  trigger->choose(0);
  EXPECT_FALSE(trigger->is_open());
  // Item 0 was already selected, yet choosing it must still emit the signal.
  EXPECT_EQ(chosen, std::vector<int>{0});
  EXPECT_EQ(option->selected(), 0);
}

TEST_F(SetPickerTest, ADisabledDropDownDisablesItsTriggerAndRefusesChoices) {
  trigger->open();
  driver.frame();
  option->set_disabled(true);
  driver.frame();
  EXPECT_TRUE(trigger->is_disabled());
  // Item 2 is enabled, so the refusal comes from the disabled drop-down alone.
  trigger->choose(2);
  EXPECT_TRUE(chosen.empty());
  trigger->close();
  trigger->open();
  EXPECT_FALSE(trigger->is_open());
}

TEST_F(SetPickerTest, TheWindowIsScaledToTheVisibleAreaAndRefittedWhenItChanges) {
  trigger->open();
  driver.frame();
  Control* window = trigger->frame.get();
  ASSERT_NE(window, nullptr);
  EXPECT_FLOAT_EQ(window->scale().x, 0.8f);  // 720 / 900
  // The size is unscaled: at 0.8 the window covers 1040 × 672 of the 1280 × 720 area.
  EXPECT_EQ(window->size(), Vec2(1300, 840));
  EXPECT_EQ(trigger->last_bounds, Rect2({0, 0}, {1280, 720}));
  driver.set_window_size({900, 1600});
  driver.frame();
  EXPECT_FLOAT_EQ(window->scale().x, 1.0f);
  // The width is 900 less a margin of 24 on both sides, and the top is (1600 - 840) / 2 = 380.
  EXPECT_EQ(window->size(), Vec2(852, 840));
  EXPECT_EQ(window->position(), Vec2(24, 380));
}

}  // namespace
}  // namespace vaq::ui
