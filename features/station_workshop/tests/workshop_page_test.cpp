// The workshop pages in the real shell against the real backend, in both window families: rent,
// a craft of three materials from the picker with drafts kept per slot and account, the
// countdown, speed-up with a card, claim, a failed combination returning its cards, investment
// with its notice, the history, the recipe book by set, the first-craft notice once; and with
// two players a friend's workshop: assist once (−600 s on the owner's job), borrow, claim, and a
// recipe book shared.
#include <gtest/gtest.h>

#include "engine/gui/number_field.h"
#include "features/station_workshop/recipe_reward_notices.h"
#include "features/station_workshop/tests/workshop_rig.h"
#include "features/station_workshop/workshop_runner.h"
#include "features/station_workshop/workshop_view.h"
#include "model/workshop_drafts.h"
#include "shell/tests/support/layout_check.h"

namespace vaq::features {
namespace {

using namespace vaq::engine;
using testing::workshop_player;
namespace titles = vaq::shell::titles;

const Json kRecipe = {{"c1", 1}, {"c2", 1}, {"c3", 1}};

class WorkshopPageTest : public ::testing::TestWithParam<Vec2> {
 protected:
  void SetUp() override {
    backend = testing::workshop_backend();
    if (!backend) GTEST_SKIP() << "the backend service is not part of this build";
  }
  std::unique_ptr<workshop_player> player() {
    auto p = std::make_unique<workshop_player>(*backend, GetParam());
    EXPECT_TRUE(p->rig->start_signed_in());
    return p;
  }
  static workshop_view* view(workshop_player& p) { return dynamic_cast<workshop_view*>(p.shell().view("workshop_view")); }
  // Picks card `id` for row `index` of the detail shown.
  static void pick(workshop_player& p, int index, const std::string& id) {
    ASSERT_TRUE(p.press("WorkshopMaterial " + std::to_string(index)));
    ASSERT_TRUE(p.rig->step_until([&] { return view(p) && view(p)->picker_index == index; }, 5));
    ASSERT_TRUE(p.press("WorkshopPut " + id));
    ASSERT_TRUE(p.rig->step_until([&] { return view(p) && view(p)->picker_index < 0 && p.idle(); }, 5));
  }
  Json draft_ids(workshop_player& p, std::int64_t slot) {
    Json ids = Json::array();
    for (const Json& row : p.shell().workshop_drafts.value(std::to_string(slot), Json::array()))
      ids.push_back(row.value("id", ""));
    return ids;
  }
  std::int64_t job_slot_status_ready(workshop_player& p, std::int64_t slot) {
    for (const Json& j : p.workshop().value("jobs", Json::array()))
      if (j.value("slot", 0) == slot) return j.value("status", "") == "ready";
    return -1;
  }

