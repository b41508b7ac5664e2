/*
 * Checks the game's sound choices against a clock moved by hand and an audio device that records
 * events instead of playing them. Most cases use a fixture whose page, room and duel times are
 * plain members: a test changes them, runs a frame so the player reads them, then compares the
 * effects started. Reading the effects also empties the log, so each check covers only what came
 * since the last one. The cases with unusual configs or no output build their own player.
 */
#include "shell/game_audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/null_audio_device.h"
#include "engine/gui/button.h"
#include "engine/gui/popup_menu.h"
#include "engine/testing/driver.h"
#include "ui/kit/memory_card.h"

namespace vaq::shell {
namespace {

using vaq::engine::AudioEvent;
using Json = game_audio::Json;

// The file name an effect or track was played from ("sfx_click"), or "" for other events.
std::string short_name(const AudioEvent& e) {
  const auto slash = e.clip.find_last_of('/');
  std::string name = e.clip.substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.size() > 4) name.resize(name.size() - 4);
  return name;
}

class SoundFixture : public ::testing::Test {
 protected:
  // The buses exist before the player is made, and the readers return the fixture's members, so a
  // test steers the player by assigning to them. The first frame starts the home page's music, and
  // its events are cleared so that tests begin with an empty log.
  SoundFixture() {
    for (const char* bus : {"Music", "SFX", "Notification"}) mixer.ensure_bus(bus);
    device.start(mixer);
    shell = &driver.root().add<vaq::engine::Control>();
    shell->set_name("shell");
    player = &shell->add<game_audio>(&mixer, driver.clock(), game_audio::load_config());
    player->read_page = [this] { return page; };
    player->read_room = [this] { return room; };
    player->read_duel_server = [this] { return duel_server; };
    player->read_duel_received = [this] { return duel_received; };
    driver.frame();
    device.clear_events();
  }

  // Effects started since the last call, in order.
  std::vector<std::string> effects() {
    std::vector<std::string> out;
    for (const AudioEvent& e : device.events())
      if (e.kind == AudioEvent::Kind::play && e.bus != "Music") out.push_back(short_name(e) + "@" + e.bus);
    device.clear_events();
    return out;
  }

  void free_voices() {
    // Stops every voice, so that a long run of cases does not drop effects for want of a free one.
    for (int i = 0; i < game_audio::VOICES; ++i) player->voice(i)->stop();
  }

