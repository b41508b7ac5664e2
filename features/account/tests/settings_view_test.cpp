// The settings page on the real shell against the real backend service: every tab in both window
// families, preferences saved and applied, the dialogs, the busy rules, the gift-code form and
// the about tab.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_mixer.h"
#include "engine/gui/check_box.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/option_button.h"
#include "engine/gui/range.h"
#include "engine/io/files.h"
#include "engine/platform/engine_info.h"
#include "features/account/cloud_view.h"
#include "shell/device_settings.h"
#include "shell/selection_memory.h"
#include "features/account/settings_view.h"
#include "services/tests/support/scripted_server.h"
#include "shell/tests/support/shell_rig.h"
#include "ui/kit/home_view.h"
#include "ui/kit/tests/support/golden.h"

namespace vaq::shell {
namespace {

using namespace vaq::engine;
using testing::shell_rig;
using vaq::features::cloud_view;
using vaq::features::settings_view;

// The two window families. The tests expect wide_layout to be false at 900 × 1600 and true at 1920
// × 1080, and compare a window with these constants to choose what a layout should show.
constexpr Vec2 PORTRAIT{900, 1600};
constexpr Vec2 LANDSCAPE{1920, 1080};

// Runs the shell through a rig and drives the page by control names and visible texts. Test bodies
// fetch the page through page() after any step that may re-render, because an earlier pointer can
// then refer to a view that no longer exists.
class SettingsViewTest : public ::testing::Test {
 protected:
  // Starts a fresh shell, waits for its startup gate and leaves the settings page open, reached
  // from the sign-in page. Calling it again within one test stands for a new run of the program. A
  // given data_dir moves the selection memory to a file there, so that a choice can survive from
  // one run to the next.
  void open(Vec2 window, const std::string& data_dir = "") {
    if (testing::backend_url().empty()) GTEST_SKIP() << "the backend service is not part of this build";
    testing::rig_options options;
    options.window = window;
    options.mixer = &mixer;
    // The old shell goes before the new one is built. A plain assignment would construct the new
    // rig first, and for a moment two shells would share the mixer and the settings reached
    // through static calls.
    rig.reset();
    rig = std::make_unique<shell_rig>(options);
    // Has to come before show_settings() below, since the page takes its remembered tab from this
    // file when it opens.
    if (!data_dir.empty()) selection_memory::use_file(data_dir + "/" + selection_memory::FILE_NAME);
    ASSERT_TRUE(rig->wait_for_gate());
    ASSERT_TRUE(rig->updates.startup_ready) << shell().status();
    // The page remembers where it was opened from. Starting at the sign-in page is what makes
    // closing it lead back there in the signed-out tests.
    shell()._go_to(main::LOGIN);
    rig->step(2);
    show_settings();
  }
  // Also called again after a sign-in, because the place to return to is taken when the page
  // opens: LOGIN before signing in, HOME afterwards.
  void show_settings() {
    shell()._open_settings();
    rig->step(3);
    ASSERT_NE(page(), nullptr) << shell().page;
  }
  // Takes the tab's visible name, such as 账号. The page is looked up anew after the frames, as a
  // tab change may rebuild it.
  void tab(const std::string& name) {
    page()->change_tab(name);
    rig->step(3);
    ASSERT_NE(page(), nullptr);
    ASSERT_EQ(page()->tab, name);
  }
  // Waits until neither the shell nor its cloud client reports work. The frames before the wait
  // give a press time to start its operation, otherwise both flags could still be down and the
  // wait would end too early. The frames after it let the result reach the page.
  void settle() {
    rig->step(2);
    ASSERT_TRUE(rig->step_until([&] { return !shell().cloud_busy && !shell().cloud->busy; }));
    rig->step(3);
  }
  main& shell() { return rig->shell(); }
  Driver& d() { return rig->driver(); }
  // Null when the current view is not the settings page, which is how the other helpers notice
  // that the shell has moved on.
  settings_view* page() { return dynamic_cast<settings_view*>(shell().view("settings_view")); }
  template <typename T = Control>
  T* named(const std::string& name) {
    // Gives null both for a missing name and for a control of another type, so a null result from
    // a typed lookup alone does not tell which of the two happened.
    return dynamic_cast<T*>(d().by_name(name));
  }
  // Presses a control as the player would, scrolled into view first.
  void press(const std::string& name) {
    Control* control = d().by_name(name);
    ASSERT_NE(control, nullptr) << name;
    // Climbs the whole parent chain, so with nested scroll containers the inner one scrolls first
    // and the outer ones follow. The frame after the loop lets the new positions take effect
    // before the press is aimed.
    for (Node* n = control->parent(); n; n = n->parent())
      if (auto* scroll = dynamic_cast<ScrollContainer*>(n)) scroll->ensure_control_visible(*control);
    rig->step();
    ASSERT_TRUE(d().press(*control)) << name;
  }
  bool shows(const std::string& text) { return d().by_text(text) != nullptr; }
  // The raw text on disk rather than the values in memory, so a test can tell a saved change from
  // one that was merely applied.
  std::string settings_file() { return Files::read(rig->folder.file(device_settings::FILE_NAME)).value; }

