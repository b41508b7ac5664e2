/*
 * Checks the driver against real controls: text lookup, clicks and taps, typing, drop-downs,
 * scrolling, the fake clock and draw records. Each test builds its own Driver and adds controls
 * under its root. Mostly the tests compare what a driver call returns with what the control's own
 * signal or state reports.
 */
#include <gtest/gtest.h>

#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/option_button.h"
#include "engine/gui/scroll_container.h"
#include "engine/testing/driver.h"

namespace vaq::engine {
namespace {

TEST(Driver, FindsTextWithJoinersRemovedAndNoBreakSpacesAsSpaces) {
    Driver d;
    d.root().add<Label>("记忆\u2060碎片\u00a0100").set_name("Coins");
    d.root().add<Label>("隐藏").hide();
    // The label holds a word joiner and a no-break space, so plain text finds it only because both
    // sides are normalised.
    EXPECT_NE(d.by_text("记忆碎片 100"), nullptr);
    EXPECT_EQ(d.by_text("隐藏"), nullptr);  // hidden controls are not found
    EXPECT_EQ(d.all_containing("碎片").size(), 1u);
    EXPECT_EQ(d.by_name("Coins"), d.by_text("记忆碎片 100"));
    EXPECT_EQ(d.by_path("/root/Coins"), d.by_name("Coins"));
    EXPECT_EQ(d.all_by_type("Label").size(), 1u);
}

TEST(Driver, PressesThroughTheRouterAndReportsCoveredControls) {
    Driver d({400, 300});
    auto& page = d.root().add<VBoxContainer>();
    page.set_anchors_preset(AnchorPreset::FullRect);
    auto& ok = page.add<Button>("确认");
    int pressed = 0;
    ok.pressed.connect([&] { ++pressed; });
    EXPECT_TRUE(d.press_text("确认"));
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(d.tap(ok));
    // A tap counts as a press too, so the counter goes from 1 to 2.
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(d.by_text_under(page, "确认"), &ok);
    auto& layer = d.root().add<CanvasLayer>(120);
    auto& shade = layer.add<Control>();
    shade.set_anchors_preset(AnchorPreset::FullRect);
    d.frame();
    // The shade now lies over the button's centre, so press() refuses and sends nothing; the
    // counter stays at 2.
    EXPECT_FALSE(d.press(ok));
    EXPECT_EQ(pressed, 2);
    // The button is still visible, but it sits under the page and not under this layer.
    EXPECT_EQ(d.by_text_under(layer, "确认"), nullptr);
}

TEST(Driver, TypesSubmitsSelectsAndDumps) {
    Driver d({400, 300});
    auto& box = d.root().add<VBoxContainer>();
    box.set_anchors_preset(AnchorPreset::FullRect);
    auto& field = box.add<LineEdit>();
    field.set_name("Email");
    std::string submitted;
    field.text_submitted.connect([&](const std::string& t) { submitted = t; });
    auto& option = box.add<OptionButton>();
    option.add_item("全部");
    option.add_item("镭射");
    ASSERT_TRUE(d.type(field, "a@b.cn"));
    ASSERT_TRUE(d.submit(field));
    EXPECT_EQ(submitted, "a@b.cn");
    int chosen = -1;
    option.item_selected.connect([&](int i) { chosen = i; });
    EXPECT_TRUE(d.select(option, "镭射"));
    // Items count from zero, so the second one reports 1.
    EXPECT_EQ(chosen, 1);
    const std::string dump = d.dump();
    EXPECT_NE(dump.find("LineEdit \"Email\""), std::string::npos);
    EXPECT_NE(dump.find("text=\"镭射\""), std::string::npos);
}

TEST(Driver, DragOnATouchConfiguredAreaScrollsIt) {
    Driver d({400, 300});
    auto& scroll = d.root().add<ScrollContainer>();
    scroll.set_anchors_preset(AnchorPreset::FullRect);
    scroll.set_drag_to_scroll(true);
    scroll.set_deadzone(12);
    auto& list = scroll.add<VBoxContainer>();
    // Thirty rows are taller than the 300 pixel window, which leaves room to scroll.
    for (int i = 0; i < 30; ++i) list.add<Button>("行 " + std::to_string(i)).set_mouse_filter(MouseFilter::Pass);
    d.frame();
    d.drag({200, 250}, {200, 50});
    // The drag moves 200 pixels up and loses the 12 of the dead zone, giving about 188. The
    // tolerance of 4 is one drag step.
    EXPECT_NEAR(scroll.scroll_vertical(), 200 - 12, 4.0f);  // the dead zone is not scrolled
    d.touch_drag({200, 250}, {200, 150});
    // The touch drag adds roughly another 100 - 12 = 88 to the 188, about 276.
    EXPECT_GT(scroll.scroll_vertical(), 250.0f);
}

TEST(Driver, AdvanceStepsFramesOnTheFakeClock) {
    Driver d;
    int fired = 0;
    d.root().after(0.5, [&] { ++fired; });
    // The clock stands at 490 ms here, short of the 500 ms timer; the next 20 ms bring it to 510.
    d.advance(0.49);
    EXPECT_EQ(fired, 0);
    d.advance(0.02);
    EXPECT_EQ(fired, 1);
}

TEST(Driver, DrawRecordsCarryColours) {
    Driver d({200, 200});
    auto& b = d.root().add<Button>("好");
    b.set_rect({10, 10, 100, 40});
    StyleBox box = StyleBox::flat(Color::from_hex("d94b50"));
    b.add_theme_stylebox_override("normal", box);
    const DrawList& list = d.draw();
    bool found = false;
    // If several boxes have this colour, the last one decides the result.
    for (const DrawRecord& r : list.records())
        if (r.kind == DrawKind::Box && r.color == Color::from_hex("d94b50")) found = r.bounds == Rect2(10, 10, 100, 40);
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace vaq::engine
