/*
 * Opens the audio output under two SDL driver names, set in the environment before each open so
 * that SDL finds them when its audio starts. With the dummy driver a player must advance without
 * any render call from the test; with an unknown driver, open must still return a running device
 * and report an error.
 */
#include "engine/audio/audio_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/sdl_audio_device.h"

namespace vaq::engine {
namespace {

TEST(AudioOutputTest, SdlDevicePullsTheMixerOnItsOwnThread) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // a real SDL device that needs no sound card
  AudioMixer mixer;
  mixer.ensure_bus("SFX");
  AudioPlayer player(mixer);
  player.set_clip(AudioClip::from_pcm(std::vector<float>(48000 * 5, 0.25f), 1, 48000, "tone"));
  player.set_bus("SFX");
  std::string error;
  // Declared after the mixer and player, so it is destroyed first, while what its thread pulls
  // from still exists.
  auto device = AudioOutput::open(mixer, &error);
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->running());
  // A failed SDL start still yields a running device; only the error text tells the difference, so
  // it is checked before the cast.
  if (!error.empty()) GTEST_SKIP() << "no SDL audio here: " << error;
  ASSERT_NE(dynamic_cast<SdlAudioDevice*>(device.get()), nullptr);
  player.play();
  // Pulled by SDL's thread: the position moves without the test mixing anything.
  for (int i = 0; i < 4000 && player.position() == 0.0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GT(player.position(), 0.0);
  device->stop();
  EXPECT_FALSE(device->running());
}

TEST(AudioOutputTest, FallsBackToTheSilentDevice) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioMixer mixer;
  std::string error;
  auto device = AudioOutput::open(mixer, &error);
  ASSERT_TRUE(device);
  EXPECT_NE(error, "");
  EXPECT_NE(dynamic_cast<NullAudioDevice*>(device.get()), nullptr);
  EXPECT_TRUE(device->running());
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace vaq::engine