  // Declared before the rig on purpose: members are destroyed in reverse order, so the shell,
  // which holds a pointer to this mixer, is gone before the mixer is.
  AudioMixer mixer;
  std::unique_ptr<shell_rig> rig;
};

TEST_F(SettingsViewTest, EveryTabShowsItsControlsInBothFamilies) {
  struct tab_case {
    const char* tab;
    std::vector<std::string> texts;
  };
  const tab_case cases[] = {
      {"声音", {"总音量", "背景音乐", "游戏音效", "消息提示音", "静音", "恢复声音默认设置"}},
      {"画面与动效",
       {"界面动效", "减少动态", "镭射动态效果", "关闭镭射动态后，仍保留卡牌的静态镭射外观。", "修改即时生效，仅保存在这台设备。"}},
      {"账号",
       {"记住账号（仅邮箱）", "下次自动登录", "登录诊断", "清除本机登录信息…",
        "Android 自动登录使用本机加密会话，不保存密码。退出账号或关闭自动登录会清除会话。"}},
      {"兑换码", {"带来一份旅途的小礼物", "输入兑换码，奖励会直接放入当前账号。", "粘贴", "确认兑换"}},
      {"关于", {"ZORVANE CARD", "让记忆，在这里停留。", "检查更新", "第三方许可"}},
  };
  for (const Vec2 window : {PORTRAIT, LANDSCAPE}) {
    open(window);
    EXPECT_EQ(page()->wide_layout, window == LANDSCAPE);
    // The tabs are visited one after another on the same shell, so each is also reached by leaving
    // the previous one and not just from a fresh page.
    for (const auto& c : cases) {
      tab(c.tab);
      for (const auto& text : c.texts) EXPECT_TRUE(shows(text)) << c.tab << ": " << text << " in " << window.x;
      EXPECT_NE(named("SettingsTabTitle"), nullptr);
    }
  }
}

TEST_F(SettingsViewTest, SignedOutThePageLeadsBackToTheSignInPage) {
  for (const Vec2 window : {PORTRAIT, LANDSCAPE}) {
    open(window);
    EXPECT_EQ(shell().page, main::SETTINGS);
    EXPECT_TRUE(shows("返回登录"));
    EXPECT_FALSE(shows("返回主页"));
    tab("账号");
    EXPECT_TRUE(shows("未登录"));
    EXPECT_TRUE(shows("登录后，继续你的收藏。"));
    EXPECT_EQ(named("SettingsSignOut"), nullptr) << "no sign-out without an account";
    // The page names its controls after the preference key: "Switch auto_login", "Slider music",
    // "Value music". Renaming a key therefore breaks these lookups as well as the saved file.
    auto* automatic = named<Button>("Switch auto_login");
    ASSERT_NE(automatic, nullptr);
    EXPECT_TRUE(automatic->is_disabled()) << "no stored-session facility on a desktop";
    press("SettingsClose");
    rig->step(3);
    EXPECT_EQ(shell().page, main::LOGIN);
    EXPECT_NE(dynamic_cast<cloud_view*>(shell().view("login_view")), nullptr);
  }
}

TEST_F(SettingsViewTest, SlidersAndSwitchesSaveEveryChangeAndReachTheBuses) {
  open(LANDSCAPE);
  auto* music = named<Slider>("Slider music");
  ASSERT_NE(music, nullptr);
  // The slider counts in percent while the preference is stored as a fraction. The rounding takes
  // out floating-point residue, since a fraction times 100 need not be a whole number.
  EXPECT_DOUBLE_EQ(music->value(), std::round(device_settings::value_real("music") * 100));
  // Both values arrive with no frame between them, and the later one must win: 40 on the slider
  // becomes 0.4 in the preference.
  for (const double step : {55.0, 40.0}) music->set_value(step);  // two steps of a drag
  rig->step();
  EXPECT_DOUBLE_EQ(device_settings::value_real("music"), 0.4);
  EXPECT_EQ(named<Label>("Value music")->text(), "40%");
  // The bus works in decibels, so the fraction is converted as an amplitude: 20 · log10(0.4) is
  // about −7.96 dB.
  EXPECT_NEAR(mixer.bus_volume_db("Music"), 20.0 * std::log10(0.4), 1e-9);
  EXPECT_NE(settings_file().find("music=0.4"), std::string::npos) << settings_file();
  EXPECT_EQ(shell().status(), "设置已保存在这台设备。");
  EXPECT_EQ(named<Label>("SettingsFooter")->text(), "设置已保存在这台设备。") << "the footer follows at once";

  press("Switch mute");
  rig->step();
  EXPECT_TRUE(device_settings::value_bool("mute"));
  // Muting acts on the Master bus, whereas the music volume above reached its own Music bus.
  EXPECT_TRUE(mixer.bus_mute("Master"));
  EXPECT_EQ(page(), named<settings_view>("settings_view")) << "a single change does not rebuild the page";

  tab("画面与动效");
  press("Switch foil");
  rig->step();
  // The preference starts switched on, so a single press leaves it false.
  EXPECT_FALSE(device_settings::value_bool("foil"));
  EXPECT_NE(settings_file().find("foil=false"), std::string::npos) << settings_file();
}

TEST_F(SettingsViewTest, AnUnsavablePreferenceKeepsItsValueAndSaysSo) {
  open(PORTRAIT);
  // The settings file cannot be replaced while a folder stands in its place.
  const std::string file = rig->folder.file(device_settings::FILE_NAME);
  // The file must be removed first, because a folder cannot be created beneath a regular file of
  // the same name. The inner "blocked" folder keeps the outer one from being empty, so it cannot
  // be removed as an empty folder either.
  std::filesystem::remove(file);
  std::filesystem::create_directories(file + "/blocked");
  auto* master = named<Slider>("Slider master");
  ASSERT_NE(master, nullptr);
  // The slider and the preference part ways here: the label moves to 10%, while the stored value
  // stays what it was before the failed save.
  const double before = device_settings::value_real("master");
  master->set_value(10);
  rig->step();
  EXPECT_DOUBLE_EQ(device_settings::value_real("master"), before);
  EXPECT_EQ(named<Label>("Value master")->text(), "10%") << "the control shows the new position";
  EXPECT_EQ(named<Label>("SettingsFooter")->text(), device_settings::SAVE_ERROR);
}

TEST_F(SettingsViewTest, TheSoundResetRestoresEverySoundKeyWithOnePreview) {
  open(PORTRAIT);
  // Moves the values away from their defaults, so the comparison after the reset cannot pass just
  // because nothing happened. Master, for example, goes to 0.1 and must come back to 80%.
  for (const char* key : {"master", "music", "sfx", "notification"}) shell()._device_change(key, 0.1);
  shell()._device_change("mute", true);
  shell()._device_change("background_mute", false);
  rig->jump(1.0);  // past the previews of the changes above
  int previews = 0;
  // Counts sounds that start outside the Music bus, so that background music starting during the
  // test is not taken for a preview. Four volumes change in the reset, yet at most one sound may
  // result.
  mixer.set_observer([&](const AudioEvent& e) {
    if (e.kind == AudioEvent::Kind::play && e.bus != "Music") ++previews;
  });
  shell()._render();
  rig->step(2);
  press("SoundReset");
  rig->step();
  EXPECT_TRUE(shows("只恢复音量与静音设置，不改变账号、画面偏好或云端收藏。"));
  press("ConfirmSoundReset");
  rig->step(3);
  // The observer holds a reference to the local counter, and the mixer outlives this test body, so
  // it has to be detached before the function returns.
  mixer.set_observer(nullptr);
  const Json& defaults = device_settings::DEFAULTS();
  for (const char* key : {"master", "music", "sfx", "notification", "mute", "background_mute"})
    EXPECT_EQ(device_settings::values()[key], defaults[key]) << key;
  EXPECT_TRUE(device_settings::value_bool("background_mute"));
  EXPECT_LE(previews, 1);
  EXPECT_EQ(named("SettingsModal"), nullptr);
  EXPECT_EQ(named("PaperModal"), nullptr) << "the re-render closes the dialog";
  EXPECT_EQ(named<Label>("Value master")->text(), "80%");
}

TEST_F(SettingsViewTest, PortraitRemembersTheDropDownAcrossRunsAndLandscapeStartsOnSound) {
  open(PORTRAIT);
  vaq::services::testing::temp_folder device;  // outlives each run's data folder
  const std::string memo_dir = device.path();
  // The page was already opened by open(), so it is shown again after the switch to have the
  // choice below remembered in this file.
  selection_memory::use_file(memo_dir + "/" + selection_memory::FILE_NAME);
  show_settings();
  auto* picker = named<OptionButton>("SettingsTabPicker");
  ASSERT_NE(picker, nullptr);
  // The index counts from zero: 3 is the fourth entry, 兑换码.
  ASSERT_TRUE(picker->choose(3));
  rig->step(3);
  EXPECT_EQ(shell().settings_tab, "兑换码");

  // Both runs read the same memory file. The portrait run takes up the remembered tab, and the
  // landscape run ignores it and begins on 声音.
  for (const Vec2 window : {PORTRAIT, LANDSCAPE}) {
    open(window, memo_dir);  // a new run on the same device
    rig->step(3);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->tab, window == PORTRAIT ? "兑换码" : "声音") << window.x;
  }
}

TEST_F(SettingsViewTest, MaskedAddresses) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "登录后，继续你的收藏。"},  {"ab@example.com", "a***@example.com"}, {"a@b@c", "***"},
      {"no-at-sign", "***"},          {"静子@例子.cn", "静***@例子.cn"},      {"@host", "***@host"},
  };
  for (const auto& [address, shown] : cases) EXPECT_EQ(settings_view::masked_email(address), shown) << address;
}

