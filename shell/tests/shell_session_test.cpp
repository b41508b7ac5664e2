// Sign-up, sign-in, the full sync replacing the model, navigation rules, the card economy through
// the dispatcher with its result texts, the escape home, sign-out, and the rename overlay; the
// real shell against the real backend service.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gui/line_edit.h"
#include "services/tests/support/scripted_server.h"
#include "engine/gui/box_container.h"
#include "engine/gui/scroll_container.h"
#include "features/account/rename_mobile.h"
#include "shell/runner.h"
#include "shell/tests/support/shell_rig.h"

namespace vaq::shell {
namespace {

using testing::shell_rig;
using vaq::features::rename_mobile;

// Each test starts on a rig past its gate but signed out. Tests that need an account call
// `sign_in`, which also waits until the syncs and polls that follow have ended.
class ShellSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing::backend_url().empty()) GTEST_SKIP() << "the backend service is not part of this build";
    rig = std::make_unique<shell_rig>(testing::rig_options::stand_ins());
    ASSERT_TRUE(rig->wait_for_gate());
    ASSERT_TRUE(rig->updates.startup_ready) << rig->updates.content_message;
  }
  main& shell() { return rig->shell(); }
  // Steps until neither the shell nor one of its polls has a request running.
  void settle() {
    // Two frames come first so that requests which are just due can start; asking for idle at once
    // could succeed before they begin.
    rig->step(2);
    ASSERT_TRUE(rig->step_until([&] { return rig->idle(); }));
  }
  void go(const std::string& page) {
    shell()._go_to(page);
    settle();
  }
  // `server_mode` is checked because it is what shows that the sign-in went through; the status
  // text is printed if it did not.
  void sign_in() {
    rig->sign_in_fresh();
    ASSERT_TRUE(shell().server_mode()) << shell().status();
    settle();
  }
  // Returns the action's error text; "" means that it succeeded.
  std::string perform(const std::string& action, Json args = Json::object()) {
    std::string out;
    // A background sync that fell due since the last action would refuse this one as busy.
    EXPECT_TRUE(rig->settle());
    EXPECT_TRUE(rig->run_text(shell()._perform(action, std::move(args)), out));
    return out;
  }
  // A base card the catalog sells, and its price.
  std::string buyable_card() {
    // Returns the first card whose price is a number within the current coins, or "" if there is
    // none. Callers check for "" before they use the id.
    const Json prices = shell().game->catalog.value("buy_prices", Json::object());
    for (const auto& [id, price] : prices.items())
      if (price.is_number() && price.get<double>() <= shell().game->state.value("coins", 0.0)) return id;
    return "";
  }

  std::unique_ptr<shell_rig> rig;
};

TEST_F(ShellSessionTest, SignedOutOnlyTheSignInAndSettingsPagesOpen) {
  // Each refused page leaves the shell on the sign-in page, so the targets do not influence one
  // another.
  for (const char* target : {"主页", "定型屋", "梦境对战", "每日占卜", "随身记忆"}) {
    shell()._go_to(target);
    EXPECT_EQ(shell().page, main::LOGIN) << target;
  }
  // Opening the settings notes the page to return to, and closing goes back there: the sign-in
  // page here, the home page in the next test.
  shell()._open_settings();
  EXPECT_EQ(shell().page, main::SETTINGS);
  EXPECT_EQ(shell().settings_return, main::LOGIN);
  shell()._close_settings();
  EXPECT_EQ(shell().page, main::LOGIN);
  EXPECT_FALSE(shell().server_mode());
}

