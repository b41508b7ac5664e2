// The shell's services as the program wires them: the paper confirmation dialog and notices
// over the shell, the page fade after a render, the network caption on the real sign-in page, and
// the chat alert of the inbox poll; the real shell against the real backend service.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/null_audio_device.h"
#include "services/tests/support/gated_proxy.h"
#include "services/tests/support/scripted_server.h"
#include "shell/tests/support/shell_rig.h"
#include "shell/ui_motion.h"
#include "ui/kit/home_view.h"
#include "ui/kit/memory_card.h"
#include "ui/kit/reward_notice.h"

namespace vaq::shell {
namespace {

using testing::rig_options;
using testing::shell_rig;
using vaq::engine::Control;
using vaq::engine::Key;
using vaq::engine::Label;

// A closed notice may stay in the tree until its queued deletion is carried out, so one that is
// queued already counts as gone.
bool has_notice(main& shell) {
  auto* notice = shell.find_child(vaq::ui::reward_notice::NAME, false);
  return notice && !notice->is_queued_for_deletion();
}

// The buses the device preferences drive, and a device that records what plays.
struct recorded_audio {
  // The four buses are created before the device starts on the mixer.
  recorded_audio() {
    for (const char* bus : {"Master", "Music", "SFX", "Notification"}) mixer.ensure_bus(bus);
    device.start(mixer);
  }
  // Effects started since the last call ("gain@SFX"), music left out.
  std::vector<std::string> effects() {
    // Reduces each clip path to a short name: "a/b/sfx_gain.ogg" loses its folders, then the
    // "sfx_" prefix, then everything from the first dot, and is listed as "gain@SFX" when it
    // played on that bus. Events other than a start of playback are skipped.
    std::vector<std::string> out;
    for (const auto& e : device.events()) {
      if (e.kind != vaq::engine::AudioEvent::Kind::play || e.bus == "Music") continue;
      const auto slash = e.clip.find_last_of('/');
      std::string name = e.clip.substr(slash == std::string::npos ? 0 : slash + 1);
      if (name.rfind("sfx_", 0) == 0) name = name.substr(4);
      if (const auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
      out.push_back(name + "@" + e.bus);
    }
    // Forgetting the events is what makes a call report only the effects since the one before.
    // Tests also call it just to throw away earlier sounds.
    device.clear_events();
    return out;
  }
  // The mixer comes before the device that was started on it, so the device is destroyed first.
  vaq::engine::AudioMixer mixer;
  vaq::engine::NullAudioDevice device;
};

class ShellServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing::backend_url().empty()) GTEST_SKIP() << "the backend service is not part of this build";
  }
  void start(rig_options options = rig_options::stand_ins()) {
    rig = std::make_unique<shell_rig>(options);
    ASSERT_TRUE(rig->wait_for_gate());
    ASSERT_TRUE(rig->updates.startup_ready) << rig->updates.content_message;
    rig->step(2);
  }
  main& shell() { return rig->shell(); }
  // With sound output the rig plays through `audio`, which outlives it.
  rig_options with_sound() {
    rig_options options = rig_options::stand_ins();
    options.mixer = &audio.mixer;
    return options;
  }

  // Members are destroyed in reverse order, so this position ahead of `rig` keeps the mixer alive
  // until the rig has gone.
  recorded_audio audio;
  std::unique_ptr<shell_rig> rig;
};

TEST_F(ShellServicesTest, TheConfirmationDialogTakesEnterAndEscapeAndANoticeAboveItTakesEscapeFirst) {
  start();
  auto& dialog = *shell().dialog;
  // The three actions add 1, 10 and 100, so the sum tells which of them ran. It must stay at 1,
  // since only the first is confirmed.
  int runs = 0;
  shell()._confirm("分解「晨光」一张？", [&] { ++runs; });
  rig->step();
  ASSERT_TRUE(dialog.visible());
  ASSERT_NE(dialog.message(), nullptr);
  EXPECT_EQ(dialog.message()->text(), "分解「晨光」一张？");
  EXPECT_EQ(dialog.heading()->text(), "确认操作");
  rig->driver().key(Key::Enter);
  rig->step();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(dialog.visible());

  shell()._confirm("再分解一张？", [&] { runs += 10; });
  rig->step();
  rig->driver().key(Key::Escape);
  rig->step();
  EXPECT_FALSE(dialog.visible());
  EXPECT_FALSE(shell().pending) << "cancel drops the waiting action";
  EXPECT_EQ(runs, 1);

  shell()._confirm("第三次？", [&] { runs += 100; });
  shell()._show_reward_notice("提示", "已领取。");
  rig->step();
  ASSERT_TRUE(has_notice(shell()));
  // Dialog and notice are both open here. The first Escape may close only the notice; a second one
  // is needed to cancel the dialog.
  rig->driver().key(Key::Escape);
  rig->step();
  EXPECT_FALSE(has_notice(shell())) << "the notice opened last is the topmost sheet";
  EXPECT_TRUE(dialog.visible());
  rig->driver().key(Key::Escape);
  rig->step();
  EXPECT_FALSE(dialog.visible());
  EXPECT_EQ(runs, 1);
}