TEST_F(SettingsViewTest, SignedInTheSignOutDialogLeadsToTheSignInPage) {
  for (const Vec2 window : {PORTRAIT, LANDSCAPE}) {
    open(window);
    // Each window gets a new shell and an account of its own. The returned address is needed below
    // to work out the masked form that the account tab shows.
    const std::string email = rig->sign_in_fresh();
    ASSERT_TRUE(shell().server_mode()) << shell().status();
    show_settings();
    EXPECT_EQ(shell().settings_return, main::HOME);
    EXPECT_TRUE(shows("返回主页"));
    if (window == LANDSCAPE) EXPECT_EQ(named("SettingsSignOut"), nullptr) << "the wide layout has it on the account tab only";
    tab("账号");
    EXPECT_TRUE(shows(settings_view::masked_email(email)));
    EXPECT_FALSE(shows("未登录"));
    ASSERT_NE(named("SettingsSignOut"), nullptr);

    // The running duel is mentioned only while the player is in a room.
    for (const char* room : {"", "room-7"}) {
      // Set directly on the shell, with no real room behind it; the dialog takes its wording from
      // this field when it opens.
      shell().dream_room = room;
      press("SettingsSignOut");
      rig->step();
      // The second sentence, about the duel's clock, is appended only for a non-empty room name
      // such as "room-7".
      const std::string expected = std::string("将返回登录界面，云端收藏不会被删除。") +
                                   (*room ? "当前对局计时仍会继续，可重新登录返回。" : "");
      ASSERT_NE(named<Label>("SignOutText"), nullptr);
      EXPECT_TRUE(shows(expected)) << room;
      page()->close_modal();
      rig->step();
    }
    // The loop ends with a room still set. It is cleared so that the real sign-out below runs as
    // for a player outside any room.
    shell().dream_room.clear();
    press("SettingsSignOut");
    rig->step();
    press("ConfirmSignOut");
    settle();
    EXPECT_EQ(shell().page, main::LOGIN);
    EXPECT_FALSE(shell().server_mode());
    EXPECT_NE(dynamic_cast<cloud_view*>(shell().view("login_view")), nullptr);
  }
}

