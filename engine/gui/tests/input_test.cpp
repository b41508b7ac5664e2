/*
 * Sends pointer, touch, wheel and key events through the tree and checks which control reacts. The
 * path under test runs from hit testing, which follows transforms, layers and sibling order,
 * through mouse filters and bubbling, to button signals, scrolling, popups and dialogs. Handlers
 * bump local counters, so a test can tell one reaction from none or two. Many tests run a frame
 * after building their controls, so that container children have their places before the first
 * event, and deferred removal also needs a frame to take effect.
 */
#include <gtest/gtest.h>

#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/option_button.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/tests/gui_fixture.h"
#include "engine/gui/texture_rect.h"

namespace vaq::engine {
namespace {

// Shared by the tests that need a button at a known place. The handler keeps the count pointer
// itself, so the counter must outlive the last press of that button. The returned reference is
// valid only while the node stays in the tree.
struct Input : test::GuiFixture, ::testing::Test {
    Button& button_at(Node& parent, Rect2 r, int* count) {
        auto& b = parent.add<Button>("ok");
        b.set_rect(r);
        b.pressed.connect([count] { ++*count; });
        return b;
    }
};

TEST_F(Input, ButtonsFireOnReleaseInsideAndCardsOnPress) {
    int button = 0, card = 0;
    button_at(tree.root(), {10, 10, 100, 40}, &button);
    Button& c = button_at(tree.root(), {200, 10, 100, 140}, &card);
    // In this mode the signal comes with the press, and the release adds nothing: card is 1 after
    // both.
    c.set_action_mode(ActionMode::Press);
    frame();
    press({20, 20});
    EXPECT_EQ(button, 0);
    release({20, 20});
    EXPECT_EQ(button, 1);
    press({20, 20});
    release({500, 500});  // released outside: no press
    EXPECT_EQ(button, 1);
    press({210, 20});
    EXPECT_EQ(card, 1);
    release({210, 20});
    EXPECT_EQ(card, 1);
}

TEST_F(Input, MouseFiltersDecideWhoGetsThePress) {
    // Parent panel (stop) with a child: ignore lets the press reach the parent, pass delivers to
    // both, stop keeps it to the child.
    struct Case {
        MouseFilter child;
        bool child_gets, parent_gets;
    } cases[] = {
        {MouseFilter::Ignore, false, true},
        {MouseFilter::Pass, true, true},
        {MouseFilter::Stop, true, false},
    };
    for (const Case& c : cases) {
        auto& parent = tree.root().add<Control>();
        parent.set_rect({0, 0, 200, 200});
        auto& child = parent.add<Control>();
        child.set_rect({50, 50, 50, 50});
        child.set_mouse_filter(c.child);
        bool child_got = false, parent_got = false;
        child.gui_input.connect([&](GuiEvent&) { child_got = true; });
        parent.gui_input.connect([&](GuiEvent&) { parent_got = true; });
        click({60, 60});
        EXPECT_EQ(child_got, c.child_gets) << static_cast<int>(c.child);
        EXPECT_EQ(parent_got, c.parent_gets) << static_cast<int>(c.child);
        // Removes the pair before the next case builds its own at the same place, and while the
        // flags that the handlers refer to are still in scope.
        tree.root().clear_children();
    }
}

TEST_F(Input, HitTestsFollowScaleAndRotation) {
    int count = 0;
    Button& b = button_at(tree.root(), {100, 100, 100, 50}, &count);
    // The pivot is the button's centre, (150, 125) in the window, so scaling and rotation leave
    // that point where it is.
    b.set_pivot_offset({50, 25});
    b.set_scale({2, 2});  // now covers 50..250 x 75..175
    click({60, 80});
    EXPECT_EQ(count, 1);
    b.set_scale({1, 1});
    b.set_rotation(3.14159265f / 2);  // stands upright around its centre: 125..175 x 75..175
    click({60, 80});
    EXPECT_EQ(count, 1);
    // y = 170 lies below the unrotated button, which ends at 150, so a hit here proves that the
    // rotation is applied. The click at (60, 80) hit only the scaled shape.
    click({150, 170});
    EXPECT_EQ(count, 2);
}

TEST_F(Input, HigherLayersAndLaterSiblingsAreHitFirst) {
    int below = 0, above = 0;
    button_at(tree.root(), {0, 0, 100, 100}, &below);
    auto& layer = tree.root().add<CanvasLayer>(50);
    auto& shade = layer.add<Control>();  // a full-window shade that stops the pointer
    shade.set_rect({0, 0, 800, 600});
    click({10, 10});
    // The shade has no handler, yet it still takes the press because its layer is above the
    // button.
    EXPECT_EQ(below, 0);
    button_at(shade, {0, 0, 50, 50}, &above);
    click({10, 10});
    EXPECT_EQ(above, 1);
    // A hidden layer takes its whole subtree out of hit testing, so the same click now reaches the
    // lowest button.
    layer.hide();
    click({10, 10});
    EXPECT_EQ(below, 1);
}

TEST_F(Input, PlainNodesGroupControlsWithoutHidingThem) {
    auto& page = tree.root().add<Control>();
    page.set_rect({100, 100, 300, 300});
    auto& group = page.add<Node>("group");
    int count = 0;
    button_at(group, {10, 10, 50, 50}, &count);
    click({120, 120});  // page origin + button origin: the group adds no offset
    EXPECT_EQ(count, 1);
    DrawList list;
    // Recording must be on before painting, since the check reads the list's records.
    list.set_recording(true);
    Painter painter(list, {800, 600});
    gui.paint(painter);
    bool drawn = false;
    // The expected origin is 100 + 10 = 110 on both axes, the same place where the click landed,
    // so drawing and hit testing agree.
    for (const DrawRecord& r : list.records()) drawn = drawn || r.bounds == Rect2(110, 110, 50, 50);
    EXPECT_TRUE(drawn);
}

TEST_F(Input, DisabledButtonsNeitherFireNorLetThePressThrough) {
    int under = 0, disabled = 0;
    button_at(tree.root(), {0, 0, 100, 100}, &under);
    // Covers the first button exactly and is added later, so it is hit first. Disabled, it still
    // takes the press and the button beneath stays silent.
    Button& b = button_at(tree.root(), {0, 0, 100, 100}, &disabled);
    b.set_disabled(true);
    click({10, 10});
    EXPECT_EQ(disabled, 0);
    EXPECT_EQ(under, 0);
    b.set_disabled(false);
    click({10, 10});
    EXPECT_EQ(disabled, 1);
}

TEST_F(Input, DragPastTheDeadZoneScrollsAndCancelsTheButton) {
    auto& scroll = tree.root().add<ScrollContainer>();
    scroll.set_rect({0, 0, 200, 200});
    scroll.set_drag_to_scroll(true);
    scroll.set_deadzone(12);
    auto& list = scroll.add<VBoxContainer>();
    int count = 0;
    auto& b = list.add<Button>("row");
    b.set_custom_minimum_size({200, 1000});
    b.set_mouse_filter(MouseFilter::Pass);  // as touch-configured areas set it
    b.pressed.connect([&] { ++count; });
    frame();
    // A small wobble stays a press.
    press({100, 100});
    // A move of 5 is inside the dead zone of 12, so the release still counts as a click and
    // nothing scrolls.
    move({100, 95});
    release({100, 95});
    EXPECT_EQ(count, 1);
    EXPECT_EQ(scroll.scroll_vertical(), 0);
    // A real drag scrolls and the release no longer presses.
    press({100, 100});
    // 15 is more than 12: this move starts the drag and takes the press away from the button, but
    // does not scroll yet.
    move({100, 85});
    EXPECT_TRUE(scroll.is_dragging());
    EXPECT_FALSE(b.is_held());
    move({100, 40});
    release({100, 40});
    EXPECT_EQ(count, 1);
    // Only the move after the start counts: 85 - 40 = 45, not the full 60.
    EXPECT_EQ(scroll.scroll_vertical(), 45);
}

TEST_F(Input, AQuickDragGlidesOnAndSlowsDown) {
    auto& scroll = tree.root().add<ScrollContainer>();
    scroll.set_rect({0, 0, 200, 200});
    scroll.set_drag_to_scroll(true);
    auto& list = scroll.add<VBoxContainer>();
    auto& content = list.add<Control>();
    content.set_custom_minimum_size({100, 5000});
    content.set_mouse_filter(MouseFilter::Pass);
    frame();
    press({100, 180});
    for (int i = 1; i <= 5; ++i) {
        // The clock has to advance between moves, because the glide's speed comes from distance
        // over time: 20 units in 16 ms.
        clock.advance_ms(16);
        move({100, 180.0f - 20.0f * i}, {0, -20});  // 1250 units a second
    }
    release({100, 80});
    // Four of the five moves scroll by 20 each, which makes 80.
    EXPECT_EQ(scroll.scroll_vertical(), 80);  // the first step only started the drag
    ASSERT_TRUE(scroll.is_flinging());
    float last = scroll.scroll_vertical();
    // Starts huge so that the first step passes the comparison; after that each step may be at
    // most as long as the one before.
    float last_step = 1e9f;
    for (int i = 0; i < 20; ++i) {
        clock.advance_ms(16);
        frame();
        const float step = scroll.scroll_vertical() - last;
        // Must hold for all 20 frames, so the glide has to last at least 320 ms.
        EXPECT_GT(step, 0.0f);
        EXPECT_LE(step, last_step);
        last_step = step;
        last = scroll.scroll_vertical();
    }
    press({100, 100});  // a touch stops the glide
    EXPECT_FALSE(scroll.is_flinging());
    release({100, 100});
}

TEST_F(Input, DraggingTheBarScrollsWithoutDragToScroll) {
    auto& scroll = tree.root().add<ScrollContainer>();
    scroll.set_rect({0, 0, 200, 200});
    auto& list = scroll.add<VBoxContainer>();
    list.add<Button>("row").set_custom_minimum_size({100, 800});
    frame();
    // Drag to scroll was not turned on, so only a press on the bar, at the right edge of the 200
    // wide area, can start this.
    press({195, 10});  // on the bar's strip
    move({195, 60});   // the bar moves 50: content moves 50 × 800 / 200
    release({195, 60});
    EXPECT_EQ(scroll.scroll_vertical(), 200);
}

TEST_F(Input, WheelBubblesPastStopControlsToTheScrollArea) {
    auto& scroll = tree.root().add<ScrollContainer>();
    scroll.set_rect({0, 0, 200, 200});
    auto& list = scroll.add<VBoxContainer>();
    auto& b = list.add<Button>("row");
    b.set_custom_minimum_size({200, 1000});
    frame();
    // Unlike in the drag test, the button's mouse filter is left as it is, and the wheel still
    // reaches the scroll area. One notch moves it by exactly one wheel_step.
    send(MouseWheelEvent{{50, 50}, {0, -1}});
    EXPECT_EQ(scroll.scroll_vertical(), scroll.wheel_step());
}

TEST_F(Input, PopupClosesOnAPressOutsideAndSwallowsIt) {
    int under = 0;
    button_at(tree.root(), {0, 300, 100, 100}, &under);
    auto& option = tree.root().add<OptionButton>();
    option.set_rect({0, 0, 150, 30});
    option.add_item("一");
    option.add_item("二");
    option.add_item("三");
    option.set_item_disabled(1, true);
    int chosen = -1, emitted = 0;
    option.item_selected.connect([&](int i) {
        chosen = i;
        ++emitted;
    });
    option.select(2);  // from code: no signal
    EXPECT_EQ(emitted, 0);
    EXPECT_EQ(option.text(), "三");
    click({10, 10});
    frame();
    ASSERT_TRUE(option.is_popup_open());
    // The point lies on the lower button. The press only closes the list, so under stays 0.
    click({10, 350});
    EXPECT_FALSE(option.is_popup_open());
    EXPECT_EQ(under, 0);
    // Choosing: the disabled item is refused, an enabled one chosen and the list closes.
    click({10, 10});
    frame();
    PopupMenu* menu = option.popup();
    ASSERT_TRUE(menu);
    // Index 1 is the item disabled above. Clicking it leaves the list open and emits nothing, so
    // emitted is 1 after the next click, on item 0.
    const Vec2 second = menu->item_rect(1).center();
    click(second);
    EXPECT_TRUE(option.is_popup_open());
    click(menu->item_rect(0).center());
    EXPECT_FALSE(option.is_popup_open());
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(emitted, 1);
}

TEST_F(Input, DropDownOnAScaledPageOpensAtTheSameScale) {
    auto& canvas = tree.root().add<Control>();
    canvas.set_scale({0.5f, 0.5f});
    auto& option = canvas.add<OptionButton>();
    option.set_rect({100, 100, 300, 60});
    option.add_item("甲");
    option.add_item("乙");
    frame();
    click({60, 60});  // the option's middle on screen: (100 + 150, 100 + 30) × 0.5
    frame();
    ASSERT_TRUE(option.is_popup_open());
    PopupMenu* menu = option.popup();
    EXPECT_EQ(menu->scale(), Vec2(0.5f, 0.5f));
    // The list opens at the option's lower left corner: (100, 100 + 60) x 0.5 = (50, 80). Its
    // width on screen is 300 x 0.5 = 150.
    EXPECT_EQ(menu->position(), Vec2(50, 80));
    EXPECT_NEAR(menu->global_rect().size.x, 150.0f, 0.01f);
    int chosen = -1;
    option.item_selected.connect([&](int i) { chosen = i; });
    // The rectangle's centre is used directly as a window position, so item_rect must already
    // include the page's scale.
    click(menu->item_rect(1).center());
    EXPECT_EQ(chosen, 1);
}

TEST_F(Input, TwoTouchesMakeAPinch) {
    auto& target = tree.root().add<Control>();
    target.set_rect({0, 0, 800, 600});
    float factor = 1.0f;
    target.gui_input.connect([&](GuiEvent& e) {
        // Multiplied rather than stored, so the result is right however many pinch events arrive.
        if (auto* p = std::get_if<PinchEvent>(&e.event)) factor *= p->factor;
    });
    send(TouchEvent{0, {300, 300}, true});
    send(TouchEvent{1, {400, 300}, true});
    // The distance between the fingers grows from 100 to 200, a factor of 2.
    send(TouchDragEvent{1, {500, 300}, {100, 0}});
    EXPECT_FLOAT_EQ(factor, 2.0f);
    send(TouchEvent{1, {500, 300}, false});
    send(TouchEvent{0, {300, 300}, false});
}

TEST_F(Input, ViewFreedFromItsOwnButtonHandler) {
    auto& view = tree.root().add<Control>();
    view.set_rect({0, 0, 800, 600});
    auto& b = view.add<Button>("home");
    b.set_rect({0, 0, 100, 100});
    // Does not keep the view alive; it turns empty once the view is gone, which lets the test see
    // the moment of removal.
    Weak<Control> view_handle(&view);
    int rebuilt = 0;
    b.pressed.connect([&] {
        // The handler runs inside a button that belongs to this view. queue_free puts off the
        // removal until the frame, so the button still exists while its signal returns.
        view.queue_free();
        auto& next = tree.root().add<Control>();
        next.set_name("next");
        ++rebuilt;
    });
    click({10, 10});
    EXPECT_TRUE(view_handle);
    frame();
    EXPECT_FALSE(view_handle);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_NE(tree.root().find_child("next"), nullptr);
    click({10, 10});  // nothing left under the pointer
    EXPECT_EQ(rebuilt, 1);
}

}  // namespace
}  // namespace vaq::engine

