// Pictures of the kit rendered through the off-screen GL backend, compared with committed
// golden pictures (tests/support/golden.h).
#include <gtest/gtest.h>

#include "engine/gui/flow_container.h"
#include "engine/testing/driver.h"
#include "ui/kit/album_view.h"
#include "ui/kit/tests/support/golden.h"
#include "ui/kit/tests/support/test_host.h"

namespace vaq::ui {
namespace {

using namespace vaq::engine;
using testing::test_host;

// Fixes the golden folder for this suite. A skip inside the helper returns from the helper only,
// so with VAQ_UPDATE_GOLDEN set a test that takes two pictures goes on and writes both.
void expect_matches_golden(Driver& d, const std::string& name) {
  testing::expect_matches_golden(d, "ui/kit/tests/golden", name);
}

// Both tables are read with the same index, so card_record accepts 0 to 3 only.
const char* const CARDS[] = {"s1_platform_clock", "s1_first_train", "s2_lighthouse", "s2_paper_boat"};
const char* const PATTERNS[] = {"rainbow", "stardust", "ripple", "lattice"};

// Builds the record of one card. For example, i = 1 with foil gives the name "镭射记忆 2", the value
// 20 and the pattern "stardust". Without foil both foil keys are left out, so the view meets a
// record that lacks them.
Json card_record(int i, bool foil) {
  Json data = {{"name", foil ? std::string("镭射记忆 ") + std::to_string(i + 1) : std::string("记忆 ") + std::to_string(i + 1)},
               {"value", 10 * (i + 1)},
               {"artwork", std::string("res://assets/cards/") + CARDS[i] + ".png"}};
  if (foil) {
    data["foil"] = true;
    data["foil_pattern"] = PATTERNS[i];
  }
  return data;
}

TEST(KitScreenshots, GridOfNormalAndFoilCards) {
  Driver d({960, 540});
  test_host host;
  // The cards are placed in units of view.canvas, which are not window pixels: the last column
  // ends at 200 + 3 × 560 + 340 = 2220, while the window is 960 wide.
  auto& view = d.root().add<album_view>();
  view.build(host);
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 4; ++i)
      view.card(*view.canvas, card_record(i, row == 1), {200.0f + i * 560.0f, 60.0f + row * 680.0f, 340, 340 * 16.0f / 9.0f});
  d.frame(3);
  expect_matches_golden(d, "card_grid");
}

// Call view.build(host) first, since the widgets are placed on view.canvas.
void build_widget_page(album_view& view, test_host& host) {
  view.panel(*view.canvas, {80, 80, 2400, 1280});
  view.text_at(*view.canvas, "回响册 · 第3页，共消耗2张车票。", {140, 110, 1600, 90}, 48);
  view.text_at(*view.canvas, "暂无可收录的卡组", {140, 210, 1000, 70}, 30);
  view.line(*view.canvas, {140, 300}, {2420, 300});
  view.button(*view.canvas, "主页", {140, 340, 240, 88}, kit_action::go_to(host, "主页"));
  view.button(*view.canvas, "已选择", {420, 340, 240, 88}, kit_action([] {}), true);
  view.button(*view.canvas, "安静", {700, 340, 240, 88}, kit_action([] {}), false, true);
  view._link("查看全部记录", {1000, 350, 300, 70}, kit_action([] {}));
  view.card(*view.canvas, card_record(0, false), {140, 480, 360, 640});
  view.card(*view.canvas, card_record(1, true), {560, 480, 360, 640});
  auto& flow = view.canvas->add<FlowContainer>();
  flow.set_rect({1000, 480, 1400, 300});
  view.empty_flow(flow, "这里还没有记忆。");
  view._pager(*view.canvas, 1, 3, 1200, [](int) {});
  view._doodle(*view.canvas, "home", {1760, 110, 88, 88});
  view._currency({1900, 100, 430, 88}, 1280, "记忆碎片", kit_action());
  view._currency({1900, 920, 430, 88}, 6, "车票 · 今日可领", kit_action());
}

TEST(KitScreenshots, PageOfEveryWidgetAndASheet) {
  Driver d({960, 540});
  test_host host;
  auto& view = d.root().add<album_view>();
  view.build(host);
  build_widget_page(view, host);
  d.frame(3);
  expect_matches_golden(d, "widget_page");

  // The sheet opens over the page that was just compared, so the second picture depends on the
  // page as well.
  auto& body = view.modal("选择镭射图案");
  view.flow_label(body, "收录后每张卡牌消耗1张，获得 20 记忆碎片。收录是永久的，请确认选择。");
  view.flow_button(body, "确认收录", kit_action([] {}));
  d.frame(3);
  expect_matches_golden(d, "widget_sheet");
}

}  // namespace
}  // namespace vaq::ui