TEST_F(ShellSessionTest, SignUpThenSignInSyncsAndOpensTheHomePage) {
  // An address of blanks counts as missing and is refused with a text.
  rig->run(shell()._cloud_auth("  ", "x", false));
  EXPECT_EQ(shell().status(), "请填写邮箱和密码。");

  // Set by hand as if the sign-up form were open; a successful sign-up has to clear it, so that
  // the page goes back to signing in.
  shell().memos["signup"] = true;
  // The process id keeps the address from clashing with one registered by another test process on
  // the same backend.
  const std::string email = "shell-signup-" + std::to_string(::getpid()) + "@vaq.test";
  rig->run(shell()._cloud_auth(email, testing::PASSWORD, true));
  EXPECT_EQ(shell().status(), "注册请求已提交，请验证邮箱后登录。");
  EXPECT_EQ(shell().memos["signup"], Json(false));
  EXPECT_EQ(shell().page, main::LOGIN);

  // Kept only to compare addresses. It must not be dereferenced after the sign-in, which replaces
  // the model that owned it.
  auto* local = shell().game.get();
  rig->run(shell()._cloud_auth(email, testing::PASSWORD, false));
  EXPECT_EQ(shell().status(), "登录成功，收藏已同步。");
  EXPECT_NE(shell().game.get(), local) << "sign-in replaces the whole model";
  EXPECT_TRUE(shell().server_mode());
  EXPECT_EQ(shell().page, main::HOME);
  // The home page's background sync may begin in the frame the sign-in ends; the sign-in itself
  // holds nothing.
  EXPECT_TRUE(!shell().cloud_busy || shell().background_sync);
  EXPECT_NE(rig->driver().by_name("Page 主页"), nullptr);

  // Settings cannot be left while that sync runs.
  settle();
  shell()._open_settings();
  EXPECT_EQ(shell().settings_return, main::HOME);
  shell()._close_settings();
  EXPECT_EQ(shell().page, main::HOME);
}

TEST_F(ShellSessionTest, TheCardEconomyReportsItsResultTexts) {
  sign_in();
  go("神秘车站");
  rig->run(shell()._station_claim());
  EXPECT_EQ(shell().status(), "每日赠票已领取并保存。");
  rig->run(shell()._station_claim());
  EXPECT_NE(shell().status(), "每日赠票已领取并保存。") << "a second claim on the same day is refused";

  settle();
  // Read from the model, so that the expected dialog text follows the catalog and no fixed price
  // is needed.
  const auto price = shell().game->pack_price();
  // This only opens the confirmation. The purchase starts when the dialog's button is pressed, and
  // its end is seen by `cloud_busy` falling again.
  shell()._station_buy();
  EXPECT_TRUE(shell().dialog->visible());
  EXPECT_NE(shell().dialog->dialog_text.find("花费 " + std::to_string(price) + " 记忆碎片补充 1 张车票"), std::string::npos);
  shell().dialog->ok_button()->press();
  ASSERT_TRUE(rig->step_until([&] { return !shell().cloud_busy; }));
  rig->step();
  EXPECT_EQ(shell().status(), "车票已补充并保存。");

  settle();
  rig->run(shell()._station_open(1));
  EXPECT_EQ(shell().status(), "卡牌已收入随身记忆并保存。");
  EXPECT_EQ(shell().station_tab, "结果");
  EXPECT_TRUE(shell().station_busy) << "the station view's reveal ends the trip";
  shell()._finish_station_open();
  EXPECT_FALSE(shell().station_busy);

  go("定型屋");
  const std::string card = buyable_card();
  ASSERT_FALSE(card.empty());
  rig->run(shell()._buy(card));
  // The expected text comes from the shell's own helper, so this proves only that the two agree;
  // the check after it pins the fixed opening words.
  EXPECT_EQ(shell().status(), shell()._mint_message("定型", card));
  EXPECT_NE(shell().status().find("定型成功，获得「"), std::string::npos);

  settle();
  shell()._ask_sell(card);
  EXPECT_NE(shell().dialog->dialog_text.find("分解「"), std::string::npos);
  shell().dialog->ok_button()->press();
  // Waits for the result text itself, as the busy flag may still be, or already be, false when it
  // is looked at.
  ASSERT_TRUE(rig->step_until([&] { return shell().status().find("分解成记忆碎片") != std::string::npos; }));

  settle();
  const Json sets = shell().game->card_sets();
  ASSERT_TRUE(sets.is_array() && !sets.empty()) << sets.dump();
  // A set without an id falls back to "0".
  const std::string set_id = sets[0].value("id", std::string("0"));
  // The account holds only a few cards, so the set is incomplete. The dialog opens all the same,
  // and the refusal comes after the confirmation.
  shell()._ask_collect(set_id, "normal");
  ASSERT_TRUE(shell().dialog->visible());
  EXPECT_NE(shell().dialog->dialog_text.find("收录「"), std::string::npos);
  shell().dialog->ok_button()->press();
  ASSERT_TRUE(rig->step_until([&] { return !shell().cloud_busy && !shell().dialog->visible(); }));
  rig->step(3);
  EXPECT_FALSE(shell().status().empty()) << "an incomplete set is refused with the rule's text";

  settle();
  // A narrow, upright window makes `_edit_name` open the name dialog; in the wide window of the
  // later tests the same call opens the overlay.
  rig->driver().set_window_size({700, 1200});
  shell()._edit_name();
  ASSERT_TRUE(shell().name_dialog->visible());
  auto* field = dynamic_cast<vaq::engine::LineEdit*>(shell().name_dialog->find_child("NameField"));
  ASSERT_NE(field, nullptr);
  field->set_text("旅人一号");
  rig->run(shell()._save_name());
  EXPECT_EQ(shell().status(), "玩家名已保存。");
  EXPECT_FALSE(shell().name_dialog->visible());
  EXPECT_EQ(shell().game->state.value("player_name", std::string()), "旅人一号");
}