#include "engine/gui/confirmation_dialog.h"

namespace vaq::engine {
namespace {

TEST_F(Input, ConfirmationDialogIsModalAndAnswersOnce) {
    int below = 0;
    // Fills the window, so a click that got past the dialog's shade anywhere would be counted.
    button_at(tree.root(), {0, 0, 800, 600}, &below);
    auto& dialog = tree.root().add<ConfirmationDialog>();
    dialog.set_title("确认操作");
    dialog.set_ok_button_text("确认");
    dialog.set_cancel_button_text("取消");
    int confirmed = 0, canceled = 0;
    dialog.confirmed.connect([&] { ++confirmed; });
    dialog.canceled.connect([&] { ++canceled; });
    dialog.popup_centered({440, 200});
    frame();
    // Centred in the 800 x 600 window: (800 - 440) / 2 = 180 and (600 - 200) / 2 = 200.
    EXPECT_EQ(dialog.panel().rect(), Rect2(180, 200, 440, 200));
    click({5, 5});  // the shade holds it back
    EXPECT_EQ(below, 0);
    key(Key::Escape);
    EXPECT_EQ(canceled, 1);
    EXPECT_FALSE(dialog.is_open());
    // The same dialog is opened again, so closing it must leave it ready for another use and its
    // handlers connected.
    dialog.popup_centered({440, 200});
    frame();
    key(Key::Enter);  // OK has the focus
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(dialog.is_open());
    key(Key::Escape);  // closed dialogs ignore it
    // Still 1 from the first round: confirming did not also emit canceled, and neither did Escape
    // on the closed dialog.
    EXPECT_EQ(canceled, 1);
}

}  // namespace
}  // namespace vaq::engine
