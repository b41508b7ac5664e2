/*
 * Drives the mixer by hand through the null device: a render call asks for a number of frames and
 * returns them as interleaved stereo, so playback advances by frames requested instead of by real
 * time. The fixture connects the device and adds the three usual buses. Most signals are constant,
 * which turns expected output into a product or sum of levels, while the Ogg test covers
 * streaming, looping and truncated data.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_math.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/null_audio_device.h"
#include "engine/io/files.h"

namespace vaq::engine {
namespace {

constexpr int kRate = 48000;

// Mono samples that all hold one value, so the result does not depend on where playback stands.
// The count is seconds × rate: 0.1 s at 48000 gives 4800 samples.
std::shared_ptr<const AudioClip> constant(float value, double seconds, int rate = kRate, const char* name = "dc") {
  return AudioClip::from_pcm(std::vector<float>(static_cast<std::size_t>(seconds * rate), value), 1, rate, name);
}

// Left sample of the last stereo frame: 256 frames are 512 floats, so index 510 is read. A
// non-empty buffer must hold at least one whole frame.
float last_sample(const std::vector<float>& out) { return out.empty() ? 0.0f : out[out.size() - 2]; }

class AudioMixerTest : public ::testing::Test {
 protected:
  // The order of the names matters: Master has index 0, so these get 1, 2 and 3, and a test below
  // expects SFX at 2.
  void SetUp() override {
    device.start(mixer);
    for (const char* bus : {"Music", "SFX", "Notification"}) mixer.ensure_bus(bus);
  }
  // Declared before the device so that it is destroyed after it; the device was started on this
  // mixer.
  AudioMixer mixer{kRate};
  NullAudioDevice device;
};

TEST(AudioMathTest, LevelsMapToDecibelsWithAFloor) {
  // Levels follow 20 × log10(level), so 0.5 gives -6.0206. 0.0001 lands exactly on the floor, and
  // smaller, zero or negative levels stay there instead of giving minus infinity or NaN.
  const std::pair<double, double> cases[] = {{1.0, 0.0},        {0.8, -1.9382},  {0.7, -3.0980},
                                             {0.5, -6.0206},    {0.0001, -80.0}, {0.00005, -80.0},
                                             {0.0, -80.0},      {-1.0, -80.0}};
  for (auto [level, db] : cases) EXPECT_NEAR(level_to_db(level), db, 1e-3) << level;
  EXPECT_NEAR(db_to_gain(-6.0206), 0.5, 1e-4);
  // The floor maps to exactly zero, not to the 0.0001 the formula would give, so later tests can
  // compare silence with EXPECT_EQ.
  EXPECT_EQ(db_to_gain(-80.0), 0.0f);
  EXPECT_EQ(db_to_gain(0.0), 1.0f);
}

TEST_F(AudioMixerTest, MissingBusesAreAddedOnceAndRoutedIntoMaster) {
  EXPECT_EQ(mixer.bus_count(), 4);
  EXPECT_EQ(mixer.bus_name(0), "Master");
  EXPECT_EQ(mixer.ensure_bus("SFX"), 2);
  EXPECT_EQ(mixer.bus_count(), 4);
  for (const char* bus : {"Music", "SFX", "Notification"}) EXPECT_EQ(mixer.bus_send(bus), "Master");
  mixer.ensure_bus("Voice");
  EXPECT_TRUE(mixer.set_bus_send("Voice", "SFX"));
  EXPECT_FALSE(mixer.set_bus_send("SFX", "Voice"));  // only into an earlier bus: no loops
  EXPECT_FALSE(mixer.set_bus_send("Master", "SFX"));
}

TEST_F(AudioMixerTest, BusAndPlayerGainsMultiply) {
  AudioPlayer player(mixer);
  player.set_clip(constant(0.5f, 1.0));
  player.set_bus("SFX");
  player.set_volume_db(-6.0206);              // × 0.5
  mixer.set_bus_volume_db("SFX", level_to_db(0.7));
  mixer.set_bus_volume_db("Master", level_to_db(0.8));
  ASSERT_TRUE(player.play());
  auto out = device.render(480);
  EXPECT_NEAR(last_sample(out), 0.5 * 0.5 * 0.7 * 0.8, 1e-3);
  // The bus peak is taken before Master's gain: SFX shows 0.175 while the output is 0.175 × 0.8 =
  // 0.14.
  EXPECT_NEAR(mixer.bus_peak("SFX"), 0.5 * 0.5 * 0.7, 1e-3);
  EXPECT_EQ(mixer.bus_peak("Music"), 0.0f);
}

TEST_F(AudioMixerTest, MutesSilenceTheirBusAndEverythingBelowMaster) {
  AudioPlayer music(mixer), sfx(mixer);
  music.set_clip(constant(0.25f, 1.0, kRate, "music"));
  music.set_bus("Music");
  sfx.set_clip(constant(0.25f, 1.0, kRate, "sfx"));
  sfx.set_bus("SFX");
  music.play();
  sfx.play();
  EXPECT_NEAR(last_sample(device.render(256)), 0.5, 1e-4);
  mixer.set_bus_mute("SFX", true);
  EXPECT_NEAR(last_sample(device.render(256)), 0.25, 1e-4);
  // The peak is measured after the mute, so a muted bus reads zero although its player goes on.
  EXPECT_EQ(mixer.bus_peak("SFX"), 0.0f);
  mixer.set_bus_mute("Master", true);
  EXPECT_EQ(last_sample(device.render(256)), 0.0f);
  EXPECT_GT(mixer.bus_peak("Music"), 0.2f);  // the music bus still carries sound; Master stops it
  // A level of -80 dB is silence too, but it is not a mute.
  mixer.set_bus_mute("Master", false);
  mixer.set_bus_volume_db("Master", level_to_db(0.00005));
  EXPECT_FALSE(mixer.bus_mute("Master"));
  EXPECT_EQ(last_sample(device.render(256)), 0.0f);
}

TEST_F(AudioMixerTest, PlayersStopAtTheEndOrLoop) {
  AudioPlayer once(mixer), looping(mixer);
  once.set_clip(constant(0.1f, 0.1));
  looping.set_clip(constant(0.1f, 0.1, kRate, "loop"));
  looping.set_loop(true);
  once.play();
  looping.play();
  EXPECT_NEAR(once.length(), 0.1, 1e-9);
  // 2400 frames, half of the 4800-frame clips.
  device.render(kRate / 20);
  EXPECT_NEAR(once.position(), 0.05, 0.002);
  // Now 7200 frames in total: the one-shot has passed its end at 4800, while the loop has wrapped
  // to about 2400, or 0.05 s.
  device.render(kRate / 10);
  EXPECT_FALSE(once.playing());
  EXPECT_TRUE(looping.playing());
  EXPECT_LT(looping.position(), 0.1);
  // A finished player can start again at an offset, and its position shows that offset before
  // anything is rendered.
  once.play(0.08);
  EXPECT_NEAR(once.position(), 0.08, 0.001);
  once.stop();
  EXPECT_FALSE(once.playing());
  EXPECT_FALSE(AudioPlayer(mixer).play());  // no clip
}

TEST_F(AudioMixerTest, ClipsAtOtherRatesAreResampledToTheOutputRate) {
  AudioPlayer player(mixer);
  player.set_clip(constant(0.3f, 0.5, 22050));
  player.play();
  // 12000 output frames last 0.25 s. Without resampling they would use up all 11025 source samples
  // and the player would already have stopped.
  device.render(kRate / 4);
  EXPECT_TRUE(player.playing());
  EXPECT_NEAR(player.position(), 0.25, 0.002);
  // The 64 extra frames carry playback past the end despite rounding in the resampler.
  device.render(kRate / 4 + 64);
  EXPECT_FALSE(player.playing());
}

TEST_F(AudioMixerTest, NullDeviceRecordsWhatPlayed) {
  AudioPlayer player(mixer);
  player.set_clip(constant(0.1f, 1.0, kRate, "click"));
  player.set_bus("Notification");
  player.set_volume_db(-3.0);
  player.play();
  // Nothing is rendered between play and stop, so the events must come from the calls themselves
  // and not from mixing.
  player.stop();
  player.set_bus("Nowhere");  // unknown buses play through Master
  player.play();
  EXPECT_GT(last_sample(device.render(128)), 0.05f);
  auto events = device.events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, AudioEvent::Kind::play);
  EXPECT_EQ(events[0].clip, "click");
  EXPECT_EQ(events[0].bus, "Notification");
  EXPECT_EQ(events[0].volume_db, -3.0);
  EXPECT_EQ(events[1].kind, AudioEvent::Kind::stop);
  // The event keeps the bus name as requested, even though the sound goes through Master.
  EXPECT_EQ(events[2].bus, "Nowhere");
}

TEST_F(AudioMixerTest, StreamedOggPlaysLoopsAndEndsEarlyWhenTruncated) {
  const std::string path = std::string(VAQ_SOURCE_DIR) + "/engine/audio/tests/data/tone-stereo-44100.ogg";
  auto clip = AudioClip::load_ogg_file(path);
  ASSERT_TRUE(clip.ok()) << clip.error;
  AudioPlayer music(mixer);
  music.set_clip(clip.value);
  music.set_bus("Music");
  music.play();
  auto out = device.render(kRate / 2);
  EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.3f);  // a 0.5 amplitude tone
  EXPECT_NEAR(music.position(), 0.5, 0.01);
  EXPECT_NEAR(music.length(), 1.0, 0.01);
  device.render(kRate / 2 + 2048);
  EXPECT_FALSE(music.playing());
  music.set_loop(true);
  // Starting at 0.9 s and rendering 0.2 s crosses the end at 1.0 s, so a working loop stands near
  // 0.1 s.
  music.play(0.9);
  device.render(kRate / 5);
  EXPECT_TRUE(music.playing());
  EXPECT_LT(music.position(), 0.2);

  auto bytes = Files::read(path).value;
  auto cut = AudioClip::load_ogg(bytes.substr(0, bytes.size() * 4 / 5), "cut");
  ASSERT_TRUE(cut.ok());
  AudioPlayer short_player(mixer);
  short_player.set_clip(cut.value);
  short_player.play();
  device.render(kRate);
  EXPECT_FALSE(short_player.playing());
}

TEST_F(AudioMixerTest, OutputIsClippedNotWrapped) {
  AudioPlayer a(mixer), b(mixer);
  a.set_clip(constant(0.9f, 1.0));
  b.set_clip(constant(0.9f, 1.0));
  a.play();
  b.play();
  auto out = device.render(64);
  // The two clips add up to 1.8, which must come out as exactly 1.0.
  EXPECT_EQ(*std::max_element(out.begin(), out.end()), 1.0f);
}

}  // namespace
}  // namespace vaq::engine