TEST_F(ShellServicesTest, ANoticeWithACardShowsTheCardOverTheShell) {
  start();
  shell()._show_reward_notice("定型获得镭射卡", "获得「晨光」。", Json{{"name", "晨光"}, {"value", 7}, {"foil", true}});
  rig->step();
  auto* notice = dynamic_cast<vaq::ui::reward_notice*>(shell().find_child(vaq::ui::reward_notice::NAME, false));
  ASSERT_NE(notice, nullptr);
  ASSERT_NE(notice->card(), nullptr);
  EXPECT_EQ(notice->card()->card_name(), "晨光");
  EXPECT_TRUE(notice->card()->foil_enabled());
  EXPECT_TRUE(shell()._auto_sync_interacting()) << "an open notice counts as interacting";
  ASSERT_TRUE(rig->driver().press(*notice->ok_button()));
  rig->step();
  EXPECT_FALSE(has_notice(shell()));
}

TEST_F(ShellServicesTest, EachPageEntryFadesItsViewInOnceAndReducedMotionSkipsIt) {
  start();
  ASSERT_NE(ui_motion::instance(), nullptr);
  // No frame is stepped before the checks, so the fade has only just begun and the opacity must
  // still be below 1.
  shell()._go_to(main::SETTINGS);
  Control* settings = shell().view("settings_view");
  ASSERT_NE(settings, nullptr);
  EXPECT_NE(ui_motion::running(*settings, "enter"), nullptr);
  EXPECT_LT(settings->opacity(), 1.0f);

  rig->step(20);
  shell()._render();
  // Looked up again, because a render may build a new view and leave the earlier pointer stale.
  Control* rebuilt = shell().view("settings_view");
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(ui_motion::running(*rebuilt, "enter"), nullptr) << "a re-render of the same page shows at once";

  // The sign-in page below is a new page entry, which would normally fade in; the missing
  // animation is therefore due to this preference and not to a repeated page.
  ASSERT_EQ(shell().preferences->change("reduced", true), "");
  shell()._go_to(main::LOGIN);
  Control* login = shell().view("login_view");
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(ui_motion::running(*login, "enter"), nullptr);
  EXPECT_FLOAT_EQ(login->opacity(), 1.0f);
}

TEST_F(ShellServicesTest, TheCaptionTakesTheSignInFootersPlaceWhileTheBackendWaits) {
  // The program's own sign-in page.
  rig = std::make_unique<shell_rig>();
  ASSERT_TRUE(rig->wait_for_gate());
  rig->step(3);
  auto* view = dynamic_cast<vaq::ui::home_view*>(shell().view("login_view"));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->status(), nullptr) << "the wide sign-in page has a footer";
  const auto window = rig->driver().tree().window_size();
  // y grows downwards, so the footer has to start in the lowest fifth of the window.
  EXPECT_GT(view->status()->global_position().y, window.y * 0.8f) << "the footer is kept at the bottom";
  Label* caption = shell().caption->caption();
  EXPECT_FALSE(caption->visible());

  vaq::services::testing::scripted_server stall;
  stall.always(vaq::services::testing::scripted_server::reply::stalled());
  const std::string live = shell().cloud->project_url;
  shell().cloud->project_url = stall.url();
  // Started and not awaited: the stalled server never answers, and the caption has to be observed
  // while the request hangs.
  auto waiting = shell().start(shell()._cloud_auth("caption@vaq.test", testing::PASSWORD, false));
  rig->step(10);  // 0.16 s: too soon
  EXPECT_FALSE(caption->visible());
  // Thirty frames are now about 0.48 s of waiting, enough for the caption, whose delay lies
  // between this and the 0.16 s above.
  rig->step(20);
  ASSERT_TRUE(caption->visible());
  // `rfind` with position 0 is a test for "starts with", so whatever follows the prefix in the
  // caption is left open.
  EXPECT_EQ(caption->text().rfind(network_activity::SYNCING, 0), 0u) << caption->text();
  // The footer is fetched from the current view each time, since a render during the sign-in may
  // have replaced the page. A hidden footer still has a position, which the caption is compared
  // with.
  auto* footer = dynamic_cast<vaq::ui::home_view*>(shell().view("login_view"))->status();
  ASSERT_NE(footer, nullptr);
  EXPECT_FALSE(footer->visible()) << "the caption stands in the footer's place";
  EXPECT_EQ(caption->global_position().x, footer->global_position().x);
  EXPECT_EQ(caption->global_position().y, footer->global_position().y);
  EXPECT_EQ(caption->horizontal_alignment(), vaq::engine::TextAlign::Left);

  // Cancelling ends the hanging request without waiting for its limit. The sign-in task has to
  // finish before the address is put back and the local server goes out of scope.
  shell().cloud->cancel_pending_requests();
  ASSERT_TRUE(rig->step_until([&] { return waiting.done(); }));
  rig->step(2);
  EXPECT_FALSE(caption->visible());
  footer = dynamic_cast<vaq::ui::home_view*>(shell().view("login_view"))->status();
  ASSERT_NE(footer, nullptr);
  EXPECT_TRUE(footer->visible());
  EXPECT_EQ(footer->text(), shell().status());
  shell().cloud->project_url = live;
}