TEST_F(SettingsViewTest, ClearingWhileSignedOutForgetsTheConveniencesAndShowsTheSignIn) {
  open(LANDSCAPE);
  // The remembered address lives in two places, the saved preference and the shell's login_email.
  // Both are filled here, because clearing one alone would let the address return to the sign-in
  // form.
  shell()._device_change("remember", true);
  shell()._device_change("email", "keeper@example.com");
  shell().login_email = "keeper@example.com";
  tab("账号");
  press("OpenClearing");
  rig->step();
  EXPECT_TRUE(shows("将退出当前账号并清除记住的邮箱。保留声音与画面偏好，云端收藏不会被删除。"));
  press("ConfirmClearing");
  settle();
  EXPECT_FALSE(device_settings::value_bool("auto_login"));
  EXPECT_FALSE(device_settings::value_bool("remember"));
  EXPECT_EQ(device_settings::value_text("email"), "");
  EXPECT_EQ(shell().login_email, "");
  EXPECT_EQ(shell().page, main::LOGIN);
  // Looks at the form itself as well, since that is where a leftover address would become visible.
  ASSERT_NE(named<LineEdit>("LoginEmail"), nullptr);
  EXPECT_EQ(named<LineEdit>("LoginEmail")->text(), "");
}

TEST_F(SettingsViewTest, WhileBusyButtonsAreDisabledButPreferencesStillChange) {
  for (const Vec2 window : {PORTRAIT, LANDSCAPE}) {
    open(window);
    // Raised by hand with no request behind it, so the busy state holds still for as long as the
    // test needs. The render that follows is what brings it to the buttons.
    shell().cloud_busy = true;
    shell()._render();
    rig->step(3);
    ASSERT_NE(page(), nullptr);
    for (const char* name : {"SettingsBack", "SettingsClose", "SoundReset"})
      EXPECT_TRUE(named<Button>(name)->is_disabled()) << name;
    auto* mute = named<Button>("Switch mute");
    auto* sfx = named<Slider>("Slider sfx");
    EXPECT_FALSE(mute->is_disabled());
    EXPECT_FALSE(sfx->is_disabled());
    if (window == PORTRAIT) EXPECT_FALSE(named<OptionButton>("SettingsTabPicker")->is_disabled());
    // No frame runs between this and the check: the preference is stored inside the value change
    // itself, as 30 / 100 = 0.3, even though the shell is busy.
    sfx->set_value(30);
    EXPECT_DOUBLE_EQ(device_settings::value_real("sfx"), 0.3);
    shell()._close_settings();
    rig->step(2);
    EXPECT_EQ(shell().page, main::SETTINGS) << "closing is refused while busy";

    // Changing tabs stays possible while busy. The gift-code form built now must come up locked
    // from the start.
    page()->change_tab("兑换码");
    rig->step(3);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(named<Button>("RedeemSubmit")->text(), "兑换中…");
    EXPECT_TRUE(named<Button>("RedeemSubmit")->is_disabled());
    EXPECT_TRUE(named<Button>("RedeemPaste")->is_disabled());
    EXPECT_FALSE(named<LineEdit>("RedeemInput")->editable());
    shell().cloud_busy = false;
  }
}

