#pragma once
// An output that plays nothing: tests pull mixed frames by hand and read what was played.
#include <mutex>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_event.h"

namespace vaq::engine {

class NullAudioDevice : public AudioDevice {
 public:
  NullAudioDevice() = default;
  ~NullAudioDevice() override;

  std::string start(AudioMixer& mixer) override;
  void stop() override;
  bool running() const override { return m_mixer != nullptr; }

  // Mixes frames on the caller's thread and returns them (interleaved stereo).
  std::vector<float> render(int frames);
  // Every play and stop request since start, oldest first.
  std::vector<AudioEvent> events() const;
  void clear_events();

 private:
  AudioMixer* m_mixer = nullptr;
  mutable std::mutex m_mutex;
  std::vector<AudioEvent> m_events;
};

}  // namespace vaq::engine