TEST_F(ShellServicesTest, TheResizeStepRefitsTheShownViewAfterEachRenderAndWindowChange) {
  start();
  int refits = 0;
  page_entry entry;
  entry.field = "login_view";
  entry.portrait = [](main& host) -> Control* { return &host.add<Control>(); };
  entry.resize = [&](Control&) { ++refits; };
  // The shell is signed out and shows the sign-in page, so an entry registered under that name
  // takes effect with the next render. That render gives the first refit.
  shell().pages.add(main::LOGIN, entry);
  shell()._render();
  EXPECT_EQ(refits, 1);
  rig->driver().set_window_size({900, 1400});
  rig->step();
  EXPECT_EQ(refits, 2);
}

TEST_F(ShellServicesTest, OnTheDuelPageTheCaptionShowsTheRealtimeStateBetweenRequests) {
  start();
  Label* caption = shell().caption->caption();
  shell()._go_to("梦境对战");
  rig->step(3);
  EXPECT_FALSE(caption->visible()) << "signed out the duel page shows no caption";
  rig->sign_in_fresh();
  ASSERT_TRUE(shell().server_mode()) << shell().status();
  shell()._go_to("梦境对战");
  ASSERT_EQ(shell().page, "梦境对战");
  // A frame in which the caption saw nothing waiting shows the listener's state (which the
  // listener may change later in the same frame, so the frames are watched until both agree).
  rig->step();
  // `elapsed` being 0 means that the caption counts no waiting request. Its text is then compared
  // with the listener's status in the same frame, as either can change from one frame to the next.
  ASSERT_TRUE(rig->step_until([&] {
    return shell().caption->elapsed() == 0.0 && caption->visible() && caption->text() == shell().dream_live->status;
  })) << caption->text();
  EXPECT_FALSE(caption->text().empty());
  // The text must not start with the syncing prefix, which would mean that a waiting request is
  // shown instead of the listener.
  EXPECT_NE(caption->text().rfind(network_activity::SYNCING, 0), 0u);
}

// True when the count of some "foil:" entry has risen; an entry missing before counts as 0. From
// {} to {"foil:a": 1} gives true, while a falling count or a change to a plain card gives false.
bool gained_foil(const Json& before, const Json& after) {
  for (const auto& [id, count] : after.items())
    if (id.rfind("foil:", 0) == 0 && count.get<double>() > before.value(id, 0.0)) return true;
  return false;
}