  testing::backend_process* backend = nullptr;
};

TEST(WorkshopTime, CountsHoursMinutesAndSecondsFromZero) {
  EXPECT_EQ(workshop_time_text(3725), "1:02:05");
  EXPECT_EQ(workshop_time_text(-5), "0:00:00");
  EXPECT_EQ(workshop_time_text(90000), "25:00:00");
}

TEST_P(WorkshopPageTest, OwnWorkshopRentCraftSpeedUpClaimFailInvestAndHistory) {
  auto me = player();
  me->grant({{"coins", 5000}, {"cards", {{"c1", 4}, {"c2", 1}, {"c3", 1}, {"speed", 2}}}});
  ASSERT_NE(me->rig->open(titles::WORKSHOP, GetParam()), nullptr);
  ASSERT_NE(view(*me), nullptr);
  EXPECT_EQ(me->text("WorkshopTitle"), "余忆台");
  EXPECT_EQ(me->text("WorkshopLevel"), "造梦师 Lv.1");
  EXPECT_EQ(me->text("WorkshopPanel borrowed"), "借用栏位（0 / 2）");

  const std::int64_t coins = me->coins();
  // Rent: the rental tile opens the panel, its button asks, the backend opens the slot.
  ASSERT_TRUE(me->press("WorkshopSlot 4"));
  ASSERT_TRUE(me->press("WorkshopRent"));
  ASSERT_TRUE(me->confirm("花费 300 记忆碎片"));
  EXPECT_EQ(me->shell().status(), "租借栏位已开通，使用时间增加 24 小时。");
  EXPECT_EQ(me->coins(), coins - 300);
  EXPECT_EQ(me->text("WorkshopSlotNote 4").rfind("租期 ", 0), 0u) << me->text("WorkshopSlotNote 4");

  // Drafts from the picker, kept across page changes; a card held once shows nothing left in a
  // second row.
  ASSERT_TRUE(me->press("WorkshopSlot 1"));
  ASSERT_EQ(me->shell().workshop_ui_mode, "detail");
  pick(*me, 0, "c1");
  pick(*me, 1, "c2");
  ASSERT_TRUE(me->press("WorkshopMaterial 2"));
  EXPECT_EQ(me->text("WorkshopPut c2"), "已占用");
  EXPECT_EQ(me->text("WorkshopPickCaption c1"), "晨光\n可选 3");
  ASSERT_TRUE(me->press("WorkshopPut c3"));
  ASSERT_TRUE(me->rig->step_until([&] { return view(*me) && view(*me)->picker_index < 0 && me->idle(); }, 5));
  EXPECT_EQ(draft_ids(*me, 1), Json::array({"c1", "c2", "c3"}));
  me->shell()._go_to(titles::HOME);
  ASSERT_TRUE(me->rig->settle());
  ASSERT_NE(me->rig->open(titles::WORKSHOP, GetParam()), nullptr);
  EXPECT_EQ(draft_ids(*me, 1), Json::array({"c1", "c2", "c3"}));
  ASSERT_EQ(me->shell().workshop_ui_mode, "detail") << "the panel follows the mode";
  EXPECT_EQ(me->text("WorkshopMaterialNote 0"), "晨光 × 1\n拥有 4 · 缺少 0");

  // Submit: the confirmation lists the materials; the draft of the slot goes.
  ASSERT_TRUE(me->press("WorkshopSubmit"));
  ASSERT_TRUE(me->confirm("投入以下材料：\n晨光 × 1\n午后 × 1\n黄昏 × 1\n"));
  EXPECT_EQ(me->shell().status(), "合成任务已提交。");
  EXPECT_FALSE(me->shell().workshop_drafts.contains("1"));
  EXPECT_EQ(me->held("c2"), 0);
  EXPECT_EQ(me->text("WorkshopDetailBusy"), "已提交合成，记忆正在成形。完成后可在总览领取。");
  ASSERT_TRUE(me->press("CloseModal"));
  ASSERT_TRUE(me->rig->step_until([&] { return me->idle() && me->shell().workshop_ui_mode == "overview"; }, 5));
  EXPECT_EQ(me->text("WorkshopSlotNote 1").rfind("剩余 0:", 0), 0u) << me->text("WorkshopSlotNote 1");
  EXPECT_EQ(me->text("WorkshopSlotHint 1"), "点击使用加速牌");

  // Speed-up twice (2 × 10 minutes of 20) finishes it; the panel stays open between the two,
  // and the tile then claims at once.
  ASSERT_TRUE(me->press("WorkshopSlot 1"));
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(me->shell().workshop_ui_mode, "speedup");
    ASSERT_TRUE(me->press("WorkshopSpeedup speed"));
    ASSERT_TRUE(me->confirm("消耗一张「加速」，减少 10 分钟？"));
    EXPECT_EQ(me->shell().status(), "已消耗一张加速牌，合成时间已缩短。");
  }
  EXPECT_EQ(me->held("speed"), 0);
  ASSERT_EQ(job_slot_status_ready(*me, 1), 1) << me->workshop().dump();
  ASSERT_TRUE(me->press("CloseModal"));
  ASSERT_TRUE(me->rig->step_until([&] { return me->idle() && me->shell().workshop_ui_mode == "overview"; }, 5));
  ASSERT_TRUE(me->press("WorkshopSlot 1"));
  ASSERT_TRUE(me->rig->step_until([&] { return me->idle() && me->held("c4") == 1; })) << me->shell().status();
  EXPECT_EQ(me->shell().status(), "结果已领取。");

