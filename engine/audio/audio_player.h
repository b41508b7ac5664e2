#pragma once
// A stream player: one clip at a time on a named bus, with loop, volume in decibels,
// play/stop, playback position and length.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"

namespace vaq::engine {

class AudioVoice;

class AudioPlayer {
 public:
  explicit AudioPlayer(AudioMixer& mixer);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  void set_clip(std::shared_ptr<const AudioClip> clip);  // stops the player
  std::shared_ptr<const AudioClip> clip() const;
  void set_loop(bool loop);
  bool loop() const;
  void set_volume_db(double db);
  double volume_db() const;
  void set_bus(const std::string& bus);
  std::string bus() const;

  // Starts from the given second; false when there is nothing playable.
  bool play(double from_seconds = 0.0);
  void stop();
  bool playing() const;
  double position() const;  // seconds into the clip
  double length() const;    // seconds, 0 without a clip

 private:
  std::shared_ptr<AudioMixer::Shared> m_shared;
  std::shared_ptr<AudioVoice> m_voice;
};

}  // namespace vaq::engine