TEST_F(ShellSessionTest, ASecondActionWhileOneRunsIsRefused) {
  sign_in();
  // A loopback reply can be in before the first action's own wait looks at it, and the action
  // then ends before the second begins; a backend that never answers keeps the first running.
  vaq::services::testing::scripted_server stall;
  stall.always(vaq::services::testing::scripted_server::reply::stalled());
  shell().cloud->project_url = stall.url();
  // Started, not run, so that it is still waiting on the stalled server when the second call is
  // made.
  auto first = shell().start(shell()._perform("claim"));
  ASSERT_FALSE(first.done());
  std::string second;
  rig->run_text(shell()._perform("claim"), second);
  // The second action ends with the busy text at once and leaves the first one waiting.
  EXPECT_EQ(second, main::BUSY_TEXT);
  EXPECT_FALSE(first.done());
  // One second past the request limit and its margin, so the first action gives up on its own and
  // no task is left when the local server goes away.
  rig->jump(shell().cloud->limit.exchange_seconds + shell().cloud->limit.wait_margin_seconds + 1.0);
  ASSERT_TRUE(rig->step_until([&] { return first.done(); }));
}

TEST_F(ShellSessionTest, ChoosingHomeWhileARequestWaitsEscapesAfterThreeFrames) {
  sign_in();
  go("随身记忆");
  vaq::services::testing::scripted_server stall;
  vaq::services::testing::scripted_server::reply hang;
  hang.stall = true;
  stall.always(hang);
  const std::string live = shell().cloud->project_url;
  shell().cloud->project_url = stall.url();
  // A marker that no action returns: it tells a task that never finished from one that succeeded
  // with "".
  std::string late = "unset";
  // Shell and result pointer are passed as parameters, not captured. A coroutine keeps its
  // parameters in its own frame, whereas the closure is a temporary that is gone after this
  // statement, while the task is still waiting.
  auto waiting = shell().start([](main& s, std::string* out) -> Task<void> {
    *out = co_await s._perform("claim");
  }(shell(), &late));
  // The escape concerns a request under way, so the test waits until the client is really busy.
  ASSERT_TRUE(rig->step_until([&] { return shell().cloud->busy; }));
  shell()._go_to("定型屋");
  EXPECT_EQ(shell().page, "随身记忆") << "a foreground operation blocks navigation";
  // Home is the one page that may be chosen now. The choice is only noted in `returning_home`; the
  // page changes in the frames stepped below.
  shell()._go_to(main::HOME);
  EXPECT_TRUE(shell().returning_home);
  // Three frames for the escape and one more to see its result.
  rig->step(4);
  EXPECT_FALSE(shell().returning_home);
  EXPECT_EQ(shell().page, main::HOME);
  EXPECT_TRUE(!shell().cloud_busy || shell().background_sync) << "only the re-reading sync may run";
  EXPECT_EQ(shell().status(), "已返回首页，正在确认最新进度。");
  // The abandoned action still finishes, with a text that leaves its outcome open. It must not
  // move the page away from home again.
  ASSERT_TRUE(rig->step_until([&] { return waiting.done(); }));
  EXPECT_EQ(late, "已停止等待，请同步确认上次操作结果。");
  EXPECT_EQ(shell().page, main::HOME);
  shell().cloud->project_url = live;
}