  // The first craft of r1 earned r2: one notice, once, also after the page is built again.
  ASSERT_TRUE(me->rig->step_until([&] { return me->shell().find_child(vaq::ui::reward_notice::NAME, false) != nullptr; }));
  const std::string notice = me->close_notices();
  EXPECT_NE(notice.find("首次合成奖励|首次完成「夜航」的合成配方！"), std::string::npos) << notice;
  EXPECT_NE(notice.find("「夜航」\n\n已加入我的配方册"), std::string::npos) << notice;
  me->shell()._go_to(titles::HOME);
  me->rig->jump(3);
  me->rig->step(5);
  EXPECT_EQ(me->shell().find_child(vaq::ui::reward_notice::NAME, false), nullptr);
  ASSERT_NE(me->rig->open(titles::WORKSHOP, GetParam()), nullptr);

  // A failed combination (1 s here) gives its three cards back.
  ASSERT_TRUE(me->press("WorkshopSlot 1"));
  for (int i = 0; i < 3; ++i) pick(*me, i, "c1");
  ASSERT_TRUE(me->press("WorkshopSubmit"));
  ASSERT_TRUE(me->confirm("晨光 × 3"));
  EXPECT_EQ(me->held("c1"), 0);
  ASSERT_TRUE(me->press("CloseModal"));
  ASSERT_TRUE(me->rig->step_until([&] {
    if (me->idle() && job_slot_status_ready(*me, 1) != 1) {
      me->rig->jump(16);  // the page's refresh
    }
    return job_slot_status_ready(*me, 1) == 1;
  }, 20));
  ASSERT_TRUE(me->rig->settle());
  EXPECT_EQ(me->text("WorkshopSlotBody 1"), "合成失败");
  ASSERT_TRUE(me->press("WorkshopSlot 1"));
  ASSERT_TRUE(me->rig->step_until([&] { return me->idle() && me->held("c1") == 3; }));

  // Investment: 1000 finishes level 1; then 300 and 800 at level 2: two tickets, 400 to go. The
  // panel stays open from one investment to the next.
  const auto invest = [&](std::int64_t amount) {
    if (me->shell().workshop_ui_mode != "deposit") ASSERT_TRUE(me->press("WorkshopDeposit"));
    auto* field = dynamic_cast<NumberField*>(me->named("WorkshopDepositAmount"));
    ASSERT_NE(field, nullptr);
    field->set_value(static_cast<double>(amount));
    ASSERT_TRUE(me->press("WorkshopDepositCheck"));
    ASSERT_TRUE(me->confirm("向余忆台投入 " + std::to_string(amount) + " 记忆碎片（不可撤回）"));
    EXPECT_EQ(me->shell().status(), "记忆碎片已投入，补满本级即自动升级。");
  };
  invest(1000);
  EXPECT_EQ(me->text("WorkshopLevel"), "造梦师 Lv.2");
  me->close_notices();
  invest(300);
  me->close_notices();
  const std::int64_t tickets = me->shell().game->station_status().value("packs", std::int64_t{0});
  invest(800);
  EXPECT_EQ(me->close_notices(), "投入成功|已投入 800 记忆碎片\n本次获得车票：2 张\n\n距离下一张车票还需投入 400 记忆碎片。\n");
  EXPECT_EQ(me->shell().game->station_status().value("packs", std::int64_t{0}), tickets + 2);

  // The history: the failure and the product, latest first.
  ASSERT_TRUE(me->press("CloseModal"));
  ASSERT_TRUE(me->press("WorkshopPanel history"));
  EXPECT_NE(me->text("WorkshopHistory 0").find("栏位 1 · 合成失败"), std::string::npos) << me->text("WorkshopHistory 0");
  EXPECT_NE(me->text("WorkshopHistory 1").find("栏位 1 · 合成成功 · 夜航"), std::string::npos) << me->text("WorkshopHistory 1");