TEST_F(SettingsViewTest, GiftCodeSignedOutCanBeTypedAndPastedButNotSent) {
  open(PORTRAIT);
  tab("兑换码");
  EXPECT_TRUE(shows("请先登录账号，再使用兑换码。"));
  auto* submit = named<Button>("RedeemSubmit");
  ASSERT_NE(submit, nullptr);
  EXPECT_TRUE(submit->is_disabled());
  auto* field = named<LineEdit>("RedeemInput");
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->editable());
  EXPECT_EQ(field->placeholder(), "请输入兑换码");

  // A hundred characters with white space around them. The paste trims first and then cuts to 64,
  // which leaves 40 A and 24 b. Cutting first would lose three more characters to the leading
  // blanks. The mixed case shows that pasting leaves the letters as they are.
  const std::string hundred = std::string(40, 'A') + std::string(60, 'b');
  shell()._clipboard().set_text("  \t" + hundred + " \n");
  press("RedeemPaste");
  rig->step();
  EXPECT_EQ(field->text(), hundred.substr(0, 64));
  EXPECT_EQ(shell().redeem_input, hundred.substr(0, 64));
  // Stands for the Enter key in the field, a way to submit that does not pass through the disabled
  // button, so the handler must refuse by itself.
  field->text_submitted.emit(field->text());
  rig->step(2);
  EXPECT_FALSE(shell().cloud_busy) << "nothing is sent without an account";
  EXPECT_EQ(shell().redeem_message, "");
}

