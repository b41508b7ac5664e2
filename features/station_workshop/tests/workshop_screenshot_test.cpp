// Pictures of the workshop page through the off-screen GL backend, in a landscape and a portrait
// window, compared with committed golden pictures (VAQ_UPDATE_GOLDEN=1 rewrites them): the detail
// of the rental slot with three materials and their known product, the material picker, the
// overview with a finished slot and a running one, and the recipe book of one set.
#include <gtest/gtest.h>

#include "features/station_workshop/tests/workshop_rig.h"
#include "features/station_workshop/workshop_view.h"
#include "ui/kit/tests/support/golden.h"

namespace vaq::features {
namespace {

using namespace vaq::engine;
using testing::workshop_player;
namespace titles = vaq::shell::titles;

constexpr const char* GOLDEN = "features/station_workshop/tests/golden";
const Json kRecipe = {{"c1", 1}, {"c2", 1}, {"c3", 1}};

class WorkshopScreenshots : public ::testing::TestWithParam<Vec2> {};

TEST_P(WorkshopScreenshots, DetailPickerOverviewAndRecipeBook) {
  testing::backend_process* backend = testing::workshop_backend();
  if (!backend) GTEST_SKIP() << "the backend service is not part of this build";
  const std::string family = GetParam().x > GetParam().y ? "landscape" : "portrait";
  workshop_player me(*backend, GetParam());
  ASSERT_TRUE(me.rig->start_signed_in());
  me.grant({{"coins", 1000}, {"cards", {{"c1", 5}, {"c2", 2}, {"c3", 3}, {"speed", 4}}}});
  ASSERT_NE(me.rig->open(titles::WORKSHOP, GetParam()), nullptr);
  vaq::shell::main& shell = me.shell();
  const auto run = [&](const char* action, Json args) { ASSERT_TRUE(me.act(action, std::move(args))); };
  const auto finish_slot_one = [&] {
    for (int i = 0; i < 2; ++i) run("workshop_speedup", {{"id", me.workshop()["jobs"][0]["id"]}, {"card_id", "speed"}});
  };
  // r1 once to the end (r1 and its bonus r2 known), then again in slot 1, finished, unclaimed.
  run("workshop_rent", Json::object());
  run("craft", {{"materials", kRecipe}, {"slot", 1}});
  finish_slot_one();
  run("workshop_claim", {{"id", me.workshop()["jobs"][0]["id"]}});
  ASSERT_TRUE(me.rig->step_until([&] { return shell.find_child(vaq::ui::reward_notice::NAME, false) != nullptr; }));
  me.close_notices();
  run("craft", {{"materials", kRecipe}, {"slot", 1}});
  finish_slot_one();
  ASSERT_EQ(me.workshop()["jobs"][0].value("status", ""), "ready");

  const auto shoot = [&](const std::string& name) {
    shell.set_status("合成任务已提交。");
    ASSERT_TRUE(me.rig->step_until([&] {
      Control* view = shell.view("workshop_view");
      return me.idle() && view && testing::settled_picture(*view);
    }));
    vaq::ui::testing::expect_matches_golden(me.driver(), GOLDEN, "workshop_" + family + "_" + name);
  };

  // The rental slot's detail with r2's materials: its product shows pale.
  ASSERT_TRUE(me.press("WorkshopSlot 4"));
  ASSERT_EQ(shell.workshop_ui_mode, "detail");
  for (const auto& [index, id] : {std::pair{0, "c1"}, std::pair{1, "c1"}, std::pair{2, "c3"}}) {
    ASSERT_TRUE(me.press("WorkshopMaterial " + std::to_string(index)));
    ASSERT_TRUE(me.press(std::string("WorkshopPut ") + id));
    ASSERT_TRUE(me.rig->step_until([&] { return me.idle() && shell.workshop_ui_mode == "detail" && me.named("WorkshopSubmit"); }));
  }
  shoot("detail");

  ASSERT_TRUE(me.press("WorkshopReplace 2"));
  ASSERT_TRUE(me.rig->step_until([&] { return me.named("WorkshopPut c3") != nullptr; }));
  shoot("picker");
  ASSERT_TRUE(me.press("WorkshopPut c3"));

  // r2 runs in the rental slot beside the finished r1.
  ASSERT_TRUE(me.press("WorkshopSubmit"));
  ASSERT_TRUE(me.confirm("投入以下材料"));
  ASSERT_TRUE(me.press("CloseModal"));
  ASSERT_TRUE(me.rig->step_until([&] { return me.idle() && shell.workshop_ui_mode == "overview"; }));
  ASSERT_EQ(me.text("WorkshopSlotResult 4"), "夜航");
  shoot("overview");

  shell.memos["workshop_book_set"] = "s2";
  ASSERT_TRUE(me.press("WorkshopPanel book"));
  ASSERT_NE(me.named("WorkshopFill r2"), nullptr);
  shoot("book");
}

INSTANTIATE_TEST_SUITE_P(Windows, WorkshopScreenshots, ::testing::Values(Vec2{1920, 1080}, Vec2{900, 1600}),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features
