#pragma once
// The SDL2 audio output: 32-bit float stereo at the mixer's rate, pulled on SDL's audio thread.
#include "engine/audio/audio_device.h"

namespace vaq::engine {

class SdlAudioDevice : public AudioDevice {
 public:
  SdlAudioDevice() = default;
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  std::string start(AudioMixer& mixer) override;
  void stop() override;
  bool running() const override { return m_device != 0; }

 private:
  unsigned m_device = 0;
  bool m_subsystem = false;
};

}  // namespace vaq::engine