TEST_F(SettingsViewTest, GiftCodeSignedInIsCheckedSentAndForgottenForAnotherAccount) {
  open(LANDSCAPE);
  rig->sign_in_fresh();
  ASSERT_TRUE(shell().server_mode()) << shell().status();
  show_settings();
  tab("兑换码");
  EXPECT_TRUE(shows("每个账号每个兑换码仅可兑换一次。"));
  auto* field = named<LineEdit>("RedeemInput");
  ASSERT_NE(field, nullptr);

  // With or without its blanks this is shorter than six characters, so the length message appears.
  // The signal is emitted by hand to tell listeners about the new text, as typing would.
  field->set_text(" abc ");
  field->text_changed.emit(" abc ");
  settle();  // nothing else in flight
  press("RedeemSubmit");
  settle();
  EXPECT_EQ(shell().redeem_message, "请输入 6～64 位兑换码。");
  EXPECT_TRUE(shows("请输入 6～64 位兑换码。"));

  // The field is looked up again instead of reusing the earlier pointer, because showing the
  // refusal re-rendered the page.
  named<LineEdit>("RedeemInput")->set_text("spring-gift-01");
  named<LineEdit>("RedeemInput")->text_changed.emit("spring-gift-01");
  settle();
  {
    // The loopback backend may answer within the first frame; one that holds its answer shows
    // the form while the code is being checked.
    vaq::services::testing::scripted_server stall;
    stall.always(vaq::services::testing::scripted_server::reply::stalled());
    // The working address is kept and put back after the time-out, so the second submission goes
    // to the real backend again.
    const std::string live = shell().cloud->project_url;
    shell().cloud->project_url = stall.url();
    press("RedeemSubmit");
    rig->step();
    EXPECT_TRUE(shell().cloud_busy);
    EXPECT_EQ(shell().redeem_message, "正在确认这份礼物…");
    // Moves the clock past the longest wait the client allows, its exchange time plus the margin
    // and one second more, so the stalled request ends as a time-out without real waiting.
    rig->jump(shell().cloud->limit.exchange_seconds + shell().cloud->limit.wait_margin_seconds + 1.0);
    settle();
    shell().cloud->project_url = live;
    press("CloseRewardNotice");
    // The notice has to be gone before the next press, as it lies over the form while it is shown.
    ASSERT_TRUE(rig->step_until([&] { return shell().find_child("RewardNotice", false) == nullptr; }));
  }
  press("RedeemSubmit");
  settle();
  // Whatever the backend answers for an unknown code is a refusal, never a success.
  EXPECT_FALSE(shell().redeem_message.empty());
  EXPECT_EQ(shell().redeem_message.find("兑换成功"), std::string::npos) << shell().redeem_message;
  // Together with the two checks above this rules out an empty outcome, a success, and a form
  // still stuck on its progress text.
  EXPECT_NE(shell().redeem_message, "正在确认这份礼物…");
  EXPECT_TRUE(shows(shell().redeem_message)) << "the page is re-rendered with the outcome";
  EXPECT_TRUE(shows("兑换结果")) << "and the outcome shows in a notice";
  EXPECT_EQ(named<LineEdit>("RedeemInput")->text(), "spring-gift-01") << "a refused code stays for a retry";

  shell()._cloud_logout();
  rig->step(2);
  // Another account on the same shell. The page returns to the gift-code tab by itself, so the
  // field can be read without choosing the tab, and nothing typed by the previous account may be
  // in it.
  rig->sign_in_fresh();
  show_settings();
  EXPECT_EQ(shell().redeem_input, "");
  EXPECT_EQ(shell().redeem_message, "");
  EXPECT_EQ(named<LineEdit>("RedeemInput")->text(), "");
}