  // The recipe book by set: s2 holds r1 and the bonus r2; s1 none.
  ASSERT_TRUE(me->press("CloseModal"));
  ASSERT_TRUE(me->press("WorkshopPanel book"));
  EXPECT_NE(me->named("WorkshopFill r1"), nullptr);
  EXPECT_NE(me->named("WorkshopFill r2"), nullptr);
  EXPECT_FALSE(Driver::is_enabled(*me->named("WorkshopShareOpen"))) << "all sets";
  me->shell().memos["workshop_book_set"] = "s1";
  me->shell()._render();
  ASSERT_TRUE(me->rig->settle());
  EXPECT_EQ(me->text("WorkshopBookEmpty"), "该套牌还没有发现记录。");
  me->shell().memos["workshop_book_set"] = "s2";
  me->shell()._render();
  ASSERT_TRUE(me->rig->settle());
  // r2 needs two c1: with three held both cells are ready; filling takes the current free slot.
  EXPECT_NE(me->text("WorkshopRecipeCell r2 c1 1").find("已备齐"), std::string::npos);
  ASSERT_TRUE(me->press("WorkshopFill r2"));
  EXPECT_EQ(me->shell().workshop_ui_mode, "detail");
  EXPECT_EQ(draft_ids(*me, me->shell().workshop_slot), Json::array({"c1", "c1", "c3"}));
  ASSERT_TRUE(me->press("WorkshopSubmit"));
  EXPECT_EQ(me->shell().status(), "材料不足，请重新选择。") << "no c3 left";
}

TEST_P(WorkshopPageTest, AFriendsWorkshopAssistBorrowClaimAndSharedRecipes) {
  auto host = player();
  auto visitor = player();
  testing::befriend(*host, *visitor);
  host->grant({{"coins", 1000}, {"cards", {{"c1", 4}, {"c2", 2}, {"c3", 2}, {"speed", 2}}}});
  visitor->grant({{"cards", {{"c1", 3}}}});
  const std::string host_code = host->friend_code();

  // r1 in slot 1 finished and claimed (r1, r2 known), then r1 again in the rental slot, running.
  ASSERT_NE(host->rig->open(titles::WORKSHOP, GetParam()), nullptr);
  ASSERT_TRUE(host->act("workshop_rent"));
  ASSERT_TRUE(host->act("craft", {{"materials", kRecipe}, {"slot", 1}}));
  for (int i = 0; i < 2; ++i) {
    const std::string id = host->workshop()["jobs"][0]["id"];
    ASSERT_TRUE(host->act("workshop_speedup", {{"id", id}, {"card_id", "speed"}}));
  }
  ASSERT_TRUE(host->act("workshop_claim", {{"id", host->workshop()["jobs"][0]["id"]}}));
  ASSERT_EQ(host->held("c4"), 1) << host->shell().status();
  ASSERT_TRUE(host->act("craft", {{"materials", kRecipe}, {"slot", 4}}));
  ASSERT_EQ(host->shell().status(), "合成任务已提交。");

  // The visitor opens it: the title names the host; the host's running job is assisted once.
  ASSERT_NE(visitor->rig->open(titles::HOME, GetParam()), nullptr);
  ASSERT_TRUE(visitor->rig->step_until([&] { return visitor->idle(); }));
  _friend_workshop_open(visitor->shell(), host_code);
  ASSERT_TRUE(visitor->rig->step_until([&] { return visitor->idle() && !visitor->shell().friend_workshop_data.empty(); }));
  ASSERT_TRUE(visitor->rig->settle());
  EXPECT_EQ(visitor->shell().page, titles::FRIEND_WORKSHOP);
  EXPECT_EQ(visitor->text("WorkshopTitle"), "旅人的余忆台");
  EXPECT_EQ(visitor->shell().status(), "好友余忆台已同步。");
  EXPECT_EQ(visitor->named("WorkshopDeposit"), nullptr);
  EXPECT_EQ(visitor->text("WorkshopSlotHint 4"), "点击助力 · 加速十分钟");
  const auto host_end = [&] {
    const Json jobs = host->workshop().value("jobs", Json::array());
    for (const Json& j : jobs)
      if (j.value("slot", 0) == 4) return j.value("end", 0.0);
    return 0.0;
  };
  const double end_before = host_end();
  const std::int64_t coins = visitor->coins();
  ASSERT_TRUE(visitor->press("WorkshopSlot 4"));
  ASSERT_TRUE(visitor->confirm("为好友这次合成加速十分钟"));
  EXPECT_EQ(visitor->shell().status(), "已为好友本次合成加速，最多十分钟；获得 20 记忆碎片。");
  EXPECT_EQ(visitor->coins(), coins + 20);
  EXPECT_NE(visitor->close_notices().find("助力成功|记忆碎片 +20"), std::string::npos);
  EXPECT_EQ(visitor->text("WorkshopSlotHint 4"), "本次已助力");
  ASSERT_TRUE(host->act("sync"));
  EXPECT_EQ(host_end(), end_before - 600);
  // A second assist is refused on the page, nothing sent.
  ASSERT_TRUE(visitor->press("WorkshopSlot 4"));
  EXPECT_FALSE(visitor->shell().dialog->visible());
  EXPECT_EQ(visitor->shell().status(), "你已经为这次合成助力过了。");
  EXPECT_EQ(visitor->coins(), coins + 20);

  // Borrow slot 1 with the visitor's own cards: the detail's submission becomes a borrow.
  ASSERT_TRUE(visitor->press("WorkshopSlot 1"));
  for (int i = 0; i < 3; ++i) pick(*visitor, i, "c1");
  ASSERT_TRUE(visitor->press("WorkshopSubmit"));
  ASSERT_TRUE(visitor->confirm("借用好友栏位，投入你自己的材料：\n晨光 × 3\n"));
  EXPECT_EQ(visitor->shell().status(), "已借用好友栏位。完成后先领取者获得结果。");
  EXPECT_EQ(visitor->held("c1"), 0);
  EXPECT_EQ(visitor->shell().workshop_ui_mode, "overview");
  EXPECT_EQ(visitor->text("WorkshopSlotTitle 1"), "栏位 01 · 借用中");

  // The host sees the friend's job in its own slot 1; the visitor claims it from the friend's
  // page once the 1 s failure is done (the 15 s refresh brings it).
  ASSERT_TRUE(host->act("sync"));
  ASSERT_EQ(host->shell().game->friend_workshop["incoming"].size(), 1u);
  ASSERT_TRUE(visitor->rig->step_until([&] {
    if (visitor->idle()) visitor->rig->jump(16);
    return visitor->text("WorkshopSlotNote 1") == "点击领取返还材料";
  }, 20)) << visitor->text("WorkshopSlotNote 1");
  ASSERT_TRUE(visitor->rig->settle());
  ASSERT_TRUE(visitor->press("WorkshopSlot 1"));
  ASSERT_TRUE(visitor->confirm("领取后，成品或返还材料将归你所有"));
  EXPECT_EQ(visitor->shell().status(), "结果已领取到你的背包。");
  EXPECT_EQ(visitor->held("c1"), 3);
  ASSERT_TRUE(host->act("sync"));
  EXPECT_TRUE(host->shell().game->friend_workshop["incoming"].empty());

  // The host shares the recipes of set s2 with the visitor through the chat.
  host->shell().memos["workshop_book_set"] = "s2";
  host->shell().workshop_ui_mode = "book";
  host->shell()._render();
  ASSERT_TRUE(host->rig->settle());
  ASSERT_TRUE(host->press("WorkshopShareOpen"));
  ASSERT_TRUE(host->rig->step_until([&] { return host->idle() && host->named("WorkshopShareTo " + visitor->friend_code()); }));
  EXPECT_EQ(host->text("WorkshopShareSummary"), "夜色 · 已解锁 2 条配方");
  ASSERT_TRUE(host->press("WorkshopShareTo " + visitor->friend_code()));
  ASSERT_TRUE(host->confirm("将这套卡中你已解锁的配方分享给「旅人」？"));
  EXPECT_EQ(host->shell().status(), "配方已发送，请好友在聊天中领取后解锁。");
  EXPECT_EQ(host->shell().workshop_ui_mode, "book");
  visitor->friend_code();
  const Json gifts = visitor->shell().cloud->social_data.value("gifts", Json::array());
  ASSERT_EQ(gifts.size(), 1u) << visitor->shell().cloud->social_data.dump();
  EXPECT_EQ(gifts[0]["kind"], "recipes");
  EXPECT_EQ(gifts[0]["quantity"], 2);
}

// Drafts belong to the signed-in player and the workshop shown: another account starts empty,
// the first gets its own back after signing in again.
TEST_P(WorkshopPageTest, DraftsArePerAccountAndWorkshop) {
  auto me = player();
  me->grant({{"cards", {{"c1", 1}}}});
  ASSERT_NE(me->rig->open(titles::WORKSHOP, GetParam()), nullptr);
  ASSERT_TRUE(me->press("WorkshopSlot 1"));
  pick(*me, 0, "c1");
  const std::string first_user = me->shell().cloud->user_id;
  const std::string email = me->shell().cloud->user_email;
  ASSERT_TRUE(me->rig->run(me->shell()._logout_to_login()));
  me->rig->sign_in_fresh();
  ASSERT_TRUE(me->rig->settle());
  ASSERT_NE(me->rig->open(titles::WORKSHOP, GetParam()), nullptr);
  EXPECT_FALSE(me->shell().workshop_drafts.contains("1")) << me->shell().workshop_drafts.dump();
  ASSERT_TRUE(me->rig->run(me->shell()._logout_to_login()));
  ASSERT_TRUE(me->rig->run(me->shell()._cloud_auth(email, vaq::shell::testing::PASSWORD, false)));
  ASSERT_TRUE(me->rig->settle());
  ASSERT_EQ(me->shell().cloud->user_id, first_user);
  ASSERT_NE(me->rig->open(titles::WORKSHOP, GetParam()), nullptr);
  EXPECT_EQ(draft_ids(*me, 1), Json::array({"c1", "", ""}));
}

// The page at every window shape of the table: the detail of the rented slot with three
// materials, the material picker over it, the overview with a finished and a running job, and the
// recipe book of one set.
TEST(WorkshopLayout, HoldsAtEveryWindowShape) {
  using vaq::shell::testing::holds_at_every_shape;
  using vaq::shell::testing::shape_options;
  using vaq::shell::testing::window_shape;
  testing::backend_process* backend = testing::workshop_backend();
  if (!backend) GTEST_SKIP() << "the backend service is not part of this build";
  workshop_player me(*backend, {1920, 1080});
  ASSERT_TRUE(me.rig->start_signed_in());
  me.grant({{"coins", 1000}, {"cards", {{"c1", 5}, {"c2", 2}, {"c3", 3}, {"speed", 4}}}});
  ASSERT_NE(me.rig->open(titles::WORKSHOP, {1920, 1080}), nullptr);
  vaq::shell::main& shell = me.shell();
  const auto finish_slot_one = [&] {
    for (int i = 0; i < 2; ++i)
      ASSERT_TRUE(me.act("workshop_speedup", {{"id", me.workshop()["jobs"][0]["id"]}, {"card_id", "speed"}}));
  };
  ASSERT_TRUE(me.act("workshop_rent"));
  ASSERT_TRUE(me.act("craft", {{"materials", kRecipe}, {"slot", 1}}));
  finish_slot_one();
  ASSERT_TRUE(me.act("workshop_claim", {{"id", me.workshop()["jobs"][0]["id"]}}));
  ASSERT_TRUE(me.rig->step_until([&] { return shell.find_child(vaq::ui::reward_notice::NAME, false) != nullptr; }));
  me.close_notices();
  ASSERT_TRUE(me.act("craft", {{"materials", kRecipe}, {"slot", 1}}));
  finish_slot_one();

  // A panel is checked on its own: the overview lies under its sheet by design.
  const auto panel = [&](bool with_picker) {
    shape_options options;
    options.before_check = [&, with_picker](vaq::shell::testing::shell_rig&, const window_shape&) -> const Node* {
      auto* page = dynamic_cast<workshop_view*>(shell.view("workshop_view"));
      if (!page) return nullptr;
      if (with_picker) {
        page->open_picker(2);
        me.rig->step();
      }
      return page->overlay.get();
    };
    return options;
  };
  shell.workshop_slot = 4;
  shell.workshop_ui_mode = "detail";
  vaq::model::workshop_drafts::fill(shell.workshop_drafts, 4, Json{{"c1", 2}, {"c3", 1}});
  EXPECT_TRUE(holds_at_every_shape(*me.rig, titles::WORKSHOP, panel(false)));
  EXPECT_TRUE(holds_at_every_shape(*me.rig, titles::WORKSHOP, panel(true)));

  ASSERT_TRUE(me.act("craft", {{"materials", {{"c1", 2}, {"c3", 1}}}, {"slot", 4}}));
  shell.workshop_ui_mode = "overview";
  EXPECT_TRUE(holds_at_every_shape(*me.rig, titles::WORKSHOP));

  shell.memos["workshop_book_set"] = "s2";
  shell.workshop_ui_mode = "book";
  EXPECT_TRUE(holds_at_every_shape(*me.rig, titles::WORKSHOP, panel(false)));
}

INSTANTIATE_TEST_SUITE_P(Windows, WorkshopPageTest, ::testing::Values(Vec2{1920, 1080}, Vec2{900, 1600}),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features
