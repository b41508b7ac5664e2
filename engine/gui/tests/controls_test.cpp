/*
 * Exercises labels, themes, toggles, ranges, number fields, texture placement, the edit buffer,
 * tooltips and on-screen visibility. The tree-based tests add controls under the fixture's root,
 * drive them with setters or with input events sent through the tree, and read the result back
 * from the control. Sizes given by a container are read after gui.layout(), and the tooltip needs
 * the fake clock advanced and then a frame. Placement and text buffer checks call their code
 * directly, with no nodes.
 */
#include <gtest/gtest.h>

#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/check_box.h"
#include "engine/gui/edit_buffer.h"
#include "engine/gui/label.h"
#include "engine/gui/number_field.h"
#include "engine/gui/range.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/tests/gui_fixture.h"
#include "engine/gui/texture_rect.h"
#include "engine/gui/theme.h"

namespace vaq::engine {
namespace {

struct Controls : test::GuiFixture, ::testing::Test {};

TEST_F(Controls, WrappedLabelGrowsInHeightAsItNarrows) {
    auto& box = tree.root().add<VBoxContainer>();
    box.set_size({600, 10});
    auto& label = box.add<Label>("记忆碎片可以在定型屋里换成一张基础卡牌，每次出发带回三张卡牌。");
    label.set_wrap(TextWrap::Smart);
    gui.layout();
    const float wide_height = label.size().y;
    const int wide_lines = label.line_count();
    // Going from 600 to 120 wide forces more line breaks. The height of 10 does not last: layout
    // raises it to what the label needs, as the last check shows.
    box.set_size({120, 10});
    gui.layout();
    EXPECT_GT(label.line_count(), wide_lines);
    EXPECT_GT(label.size().y, wide_height);
    EXPECT_EQ(box.size().y, label.size().y);  // the box follows its label
}

TEST_F(Controls, EllipsisLetsALabelShrinkAndMarksItTruncated) {
    auto& label = tree.root().add<Label>("一段很长很长很长很长很长的说明文字");
    const float natural = label.combined_minimum_size().x;
    label.set_overrun(TextOverrun::Ellipsis);
    // With an ellipsis the text no longer sets a minimum width, so a parent may squeeze the label
    // to nothing.
    EXPECT_EQ(label.combined_minimum_size().x, 0.0f);
    label.set_size({natural / 3, 30});
    EXPECT_TRUE(label.is_truncated());
}

TEST_F(Controls, ThemeCascadeFromOverrideToPageToTreeToDefault) {
    auto tree_theme = Theme::make();
    tree_theme->set_color("Label", "font_color", Color::rgba8(1, 1, 1));
    tree_theme->set_font_size("", "font_size", 20);
    gui.set_theme(tree_theme);
    auto& page = tree.root().add<Control>();
    auto page_theme = Theme::make();
    page_theme->set_color("Label", "font_color", Color::rgba8(2, 2, 2));
    page.set_theme(page_theme);
    auto& in_page = page.add<Label>("a");
    auto& outside = tree.root().add<Label>("b");
    EXPECT_EQ(in_page.theme_color("font_color"), Color::rgba8(2, 2, 2));
    EXPECT_EQ(outside.theme_color("font_color"), Color::rgba8(1, 1, 1));
    EXPECT_EQ(in_page.theme_font_size(), 20.0f);  // the page theme has no size: the tree's
    // A colour set on the control itself wins over both themes.
    in_page.set_font_color(Color::rgba8(3, 3, 3));
    EXPECT_EQ(in_page.theme_color("font_color"), Color::rgba8(3, 3, 3));
    // Without a tree theme the lookup falls through to the default colour.
    gui.set_theme(nullptr);
    EXPECT_EQ(outside.theme_color("font_color"), Color::rgba8(0x30, 0x31, 0x2f));
}

TEST_F(Controls, ANewThemeResizesText) {
    auto& label = tree.root().add<Label>("车票");
    const float small = label.combined_minimum_size().y;
    auto big = Theme::make();
    big->set_default_font_size(48);
    gui.set_theme(big);
    // The label itself is not touched in between, so the theme change alone has to renew its
    // minimum size.
    EXPECT_GT(label.combined_minimum_size().y, small * 2);
    gui.layout();
    EXPECT_GE(label.size().y, label.combined_minimum_size().y);
}

TEST_F(Controls, CheckBoxAndSwitchToggleAndSetFromCodeQuietly) {
    auto& check = tree.root().add<CheckBox>("自动登录");
    check.set_rect({0, 0, 200, 30});
    std::vector<bool> seen;
    check.toggled.connect([&](bool on) { seen.push_back(on); });
    click({10, 10});
    click({10, 10});
    // The second argument keeps the signal quiet: the state becomes true, but seen holds only the
    // two entries from the clicks.
    check.set_pressed(true, false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(check.button_pressed());
    auto& sw = tree.root().add<ToggleSwitch>();
    sw.set_rect({0, 100, 60, 30});
    click({10, 110});
    EXPECT_TRUE(sw.button_pressed());
}

TEST_F(Controls, RangesClampAndSnap) {
    auto& slider = tree.root().add<Slider>();
    slider.set_range(0, 10);
    slider.set_step(0.5);
    std::vector<double> values;
    slider.value_changed.connect([&](double v) { values.push_back(v); });
    // 3.3 snaps to 3.5, the nearest multiple of 0.5, and 99 is clamped to 10. The third call
    // passes false, so 1 is stored without reaching values.
    slider.set_value(3.3);
    slider.set_value(99);
    slider.set_value(1, false);
    EXPECT_EQ(values, (std::vector<double>{3.5, 10}));
    EXPECT_EQ(slider.value(), 1);
    slider.set_rect({0, 0, 116, 20});  // track 100 wide between grabber halves
    // The track runs from x = 8 to x = 108, so the click lies at (58 - 8) / 100 = 0.5 of it, which
    // is 5 in the range 0 to 10.
    click({58, 10});
    EXPECT_EQ(slider.value(), 5);
}

TEST_F(Controls, NumberFieldTakesTypedValuesAndRestoresBadText) {
    auto& field = tree.root().add<NumberField>();
    field.set_range(1, 99);
    field.set_value(5);
    EXPECT_EQ(field.text(), "5");
    field.grab_focus();
    // Selects the old text so that typing replaces it. 120 is above the maximum, so Enter commits
    // 99 and rewrites the text.
    key(Key::A, {.ctrl = true});
    type("120");
    key(Key::Enter);
    EXPECT_EQ(field.value(), 99);
    EXPECT_EQ(field.text(), "99");
    key(Key::A, {.ctrl = true});
    type("abc");
    // Losing focus commits too. No number can be read from abc, so the text returns to the last
    // good value.
    field.release_focus();
    EXPECT_EQ(field.text(), "99");
    field.grab_focus();
    key(Key::Down);
    EXPECT_EQ(field.value(), 98);
}

TEST_F(Controls, TexturePlacementForEachStretchMode) {
    const Rect2 source(0, 0, 200, 100);
    const Vec2 area(100, 100);
    // Scaling 200 x 100 to fit 100 x 100 uses the smaller factor, 0.5, giving 100 x 50, centred at
    // y = (100 - 50) / 2 = 25. Covering uses the larger factor, 1, so the width is cut instead:
    // the source starts at (200 - 100) / 2 = 50.
    struct Case {
        StretchMode mode;
        Rect2 dest, src;
    } cases[] = {
        {StretchMode::Scale, {0, 0, 100, 100}, source},
        {StretchMode::Keep, {0, 0, 200, 100}, source},
        {StretchMode::KeepCentered, {-50, 0, 200, 100}, source},
        {StretchMode::KeepAspect, {0, 0, 100, 50}, source},
        {StretchMode::KeepAspectCentered, {0, 25, 100, 50}, source},
        {StretchMode::KeepAspectCovered, {0, 0, 100, 100}, {50, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        const auto p = TextureRect::place(c.mode, area, source);
        EXPECT_EQ(p.dest, c.dest) << static_cast<int>(c.mode);
        EXPECT_EQ(p.source, c.src) << static_cast<int>(c.mode);
    }
}

TEST(EditBuffer, CountsCharactersNotBytes) {
    EditBuffer b;
    b.set_max_length(3);
    b.set_text("回响名字");
    EXPECT_EQ(b.text(), "回响名");
    b.set_caret(1);
    // The buffer already holds its three characters, so nothing goes in and the call returns
    // false.
    EXPECT_FALSE(b.insert("x"));
    b.backspace();
    EXPECT_EQ(b.text(), "响名");
    // A partly accepted insert still returns true.
    EXPECT_TRUE(b.insert("回😀"));
    EXPECT_EQ(b.text(), "回响名");  // only one character had room
    // These characters take three bytes each: byte 3 starts character 1, byte 4 lies inside it and
    // maps back to its start, and byte 9 is the end of the text.
    EXPECT_EQ(b.index_at_byte(3), 1u);
    EXPECT_EQ(b.index_at_byte(4), 1u);
    EXPECT_EQ(b.index_at_byte(9), 3u);
}

}  // namespace
}  // namespace vaq::engine

namespace vaq::engine {
namespace {

TEST_F(Controls, TooltipShowsAfterTheDelayAndHidesOnMove) {
    auto& b = tree.root().add<Button>("链接");
    b.set_rect({10, 10, 100, 40});
    b.set_tooltip_text("车票 12");
    move({20, 20});
    frame();
    clock.advance_ms(400);
    frame();
    // 400 ms of rest is too short; the next step brings it to 600 ms, which is enough.
    EXPECT_EQ(gui.tooltip(), nullptr);
    clock.advance_ms(200);
    frame();
    ASSERT_NE(gui.tooltip(), nullptr);
    move({400, 400});
    frame();
    EXPECT_EQ(gui.tooltip(), nullptr);
}

}  // namespace
}  // namespace vaq::engine

namespace vaq::engine {
namespace {

TEST_F(Controls, VisibleOnScreenHonoursTheWindowAndClippingAncestors) {
    auto& scroll = tree.root().add<ScrollContainer>();
    scroll.set_rect({0, 0, 200, 200});
    auto& list = scroll.add<VBoxContainer>();
    auto& top = list.add<Control>();
    top.set_custom_minimum_size({10, 150});
    auto& below = list.add<Control>();
    below.set_custom_minimum_size({10, 150});
    auto& outside = tree.root().add<Control>();
    outside.set_rect({900, 0, 10, 10});  // the window is 800 wide
    gui.layout();
    EXPECT_TRUE(top.is_visible_on_screen());
    EXPECT_TRUE(below.is_visible_on_screen());  // partly inside the area
    scroll.set_scroll_vertical(0);
    list.add<Control>().set_custom_minimum_size({10, 150});
    gui.layout();
    // Two rows of 150 put the third at 300 or lower, outside the area of 200. A missing child
    // yields true, so the check fails instead of reading through null.
    EXPECT_FALSE(list.child(2) ? as_control(list.child(2))->is_visible_on_screen() : true);
    EXPECT_FALSE(outside.is_visible_on_screen());
    // Hiding the ancestor is enough; top's own state is not changed.
    scroll.hide();
    EXPECT_FALSE(top.is_visible_on_screen());
}

}  // namespace
}  // namespace vaq::engine