TEST_F(SettingsViewTest, GiftCodeRepliesBecomeTheFormsMessage) {
  // The account is real; the replies to the code (and to the sync after a success) are scripted.
  open(PORTRAIT);
  rig->sign_in_fresh();
  ASSERT_TRUE(shell().server_mode()) << shell().status();
  vaq::services::testing::scripted_server backend;
  std::string redeem_reply;
  // The handler refers to redeem_reply, so assigning that variable changes the next answer. Every
  // other request gets a 503, which makes the sync after a successful code fail and brings the
  // reminder in synced_later into the message.
  backend.on_request([&](const vaq::services::testing::scripted_server::received& r) {
    if (r.target.find("/rest/v1/rpc/vaq_redeem") != std::string::npos) return vaq::services::testing::scripted_server::reply(200, redeem_reply);
    return vaq::services::testing::scripted_server::reply(503, R"({"message":"down"})");
  });
  shell().cloud->project_url = backend.url();
  const std::string synced_later = "\n奖励已记录，请同步进度确认到账。";
  // A reply needs a text in "error" to count as well formed: a missing one, a null or an array
  // gives the retry message. Rewards are listed in a fixed order with zero amounts left out, so
  // coins 0 disappears. Cards are summed over their kinds: {"a":2,"b":1} reads as 3.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"error":"此兑换码已失效。"})", "此兑换码已失效。"},
      {R"({"rewards":{"coins":5}})", "兑换响应异常，请使用原码重试确认。"},
      {R"([1,2])", "兑换响应异常，请使用原码重试确认。"},
      {R"({"error":null})", "兑换响应异常，请使用原码重试确认。"},
      {R"({"error":"","rewards":{"coins":20,"tickets":1,"echo_tickets":2,"cards":{"a":2,"b":1}}})",
       "兑换成功！\n记忆碎片 × 20 / 车票 × 1 / 回响名券 × 2 / 卡牌 × 3（可在随身记忆查看）" + synced_later},
      {R"({"error":"","already":true,"rewards":{"coins":0,"tickets":3,"cards":{}}})",
       "此兑换码已兑换过，奖励不会重复发放。\n车票 × 3" + synced_later},
  };
  for (const auto& [reply, message] : cases) {
    redeem_reply = reply;
    shell().redeem_input = "gift-2024";
    settle();  // nothing else in flight
    // Starts the submission directly instead of pressing the button, so the outcome depends on the
    // shell's input and the scripted reply alone.
    shell().start(shell()._redeem_submit());
    settle();
    EXPECT_EQ(shell().redeem_message, message) << reply;
    EXPECT_EQ(shell().redeem_input, "gift-2024") << "kept while the rewards are unconfirmed: " << reply;
  }
  EXPECT_EQ(shell().cloud->game_revision, -1) << "a redeemed code leaves the record unconfirmed";
  EXPECT_TRUE(shell().cloud->echo_needs_sync);
  // One request per case is expected, which shows that a malformed reply is not followed by an
  // automatic retry.
  int codes = 0;
  for (const auto& request : backend.requests())
    if (request.target.find("vaq_redeem") != std::string::npos) {
      ++codes;
      // The code is upper-cased on its way out only: gift-2024 travels as GIFT-2024, while the
      // field keeps what the player typed.
      EXPECT_NE(request.body.find(R"("p_code":"GIFT-2024")"), std::string::npos) << request.body;
    }
  EXPECT_EQ(codes, static_cast<int>(std::size(cases)));
}

TEST_F(SettingsViewTest, AboutTabNamesTheBuildAndOpensItsDialogs) {
  open(LANDSCAPE);
  tab("关于");
  const std::string versions = "版本：" + settings_view::app_version() + "\n引擎：" + EngineInfo::name() + " " +
                               EngineInfo::version();
  EXPECT_TRUE(shows(versions));
  EXPECT_EQ(settings_view::app_version(), "开发构建");

  press("OpenLicences");
  rig->step();
  EXPECT_TRUE(shows("第三方许可"));
  ASSERT_NE(named<Label>("AudioCredits"), nullptr);
  EXPECT_FALSE(named<Label>("AudioCredits")->text().empty());
  EXPECT_NE(named<Label>("UnicodeLicence"), nullptr) << "the packaged file is present";
  EXPECT_GE(named<Label>("ComponentLicences")->theme_font_size(), 34) << "wide dialogs keep paragraphs readable";
  page()->close_modal();
  rig->step();

  {
    // A loopback reply can be in before the sync's first wait looks at it, and the sync then ends
    // inside the press; a backend that holds its answer keeps it running.
    vaq::services::testing::scripted_server stall;
    stall.always(vaq::services::testing::scripted_server::reply::stalled());
    const std::string live = shell().cloud->project_url;
    shell().cloud->project_url = stall.url();
    press("OpenUpdates");
    EXPECT_TRUE(rig->updates.syncing_content) << "opening the dialog starts a content sync";
    rig->step();
    ASSERT_NE(named<Label>("UpdateSummary"), nullptr);
    press("UpdateRecheck");  // ignored while the sync runs
    // Counts the content requests that reached the stalled backend. Other requests may arrive
    // there too, so the total number of requests would prove nothing.
    const auto asked_for_content = [&] {
      int asked = 0;
      for (const auto& request : stall.requests())
        if (request.target.find("vaq_content_bootstrap") != std::string::npos) ++asked;
      return asked;
    };
    // The sync's request is at the backend before the clock jumps past its time-out.
    ASSERT_TRUE(rig->step_until([&] { return asked_for_content() > 0; }));
    rig->jump(30);
    ASSERT_TRUE(rig->step_until([&] { return !rig->updates.syncing_content; }));
    const int asked = asked_for_content();
    EXPECT_EQ(asked, 1) << "the recheck while the sync ran asked nothing more";
    shell().cloud->project_url = live;
  }
  // With the first sync over and the working address back in place, the same button now starts a
  // sync that can finish.
  press("UpdateRecheck");
  ASSERT_TRUE(rig->step_until([&] { return !rig->updates.syncing_content; }));
  rig->step();
  EXPECT_EQ(named<Label>("UpdateSummary")->text(), rig->updates.summary()) << "the summary follows the sync";
  EXPECT_FALSE(named<Button>("UpdateDownload")->is_disabled());
  page()->close_modal();
  rig->step(2);
  // Sent after the dialog is closed. A handler still connected would write to a label that has
  // gone with it.
  rig->updates.changed.emit();  // nothing listens any more
}