TEST_F(ShellSessionTest, SignOutReturnsToAFreshTrialModel) {
  sign_in();
  shell()._go_to("好友聊天");
  // Planted so that there is something to lose: after the sign-out no chat data of the old account
  // may remain.
  shell().chat_data = Json{{"x", 1}};
  rig->run(shell()._logout_to_login());
  EXPECT_EQ(shell().status(), "已退出登录，云端收藏仍然保留。");
  EXPECT_EQ(shell().page, main::LOGIN);
  EXPECT_FALSE(shell().server_mode());
  EXPECT_TRUE(shell().cloud->user_id.empty());
  EXPECT_TRUE(shell().chat_data.empty());
}

TEST_F(ShellSessionTest, SignOutWithTheServiceUnreachableStillSignsOutLocally) {
  sign_in();
  // No backend of the test listens here, so the server cannot confirm the sign-out. The limit
  // below is wider to leave time for the failed attempt.
  shell().cloud->project_url = "http://127.0.0.1:9";
  rig->run(shell()._logout_to_login(), 40);
  EXPECT_EQ(shell().status(), "已清除本机登录状态，未能确认服务器会话撤销。");
  EXPECT_FALSE(shell().server_mode());
}

TEST_F(ShellSessionTest, TheWideRenameOverlayOpensOnceAndSaves) {
  sign_in();
  // Called twice on purpose; the second call has to find the open overlay and not add another.
  shell()._edit_name();
  shell()._edit_name();
  int overlays = 0;
  // Each comparison adds 1 or 0, which counts the children of that name.
  for (const auto& child : shell().children()) overlays += child->name() == "RenameMobile";
  EXPECT_EQ(overlays, 1);
  EXPECT_TRUE(shell()._auto_sync_interacting());
  auto* overlay = dynamic_cast<rename_mobile*>(shell().find_child("RenameMobile", false));
  auto* input = dynamic_cast<vaq::engine::LineEdit*>(overlay->find_child("RenameInput"));
  auto* error = dynamic_cast<vaq::engine::Label*>(overlay->find_child("RenameError"));
  // Only blanks: the overlay reports the error by itself and starts no save.
  input->set_text("   ");
  overlay->submit();
  EXPECT_EQ(error->text(), "请输入昵称。");
  EXPECT_FALSE(overlay->saving());

  // A running sync or poll could get the save refused as busy, so the shell is idle before the
  // valid name is sent.
  settle();
  // The name starts with a blank, and the last check only searches for the rest, so it leaves open
  // what the server does with the blank.
  input->set_text(" 远行者");
  overlay->submit();
  EXPECT_TRUE(overlay->saving());
  // The overlay removes itself only after a successful save, so its absence marks the end of the
  // request.
  ASSERT_TRUE(rig->step_until([&] { return shell().find_child("RenameMobile", false) == nullptr; }));
  EXPECT_EQ(shell().status(), "玩家名已保存。");
  EXPECT_NE(shell().game->state.value("player_name", std::string()).find("远行者"), std::string::npos);
}

