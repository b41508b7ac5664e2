/*
 * Checks where containers, anchors and scrolling place their children. Each test builds a small
 * control tree under the fixture's root, runs a layout pass with gui.layout() or a whole
 * tree.frame(), and compares the rectangles with values worked out by hand. Rectangles are
 * relative to the parent, so several containers can sit under one root without disturbing each
 * other's numbers. Sizes and flags are set before the pass; what is read afterwards is its result.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/gui/aspect_ratio_container.h"
#include "engine/gui/box_container.h"
#include "engine/gui/flow_container.h"
#include "engine/gui/grid_container.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/margin_container.h"
#include "engine/gui/panel_container.h"
#include "engine/gui/scroll_container.h"

namespace vaq::engine {
namespace {

// Describes one child for fill(). Trailing members may be left out of a braced list, so {{50, 10}}
// means a 50 by 10 minimum, FILL on both axes and a stretch ratio of 1.
struct Child {
    Vec2 min;
    int flags_h = size_flags::FILL;
    int flags_v = size_flags::FILL;
    float ratio = 1.0f;
};

// The member order matters: tree takes clock and gui takes tree, so each must be constructed
// before the next and is destroyed after it.
struct LayoutFixture : ::testing::Test {
    FakeClock clock;
    SceneTree tree{clock};
    GuiRoot gui{tree};

    // Adds a container of type C to the root and sizes it by hand, so its size is the room its
    // children have to share.
    template <typename C>
    C& container(Vec2 size) {
        auto& c = tree.root().add<C>();
        c.set_size(size);
        return c;
    }
    // Adds one plain Control per entry, in order, so out[i] belongs to kids[i]. The pointers do
    // not own the controls and must not be used once the parent has been freed.
    static std::vector<Control*> fill(Control& parent, const std::vector<Child>& kids) {
        std::vector<Control*> out;
        for (const Child& k : kids) {
            auto& c = parent.add<Control>();
            c.set_custom_minimum_size(k.min);
            c.set_size_flags_horizontal(k.flags_h);
            c.set_size_flags_vertical(k.flags_v);
            c.set_stretch_ratio(k.ratio);
            out.push_back(&c);
        }
        return out;
    }
};

constexpr int EF = size_flags::EXPAND_FILL;
constexpr int SC = size_flags::SHRINK_CENTER;

// Expanders divide the width left after separations and fixed children. For 1:3 in 410, 410 - 10
// leaves 400, split into 100 and 300. Where a share is below a minimum, the minimum wins and the
// others get what is left: 310 - 10 = 300 would give 150 each, but 250 is kept and 50 remains. On
// the cross axis, a shrink-centred child of height 10 in 40 sits at (40 - 10) / 2 = 15.
TEST_F(LayoutFixture, HBoxSharesSpareRoomByRatioAndRespectsMinimums) {
    struct Case {
        const char* what;
        float width;
        std::vector<Child> kids;
        std::vector<Rect2> rects;
    } cases[] = {
        {"no expanders stay at minimum", 300, {{{50, 10}}, {{60, 10}}},
         {{0, 0, 50, 40}, {60, 0, 60, 40}}},
        {"one expander takes the rest", 300, {{{50, 10}}, {{60, 10}, EF}},
         {{0, 0, 50, 40}, {60, 0, 240, 40}}},
        {"ratios 1:3", 410, {{{0, 0}, EF}, {{0, 0}, EF, size_flags::FILL, 3.0f}},
         {{0, 0, 100, 40}, {110, 0, 300, 40}}},
        {"an expander below its minimum keeps it", 310, {{{250, 0}, EF}, {{0, 0}, EF}},
         {{0, 0, 250, 40}, {260, 0, 50, 40}}},
        {"shrink-centre on the cross axis", 100, {{{20, 10}, size_flags::FILL, SC}},
         {{0, 15, 20, 10}}},
    };
    for (const Case& c : cases) {
        auto& box = container<HBoxContainer>({c.width, 40});
        box.set_separation(10);
        auto kids = fill(box, c.kids);
        gui.layout();
        // The streamed name and index tell which case and which child failed, since all cases
        // share this one line.
        for (std::size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(kids[i]->rect(), c.rects[i]) << c.what << " #" << i;
        // The box is queued and then flushed, so no case leaves its box in the tree for the next
        // one.
        box.queue_free();
        tree.flush_frees();
    }
}

// The content is 20 + 5 + 30 = 55 high, which leaves 145 of 200. Half of that is 72.5, and the
// expected top is the whole pixel 72; the second child follows at 72 + 20 + 5 = 97.
TEST_F(LayoutFixture, VBoxMinimumIsSumPlusSeparationAndAlignmentCentres) {
    auto& box = container<VBoxContainer>({100, 200});
    box.set_separation(5);
    box.set_alignment(BoxAlignment::Center);
    auto kids = fill(box, {{{30, 20}}, {{40, 30}}});
    gui.layout();
    EXPECT_EQ(box.combined_minimum_size(), Vec2(40, 55));
    EXPECT_EQ(kids[0]->rect(), Rect2(0, 72, 100, 20));
    EXPECT_EQ(kids[1]->rect(), Rect2(0, 97, 100, 30));
    kids[0]->hide();  // hidden children take no room
    gui.layout();
    // The separation goes along with the hidden child: the height is 30, not 35.
    EXPECT_EQ(box.combined_minimum_size(), Vec2(40, 30));
}

// The fourth child wraps to the second row and widens column 0 from 50 to 70 for both rows.
// Positions add up widths and gaps: column 2 starts at 70 + 10 + 280 + 10 = 370, row 1 at 30 + 4 =
// 34.
TEST_F(LayoutFixture, GridColumnsTakeWidestChildAndExpandingColumnsShare) {
    auto& grid = container<GridContainer>({400, 100});
    grid.set_columns(3);
    grid.set_gaps(10, 4);
    auto kids = fill(grid, {{{50, 20}}, {{80, 10}, EF}, {{30, 30}}, {{70, 25}}});
    gui.layout();
    EXPECT_EQ(grid.combined_minimum_size(), Vec2(70 + 80 + 30 + 20, 30 + 25 + 4));
    // Column widths 70, 400-20-70-30 = 280, 30; row heights 30, 25.
    EXPECT_EQ(kids[0]->rect(), Rect2(0, 0, 70, 30));
    EXPECT_EQ(kids[1]->rect(), Rect2(80, 0, 280, 30));
    EXPECT_EQ(kids[2]->rect(), Rect2(370, 0, 30, 30));
    EXPECT_EQ(kids[3]->rect(), Rect2(0, 34, 70, 25));
}

// Two children need 100 + 10 + 100 = 210 of the 250, a third would need 320, so it wraps. The
// first child is stretched from 20 to its row's height of 30, and the total is 30 + 5 + 20 = 55.
TEST_F(LayoutFixture, FlowWrapsRowsAndItsMinimumHeightFollows) {
    auto& flow = container<FlowContainer>({250, 10});
    flow.set_gaps(10, 5);
    auto kids = fill(flow, {{{100, 20}}, {{100, 30}}, {{100, 20}}});
    gui.layout();
    EXPECT_EQ(flow.row_count(), 2);
    EXPECT_EQ(kids[0]->rect(), Rect2(0, 0, 100, 30));
    EXPECT_EQ(kids[1]->rect(), Rect2(110, 0, 100, 30));
    EXPECT_EQ(kids[2]->rect(), Rect2(0, 35, 100, 20));
    EXPECT_EQ(flow.combined_minimum_size().y, 55);
    // The container was given a height of 10; layout grows it to the minimum that wrapping
    // produced.
    EXPECT_EQ(flow.size().y, 55);
    flow.set_size({400, 55});
    gui.layout();
    // At width 400 the 320 fit in one row, so the minimum height drops to the tallest child, 30.
    EXPECT_EQ(flow.row_count(), 1);
    EXPECT_EQ(flow.combined_minimum_size().y, 30);
}

// Margins go left, top, right, bottom: 200 - 10 - 30 = 160 wide and 100 - 20 - 40 = 40 high. The
// 9:16 child takes the full width of 360, becomes 360 * 16 / 9 = 640 high and is centred at (1000
// - 640) / 2 = 180.
TEST_F(LayoutFixture, MarginPanelAspectAndCentre) {
    auto& margin = container<MarginContainer>({200, 100});
    margin.set_margins(10, 20, 30, 40);
    auto m = fill(margin, {{{10, 10}}});
    auto& panel = container<PanelContainer>({200, 100});
    StyleBox box = StyleBox::flat(Color::white());
    box.content_margin = Margins::all(8);
    panel.add_theme_stylebox_override("panel", box);
    auto p = fill(panel, {{{10, 10}}});
    auto& aspect = container<AspectRatioContainer>({360, 1000});
    aspect.set_ratio(9.0f / 16.0f);
    auto a = fill(aspect, {{{0, 0}}});
    auto& centre = container<CenterContainer>({100, 100});
    auto c = fill(centre, {{{40, 20}}});
    gui.layout();
    EXPECT_EQ(m[0]->rect(), Rect2(10, 20, 160, 40));
    EXPECT_EQ(margin.combined_minimum_size(), Vec2(50, 70));
    EXPECT_EQ(p[0]->rect(), Rect2(8, 8, 184, 84));
    EXPECT_EQ(a[0]->rect(), Rect2(0, 180, 360, 640));
    EXPECT_EQ(c[0]->rect(), Rect2(30, 40, 40, 20));
}

TEST_F(LayoutFixture, AnchorsFillTheParentAndFollowResizes) {
    tree.set_window_size({800, 600});
    auto& page = tree.root().add<Control>();
    page.set_anchors_preset(AnchorPreset::FullRect);
    auto& inner = page.add<Control>();
    inner.set_anchors_preset(AnchorPreset::FullRect, 10);
    tree.frame();
    EXPECT_EQ(page.rect(), Rect2(0, 0, 800, 600));
    EXPECT_EQ(inner.rect(), Rect2(10, 10, 780, 580));
    tree.set_window_size({400, 700});
    tree.frame();
    EXPECT_EQ(inner.rect(), Rect2(10, 10, 380, 680));
}

// A wide preset stretches one axis and keeps the size set beforehand on the other. BottomWide with
// margin 10 puts its top at 600 - 10 - 40 = 550; RightWide puts its left at 800 - 10 - 100 = 690.
TEST_F(LayoutFixture, AnchorPresetsKeepTheSizeAlongSharedEdges) {
    tree.set_window_size({800, 600});
    struct Case {
        AnchorPreset preset;
        Rect2 rect;
    } cases[] = {
        {AnchorPreset::Center, {350, 280, 100, 40}},
        {AnchorPreset::TopWide, {10, 10, 780, 40}},
        {AnchorPreset::BottomWide, {10, 550, 780, 40}},
        {AnchorPreset::LeftWide, {10, 10, 100, 580}},
        {AnchorPreset::RightWide, {690, 10, 100, 580}},
    };
    for (const Case& c : cases) {
        auto& ctl = tree.root().add<Control>();
        ctl.set_size({100, 40});
        ctl.set_anchors_preset(c.preset, c.preset == AnchorPreset::Center ? 0.0f : 10.0f);
        tree.frame();
        EXPECT_EQ(ctl.rect(), c.rect) << static_cast<int>(c.preset);
        tree.root().clear_children();
    }
}

// The content is 300 + 4 + 300 = 604 high with the list's default separation, so the largest
// offset is 604 - 200 = 404.
TEST_F(LayoutFixture, ScrollClampsOffsetsToTheContent) {
    auto& scroll = container<ScrollContainer>({100, 200});
    auto& list = scroll.add<VBoxContainer>();
    fill(list, {{{50, 300}}, {{50, 300}}});
    gui.layout();
    EXPECT_EQ(list.size(), Vec2(88, 604));  // the bar keeps its strip
    scroll.set_scroll_vertical(1000);
    EXPECT_EQ(scroll.scroll_vertical(), 404);
    // No layout pass runs in between: setting the offset moves the list at once.
    EXPECT_EQ(list.position(), Vec2(0, -404));
    scroll.set_scroll_vertical(-5);
    EXPECT_EQ(scroll.scroll_vertical(), 0);
}

// The request is made before any layout, when the children have no final positions yet, so it has
// to take effect during the frame. The second child ends at 300 + 4 + 100 = 404, and 404 - 200 =
// 204.
TEST_F(LayoutFixture, ScrollToControlLandsAfterLayout) {
    auto& scroll = container<ScrollContainer>({100, 200});
    auto& list = scroll.add<VBoxContainer>();
    auto kids = fill(list, {{{50, 300}}, {{50, 100}}, {{50, 300}}});
    scroll.ensure_control_visible(*kids[1]);
    tree.frame();
    EXPECT_EQ(scroll.scroll_vertical(), 204);  // the second child's bottom at the area's bottom
}

}  // namespace
}  // namespace vaq::engine