TEST_F(SettingsViewTest, TheLicencesLeaveOutAMissingUnicodeFile) {
  // Does its own setup instead of calling open(), because the resource folder has to be chosen
  // before the shell is built.
  if (testing::backend_url().empty()) GTEST_SKIP() << "the backend service is not part of this build";
  // A resource folder of its own, linked to the packaged one, with everything but the Unicode
  // licence.
  namespace fs = std::filesystem;
  vaq::services::testing::temp_folder resources;
  const fs::path source = VAQ_RESOURCE_DIR;
  // The "data" folder is left out here and rebuilt below as a real folder. Linking it whole would
  // bring the Unicode licence back in with it.
  for (const auto& entry : fs::directory_iterator(source))
    if (entry.path().filename() != "data")
      fs::create_symlink(entry.path(), fs::path(resources.path()) / entry.path().filename());
  fs::create_directories(resources.path() + "/data");
  for (const auto& entry : fs::directory_iterator(source / "data"))
    if (entry.path().filename() != "UNICODE-LICENSE.txt")
      fs::create_symlink(entry.path(), fs::path(resources.path() + "/data") / entry.path().filename());
  testing::rig_options options;
  options.window = PORTRAIT;
  options.resource_root = resources.path();
  rig = std::make_unique<shell_rig>(options);
  ASSERT_TRUE(rig->wait_for_gate());
  show_settings();
  tab("关于");
  press("OpenLicences");
  rig->step();
  EXPECT_NE(named("AudioCredits"), nullptr);
  EXPECT_EQ(named("UnicodeLicence"), nullptr);
  // The portrait dialog sets the component licences smaller than the engine's, in contrast to the
  // wide dialog, which keeps them at 34 or more.
  EXPECT_LT(named<Label>("ComponentLicences")->theme_font_size(), named<Label>("EngineLicence")->theme_font_size());
}

TEST_F(SettingsViewTest, TheDiagnosticsReportIsCopiedWhole) {
  open(PORTRAIT);
  tab("账号");
  press("OpenDiagnostics");
  rig->step();
  EXPECT_TRUE(shows("仅包含登录步骤、存储状态和错误类型，不包含密码、邮箱或登录凭据。"));
  auto* report = named<Label>("DiagnosticsReport");
  ASSERT_NE(report, nullptr);
  const std::string expected = page()->diagnostics_report();
  // rfind with position 0 can match at the very start alone, so this checks that the report begins
  // with the header line.
  EXPECT_EQ(expected.rfind(std::string(settings_view::DIAGNOSTICS_HEADER) + "\n", 0), 0u);
  EXPECT_EQ(expected.find("Android: "), std::string::npos) << "no session plug-in on a desktop";
  press("CopyDiagnostics");
  EXPECT_EQ(shell()._clipboard().text(), expected);
}

TEST_F(SettingsViewTest, TurningTheWindowNarrowRebuildsThePageInPortrait) {
  open(LANDSCAPE);
  tab("账号");
  // Resizes the running shell instead of opening a new one, so the chosen tab has to be carried
  // over into the rebuilt page.
  d().set_window_size(PORTRAIT);
  rig->step(3);
  ASSERT_NE(page(), nullptr);
  EXPECT_FALSE(page()->wide_layout);
  EXPECT_EQ(page()->tab, "账号");
  EXPECT_NE(named("SettingsTabPicker"), nullptr);
}

TEST_F(SettingsViewTest, LooksAsDrawnInAPortraitAndALandscapeWindow) {
  struct shot {
    Vec2 window;
    const char* golden;
  };
  for (const shot& s : {shot{PORTRAIT, "settings_portrait"}, shot{LANDSCAPE, "settings_landscape"}}) {
    open(s.window);
    // A fixed status pins the footer's text, so the picture does not depend on whatever message
    // the startup left behind.
    shell().set_status("设置已保存在这台设备。");
    shell()._render();
    rig->step(3);
    vaq::ui::testing::expect_matches_golden(d(), "features/account/tests/golden", s.golden);
  }
}

}  // namespace
}  // namespace vaq::shell