  vaq::engine::Driver driver;
  // Declared before the device, so it is destroyed after the device that was started on it.
  vaq::engine::AudioMixer mixer;
  vaq::engine::NullAudioDevice device;
  vaq::engine::Control* shell = nullptr;
  game_audio* player = nullptr;
  std::string page = "主页";
  Json room;
  double duel_server = 0.0;
  double duel_received = 0.0;
};

TEST_F(SoundFixture, EachOutcomePlaysItsEventThenTheFoilSound) {
  struct Case {
    const char* action;
    const char* error;
    bool foil;
    std::vector<std::string> expected;
  };
  // An error replaces the action's own sound, except for "sync", which stays silent either way. A
  // foil adds "magic" after the action's sound.
  const std::vector<Case> cases = {
      {"sync", "", false, {}},
      {"sync", "网络错误", false, {}},
      {"buy", "余额不足", false, {"sfx_error@SFX"}},
      {"buy", "", false, {"sfx_gain@SFX"}},
      {"buy", "", true, {"sfx_gain@SFX", "sfx_magic@SFX"}},
      {"open_pack", "", true, {"sfx_pack@SFX", "sfx_magic@SFX"}},
      {"collect", "", false, {"sfx_collection@SFX"}},
      {"workshop_claim", "", false, {"sfx_gain@SFX"}},
      {"workshop_upgrade", "", false, {"sfx_confirm@SFX"}},
      {"pick", "", false, {"sfx_confirm@SFX"}},
      {"sell", "", false, {"sfx_trade@SFX"}},
      {"buy_pack", "", false, {"sfx_trade@SFX"}},
      {"trade", "", false, {"sfx_trade@SFX"}},
      {"trade", "挂单已下架", false, {"sfx_error@SFX"}},
      {"fuse", "", false, {"sfx_magic@SFX"}},
      // The foil sound falls inside the gap of the action's own "magic".
      {"draw", "", true, {"sfx_magic@SFX"}},
      {"tarot", "", false, {"sfx_magic@SFX"}},
      {"rename", "", false, {}},
  };
  for (const Case& c : cases) {
    // Takes the clock past the gaps left by the previous row; otherwise the repeated "trade" rows
    // would be swallowed.
    driver.clock().advance_ms(200);
    free_voices();
    effects();
    player->result(c.action, c.error, c.foil);
    EXPECT_EQ(effects(), c.expected) << c.action << " / " << c.error << " / foil " << c.foil;
  }
}

TEST_F(SoundFixture, EffectsKeepTheirMinimumGapsEachOnItsOwnClock) {
  player->play("click");
  // The click at 99 ms is refused and the one at 100 ms plays, so a refused click does not restart
  // the gap. The card sound between them has a gap of its own.
  driver.clock().advance_ms(99);
  player->play("click");
  player->play("card");
  EXPECT_EQ(effects(), (std::vector<std::string>{"sfx_click@SFX", "sfx_card@SFX"}));
  driver.clock().advance_ms(1);
  player->play("click");
  EXPECT_EQ(effects(), std::vector<std::string>{"sfx_click@SFX"});

  // Two new chat messages within 2.5 seconds alert once, on the notification bus.
  player->inbox("alice", Json::parse(R"([{"unread": 0}])"), false);
  player->inbox("alice", Json::parse(R"([{"unread": 1}])"), false);
  driver.clock().advance_ms(2499);
  player->inbox("alice", Json::parse(R"([{"unread": 2}])"), false);
  EXPECT_EQ(effects(), std::vector<std::string>{"sfx_message@Notification"});
  driver.clock().advance_ms(1);
  player->inbox("alice", Json::parse(R"([{"unread": 2}, {"unread": 1}])"), false);
  EXPECT_EQ(effects(), std::vector<std::string>{"sfx_message@Notification"});
}

TEST_F(SoundFixture, AnEventWithoutAFreeVoiceIsDroppedButStartsItsGap) {
  // Six different events, so no gap interferes and all the voices become busy.
  const char* events[] = {"click", "card", "error", "pack", "gain", "confirm"};
  for (const char* e : events) player->play(e);
  EXPECT_EQ(effects().size(), 6u);
  player->play("trade");
  EXPECT_TRUE(effects().empty());
  // A voice is free from here on, so the silence at 50 ms is due to the gap alone. At 100 ms the
  // gap has passed and the sound plays.
  player->voice(0)->stop();
  driver.clock().advance_ms(50);
  player->play("trade");  // still inside the gap the dropped one started
  EXPECT_TRUE(effects().empty());
  driver.clock().advance_ms(50);
  player->play("trade");
  EXPECT_EQ(effects(), std::vector<std::string>{"sfx_trade@SFX"});
}

TEST_F(SoundFixture, MagicFadesOutAfterItsTail) {
  player->play("magic");
  auto* voice = player->voice(0);
  ASSERT_TRUE(voice->playing());
  // The checks fall at 1.2, 1.45 and 1.75 seconds after the start. The first has a wide tolerance,
  // since the fade may just have begun; by the last the voice must have stopped and be free for
  // another effect.
  driver.advance(1.2);
  EXPECT_NEAR(voice->volume_db(), -3.0, 8.0);
  driver.advance(0.25);
  EXPECT_LT(voice->volume_db(), -20.0);
  driver.advance(0.3);
  EXPECT_FALSE(voice->playing());
}

TEST_F(SoundFixture, InboxAlertsOnlyOnALaterReadingOfTheSameAccount) {
  player->inbox("alice", Json::parse(R"([{"unread": 9}])"), false);
  EXPECT_TRUE(effects().empty()) << "the first reading never alerts";
  // Each wait is longer than the 2.5-second message gap and each reading raises the count, so
  // every silence below comes from the account or reply rule and not from the gap.
  driver.clock().advance_ms(3000);
  player->inbox("alice", Json::parse(R"([{"unread": 10}])"), true);
  EXPECT_TRUE(effects().empty()) << "a reply to our own message";
  driver.clock().advance_ms(3000);
  player->inbox("bob", Json::parse(R"([{"unread": 12}])"), false);
  EXPECT_TRUE(effects().empty()) << "another account";
  driver.clock().advance_ms(3000);
  // Drops the baseline, so bob's 13 counts as a first reading and only the 14 after it alerts.
  player->forget_account();
  player->inbox("bob", Json::parse(R"([{"unread": 13}])"), false);
  EXPECT_TRUE(effects().empty()) << "after sign-out";
  driver.clock().advance_ms(3000);
  player->inbox("bob", Json::parse(R"([{"unread": 14}])"), false);
  EXPECT_EQ(effects(), std::vector<std::string>{"sfx_message@Notification"});
}

TEST_F(SoundFixture, PreviewsShareOneGap) {
  player->preview("sfx");
  // At 200 ms the other preview is still refused although it is a different sound; 150 ms later,
  // at 350 ms, it plays.
  driver.clock().advance_ms(200);
  player->preview("notification");
  EXPECT_EQ(effects(), std::vector<std::string>{"sfx_click@SFX"});
  driver.clock().advance_ms(150);
  player->preview("notification");
  EXPECT_EQ(effects(), std::vector<std::string>{"sfx_message@Notification"});
}

TEST_F(SoundFixture, PageMusicCrossfadesLinearlyInDecibels) {
  EXPECT_EQ(player->music_key(), "gentle");
  // Longer than the 1.5-second fade-in, so the track has settled at its configured gain.
  driver.advance(2.0);
  auto* gentle = player->music_player(player->active_music());
  EXPECT_DOUBLE_EQ(gentle->volume_db(), -9.0);

  page = "余忆台";  // calm, -10 dB
  driver.frame();
  EXPECT_EQ(player->music_key(), "calm");
  auto* calm = player->music_player(player->active_music());
  ASSERT_NE(calm, gentle);
  EXPECT_TRUE(calm->playing());
  // The frame that follows adds 16 ms of its own, which puts the clock exactly 750 ms into the
  // fade.
  driver.clock().advance_ms(750 - 16);
  driver.frame();  // halfway through the 1.5 s crossfade
  // Halfway from -9 to -60 dB is -34.5, and halfway from -60 to -10 dB is -35. The fade is linear
  // in decibels, not in amplitude.
  EXPECT_NEAR(gentle->volume_db(), -9.0 + (-60.0 + 9.0) * 0.5, 0.01);
  EXPECT_NEAR(calm->volume_db(), -60.0 + (-10.0 + 60.0) * 0.5, 0.01);
  EXPECT_TRUE(gentle->playing());
  // Carries the clock past the end of the fade, when the outgoing player must be stopped and not
  // merely quiet.
  driver.advance(0.8);
  EXPECT_DOUBLE_EQ(calm->volume_db(), -10.0);
  EXPECT_FALSE(gentle->playing());
  EXPECT_FALSE(player->crossfading());
}

TEST_F(SoundFixture, SettingsAndLeaderboardKeepTheMusicThatPlays) {
  page = "邮箱";  // gentle, as before
  driver.frame();
  page = "设置";
  driver.frame();
  EXPECT_EQ(player->music_key(), "gentle");
  page = "排行榜";
  driver.frame();
  EXPECT_EQ(player->music_key(), "gentle");
}

// With no earlier track to keep, the settings page falls back to its own "calm" music, unlike in
// the case above.
TEST(GameAudio, AFreshStartOnTheSettingsPagePlaysItsOwnMusic) {
  vaq::engine::Driver driver;
  vaq::engine::AudioMixer mixer;
  auto& player = driver.root().add<game_audio>(&mixer, driver.clock(), game_audio::load_config());
  player.read_page = [] { return std::string("设置"); };
  driver.frame();
  EXPECT_EQ(player.music_key(), "calm");
}

TEST_F(SoundFixture, DuelMusicFollowsTheRoomAndItsEventsAreCued) {
  page = game_audio::DUEL_PAGE;
  room = Json::parse(R"({"id": "r1", "status": "waiting", "history": [], "round": 1, "deadline": null})");
  driver.frame();
  EXPECT_EQ(player->music_key(), "calm");
  EXPECT_TRUE(effects().empty());

  // The room starts: battle music; the deadline is 3.4 s away, so no tick yet.
  const double now = driver.clock().monotonic_seconds();
  // The deadline is in server time. The time left is 1003.4 − 1000 = 3.4 seconds, less the local
  // time that has passed since duel_received.
  duel_server = 1000.0;
  duel_received = now;
  room["status"] = "playing";
  room["deadline"] = 1003.4;
  driver.frame();
  EXPECT_EQ(player->music_key(), "battle");
  EXPECT_TRUE(effects().empty());

  std::vector<std::string> ticks;
  // 250 frames of 16 ms run past the deadline, and just three ticks may fall within them. Reading
  // the effects after each frame keeps them in order.
  for (int i = 0; i < 250; ++i) {  // four seconds of frames
    driver.frame();
    for (const auto& e : effects()) ticks.push_back(e);
  }
  EXPECT_EQ(ticks, (std::vector<std::string>{"sfx_tick@SFX", "sfx_tick@SFX", "sfx_tick@SFX"}));

  // A new round (one more history entry) and then the end both play "confirm".
  room["history"].push_back(Json::object());
  room["round"] = 2;
  // Without a deadline no tick can mix with the sounds checked next.
  room["deadline"] = nullptr;
  driver.frame();
  EXPECT_EQ(effects(), std::vector<std::string>{"sfx_confirm@SFX"});
  // Clears the gap of "confirm", which would otherwise swallow the sound for the end of the duel.
  driver.clock().advance_ms(200);
  room["status"] = "finished";
  driver.frame();
  EXPECT_EQ(effects(), std::vector<std::string>{"sfx_confirm@SFX"});
  EXPECT_EQ(player->music_key(), "calm");
}

TEST_F(SoundFixture, EveryButtonAndCardUnderTheShellClicksWithoutThePageAsking) {
  auto& page_view = shell->add<vaq::engine::Control>();
  page_view.set_size({600, 400});
  auto& button = page_view.add<vaq::engine::Button>("领取");
  button.set_rect({{10, 10}, {120, 50}});
  // A card offers a pressed event of its own.
  auto& card = page_view.add<vaq::engine::Control>();
  card.set_rect({{200, 10}, {100, 178}});
  vaq::engine::Signal<> card_pressed;
  // The meta holds the signal's address, which is how the player can listen to a control that is
  // not a button.
  card.set_meta(game_audio::PRESSED_SIGNAL_META, &card_pressed);
  auto& outside = driver.root().add<vaq::engine::Button>("外面");
  outside.set_rect({{400, 300}, {120, 50}});
  // Lets the player find and bind the new controls; the call after it discards whatever sounded
  // meanwhile.
  driver.frame();
  effects();

  ASSERT_TRUE(driver.press(button));
  EXPECT_EQ(effects(), std::vector<std::string>{"sfx_click@SFX"});
  card_pressed.emit();
  EXPECT_EQ(effects(), std::vector<std::string>{"sfx_card@SFX"});
  // Takes the clock past the click gap, so silence from the outside button can only mean that it
  // is not bound.
  driver.clock().advance_ms(200);
  ASSERT_TRUE(driver.press(outside));
  EXPECT_TRUE(effects().empty()) << "buttons outside the shell are not bound";

  // Menus open on the popup layer, outside the shell, and still click when an entry is chosen.
  auto& menu = driver.root().add<vaq::engine::PopupMenu>();
  driver.frame();
  driver.clock().advance_ms(200);
  menu.index_pressed.emit(0);
  EXPECT_EQ(effects(), std::vector<std::string>{"sfx_click@SFX"});

  // A button freed in the frame it joined is skipped without harm.
  auto& brief = page_view.add<vaq::engine::Button>("暂时");
  // Queued for deletion before the player has had a frame to bind it, so the binding step meets a
  // node that is about to go.
  brief.queue_free();
  driver.frame();
}

TEST_F(SoundFixture, ACardComponentPlaysTheCardSoundWhenPressed) {
  auto& card = shell->add<vaq::ui::memory_card>();
  card.set_rect({{40, 40}, {180, 320}});
  card.set_card_name("晨光");
  driver.frame();
  effects();
  ASSERT_TRUE(driver.press(card));
  EXPECT_EQ(effects(), std::vector<std::string>{"sfx_card@SFX"});
  // Bound once: a later press plays one sound, not two.
  driver.frame();
  // Past the card sound's gap, so the second press is heard.
  driver.clock().advance_ms(200);
  ASSERT_TRUE(driver.press(card));
  EXPECT_EQ(effects(), std::vector<std::string>{"sfx_card@SFX"});
}

TEST(GameAudio, ATrackThatDoesNotLoopFollowsItselfWithAnOverlap) {
  vaq::engine::Driver driver;
  vaq::engine::AudioMixer mixer;
  vaq::engine::NullAudioDevice device;
  device.start(mixer);
  // A short effect stands in as music so that it ends quickly, and the crossfade of 0.02 seconds
  // is the overlap in which the track must follow itself.
  const Json config = Json::parse(R"({
    "bgm": {"gentle": {"path": "res://assets/audio/sfx_click.ogg", "loop": false, "gain_db": -9.0}},
    "crossfade_seconds": 0.02, "sfx": {}})");
  auto& player = driver.root().add<game_audio>(&mixer, driver.clock(), config);
  driver.frame();
  const int first = player.active_music();
  auto* track = player.music_player(first);
  ASSERT_TRUE(track->playing());
  ASSERT_GT(track->length(), 0.02);
  // Play the track out (less the overlap) through the mixer.
  device.render(static_cast<int>((track->length() - 0.01) * mixer.sample_rate()));
  driver.frame();
  EXPECT_EQ(player.music_key(), "gentle");
  EXPECT_NE(player.active_music(), first) << "the same key started again on the other player";
  EXPECT_TRUE(player.music_player(player.active_music())->playing());
}

