// The page tests' layout check on small hand-made layouts: each kind of fault is found, named
// with the controls it concerns, and what a layout does on purpose (declared pairs, text inside
// its button, rows a scroll area cuts, hidden and faded controls) passes.
#include <gtest/gtest.h>

#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/sub_viewport.h"
#include "engine/gui/texture_rect.h"
#include "engine/testing/driver.h"
#include "shell/tests/support/layout_check.h"

namespace vaq::shell::testing {
namespace {

using namespace vaq::engine;

class LayoutCheck : public ::testing::Test {
 protected:
  LayoutCheck() : driver({800, 600}) {
    auto owned = std::make_unique<Control>();
    page = owned.get();
    page->set_name("Page");
    page->set_anchors_preset(AnchorPreset::FullRect);
    driver.root().add_child(std::move(owned));
  }

  Label& label(const std::string& name, const std::string& text, Rect2 rect, Node* parent = nullptr) {
    auto& l = (parent ? *parent : static_cast<Node&>(*page)).add<Label>(text);
    l.set_name(name);
    l.set_font_size(20);
    l.set_rect(rect);
    return l;
  }
  Button& button(const std::string& name, const std::string& text, Rect2 rect) {
    auto& b = page->add<Button>(text);
    b.set_name(name);
    b.set_font_size(20);
    b.set_rect(rect);
    return b;
  }
  std::vector<std::string> faults(const std::vector<overlap_pair>& declared = {}) {
    driver.frame();
    return layout_faults(driver.root(), declared);
  }
  static bool mentions(const std::vector<std::string>& faults, const std::string& kind, const std::string& a,
                       const std::string& b = "") {
    for (const std::string& f : faults)
      if (f.starts_with(kind) && f.find(a) != std::string::npos && (b.empty() || f.find(b) != std::string::npos))
        return true;
    return false;
  }

