#include <gtest/gtest.h>

#include "engine/gui/box_container.h"
#include "engine/gui/flow_container.h"
#include "engine/testing/driver.h"
#include "ui/kit/home_view.h"
#include "ui/kit/mobile_safe_area.h"
#include "ui/kit/status_style.h"
#include "ui/kit/tests/support/test_host.h"

namespace vaq::ui {
namespace {

using namespace vaq::engine;
using testing::test_host;

struct FitCase {
  Vec2 window;
  float factor;
  Vec2 position;
};

TEST(HomeView, DesignCanvasIsLetterboxedInTheWindow) {
  const FitCase cases[] = {
      {{1920, 1080}, 0.75f, {0, 0}},
      {{1150, 1000}, 0.44921875f, {0, 176.5625f}},
      {{1149, 1000}, 0.448828125f, {0, 176.84375f}},
      {{900, 1600}, 0.3515625f, {0, 546.875f}},
      {{1080, 2400}, 0.421875f, {0, 896.25f}},
      {{3000, 1440}, 1.0f, {220, 0}},
  };
  for (const FitCase& c : cases) {
    Driver d(c.window);
    test_host host;
    auto& view = d.root().add<home_view>();
    view.build(host);
    d.frame();
    ASSERT_NE(view.canvas, nullptr);
    EXPECT_FLOAT_EQ(view.canvas->scale().x, c.factor) << c.window.x << "x" << c.window.y;
    EXPECT_FLOAT_EQ(view.canvas->scale().y, c.factor);
    EXPECT_NEAR(view.canvas->position().x, c.position.x, 1e-3);
    EXPECT_NEAR(view.canvas->position().y, c.position.y, 1e-3);
    EXPECT_EQ(view.canvas->size(), Vec2(2560, 1440));
  }
}

TEST(HomeView, FitFollowsEveryResize) {
  Driver d({1920, 1080});
  test_host host;
  auto& view = d.root().add<home_view>();
  view.build(host);
  d.frame();
  d.set_window_size({1080, 2400});
  d.frame();
  EXPECT_FLOAT_EQ(view.canvas->scale().x, 0.421875f);
  EXPECT_NEAR(view.canvas->position().y, 896.25f, 1e-3);
}

TEST(HomeView, SafeAreaCountsOnlyOnMobile) {
  Driver d({2400, 1080});
  test_host host;
  host.metrics.safe_area = {100, 0, 2300, 1080};
  auto& view = d.root().add<home_view>();
  view.build(host);
  d.frame();
  EXPECT_EQ(view._home_safe_rect(), Rect2(0, 0, 2400, 1080));  // desktop ignores the report
  d.set_platform(PlatformFamily::Android);
  EXPECT_EQ(view._home_safe_rect(), Rect2(100, 0, 2300, 1080));
  view._fit();
  EXPECT_FLOAT_EQ(view.canvas->scale().x, 0.75f);
  EXPECT_FLOAT_EQ(view.canvas->position().x, 100 + (2300 - 1920) / 2.0f);

  const Rect2 whole(0, 0, 2400, 1080);
  for (const Rect2& reported : {Rect2(0, 0, 0, 0), Rect2(5000, 5000, 100, 100)}) {
    host.metrics.safe_area = reported;
    EXPECT_EQ(view._home_safe_rect(), whole);
  }
  host.metrics.safe_area = {100, 0, 2300, 1080};
  host.metrics.screen_transform = Transform2D::scaling({0, 0});
  EXPECT_EQ(view._home_safe_rect(), whole);  // singular transform
}

TEST(HomeView, FromScreenUsesTheScreenTransform) {
  Driver d({1000, 500});
  auto& control = d.root().add<Control>();
  control.set_rect({0, 0, 1000, 500});
  d.frame();
  // Physical pixels at twice the canvas resolution.
  const Rect2 local =
      mobile_safe_area::from_screen(control, {200, 0, 1600, 1000}, Transform2D::scaling({2, 2}));
  EXPECT_EQ(local, Rect2(100, 0, 800, 500));
}

TEST(HomeView, LinksAreDisabledWhileBusyExceptTheWayHome) {
  Driver d({1920, 1080});
  test_host host;
  host.busy = true;
  auto& view = d.root().add<home_view>();
  view.build(host);
  auto& other = view._link("车站", {0, 0, 200, 60}, kit_action::go_to(host, "神秘车站"));
  auto& home = view._link("主页", {0, 100, 200, 60}, kit_action::go_to(host, "主页"));
  auto& plain = view._link("刷新", {0, 200, 200, 60}, kit_action([] {}));
  d.frame();
  EXPECT_TRUE(other.disabled());
  EXPECT_TRUE(plain.disabled());
  EXPECT_FALSE(home.disabled());
  EXPECT_TRUE(d.press(home));
  EXPECT_EQ(host.visited, std::vector<std::string>{"主页"});
  // A disabled link looks like an enabled one.
  EXPECT_EQ(Driver::text_color(other), home_view::INK());
}

TEST(HomeView, CounterWithEmptyActionShowsItsAmountAndEndsLongAmountsWithAnEllipsis) {
  Driver d({1920, 1080});
  test_host host;
  auto& view = d.root().add<home_view>();
  view.build(host);
  view._currency({100, 100, 430, 88}, 123456789012345678, "车票 · 每日免费", kit_action());
  view._home_counter({600, 100, 330, 120}, 42, false, kit_action());
  d.frame(2);
  auto* tickets = dynamic_cast<Label*>(d.by_name("StationTickets"));
  ASSERT_NE(tickets, nullptr);
  EXPECT_TRUE(tickets->is_truncated());
  auto* coins = dynamic_cast<Label*>(d.by_name("MemoryFragments"));
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->text(), "42");
  auto* counter = d.by_name("HomeCoinCounter");
  ASSERT_NE(counter, nullptr);
  EXPECT_TRUE(d.press(*counter));  // nothing happens, nothing breaks
  EXPECT_TRUE(host.visited.empty());
}

TEST(HomeView, EmptyStateLabelFollowsItsContainerWidth) {
  Driver d({1920, 1080});
  test_host host;
  auto& view = d.root().add<home_view>();
  view.build(host);
  auto& flow = view.canvas->add<FlowContainer>();
  flow.set_rect({0, 0, 200, 300});
  auto& label = view.empty_flow(flow, "暂无记录");
  d.frame();
  EXPECT_EQ(label.custom_minimum_size(), Vec2(300, 260));
  flow.set_size({800, 300});
  d.frame();
  EXPECT_EQ(label.custom_minimum_size(), Vec2(800, 260));
}

TEST(HomeView, FooterTakesTheStatusStyleAndMirrorsTheStatusLine) {
  Driver d({900, 1600});
  test_host host;
  auto& view = d.root().add<home_view>();
  view.build(host);
  auto& footer = view._text("", {0, 1380, 2560, 50}, 19, Color::from_hex("777971"));
  view.set_status(&footer);
  EXPECT_EQ(footer.theme_font_size(), 26.0f);
  EXPECT_EQ(footer.theme_color("font_color"), Color::from_hex("858b7b"));
  host.status_line = "已收录。";
  d.frame();
  EXPECT_EQ(footer.text(), "已收录。");
  EXPECT_GT(view.elapsed, 0.0);
}

TEST(StatusStyle, WideFooterIsPinnedToTheSafeRectangle) {
  Driver d({1920, 1080});
  test_host host;
  auto& view = d.root().add<home_view>();
  view.build(host);
  auto& footer = view._text("状态", {0, 0, 500, 50}, 19);
  auto& own = view._text("自己的位置", {40, 40, 500, 50}, 19);
  own.set_meta(std::string(status_style::INLINE_STATUS), true);
  d.frame();
  status_style::fit_footer(footer, view);
  status_style::fit_footer(own, view);
  d.frame();
  // 26 units of a 900-high canvas on a 1080-high window drawn at scale 0.75.
  EXPECT_EQ(footer.theme_font_size(), std::round(26.0f * 1080 / 900 / 0.75f));
  const Rect2 on_screen = footer.global_rect();
  EXPECT_NEAR(on_screen.position.x, 24 * 1.2f, 0.01);
  EXPECT_NEAR(on_screen.position.y, 1080 - 40 * 1.2f, 0.01);
  EXPECT_NEAR(on_screen.size.x, 1920 - 48 * 1.2f, 0.01);
  EXPECT_NEAR(on_screen.size.y, 36 * 1.2f, 0.01);
  EXPECT_EQ(footer.overrun(), TextOverrun::Ellipsis);
  EXPECT_EQ(own.position(), Vec2(40, 40));
  EXPECT_EQ(own.theme_font_size(), footer.theme_font_size());
}

TEST(StatusStyle, PortraitFooterKeepsItsSize) {
  Driver d({900, 1600});
  test_host host;
  auto& view = d.root().add<home_view>();
  view.build(host);
  auto& footer = view._text("状态", {10, 20, 500, 50}, 31);
  d.frame();
  status_style::fit_footer(footer, view);
  EXPECT_EQ(footer.theme_font_size(), 31.0f);
  EXPECT_EQ(footer.position(), Vec2(10, 20));
  EXPECT_EQ(footer.theme_color("font_color"), status_style::color());
}

}  // namespace
}  // namespace vaq::ui
