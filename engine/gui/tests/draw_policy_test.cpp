// Drawing only what changed: a painting that matches what the window shows is not rendered, and
// painting keeps to its rate while the frames in between still run; timed gui work (a tooltip,
// an owed painting) is told to the frame loop as a due time.
#include <gtest/gtest.h>

#include "engine/gui/button.h"
#include "engine/gui/tests/gui_fixture.h"
#include "engine/gui/texture_rect.h"
#include "engine/render/null_renderer.h"

namespace vaq::engine {
namespace {

struct DrawPolicy : test::GuiFixture, ::testing::Test {
    DrawPolicy() { gui.set_renderer(&renderer); }
    ~DrawPolicy() override { gui.set_renderer(nullptr); }
    NullRenderer renderer{{800, 600}};
};

TEST_F(DrawPolicy, OnlyAChangedPaintingIsRenderedAgain) {
    gui.set_draw_policy({true, 0});
    Color fill = Color(1, 0, 0);
    auto& box = tree.root().add<Control>();
    box.set_rect({0, 0, 100, 100});
    box.on_draw = [&](Control&, Painter& p) { p.fill_rect({0, 0, 100, 100}, fill); };
    auto& picture = tree.root().add<TextureRect>();
    picture.set_rect({200, 0, 4, 4});
    auto texture = Texture::from_pixels(RgbaPixels(4, 4));
    picture.set_texture(texture);

    frame();
    frame();
    EXPECT_EQ(gui.frames_presented(), 1u);
    EXPECT_EQ(gui.frames_unchanged(), 1u);

    struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"a colour the painting reads", [&] { fill = Color(0, 0, 1); }},
        {"a texture's pixels changed in place", [&] { texture->edit_pixels(0, 0, 1, 1); }},
        {"a control moved", [&] { box.set_position({5, 0}); }},
        {"the window uncovered", [&] { gui.redraw(); }},
        {"a smaller output", [&] { renderer.set_output_size({400, 300}); }},
    };
    for (const Change& change : changes) {
        const auto presented = gui.frames_presented();
        change.make();
        frame();
        EXPECT_EQ(gui.frames_presented(), presented + 1) << change.what;
        frame();
        EXPECT_EQ(gui.frames_presented(), presented + 1) << change.what << ", then unchanged";
    }
}

TEST_F(DrawPolicy, WithoutThePolicyEveryFrameIsRendered) {
    frame();
    frame();
    EXPECT_EQ(gui.frames_presented(), 2u);
    EXPECT_EQ(gui.frames_unchanged(), 0u);
}

TEST_F(DrawPolicy, PaintingKeepsItsRateAndTellsWhenItIsOwed) {
    gui.set_draw_policy({false, 16});
    frame();
    EXPECT_EQ(gui.frames_presented(), 1u);
    clock.advance_ms(5);
    frame();  // a frame woken early (a reply): its update runs, its painting waits
    EXPECT_EQ(gui.frames_presented(), 1u);
    EXPECT_EQ(tree.frame_due().at_ms, std::optional<std::int64_t>(16));
    clock.advance_ms(11);
    frame();
    EXPECT_EQ(gui.frames_presented(), 2u);
}

TEST_F(DrawPolicy, ATooltipWaitingForThePointerToRestIsDue) {
    auto& b = tree.root().add<Button>("链接");
    b.set_rect({10, 10, 100, 40});
    b.set_tooltip_text("车票 12");
    move({20, 20});
    frame();
    frame();
    EXPECT_EQ(tree.frame_due().at_ms, std::optional<std::int64_t>(500));
    clock.advance_ms(500);
    frame();
    ASSERT_NE(gui.tooltip(), nullptr);
    EXPECT_FALSE(tree.frame_due().at_ms);
}

}  // namespace
}  // namespace vaq::engine