TEST(GameAudio, AMalformedAudioFileGivesSilenceNotAFault) {
  vaq::engine::Driver driver;
  vaq::engine::AudioMixer mixer;
  // Nearly every entry has the wrong type: a number for a page's music, a number for a path, text
  // for the gain and the fade, a list for an effect. The click entry has a well-formed path, but
  // its file is missing.
  const Json config = Json::parse(R"({
    "pages": {"主页": 7},
    "bgm": {"gentle": {"path": 3, "loop": "yes", "gain_db": "loud"}},
    "crossfade_seconds": "long",
    "sfx": {"click": {"path": "res://assets/audio/missing.ogg", "gain_db": null}, "card": []}})");
  auto& player = driver.root().add<game_audio>(&mixer, driver.clock(), config);
  player.read_page = [] { return std::string("主页"); };
  driver.frame(3);
  player.play("click");
  player.play("card");
  // The page entry is unusable, so the key falls back to "gentle". The voices exist here because
  // there is a mixer; they just have nothing to play.
  EXPECT_EQ(player.music_key(), "gentle");
  EXPECT_FALSE(player.voice(0)->playing());
}

TEST(GameAudio, WithoutAudioFileOrOutputItStaysSilent) {
  vaq::engine::Driver driver;
  // A null mixer and a null config together: no voices are created, so play() and result() must
  // return without touching one, while the music key is still worked out.
  auto& player = driver.root().add<game_audio>(nullptr, driver.clock(), Json());
  player.read_page = [] { return std::string("主页"); };
  driver.frame();
  player.result("buy", "", true);
  player.play("click");
  EXPECT_EQ(player.music_key(), "gentle");
  EXPECT_EQ(player.voice(0), nullptr);
}

}  // namespace
}  // namespace vaq::shell