TEST_F(ShellSessionTest, TheWideRenameOverlayShadesThePageAndKeepsItsPanelInTheSafeArea) {
  sign_in();
  // Added to the shell before the overlay opens, so that it lies underneath. Its press counter
  // shows whether a click gets through.
  auto& behind = shell().add<vaq::engine::Button>("背后");
  behind.set_rect({{20, 20}, {120, 48}});
  int behind_presses = 0;
  behind.on_pressed = [&] { ++behind_presses; };
  shell()._edit_name();
  rig->step(2);
  auto* overlay = dynamic_cast<rename_mobile*>(shell().find_child("RenameMobile", false));
  ASSERT_NE(overlay, nullptr);
  auto* panel = dynamic_cast<vaq::engine::Control*>(overlay->find_child("RenamePanel"));
  ASSERT_NE(panel, nullptr);
  // 1280 × 720: scaled by min(720 / 900, 1280 / 920) and centred.
  const vaq::engine::Rect2 placed = panel->global_rect();
  // The scale is min(0.8, 1.39) = 0.8, which makes the 860 wide panel 688 wide. Its centre is that
  // of the window, 640 and 360.
  EXPECT_NEAR(placed.size.x, 860 * 0.8f, 0.5f);
  EXPECT_NEAR(placed.position.x + placed.size.x / 2, 640, 0.5f);
  EXPECT_NEAR(placed.position.y + placed.size.y / 2, 360, 0.5f);
  EXPECT_FALSE(rig->driver().press(behind)) << "the shade takes the pointer";
  EXPECT_EQ(behind_presses, 0);

  auto* input = dynamic_cast<vaq::engine::LineEdit*>(overlay->find_child("RenameInput"));
  auto* error = dynamic_cast<vaq::engine::Label*>(overlay->find_child("RenameError"));
  input->set_text("  ");
  overlay->submit();
  EXPECT_EQ(error->text(), "请输入昵称。");
  // Seventeen characters are typed, one more than the field takes.
  ASSERT_TRUE(rig->driver().type(*input, "一二三四五六七八九十一二三四五六七"));
  EXPECT_EQ(error->text(), "") << "typing clears the error";
  const std::string typed = input->text();
  // Counts characters, not bytes: in UTF-8 the following bytes of a character have the form
  // 10xxxxxx and are left out. Sixteen of these characters are 48 bytes but count as 16.
  EXPECT_EQ(std::count_if(typed.begin(), typed.end(), [](char c) { return (c & 0xC0) != 0x80; }), 16)
      << "a 17th character cannot be typed";

  // The render rebuilds the page while the overlay is a child of the shell itself; comparing the
  // pointers shows that it is the same object and was not built anew.
  shell()._render();
  rig->step();
  EXPECT_EQ(shell().find_child("RenameMobile", false), overlay) << "a re-render keeps the overlay";
  ASSERT_TRUE(rig->driver().press_text("取消"));
  rig->step();
  EXPECT_EQ(shell().find_child("RenameMobile", false), nullptr);
}

TEST_F(ShellSessionTest, BagDecomposeStopsAtTheFirstRefusal) {
  sign_in();
  // Only one copy is bought, which is what makes the second decomposition further down fail.
  const std::string card = buyable_card();
  ASSERT_FALSE(card.empty());
  ASSERT_EQ(perform("buy", Json{{"id", card}}), "");
  std::string second;
  // Picks a catalog card of which none is held; with no break, the last one found is used.
  for (const auto& entry : shell().game->cards)
    if (entry.id != card && shell().game->count_card(entry.id) == 0) second = entry.id;
  // Two kinds where the second is not held: nothing is asked.
  shell()._bag_confirm_decompose(Json::array({card, second}));
  EXPECT_FALSE(shell().dialog->visible());

  // The same card twice: the first copy is decomposed, the second is no longer there and is
  // refused. The status then starts with the count 1 and goes on with the reason, which is why
  // only its beginning is compared.
  shell().bag_options["selected"] = Json::array({card, card});
  ASSERT_TRUE(rig->settle());
  rig->run(shell()._bag_decompose(Json::array({card, card})));
  EXPECT_EQ(shell().status().rfind("已分解 1 张，其余已停止：", 0), 0u) << shell().status();
}

}  // namespace
}  // namespace vaq::shell