  Driver driver;
  Control* page = nullptr;
};

TEST_F(LayoutCheck, TidyLayoutHolds) {
  label("Title", "标题", {20, 20, 200, 40});
  button("Go", "出发", {20, 80, 200, 60});
  auto& frame = page->add<Panel>();
  frame.set_rect({300, 20, 300, 100});
  label("Inside", "框内文字", {10, 10, 200, 40}, &frame);
  EXPECT_TRUE(faults().empty()) << ::testing::PrintToString(faults());
  EXPECT_TRUE(layout_holds(driver.root()));
}

TEST_F(LayoutCheck, OverlappingControlsAreNamedUnlessDeclared) {
  label("Name", "旅行者的名字很长很长", {20, 20, 200, 40});  // its text reaches under the button
  button("Rename", "改名", {150, 20, 120, 40});
  // A label's box is not seen, its text is: a short text whose box runs under a button is no fault.
  label("Short", "旅人", {300, 100, 200, 40});
  button("Beside", "改名", {400, 100, 100, 40});
  // A picture under text is no overlap: pictures and panels are backgrounds.
  page->add<TextureRect>().set_rect({0, 0, 400, 200});
  auto found = faults();
  ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
  EXPECT_TRUE(mentions(found, "overlap", "Name", "Rename"));
  EXPECT_TRUE(faults({{"Rename", "Name"}}).empty());
  // Unnamed controls are declared by the text they show; '*' ends a prefix.
  auto& unnamed = page->add<Label>("留言 3 条");
  unnamed.set_rect({150, 30, 100, 30});
  found = faults({{"Rename", "Name"}});
  EXPECT_TRUE(mentions(found, "overlap", "留言 3 条", "Rename")) << ::testing::PrintToString(found);
  EXPECT_TRUE(faults({{"Rename", "Name"}, {"留言*", "Na*"}, {"留言*", "Rename"}}).empty());
  // Edges that only touch are no overlap.
  label("Left", "左", {400, 300, 100, 40});
  label("Right", "右", {500, 300, 100, 40});
  EXPECT_TRUE(faults({{"Rename", "Name"}, {"留言*", "Na*"}, {"留言*", "Rename"}}).empty());
}

TEST_F(LayoutCheck, CaptionsOnTextlessFramesAndViewportContentsPass) {
  // A counter: a button without text, its amount and caption drawn on it.
  button("Counter", "", {20, 20, 200, 100});
  label("Amount", "1000", {40, 30, 160, 40});
  label("Caption", "记忆碎片", {20, 80, 200, 40});  // its box runs past the frame, its text does not
  // A button with a text of its own is no frame: a label over it collides.
  button("Go", "出发", {300, 20, 200, 100});
  label("Hint", "每次带回", {320, 30, 120, 40});
  // A caption whose text leaves its frame collides as well.
  button("Icon", "", {20, 200, 100, 60});
  label("Wide", "回响名名人榜", {20, 240, 200, 40});
  // What a viewport holds is drawn into a picture, in the viewport's own coordinates.
  auto& viewport = page->add<SubViewport>();
  viewport.set_size({200, 200});
  label("Inside", "晨光", {300, 20, 100, 40}, &viewport);
  const auto found = faults();
  EXPECT_FALSE(mentions(found, "overlap", "Counter")) << ::testing::PrintToString(found);
  EXPECT_TRUE(mentions(found, "overlap", "Go", "Hint"));
  EXPECT_TRUE(mentions(found, "overlap", "Icon", "Wide"));
  EXPECT_FALSE(mentions(found, "", "Inside"));
  EXPECT_EQ(found.size(), 2u) << ::testing::PrintToString(found);
}

TEST_F(LayoutCheck, TextDrawnOutsideItsControlOrBox) {
  // A label that cuts its text without an ellipsis: the glyphs run past its right edge.
  auto& cut = label("Amount", "1234567890123", {20, 20, 60, 40});
  cut.set_clip_text(true);
  cut.set_size({60, 40});
  // The same text with an ellipsis fits.
  auto& ellipsis = label("Fitted", "1234567890123", {20, 100, 60, 40});
  ellipsis.set_clip_text(true);
  ellipsis.set_overrun(TextOverrun::Ellipsis);
  ellipsis.set_size({60, 40});
  // A label that grew past the pill it sits in.
  auto& pill = page->add<Panel>();
  pill.set_rect({300, 20, 80, 50});
  label("Counter", "99999999", {5, 5, 70, 40}, &pill);
  const auto found = faults();
  EXPECT_TRUE(mentions(found, "text outside its control", "Amount")) << ::testing::PrintToString(found);
  EXPECT_FALSE(mentions(found, "text outside", "Fitted"));
  EXPECT_TRUE(mentions(found, "text outside its box", "Counter"));
  EXPECT_EQ(found.size(), 2u) << ::testing::PrintToString(found);
}

TEST_F(LayoutCheck, ControlsOffTheWindow) {
  button("Last", "铸造", {740, 20, 120, 50});  // runs past the right edge
  label("Low", "底部", {20, 580, 100, 40});   // past the bottom
  label("Away", "看不见", {900, 700, 100, 40});  // wholly outside: counts as well
  const auto found = faults();
  EXPECT_TRUE(mentions(found, "outside the window", "Last")) << ::testing::PrintToString(found);
  EXPECT_TRUE(mentions(found, "outside the window", "Low"));
  EXPECT_FALSE(mentions(found, "outside the window", "Away"));  // not drawn at all
  driver.set_window_size({1000, 800});
  EXPECT_TRUE(faults().empty()) << ::testing::PrintToString(faults());
}

TEST_F(LayoutCheck, ScrolledHiddenAndFadedControlsTakeNoPart) {
  auto& scroll = page->add<ScrollContainer>();
  scroll.set_rect({20, 100, 300, 200});
  auto& rows = scroll.add<Control>();
  rows.set_custom_minimum_size({280, 1000});
  for (int i = 0; i < 10; ++i) label("Row " + std::to_string(i), "第 " + std::to_string(i) + " 行", {0, i * 100.0f, 200, 40}, &rows);
  label("Header", "列表", {20, 50, 200, 40});  // just above the scroll area, which cuts the rows
  scroll.set_scroll_vertical(130);
  auto& hidden = label("Hidden", "隐藏", {20, 50, 200, 40});
  hidden.hide();
  auto& faded = label("Faded", "淡出", {20, 50, 200, 40});
  faded.set_opacity(0.0f);
  const auto found = faults();
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
  // A row drawn over the header would count (the list is not cut at its top).
  scroll.set_clip_contents(false);
  EXPECT_FALSE(faults().empty());
}

TEST(WindowShapes, TheTableCoversBothFamilies) {
  int wide = 0, narrow = 0;
  for (const window_shape& shape : window_shapes()) (shape.wide() ? wide : narrow)++;
  EXPECT_EQ(wide, 7);
  EXPECT_EQ(narrow, 4);
  bool has_900_by_750 = false;
  for (const window_shape& shape : window_shapes()) has_900_by_750 |= shape.size == Vec2(900, 750);
  EXPECT_TRUE(has_900_by_750);
}

}  // namespace
}  // namespace vaq::shell::testing
