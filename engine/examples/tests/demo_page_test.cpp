/*
 * Drives the demo page and SubViewport through a Driver, which supplies input, time and
 * screenshots. The page tests check button movement, the drop-down, the text field and scrolling,
 * then compare a whole picture with a stored one. The SubViewport tests read single pixels at
 * places worked out from the rectangles they set. Tests that need pixels skip themselves when the
 * screenshot comes back empty.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/examples/demo_page.h"
#include "engine/gui/button.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/option_button.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/sub_viewport.h"
#include "engine/gui/texture_rect.h"
#include "engine/image/image_codec.h"
#include "engine/testing/driver.h"

namespace vaq::engine {
namespace {

const char* const GOLDEN = VAQ_SOURCE_DIR "/engine/examples/tests/golden/demo_page.png";

TEST(DemoPage, ButtonsMoveOnHoverAndPress) {
    Driver d({960, 640});
    demo::build_demo_page(d.root());
    d.frame(2);
    auto* go = d.by_text("出发");
    ASSERT_NE(go, nullptr);
    d.hover(*go);
    // Longer than the 0.12 s hover tween, so the tint has reached its target.
    d.advance(0.2);
    EXPECT_NEAR(go->self_modulate().r, 0.92f, 1e-3);
    ASSERT_TRUE(d.press_down(*go));
    // Exactly the length of the shrinking step, so the scale is read at its smallest, before the
    // spring back.
    d.advance(0.07);
    EXPECT_NEAR(go->scale().x, 0.97f, 1e-3);
    d.release();
    d.advance(0.3);
    EXPECT_FLOAT_EQ(go->scale().x, 1.0f);
}

TEST(DemoPage, DropDownFieldAndScrolling) {
    Driver d({960, 640});
    demo::build_demo_page(d.root());
    d.frame(2);
    auto* option = dynamic_cast<OptionButton*>(d.by_name("SetPicker"));
    ASSERT_NE(option, nullptr);
    // This item is disabled on the page, so choosing it must fail.
    EXPECT_FALSE(d.select(*option, "旧日卡组（未解锁）"));
    d.key(Key::Escape);
    EXPECT_TRUE(d.select(*option, "星海卡组"));
    auto* field = dynamic_cast<LineEdit*>(d.by_name("NameField"));
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(d.type(*field, "x"));  // below the fold: the scroll area clips it
    auto* scroll = dynamic_cast<ScrollContainer*>(d.by_name("Scroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->max_scroll().y, 0.0f);
    d.wheel(*scroll, -5);
    EXPECT_EQ(scroll->scroll_vertical(), scroll->max_scroll().y);
    // Types 17 characters into a field limited to 16; the last one must be dropped.
    ASSERT_TRUE(d.type(*field, "一二三四五六七八九十一二三四五六七"));
    EXPECT_EQ(field->text(), "一二三四五六七八九十一二三四五六");
}

// Binary mode keeps the picture's bytes unchanged on every platform. A file that cannot be opened
// gives an empty string.
std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DemoPage, MatchesTheGoldenPicture) {
    Driver d({960, 640});
    demo::build_demo_page(d.root());
    d.frame(3);
    std::string error;
    const RgbaPixels shot = d.screenshot(&error);
    if (shot.empty()) GTEST_SKIP() << "no off-screen GL: " << error;
    // Setting the variable to any value, even an empty one, rewrites the stored picture. The test
    // then skips, as comparing the shot with itself would prove nothing.
    if (std::getenv("VAQ_UPDATE_GOLDEN")) {
        ASSERT_EQ(shot.save_png(GOLDEN), "");
        GTEST_SKIP() << "golden picture written";
    }
    const IoResult<Image> golden = ImageCodec::decode(read_file(GOLDEN));
    ASSERT_TRUE(golden.ok()) << golden.error;
    // The loop below reads both pictures at the same coordinates, so the sizes must agree first.
    ASSERT_EQ(golden.value.width(), shot.width);
    ASSERT_EQ(golden.value.height(), shot.height);
    // Rasterisers may differ in the last bits of edges; count clearly different pixels only.
    long differing = 0;
    double total = 0.0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const Rgba g = golden.value.pixel(x, y);
            const std::uint8_t* p = shot.row(y) + x * 4;
            // The largest of the three colour differences, alpha left out: (10, 20, 30) against
            // (12, 50, 30) gives 30, which counts as clearly different.
            const int diff = std::max({std::abs(p[0] - g.r), std::abs(p[1] - g.g), std::abs(p[2] - g.b)});
            if (diff > 16) ++differing;
            total += diff;
        }
    const long pixels = static_cast<long>(shot.width) * shot.height;
    // Whole-number division: 960 by 640 is 614400 pixels, so 1228 may differ.
    const long allowed = pixels / 500;  // 0.2 %
    if (differing > allowed) {
        shot.save_png("demo_page_actual.png");  // beside the test, for a look
    }
    EXPECT_LE(differing, allowed);
    // Catches a faint change spread over the picture: a difference of 2 at every pixel passes the
    // count above but fails here.
    EXPECT_LT(total / static_cast<double>(pixels), 1.0);  // mean difference per pixel
}

TEST(SubViewport, RendersItsChildrenOncePerRefresh) {
    Driver d({200, 200});
    auto& view = d.root().add<SubViewport>();
    view.set_rect({50, 50, 100, 100});
    auto& fill = view.add<ColorRect>(Color::from_hex("d94b50"));
    fill.set_rect({0, 0, 50, 100});
    d.frame();
    std::string error;
    RgbaPixels shot = d.screenshot(&error);
    if (shot.empty()) GTEST_SKIP() << "no off-screen GL: " << error;
    EXPECT_EQ(view.render_count(), 1);
    // Inside the view this is (10, 50), on the fill; (120, 100) is (70, 50), to the right of the
    // fill's 50 pixels, where the background shows.
    EXPECT_EQ(shot.pixel(60, 100).to_rgba32(), Color::from_hex("d94b50").to_rgba32());
    EXPECT_EQ(shot.pixel(120, 100).to_rgba32(), Color::white().to_rgba32());
    // A changed child alone does not redraw the view: the old colour must stay until
    // request_refresh().
    fill.set_color(Color::from_hex("30312f"));
    shot = d.screenshot();
    EXPECT_EQ(view.render_count(), 1);  // still the first picture
    EXPECT_EQ(shot.pixel(60, 100).to_rgba32(), Color::from_hex("d94b50").to_rgba32());
    view.request_refresh();
    shot = d.screenshot();
    EXPECT_EQ(view.render_count(), 2);
    EXPECT_EQ(shot.pixel(60, 100).to_rgba32(), Color::from_hex("30312f").to_rgba32());
}

TEST(SubViewport, AnotherControlCanShowItsPicture) {
    // The card face arrangement: an undisplayed viewport renders the face, a surface shows it.
    Driver d({200, 200});
    auto& face = d.root().add<SubViewport>();
    face.set_display(false);
    face.set_rect({0, 0, 40, 40});
    face.add<ColorRect>(Color::from_hex("7e9a6c")).set_rect({0, 0, 40, 40});
    auto& surface = d.root().add<TextureRect>();
    surface.set_viewport_source(&face);
    surface.set_rect({100, 100, 80, 80});
    d.frame();
    RgbaPixels shot = d.screenshot();
    if (shot.empty()) GTEST_SKIP() << "no off-screen GL";
    // (20, 20) lies where the face would be drawn if it were displayed; (140, 140) is the middle
    // of the surface.
    EXPECT_EQ(shot.pixel(20, 20).to_rgba32(), Color::white().to_rgba32());  // not shown in place
    EXPECT_EQ(shot.pixel(140, 140).to_rgba32(), Color::from_hex("7e9a6c").to_rgba32());
}

}  // namespace
}  // namespace vaq::engine
