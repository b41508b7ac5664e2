/*
 * Checks a list that builds controls only for the items near the view and reuses them while
 * scrolling. A test gives the list a shape, a function that makes a row and one that fills a row
 * for an index, then sets the count and runs a frame. The first fixture uses rows of fixed height,
 * and the second uses wrapping text whose lines are measured. The checks compare what each built
 * row shows, and where it lies, with what the list reports for that item.
 */
#include "ui/kit/virtual_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/testing/driver.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::ui {
namespace {

using vaq::engine::Button;
using vaq::engine::Control;
using vaq::engine::Driver;
using vaq::engine::Label;
using vaq::engine::MouseFilter;
using vaq::engine::Vec2;

// A list of buttons reading "第 i 行" in a 400 × 600 area; each press records its item.
class VirtualListTest : public ::testing::Test {
 protected:
  // The shape and the row functions are in place before the count, so the frame at the end can
  // build the rows. A test may call this again after freeing the old list: list then points to the
  // new one, while made and binds keep counting.
  void make(std::size_t count, virtual_list::shape shape = {}) {
    list = &driver.root().add<virtual_list>();
    list->set_rect({{0, 0}, {400, 600}});
    list->set_shape(shape);
    list->set_rows(
        [this] {
          ++made;
          auto row = std::make_unique<Button>();
          Button* b = row.get();
          // The text is read when the button is pressed, not when it is made, so a reused row
          // records the item it shows at that moment.
          b->on_pressed = [this, b] { pressed.push_back(b->text()); };
          return row;
        },
        [this](Control& row, std::size_t index) {
          ++binds;
          // The cast holds because the function above makes nothing but buttons.
          auto& b = static_cast<Button&>(row);
          b.set_text(text(index));
          // The name is set on each bind as well, so a reused row can be found under its current
          // item.
          b.set_name("Row " + std::to_string(index));
        });
    list->set_count(count);
    driver.frame();
  }
  virtual std::string text(std::size_t index) const { return "第 " + std::to_string(index) + " 行"; }
  // Every built row shows its own item where the list says the item is.
  void expect_rows_match_items() {
    for (std::size_t i = list->first_built(); i < list->first_built() + list->built_count(); ++i) {
      Control* row = list->row_of(i);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(Driver::text_of(*row), text(i));
      EXPECT_EQ(row->position(), list->item_rect(i).position);
    }
  }
  // The items whose rows are on screen now.
  std::vector<std::size_t> on_screen() {
    std::vector<std::size_t> out;
    // row_of gives null for an item without a row, so the whole range can be asked.
    for (std::size_t i = 0; i < list->count(); ++i)
      if (Control* row = list->row_of(i); row && row->is_visible_on_screen()) out.push_back(i);
    return out;
  }