TEST_F(ShellServicesTest, TheDispatcherPlaysTheOutcomeOfEachActionOnTheServer) {
  start(with_sound());
  rig->sign_in_fresh();
  ASSERT_TRUE(shell().server_mode()) << shell().status();
  // The sign-in is followed by syncs and polls of its own; the test begins only when the shell,
  // the client and the chat poll are all free.
  ASSERT_TRUE(rig->step_until([&] { return !shell().cloud_busy && !shell().cloud->busy && !shell().chat_busy; }));
  // Runs one action through the dispatcher and returns its error text, "" for success.
  const auto perform = [&](const std::string& action, Json args) {
    std::string error;
    // A background sync that fell due since the last action would refuse this one as busy.
    EXPECT_TRUE(rig->settle());
    EXPECT_TRUE(rig->run_text(shell()._perform(action, std::move(args)), error));
    rig->jump(0.2);  // out of every effect's gap
    return error;
  };

  std::string card;
  const Json prices = shell().game->catalog.value("buy_prices", Json::object());
  // There is no break, so the last affordable card wins. Prices that are not numbers are skipped,
  // and `card` stays empty when nothing can be paid for.
  for (const auto& [id, price] : prices.items())
    if (price.is_number() && price.get<double>() <= shell().game->state.value("coins", 0.0)) card = id;
  ASSERT_FALSE(card.empty());
  // Drops the sounds of start-up and sign-in, which would otherwise be counted with the purchase.
  audio.effects();
  const Json before = shell().game->state.value("inventory", Json::object());
  ASSERT_EQ(perform("buy", Json{{"id", card}}), "");
  // A purchase may also yield a foil card, which adds a second effect after the first. The change
  // in the inventory decides which list is right, so the test holds for either outcome.
  std::vector<std::string> expected{"gain@SFX"};
  if (gained_foil(before, shell().game->state.value("inventory", Json::object()))) expected.push_back("magic@SFX");
  EXPECT_EQ(audio.effects(), expected);

  // An unknown card has to be refused with a text, and the refusal gives one error effect and no
  // gain.
  EXPECT_NE(perform("buy", Json{{"id", "no-such-card"}}), "");
  EXPECT_EQ(audio.effects(), std::vector<std::string>{"error@SFX"});
  EXPECT_EQ(perform("sync", Json::object()), "");
  EXPECT_TRUE(audio.effects().empty()) << "a sync is silent";
}

TEST_F(ShellServicesTest, TheInboxPollAlertsOnlyWhenTheSameAccountsUnreadCountRises) {
  start(with_sound());
  // Once the content step has passed, a scripted service answers the chat routine, from the
  // first poll after sign-in on, and hands everything else to the real backend.
  std::atomic<int> unread{2};
  vaq::services::testing::scripted_server chat;
  // Read before the client is pointed at the scripted service. Read afterwards, it would make the
  // service forward to itself.
  const std::string backend = shell().cloud->project_url;
  chat.on_request([&](const vaq::services::testing::scripted_server::received& request) {
    using reply = vaq::services::testing::scripted_server::reply;
    if (request.target.find("vaq_chat") == std::string::npos) return vaq::services::testing::forward_to(backend, request);
    return reply(200, R"({"inbox":[{"code":"AB12CD","unread":)" + std::to_string(unread.load()) +
                          R"(,"last_id":9}],"messages":[]})");
  });
  shell().cloud->project_url = chat.url();
  rig->sign_in_fresh();
  ASSERT_TRUE(shell().server_mode()) << shell().status();
  rig->step(3);
  ASSERT_TRUE(rig->step_until([&] { return !shell().cloud_busy && !shell().cloud->busy && !shell().chat_busy; }));

  // Counts only the chat routine's requests, since the scripted service also sees all the traffic
  // it passes on.
  auto chat_requests = [&] {
    std::size_t n = 0;
    for (const auto& r : chat.requests())
      if (r.target.find("vaq_chat") != std::string::npos) ++n;
    return n;
  };
  // Makes the inbox poll due and waits for its outcome. The count is taken first, so that the wait
  // needs a new request; a free `chat_busy` alone would already be true before the poll starts.
  // The extra frame lets the shell act on the reply.
  auto poll = [&] {
    const std::size_t asked = chat_requests();
    shell().chat_next = 0;
    ASSERT_TRUE(rig->step_until([&] { return chat_requests() > asked && !shell().chat_busy; }));
    rig->step();
  };
  // Reading the effects also clears them, so each call counts the alerts since the last one.
  auto messages = [&] {
    const auto played = audio.effects();
    return std::count(played.begin(), played.end(), "message@Notification");
  };
  audio.effects();
  poll();
  // The first count, 2, is taken over as the baseline that later polls are compared with.
  EXPECT_EQ(shell().sound->last_unread(), 2);
  EXPECT_EQ(shell().chat_inbox.size(), 1u);
  EXPECT_TRUE(shell().chat_notice->visible());
  EXPECT_EQ(messages(), 0) << "the first reading after sign-in never alerts";

  // From 2 to 3 is a rise and gives exactly one alert. The later fall from 3 to 0 must be silent
  // and hide the badge.
  unread = 3;
  rig->jump(3.0);  // past the alert's own gap
  poll();
  EXPECT_EQ(messages(), 1);
  unread = 0;
  rig->jump(3.0);
  poll();
  EXPECT_EQ(messages(), 0);
  EXPECT_FALSE(shell().chat_notice->visible());
  // The rig is a fixture member and outlives the local service, so the client is pointed back at
  // the real backend before that service goes away.
  shell().cloud->project_url = backend;
}

}  // namespace
}  // namespace vaq::shell