namespace vaq::shell {
namespace {

TEST_F(ShellSessionTest, TheRunnerGuardsReportsAndDropsAnotherAccountsReply) {
  runner_plan plan;
  plan.success = "已同步。";
  // Counts the requests that really start. The three refusals must not reach the request, so only
  // the successful run makes it 1.
  int calls = 0;
  const auto request = [&calls](main&) -> Task<std::string> {
    ++calls;
    co_return std::string();
  };
  std::string out;
  // Signed out, the runner refuses before the request and gives the text both as its result and as
  // the status.
  rig->run_text(runner::run(shell(), plan, request), out);
  EXPECT_EQ(out, "请先登录云端账号。");
  EXPECT_EQ(shell().status(), "请先登录云端账号。");

  sign_in();
  // Set by hand to look like a running operation. The refused run must leave the flag as it was,
  // so the test clears it itself.
  shell().cloud_busy = true;
  shell().set_status("之前的结果");
  rig->run_text(runner::run(shell(), plan, request), out);
  EXPECT_EQ(out, main::BUSY_TEXT);
  EXPECT_EQ(shell().status(), "之前的结果") << "the busy refusal is returned, not reported";
  shell().cloud_busy = false;

  // Any non-empty lock text refuses the run and is returned as it stands; clearing it opens the
  // way again.
  plan.lock_text = "需要 7 级。";
  rig->run_text(runner::run(shell(), plan, request), out);
  EXPECT_EQ(out, "需要 7 级。") << "a new player's trading is locked";
  plan.lock_text.clear();

  rig->run_text(runner::run(shell(), plan, request), out);
  // Success is an empty result; the status comes from the plan, and the busy flag is released.
  EXPECT_EQ(out, "");
  EXPECT_EQ(shell().status(), "已同步。");
  EXPECT_FALSE(shell().cloud_busy);
  EXPECT_EQ(calls, 1);

  // The account changes while the request waits: the outcome is dropped without a word.
  const auto switching = [](main& host) -> Task<std::string> {
    // Changing the user id inside the request is like another account signing in while the reply
    // is on its way. The error returned next belongs to the old account.
    host.cloud->user_id = "someone-else";
    co_return std::string("迟到的错误");
  };
  // Emptied first, so that either a success text or the late error would show up. The busy flag
  // has to be released even though the outcome is dropped.
  shell().set_status("");
  rig->run_text(runner::run(shell(), plan, switching), out);
  EXPECT_EQ(shell().status(), "");
  EXPECT_FALSE(shell().cloud_busy);
}

TEST_F(ShellSessionTest, ScrollPositionsComeBackTwoFramesAfterARenderOfTheSameContext) {
  sign_in();
  // Replaces the station page with a view whose content is 5000 high, so that an offset of 600 is
  // well within the scroll range.
  shell().pages.add("神秘车站", page_entry{"station_view", [](main& host) -> vaq::engine::Control* {
                                              auto& view = host.add<vaq::engine::Control>();
                                              view.set_anchors_preset(vaq::engine::AnchorPreset::FullRect);
                                              auto& scroll = view.add<vaq::engine::ScrollContainer>();
                                              scroll.set_anchors_preset(vaq::engine::AnchorPreset::FullRect);
                                              auto& column = scroll.add<vaq::engine::VBoxContainer>();
                                              column.set_custom_minimum_size({100, 5000});
                                              return &view;
                                            },
                                            {}, {}});
  go("神秘车站");
  // Looks up the scroll container on every use, because a render builds a new view and a kept
  // pointer would go stale.
  auto area = [&] { return rig->driver().first<vaq::engine::ScrollContainer>(); };
  area()->set_scroll_vertical(600);
  shell()._render();
  rig->step();
  EXPECT_EQ(area()->scroll_vertical(), 0) << "the new view starts at the top";
  rig->step();
  EXPECT_EQ(area()->scroll_vertical(), 600);

  // The tab belongs to the context a scroll position is kept for. Three frames are one more than a
  // restore needs, so the 0 below is not just read too early.
  shell().station_tab = "卡池一览";
  shell()._render();
  rig->step(3);
  EXPECT_EQ(area()->scroll_vertical(), 0) << "a changed tab puts nothing back";
}

}  // namespace
}  // namespace vaq::shell