  Driver driver;
  virtual_list* list = nullptr;
  int made = 0;
  int binds = 0;
  std::vector<std::string> pressed;
};

TEST_F(VirtualListTest, AThousandRowsBuildOnlyTheViewAndReuseTheirControlsToTheEnd) {
  make(1000, {.row_height = 60});
  // 600 in view at 60 a row is ten rows, and one more line below.
  EXPECT_EQ(list->built_count(), 11u);
  EXPECT_EQ(made, 11);
  EXPECT_FLOAT_EQ(list->body().size().y, 60000.0f) << "the content is as tall as every row";
  expect_rows_match_items();

  // The last offset is 59750, past the largest possible one of 60000 - 600 = 59400. The list has
  // to clamp it, which is why it stands at its end afterwards.
  for (float y = 0; y < 60000; y += 250) {
    list->set_scroll_vertical(y);
    driver.frame();
  }
  EXPECT_TRUE(list->at_end());
  EXPECT_LE(made, 13) << "scrolling reuses the rows that left the view";
  EXPECT_NE(driver.by_name("Row 999"), nullptr);
  EXPECT_EQ(driver.by_name("Row 0"), nullptr) << "rows out of view are hidden, not found";
  expect_rows_match_items();
  // 59400 / 60 = 990, so item 990 is exactly at the top.
  EXPECT_EQ(on_screen().front(), 990u);
}

TEST_F(VirtualListTest, GridCellsFollowColumnsGapsAndPadding) {
  make(10, {.columns = 3, .row_height = 100, .column_gap = 20, .row_gap = 10, .top = 5, .bottom = 7});
  // The two gaps leave 360 for three cells of 120. Item 4 is in the second line and second column,
  // so it starts at x = 140 and y = 5 + 100 + 10 = 115.
  const float cell = (400.0f - 2 * 20.0f) / 3.0f;
  EXPECT_EQ(list->item_rect(4).position, Vec2(cell + 20, 5 + 110));
  EXPECT_FLOAT_EQ(list->item_rect(4).size.x, cell);
  // Ten items in three columns need four lines: 5 + 400 + 30 + 7 = 442. That is less than the
  // view's 600, so all ten rows are built.
  EXPECT_FLOAT_EQ(list->body().combined_minimum_size().y, 5 + 4 * 100 + 3 * 10 + 7);
  EXPECT_EQ(list->built_count(), 10u);
  expect_rows_match_items();
}

TEST_F(VirtualListTest, ANewCountRefillsTheRowsAndAShorterListClampsTheOffset) {
  make(200, {.row_height = 50});
  list->set_scroll_vertical(5000);
  driver.frame();
  list->set_count(20);
  driver.frame();
  // Twenty rows of 50 are 1000 high, so the old offset of 5000 falls back to 400.
  EXPECT_FLOAT_EQ(list->scroll_vertical(), 1000.0f - 600.0f);
  expect_rows_match_items();
  EXPECT_EQ(driver.by_name("Row 100"), nullptr);

  list->set_count(0);
  driver.frame();
  EXPECT_EQ(list->built_count(), 0u);
  EXPECT_EQ(driver.all_by_type("Button").size(), 0u) << "nothing of the old items shows";
}

TEST_F(VirtualListTest, AScrollOffsetSetOnAFreshListShowsTheSameRows) {
  make(500, {.columns = 2, .row_height = 90});
  list->set_scroll_vertical(9000);
  driver.frame();
  const auto before = on_screen();
  const float offset = list->scroll_vertical();

  // The page rebuilt: a new list, and the remembered offset put back a little later.
  list->queue_free();
  driver.frame();
  make(500, {.columns = 2, .row_height = 90});
  driver.frame();
  list->set_scroll_vertical(offset);
  driver.frame();
  EXPECT_EQ(on_screen(), before);
  expect_rows_match_items();
}

TEST_F(VirtualListTest, TouchScrollingDragsFromAnyRowAndRowsMadeLaterPassThePointerOn) {
  make(300, {.row_height = 80});
  touch_scroll::queue_configure(*list);
  driver.frame();
  const Vec2 start = driver.center_of(*list->row_of(2));
  // Row 2 has its centre at y = 200, so the drag ends above the list and must go on scrolling
  // there.
  driver.drag(start, start - Vec2{0, 400});
  driver.frame();
  EXPECT_GT(list->scroll_vertical(), 300.0f);
  EXPECT_TRUE(pressed.empty()) << "the press under the drag is cancelled";
  // A jump this far shows other items, and their rows must pass the pointer on although set-up ran
  // earlier.
  list->set_scroll_vertical(12000);
  driver.frame();
  for (std::size_t i = list->first_built(); i < list->first_built() + list->built_count(); ++i)
    EXPECT_EQ(list->row_of(i)->mouse_filter(), MouseFilter::Pass) << i;

  // A reused row's press belongs to the item it shows now.
  const std::size_t shown = on_screen().at(1);
  ASSERT_TRUE(driver.press(*list->row_of(shown)));
  EXPECT_EQ(pressed, std::vector<std::string>{text(shown)});
}

// Rows of wrapping text of different lengths, as chat messages are.
class MeasuredListTest : public VirtualListTest {
 protected:
  void make_measured(std::size_t count) {
    lengths.clear();
    // Gives 1 to 23 words in a fixed order that starts 1, 8, 15, so neighbouring messages differ
    // in height and each run is the same.
    for (std::size_t i = 0; i < count; ++i) lengths.push_back(1 + (i * 7) % 23);
    list = &driver.root().add<virtual_list>();
    list->set_rect({{0, 0}, {400, 600}});
    list->set_shape({.row_height = 40, .measured = true, .row_gap = 4});
    list->set_rows(
        [this] {
          ++made;
          auto row = std::make_unique<Label>();
          row->set_wrap(vaq::engine::TextWrap::Word);
          row->set_font_size(24);
          return row;
        },
        [this](Control& row, std::size_t index) { static_cast<Label&>(row).set_text(text(index)); });
    list->set_count(count);
    driver.frame();
  }
  // Both fixtures compare rows through this function, and at() throws if the list asks for an item
  // beyond lengths.
  std::string text(std::size_t index) const override {
    std::string out = "#" + std::to_string(index);
    for (std::size_t w = 0; w < lengths.at(index); ++w) out += " word";
    return out;
  }
  std::vector<std::size_t> lengths;
};

TEST_F(MeasuredListTest, LinesAreAsTallAsTheirTextAndTheEndShowsTheLastMessage) {
  make_measured(400);
  expect_rows_match_items();
  // Each line is compared with the next one, so the loop stops one short. The list has not been
  // scrolled, so its built rows start at item 0.
  for (std::size_t i = 0; i + 1 < list->built_count(); ++i) {
    const auto* label = static_cast<Label*>(list->row_of(i));
    EXPECT_FLOAT_EQ(list->item_rect(i).size.y, label->combined_minimum_size().y) << i;
    EXPECT_FLOAT_EQ(list->item_rect(i + 1).position.y, list->item_rect(i).end().y + 4) << "no overlap, no hole";
  }
  EXPECT_GT(list->item_rect(2).size.y, list->item_rect(0).size.y) << "a longer message takes more lines";

  list->scroll_to_item(399, virtual_list::align::end);
  driver.frame();
  EXPECT_TRUE(list->at_end());
  Control* last = list->row_of(399);
  ASSERT_NE(last, nullptr);
  // The list is 600 high and starts at the top of the window, so the last message has to end
  // exactly at 600.
  EXPECT_FLOAT_EQ(last->global_rect().end().y, 600.0f);
  // Jumping to the end must not build the hundreds of lines in between to learn their heights.
  EXPECT_LE(made, 40);
}

TEST_F(MeasuredListTest, ItemsInViewStayPutWhileLinesAboveAreMeasuredOrInserted) {
  make_measured(400);
  list->scroll_to_item(399, virtual_list::align::end);
  driver.frame();
  // Wheel steps up into lines never measured: the message on top moves only by the wheel's step.
  for (int step = 0; step < 30; ++step) {
    // The top message is chosen again for each step, because earlier steps bring new ones into
    // view. Scrolling up moves it down by one wheel step, whatever the newly measured lines above
    // turn out to be.
    const std::size_t top = on_screen().front();
    const float y = list->row_of(top)->global_rect().position.y;
    driver.wheel(*list, 1);
    driver.frame();
    ASSERT_NE(list->row_of(top), nullptr);
    EXPECT_NEAR(list->row_of(top)->global_rect().position.y, y + list->wheel_step(), 0.5f) << step;
    expect_rows_match_items();
  }

  // Older history loaded above: the same message stays where it was.
  const std::size_t top = on_screen().front();
  const float y = list->row_of(top)->global_rect().position.y;
  std::vector<std::size_t> older(50, 3);
  // The texts have to change before the list is told, because binding a row reads lengths by the
  // new index. The old item top is top + 50 from here on.
  lengths.insert(lengths.begin(), older.begin(), older.end());
  list->insert_items(0, 50);
  driver.frame();
  ASSERT_NE(list->row_of(top + 50), nullptr);
  EXPECT_NEAR(list->row_of(top + 50)->global_rect().position.y, y, 0.5f);
  expect_rows_match_items();

  // This drops the 50 added messages and the first ten old ones. The followed message goes from
  // top + 50 to top - 10 and must keep its place on screen.
  lengths.erase(lengths.begin(), lengths.begin() + 60);
  list->remove_items(0, 60);
  driver.frame();
  ASSERT_NE(list->row_of(top - 10), nullptr);
  EXPECT_NEAR(list->row_of(top - 10)->global_rect().position.y, y, 0.5f);
  expect_rows_match_items();
}

}  // namespace
}  // namespace vaq::ui
