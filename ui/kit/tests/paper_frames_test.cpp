/*
 * Builds small pages on the portrait and landscape paper frames inside a driver window of a chosen
 * size, then checks scale, scrolling, sheets and headers against worked numbers. A page goes
 * through setup, canvas sizing, header and fit in that order, and a frame must run before its
 * layout is read. The test host stands in for the shell: it supplies the safe area and busy state
 * and counts the re-renders a view asks for. The last tests check the avatar, the centred core
 * frame and the covering background by themselves.
 */
#include <gtest/gtest.h>

#include "engine/gui/scroll_container.h"
#include "engine/testing/driver.h"
#include "ui/kit/landscape_paper.h"
#include "ui/kit/profile_image.h"
#include "ui/kit/social_mobile_paper.h"
#include "ui/kit/social_paper.h"
#include "ui/kit/tests/support/test_host.h"
#include "ui/kit/ui_safe_frame.h"

namespace vaq::ui {
namespace {

using namespace vaq::engine;
using testing::test_host;

// A page on a frame, built the way every frame page builds.
template <typename Frame>
class page : public Frame {
 public:
  // Used as the logical height by narrow pages only; a wide page keeps the height its frame has.
  float height = 1440;
  void build(kit_host& h) override {
    // setup comes first because the next line reads narrow and the frame's own logical_height. The
    // this-> is needed since Frame is a dependent base, whose members are not found by plain name.
    this->setup(h);
    this->logical_height = this->narrow ? height : this->logical_height;
    this->size_canvas();
    this->header("标题", "副标题");
    this->_fit();
  }
  using Frame::size_canvas;
};

// Opens a page over the whole window and runs one frame so its layout can be read. The driver's
// tree owns the view, so the reference ends once the view is freed.
template <typename Frame>
page<Frame>& open(Driver& d, test_host& host, float height = 1440) {
  auto& view = d.root().add<page<Frame>>();
  view.height = height;
  view.set_rect({{0, 0}, d.tree().window_size()});
  view.build(host);
  d.frame();
  return view;
}

// A window is wide from a width of 1.15 times its height: 1150 by 1000 is just enough, 1149 is
// not. With the height raised to 1, a window of 10 by 0 has the ratio 10 and is wide.
TEST(PaperFrames, WindowFamilyRule) {
  EXPECT_TRUE(is_wide_window({1150, 1000}));
  EXPECT_FALSE(is_wide_window({1149, 1000}));
  EXPECT_TRUE(is_wide_window({1920, 1080}));
  EXPECT_FALSE(is_wide_window({900, 1600}));
  EXPECT_TRUE(is_wide_window({10, 0}));  // a collapsed window counts as height 1
}

TEST(PaperFrames, PortraitFrameScalesToTheWidthAndScrollsTheWholePage) {
  Driver d({900, 1600});
  test_host host;
  auto& view = open<social_paper>(d, host, 1900);
  EXPECT_TRUE(view.narrow);
  // The portrait canvas is 900 logical units wide, so a 900 window gives scale 1, and a 1900 high
  // page in a 1600 window leaves 300 to scroll.
  EXPECT_FLOAT_EQ(view.canvas->scale().x, 1.0f);
  EXPECT_EQ(view.canvas->size(), Vec2(900, 1900));
  EXPECT_FLOAT_EQ(view.page_scroll->max_scroll().y, 300.0f);

  // 450 / 900 gives scale 0.5; the page is then 950 high and fits into 1000, so nothing is left to
  // scroll.
  d.set_window_size({450, 1000});
  d.frame();
  EXPECT_FLOAT_EQ(view.canvas->scale().x, 0.5f);
  EXPECT_FLOAT_EQ(view.page_scroll->max_scroll().y, 0.0f);
  EXPECT_EQ(host.renders, 0) << "a portrait page rescales while it stays narrow";

  // 1150 by 1000 crosses into the wide family, which rescaling cannot serve, so the view asks the
  // host to render again.
  d.set_window_size({1150, 1000});
  d.frame();
  EXPECT_EQ(host.renders, 1) << "turning wide asks for one re-render";
}

// One window with the values expected of both landscape frames. The scale is height / 900 and the
// logical width is window width / scale: 1920 / 1.2 = 1600, and 1280 / (1000 / 900) = 1152.
struct wide_case {
  Vec2 window;
  float scale, logical_width, landscape_content, landscape_sheet, social_content, social_sheet;
};

TEST(PaperFrames, LandscapeFramesFillTheSafeRectangle) {
  const wide_case cases[] = {
      {{1920, 1080}, 1.2f, 1600, 1190, 1280, 1216, 1280},
      {{1280, 1000}, 1000.0f / 900.0f, 1152, 962, 1052, 1008, 1072},
  };
  for (const wide_case& c : cases) {
    SCOPED_TRACE(c.window.x);
    Driver d(c.window);
    test_host host;
    auto& land = open<landscape_paper>(d, host);
    EXPECT_FALSE(land.narrow);
    EXPECT_FLOAT_EQ(land.canvas->scale().x, c.scale);
    EXPECT_NEAR(land.logical_width, c.logical_width, 0.01);
    EXPECT_FLOAT_EQ(land.page_scroll->max_scroll().y, 0.0f) << "the landscape page itself does not scroll";
    EXPECT_NEAR(land.modal_content_width(), c.landscape_content, 0.01);
    land.modal("标题");
    auto* panel = d.by_name("SheetPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_NEAR(panel->size().x, c.landscape_sheet, 0.01);
    // The sheet is centred in logical units: (1600 - 1280) / 2 = 160 in the first case, (1152 -
    // 1052) / 2 = 50 in the second.
    EXPECT_NEAR(panel->position().x, (c.logical_width - c.landscape_sheet) / 2, 0.01);
    // The first view has to be gone before the next one opens, because both name their sheet
    // "SheetPanel" and the lookup below goes by that name. The freeing takes effect with the
    // frame.
    land.queue_free();
    d.frame();

    auto& social = open<social_mobile_paper>(d, host, 1440);
    EXPECT_TRUE(social.mobile_landscape);
    EXPECT_NEAR(social.modal_content_width(), c.social_content, 0.01);
    social.modal("标题");
    panel = d.by_name("SheetPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_NEAR(panel->size().x, c.social_sheet, 0.01);
    // Opening a page or a sheet asks for no re-render; the count covers both views of this case.
    EXPECT_EQ(host.renders, 0);
  }
}

// Scale and logical width come from the safe rectangle, not the window: 1080 / 900 = 1.2 and 2300
// / 1.2 = 1916.67. The canvas then starts at the rectangle's left edge, x = 100.
TEST(PaperFrames, PhoneSafeAreaMovesTheCanvas) {
  Driver d({2400, 1080});
  d.set_platform(PlatformFamily::Android);
  test_host host;
  host.metrics.safe_area = {100, 0, 2300, 1080};
  auto& view = open<landscape_paper>(d, host);
  EXPECT_EQ(view.layout_safe, Rect2(100, 0, 2300, 1080));
  EXPECT_FLOAT_EQ(view.canvas->scale().x, 1.2f);
  EXPECT_NEAR(view.logical_width, 1916.67, 0.01);
  EXPECT_FLOAT_EQ(view.canvas->position().x, 100.0f);

  // The safe area changing without a resize is seen by the next fit.
  host.metrics.safe_area = {0, 0, 2400, 1080};
  // No resize happens here, so the fit is called directly; it finds a different safe area and asks
  // for a render.
  view._fit();
  d.frame();
  EXPECT_EQ(host.renders, 1);
}

// A landscape view asks for a render at a change as small as one pixel, but only once, since the
// rebuild is expected to replace it. The host here just counts, so the old view lives on and sees
// the second resize.
TEST(PaperFrames, LandscapeResizeAsksForOneRenderPerView) {
  Driver d({1920, 1080});
  test_host host;
  auto& land = open<landscape_paper>(d, host);
  d.set_window_size({1921, 1080});
  d.frame();
  EXPECT_EQ(host.renders, 1);
  d.set_window_size({1700, 1080});
  d.frame();
  EXPECT_EQ(host.renders, 1) << "a second resize before the rebuild asks for nothing more";
  land.queue_free();
  d.frame();

  // A new view has its own single request, so the total goes to 2 at the first resize and stays
  // there at the second.
  auto& social = open<social_mobile_paper>(d, host);
  d.set_window_size({900, 1600});
  d.frame();
  d.set_window_size({901, 1600});
  d.frame();
  EXPECT_EQ(host.renders, 2);
}

TEST(PaperFrames, SocialPageTallerThanTheSafeRectangleScrolls) {
  Driver d({1920, 1080});
  test_host host;
  auto& view = d.root().add<page<social_mobile_paper>>();
  view.set_rect({0, 0, 1920, 1080});
  // The steps are run by hand instead of through build, which would keep the frame's own height on
  // a wide page. Here 1800 * 1.2 = 2160 pixels stand in a 1080 window, leaving 1080 to scroll.
  view.setup(host);
  view.logical_height = 1800;
  view.size_canvas();
  view._fit();
  d.frame();
  EXPECT_EQ(view.page_scroll->size(), Vec2(1920, 1080));
  EXPECT_FLOAT_EQ(view.page_scroll->max_scroll().y, 1800 * 1.2f - 1080);
}

TEST(PaperFrames, HeadersInBothFamilies) {
  struct header_case {
    Vec2 window;
    Rect2 home, title;
  };
  const header_case cases[] = {
      {{900, 1600}, {65, 55, 105, 105}, {215, 50, 630, 80}},
      {{1920, 1080}, {24, 24, 90, 90}, {145, 24, 550, 80}},
  };
  for (const header_case& c : cases) {
    Driver d(c.window);
    test_host host;
    // Set before the page is built, so the header is made while the host is already busy.
    host.busy = true;
    open<social_mobile_paper>(d, host);
    auto* home = dynamic_cast<Button*>(d.by_name("HeaderHome"));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->rect(), c.home);
    EXPECT_FALSE(home->is_disabled()) << "the way home stays usable while busy";
    EXPECT_EQ(d.by_name("HeaderTitle")->rect().position, c.title.position);
    d.press(*home);
    // The ASSERT guards the index on the next line.
    ASSERT_EQ(host.visited.size(), 1u);
    EXPECT_EQ(host.visited[0], "主页");
  }
}

TEST(PaperFrames, PortraitSheetIsPlacedOnTheViewAndReplacesAnOpenOne) {
  Driver d({900, 1600});
  test_host host;
  auto& view = open<social_paper>(d, host, 1900);
  // The page is scrolled first, so a sheet wrongly tied to the canvas would show up 200 off.
  view.page_scroll->set_scroll_vertical(200);
  view.modal("第一个");
  view.modal("第二个");
  d.frame();
  EXPECT_EQ(d.all_by_text("关闭").size(), 1u);
  EXPECT_EQ(d.by_text("第一个"), nullptr);
  auto* panel = d.by_name("SheetPanel");
  ASSERT_NE(panel, nullptr);
  // The sheet keeps 20 free at the left and right and 35 at the top and bottom: 900 - 40 = 860
  // wide and 1600 - 70 = 1530 high.
  EXPECT_EQ(panel->rect(), Rect2(20, 35, 860, 1600 - 70));
  EXPECT_EQ(panel->parent(), view.overlay.get()) << "not on the scrolling canvas";
  // Both sheets count, the replaced one too.
  EXPECT_EQ(host.entered, 2) << "portrait sheets fade in";
  d.press_text("关闭");
  d.frame();
  // Closing clears the overlay and the body pointer, so neither is left pointing at a freed sheet.
  EXPECT_EQ(view.overlay.get(), nullptr);
  EXPECT_EQ(view.modal_body, nullptr);
}

TEST(PaperFrames, SocialCardViewStacksOverTheSheetAndTakesTaps) {
  Driver d({1920, 1080});
  test_host host;
  auto& view = open<social_mobile_paper>(d, host);
  auto& body = view.modal("卡包");
  auto& c = view.card(body, Json{{"name", "海边"}}, {0, 0, 200, 356});
  c.set_custom_minimum_size({200, 356});
  int presses = 0;
  c.pressed.connect([&] { ++presses; });
  d.frame();
  // The card itself lets the pointer through; a separate tap target takes the press and passes it
  // on to the card's pressed signal.
  EXPECT_EQ(c.mouse_filter(), MouseFilter::Ignore);
  auto* tap = d.by_name(social_mobile_paper::CARD_TAP_TARGET);
  ASSERT_NE(tap, nullptr);
  EXPECT_TRUE(d.press(*tap));
  EXPECT_EQ(presses, 1);

  view.show_card(Json{{"name", "海边"}, {"desc", "潮声"}});
  d.frame();
  ASSERT_NE(d.by_name(social_mobile_paper::CARD_DETAIL), nullptr);
  // The card has only "desc", and its text is shown with a full stop added.
  EXPECT_NE(d.by_text("潮声。"), nullptr) << "the short description stands in for a missing one";
  d.press_text("返回");
  d.frame();
  EXPECT_EQ(d.by_name(social_mobile_paper::CARD_DETAIL), nullptr);
  EXPECT_NE(view.overlay.get(), nullptr) << "the sheet below stays open";
}

TEST(PaperFrames, AvatarIsARoundPictureThatIgnoresThePointer) {
  Driver d({900, 1600});
  test_host host;
  auto& view = open<social_paper>(d, host);
  auto& ring = view.avatar(*view.canvas, "", {10, 10, 120, 120});
  auto* picture = ring.find_child_of_type<profile_image>();
  ASSERT_NE(picture, nullptr);
  // The picture is inset by 4 on each side of the 120 ring, which leaves 112.
  EXPECT_EQ(picture->rect(), Rect2(4, 4, 112, 112));
  EXPECT_EQ(ring.mouse_filter(), MouseFilter::Ignore);
  EXPECT_EQ(picture->mouse_filter(), MouseFilter::Ignore);
}

// The core is at most 1872 by 1032 and keeps at least 24 to each edge. At 2560 by 1440 the cap
// applies: (2560 - 1872) / 2 = 344 and (1440 - 1032) / 2 = 204. At 1280 by 720 only the 24 margins
// apply.
TEST(PaperFrames, SafeFrameKeepsACentredCore) {
  struct margin_case {
    Vec2 window;
    Margins margins;
  };
  const margin_case cases[] = {
      {{2560, 1440}, {344, 204, 344, 204}},
      {{1280, 720}, {24, 24, 24, 24}},
  };
  for (const margin_case& c : cases) {
    Driver d(c.window);
    auto& frame = d.root().add<ui_safe_frame>();
    frame.set_rect({{0, 0}, c.window});
    frame.update_frame();
    EXPECT_EQ(frame.content_container->margins(), c.margins) << c.window.x;
  }
  EXPECT_EQ(ui_safe_frame::core_rect({0, 0, 1280, 720}, {0, 0, 0, 0}), Rect2(24, 24, 1232, 672));
  // The core is centred in the safe area, not the window: 100 + (2300 - 1872) / 2 = 314.
  EXPECT_EQ(ui_safe_frame::core_rect({0, 0, 2400, 1080}, {100, 0, 2300, 1080}), Rect2(314, 24, 1872, 1032));
}

// The picture keeps its proportions, is centred and may overhang the parent. In a 3840 by 1600
// parent it is 3840 by 2160, so y = (1600 - 2160) / 2 = -280; the small parent still gets 2560 by
// 1440.
TEST(PaperFrames, BackgroundCoversItsParent) {
  struct cover_case {
    Vec2 parent;
    Rect2 picture;
  };
  const cover_case cases[] = {
      {{1280, 720}, {-640, -360, 2560, 1440}},
      {{3840, 1600}, {0, -280, 3840, 2160}},
  };
  for (const cover_case& c : cases) {
    Driver d({1280, 720});
    auto& parent = d.root().add<Control>();
    parent.set_rect({{0, 0}, c.parent});
    auto& picture = parent.add<ui_background>();
    // Read before any frame has run, so the picture must be placed as soon as it is added.
    EXPECT_EQ(picture.rect(), c.picture);
    parent.set_size(c.parent * 2.0f);
    d.frame();
    picture.set_artwork_canvas({100, 100});
    // Square artwork must be as wide as the parent's longer side to cover it: 1280 doubled gives
    // 2560, 3840 doubled gives 7680.
    EXPECT_FLOAT_EQ(picture.size().x, std::max(c.parent.x, c.parent.y) * 2.0f);
  }
}

}  // namespace
}  // namespace vaq::ui
